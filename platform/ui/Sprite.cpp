/*
 * Loads sprite sheets, each a PNG with a JSON list of named rectangles, and hands out the sprites
 * by sheet or by qualified name. Find splits a qualified name and goes through Load, which reads a
 * sheet on first request and then serves it from a cache shared by the whole process. Failures are
 * logged and show up as an empty list or a null sprite. Sprites share ownership of their sheet's
 * texture.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Resources.h"

#include <map>
#include <nlohmann/json.hpp>

namespace platform
{

namespace
{
constexpr std::string_view kFolder = "Sprites/";

// Makes "Sprites/icons" and "icons" the same name, so both spellings share one cache entry.
std::string SheetName(std::string_view aPath)
{
    if (aPath.substr(0, kFolder.size()) == kFolder)
        aPath.remove_prefix(kFolder.size());
    return std::string(aPath);
}

// An entry as the log shows it: enough to find it in the file, not the whole of a huge one.
std::string Excerpt(const nlohmann::json& anEntry)
{
    constexpr size_t kShown = 200;
    // With the replace handler invalid UTF-8 is substituted; the library's default would throw
    // while the warning is being built.
    std::string text = anEntry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kShown)
        text = text.substr(0, kShown) + "...";
    return text;
}

using SheetCache = std::map<std::string, std::vector<std::shared_ptr<const Sprite>>, std::less<>>;
// A static inside the function is created on first use, so it does not depend on the
// initialization order of other files.
SheetCache& Cache()
{
    static SheetCache cache;
    return cache;
}

// A problem with either file as a whole gives an empty list, while a bad entry costs only that
// entry.
std::vector<std::shared_ptr<const Sprite>> ReadSheet(const std::string& aName)
{
    const std::string path = std::string(kFolder) + aName;
    std::vector<std::shared_ptr<const Sprite>> sprites;
    const std::optional<std::string> json = Resources::LoadText(ResourceKind::Sprites(), aName + ".json");
    const std::optional<std::string> png = Resources::LoadText(ResourceKind::Sprites(), aName + ".png");
    if (!json || !png)
    {
        Log::Warning("[SpriteSheet] No sprite sheet at " + path + " (needs " + aName + ".png and " + aName +
                     ".json)");
        return sprites;
    }
    std::string error;
    std::shared_ptr<Texture2D> texture = Texture2D::FromPng(*png, path, &error);
    if (!texture)
    {
        Log::Warning("[SpriteSheet] " + path + ".png is no picture: " + error);
        return sprites;
    }
    // Clamping keeps sampling at the picture's border from wrapping round to the opposite side.
    texture->wrapMode = TextureWrapMode::Clamp;

    std::string reason;
    const std::optional<nlohmann::json> parsed = TryParseJson(*json, path + ".json", reason);
    if (!parsed)
    {
        Log::Warning("[SpriteSheet] " + reason);
        return sprites;
    }
    const nlohmann::json& document = *parsed;
    if (!document.is_object() || !document.contains("sprites") || !document["sprites"].is_array())
    {
        Log::Warning("[SpriteSheet] " + path + ".json is not a sprite list ({\"sprites\": [...]})");
        return sprites;
    }
    const float height = static_cast<float>(texture->Height());
    for (const nlohmann::json& entry : document["sprites"])
    {
        // The order matters: each test guards the next, as looking up a missing key in a const
        // json object is undefined.
        const bool shaped = entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
                            entry.contains("rect") && entry["rect"].is_array() && entry["rect"].size() == 4;
        // Starting from the shape test means the rect is not indexed unless it has four elements.
        bool numbers = shaped;
        for (size_t i = 0; numbers && i < 4; ++i)
            numbers = entry["rect"][i].is_number();
        if (!numbers)
        {
            Log::Warning("[SpriteSheet] " + path +
                         ".json: skipped an entry without a name and a rect [x, y, w, h]: " + Excerpt(entry));
            continue;
        }
        const float x = entry["rect"][0].get<float>();
        // Counted down from the picture's top, while the stored rect counts up from the bottom: in
        // a picture 64 high, a top of 10 and a height of 20 give a y of 34.
        const float top = entry["rect"][1].get<float>();
        const float w = entry["rect"][2].get<float>();
        const float h = entry["rect"][3].get<float>();
        // A rect may end exactly on the right or bottom edge, but an empty one is refused.
        if (x < 0.0f || top < 0.0f || w <= 0.0f || h <= 0.0f ||
            x + w > static_cast<float>(texture->Width()) || top + h > height)
        {
            Log::Warning("[SpriteSheet] " + path + ".json: the rect of " + entry["name"].get<std::string>() +
                         " leaves the picture; skipped");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = entry["name"].get<std::string>();
        sprite->sheet = path;
        sprite->texture = texture;
        // The texture's row 0 is the picture's bottom row.
        sprite->rect = Rect(x, height - top - h, w, h);
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

// Sheets differ per content folder, so the folder is part of the key.
std::string CacheKey(const std::string& aName)
{
    return ContentRoot::Get().string() + "|" + aName;
}
} // namespace

Rect Sprite::UvRect() const
{
    if (!texture)
        return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // Pixels become fractions of the texture: x 64 and width 32 in a texture 256 wide give 0.25
    // and 0.125.
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

std::string Sprite::QualifiedName() const
{
    // Gives the form that Find takes: sheet "Sprites/icons" and name "star" make "icons/star".
    return SheetName(sheet) + "/" + name;
}

const std::vector<std::shared_ptr<const Sprite>>& SpriteSheet::Load(std::string_view aPath)
{
    const std::string name = SheetName(aPath);
    const std::string key = CacheKey(name);
    auto it = Cache().find(key);
    // A failed read is cached as an empty list too, so its warning is not repeated until the cache
    // is cleared. The returned reference stays valid as other sheets are added, because map
    // entries do not move.
    if (it == Cache().end())
        it = Cache().emplace(key, ReadSheet(name)).first;
    return it->second;
}

std::shared_ptr<const Sprite> SpriteSheet::Find(std::string_view aQualifiedName)
{
    // Splitting at the last slash allows sheets in subfolders: "menu/icons/star" is sprite "star"
    // in sheet "menu/icons".
    const size_t slash = aQualifiedName.rfind('/');
    if (slash == std::string_view::npos || slash == 0)
        return nullptr;
    const std::string_view spriteName = aQualifiedName.substr(slash + 1);
    // If a sheet lists a name twice, the first entry in the file is found.
    for (const auto& sprite : Load(aQualifiedName.substr(0, slash)))
        if (sprite->name == spriteName)
            return sprite;
    return nullptr;
}

void SpriteSheet::ClearCache()
{
    // Ends the life of lists returned by Load, so references to them must not be used afterwards;
    // sprites held by shared pointer live on.
    Cache().clear();
}

} // namespace platform
