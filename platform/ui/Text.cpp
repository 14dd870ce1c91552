/*
 * Lays out a UTF-8 string and turns it into glyph quads for a canvas. The text is decoded, split
 * at line breaks, wrapped to the rectangle's width and cut to its height as the overflow modes
 * say; mesh building then places the remaining lines by the anchor. Layout works in canvas units
 * at the nominal font size, while glyph pictures come from an atlas baked for the size on screen
 * and are scaled back. The preferred size skips wrapping and truncation, so it depends on the
 * text, font, size and line spacing but not on the rectangle.
 */
#include "platform/ui/Text.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<TextAnchor>()
{
    // The numbers must follow the enum's declaration order, and OnPopulateMesh takes column and
    // row from them by arithmetic, so neither may be reordered alone.
    static const EnumInfo info{"TextAnchor",
                               {{"UpperLeft", 0},
                                {"UpperCenter", 1},
                                {"UpperRight", 2},
                                {"MiddleLeft", 3},
                                {"MiddleCenter", 4},
                                {"MiddleRight", 5},
                                {"LowerLeft", 6},
                                {"LowerCenter", 7},
                                {"LowerRight", 8}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<HorizontalWrapMode>()
{
    static const EnumInfo info{"HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<VerticalWrapMode>()
{
    static const EnumInfo info{"VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(Text,
                          [](auto& t)
                          {
                              t.Field("text", &Text::text);
                              t.Field("fontSize", &Text::fontSize);
                              t.Field("alignment", &Text::alignment);
                              t.Field("lineSpacing", &Text::lineSpacing);
                              t.Field("horizontalOverflow", &Text::horizontalOverflow);
                              t.Field("verticalOverflow", &Text::verticalOverflow);
                          });

namespace
{
// Gives at least one line, even for an empty string, so callers may subtract one from the count. A
// trailing "\n" adds an empty last line, and each '\r' is dropped wherever it stands.
std::vector<std::u32string> SplitLines(const std::u32string& aCodes)
{
    std::vector<std::u32string> lines(1);
    for (char32_t c : aCodes)
    {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    return lines;
}

// Greedy wrapping: as many words as fit, breaking inside a word only when it alone is too wide.
void WrapLine(const Font& aFont, float aSize, const std::u32string& aLine, float aWidth,
              std::vector<Text::Line>& aLines)
{
    std::u32string current;
    auto flush = [&]()
    {
        // Trailing spaces go before measuring, or centred and right-aligned lines would sit too
        // far left.
        while (!current.empty() && current.back() == U' ')
            current.pop_back();
        aLines.push_back({current, aFont.MeasureLine(current, aSize)});
        current.clear();
    };
    size_t i = 0;
    while (i < aLine.size())
    {
        size_t end = i;
        // Spaces at the start of the line make an empty word here, so they are kept as an indent.
        while (end < aLine.size() && aLine[end] != U' ')
            ++end;
        // The word with the spaces that follow it.
        size_t next = end;
        while (next < aLine.size() && aLine[next] == U' ')
            ++next;
        const std::u32string word = aLine.substr(i, end - i);
        // The spaces after the new word are not measured, so they cannot push it to the next line.
        // At 10 units a character and a width of 50, "aaa bbb" needs 70: "aaa" is flushed and
        // "bbb" starts a new line.
        if (!current.empty() && aFont.MeasureLine(current + word, aSize) > aWidth)
            flush();
        if (current.empty() && aFont.MeasureLine(word, aSize) > aWidth)
        {
            // Break the word itself, at least one character per line.
            std::u32string piece;
            for (char32_t c : word)
            {
                // The test for an empty piece guarantees progress: with a width of zero each
                // character still gets a line of its own.
                if (!piece.empty() && aFont.MeasureLine(piece + c, aSize) > aWidth)
                {
                    aLines.push_back({piece, aFont.MeasureLine(piece, aSize)});
                    piece.clear();
                }
                piece.push_back(c);
            }
            // The tail of a broken word stays open, so the next word may join it on the same line.
            current = piece;
        }
        else
            current += word;
        current += aLine.substr(end, next - end);
        i = next;
    }
    // This also runs for an empty line, which keeps blank lines in the result.
    flush();
}
} // namespace

std::shared_ptr<const Font> Text::GetFont() const
{
    return Font::Default();
}

std::vector<Text::Line> Text::LayoutLines() const
{
    const std::shared_ptr<const Font> fontHolder = GetFont();
    const Font& font = *fontHolder;
    const float size = static_cast<float>(fontSize);
    const RectTransform* rect = GetRectTransform();
    const Rect area = rect != nullptr ? rect->GetRect() : Rect();
    std::vector<Line> lines;
    for (const std::u32string& line : SplitLines(Font::DecodeUtf8(text)))
    {
        // Without a rectangle there is no width or height to obey, so both wrapping and truncation
        // are skipped.
        if (horizontalOverflow == HorizontalWrapMode::Wrap && rect != nullptr)
            WrapLine(font, size, line, area.width, lines);
        else
            lines.push_back({line, font.MeasureLine(line, size)});
    }
    if (verticalOverflow == VerticalWrapMode::Truncate && rect != nullptr)
    {
        const float step = font.LineHeight(size) * lineSpacing;
        const float first = font.Ascent(size) - font.Descent(size);
        size_t fitting = 0;
        while (fitting < lines.size() && first + step * static_cast<float>(fitting) <= area.height + 1e-3f)
            ++fitting;
        lines.resize(fitting);
    }
    return lines;
}

Vector2 Text::GetPreferredSize() const
{
    const std::shared_ptr<const Font> fontHolder = GetFont();
    const Font& font = *fontHolder;
    const float size = static_cast<float>(fontSize);
    const std::vector<std::u32string> lines = SplitLines(Font::DecodeUtf8(text));
    float width = 0.0f;
    for (const std::u32string& line : lines)
        width = std::max(width, font.MeasureLine(line, size));
    // One full line plus a step for each further one; SplitLines never returns an empty list, so
    // the unsigned subtraction cannot wrap.
    const float height = font.Ascent(size) - font.Descent(size) +
                         font.LineHeight(size) * lineSpacing * static_cast<float>(lines.size() - 1);
    return Vector2(width, height);
}

void Text::OnPopulateMesh(UIMesh& aMesh) const
{
    if (text.empty() || fontSize <= 0)
        return;
    const std::shared_ptr<const Font> fontHolder = GetFont();
    const Font& font = *fontHolder;
    const float size = static_cast<float>(fontSize);
    const Rect area = GetRectTransform()->GetRect();
    const std::vector<Line> lines = LayoutLines();
    // Truncation can leave nothing, and lines.size() - 1 below would wrap around.
    if (lines.empty())
        return;

    // Bake at the size the text covers on screen, so glyphs stay sharp under the canvas's scale.
    const float pixelScale = Mathf::Abs(GetTransform()->GetLossyScale().y);
    // Size 14 under a scale of 2 bakes at 28; a scale of 1e-4 or less counts as 1.
    const int bakeSize = static_cast<int>(std::lround(size * (pixelScale > 1e-4f ? pixelScale : 1.0f)));
    const std::shared_ptr<const FontAtlas> atlas = font.GetAtlas(bakeSize);
    if (!atlas)
        return; // a font without outlines measures but draws nothing
    aMesh.texture = atlas->texture;
    // Converts atlas pixels to canvas units. It divides by the atlas's own size, not bakeSize, so
    // the quads keep their scale should the two differ.
    const float toLocal = size / static_cast<float>(atlas->pixelSize);

    // MiddleRight is 5: column 5 % 3 = 2 (right), row 5 / 3 = 1 (middle).
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float step = font.LineHeight(size) * lineSpacing;
    const float blockHeight =
        font.Ascent(size) - font.Descent(size) + step * static_cast<float>(lines.size() - 1);
    // Y grows upwards, so the block hangs down from top and may stick out of the rectangle when it
    // is taller.
    float top = area.YMax();
    if (row == 1)
        top = area.Center().y + blockHeight * 0.5f;
    else if (row == 2)
        top = area.YMin() + blockHeight;
    const Color32 c = DrawColor().ToColor32();

    float baseline = top - font.Ascent(size);
    for (const Line& line : lines)
    {
        float pen = area.XMin();
        if (column == 1)
            pen = area.Center().x - line.width * 0.5f;
        else if (column == 2)
            pen = area.XMax() - line.width;
        for (size_t i = 0; i < line.codes.size(); ++i)
        {
            const char32_t code = line.codes[i];
            // Kerning needs a predecessor, so the first character of a line gets none.
            if (i > 0)
                pen += font.Kerning(line.codes[i - 1], code, size);
            const FontGlyph* glyph = atlas->Find(code);
            if (glyph != nullptr && code != U' ' && glyph->box.width > 0.0f && glyph->box.height > 0.0f)
            {
                const Rect& b = glyph->box;
                const Rect& uv = glyph->uv;
                const float x0 = pen + b.XMin() * toLocal;
                const float x1 = pen + b.XMax() * toLocal;
                const float y0 = baseline + b.YMin() * toLocal;
                const float y1 = baseline + b.YMax() * toLocal;
                aMesh.AddQuad({Vector3(x0, y0, 0.0f), c, Vector2(uv.XMin(), uv.YMin())},
                              {Vector3(x0, y1, 0.0f), c, Vector2(uv.XMin(), uv.YMax())},
                              {Vector3(x1, y1, 0.0f), c, Vector2(uv.XMax(), uv.YMax())},
                              {Vector3(x1, y0, 0.0f), c, Vector2(uv.XMax(), uv.YMin())});
            }
            // The pen moves on even when no quad was added, so spaces and characters missing from
            // the atlas keep their room.
            pen += font.Advance(code, size);
        }
        baseline -= step;
    }
}

} // namespace platform
