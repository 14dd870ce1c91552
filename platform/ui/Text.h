#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/core/Vector2.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

class Font;

enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode
{
    Wrap,     // lines break at spaces (or inside a word longer than the width)
    Overflow, // lines run past the rectangle
};
enum class VerticalWrapMode
{
    Truncate, // lines that do not fit below each other are left out
    Overflow, // lines run past the rectangle
};
template <> const EnumInfo& EnumInfoOf<TextAnchor>();
template <> const EnumInfo& EnumInfoOf<HorizontalWrapMode>();
template <> const EnumInfo& EnumInfoOf<VerticalWrapMode>();

// A string in the interface font. "\n" (or "\r\n") breaks the line; long lines wrap at the rectangle's
// width unless told otherwise.
class Text final : public Graphic
{
    DROVIK_COMPONENT(Text, Graphic)

    // UTF-8.
    std::string text;
    int fontSize = 14; // em size in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f; // times the font's line height
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;

    struct Line
    {
        std::u32string codes;
        float width = 0.0f;
    };
    // The lines as they are drawn in the current rectangle (wrapped, truncated).
    std::vector<Line> LayoutLines() const;
    // Width of the longest unwrapped line and height of all lines.
    Vector2 GetPreferredSize() const;
    // The interface font.
    std::shared_ptr<const Font> GetFont() const;

protected:
    void OnPopulateMesh(UIMesh& aMesh) const override;
};

} // namespace platform
