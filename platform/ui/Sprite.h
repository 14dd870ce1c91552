#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

class Texture2D;

// A named rectangle of a sprite sheet's picture.
class Sprite
{
public:
    std::string name;
    std::string sheet; // resource path of its sheet, "Sprites/Drovik2Icons"
    std::shared_ptr<const Texture2D> texture;
    Rect rect; // in the texture's pixels, origin bottom left

    Vector2 Size() const { return rect.Size(); }
    // The rectangle in texture coordinates (0..1).
    Rect UvRect() const;
    // "Drovik2Icons/Magnum": what Image.spriteName holds (the sheet path without "Sprites/").
    std::string QualifiedName() const;
};

// Sprite sheets under content/Sprites/: a PNG and a JSON of the same name,
//   {"sprites": [{"name": "Magnum", "rect": [x, y, width, height]}, ...]}
// with rectangles in the PNG's pixels counted from its top left corner (as image tools show them).
// Each sheet is read once and shared.
class SpriteSheet
{
public:
    // Every sprite of the sheet at that path ("Sprites/Drovik2Icons" or "Drovik2Icons"), in the order of
    // its JSON; empty (and a warning logged) when the sheet is missing or unreadable.
    static const std::vector<std::shared_ptr<const Sprite>>& Load(std::string_view aPath);
    // A sprite by "Sheet/Name" ("Drovik2Icons/Magnum"; the sheet may carry the "Sprites/" folder).
    static std::shared_ptr<const Sprite> Find(std::string_view aQualifiedName);
    // Forgets the loaded sheets (tests switching content folders).
    static void ClearCache();
};

} // namespace platform
