/*
 * Builds materials from JSON files and shares one instance per file. Load resolves the path,
 * answers from the cache if it can, and otherwise reads the text and passes the parsed object to
 * FromJson. FromJson reports bad content by throwing ContentError, which Load turns into a logged
 * error and a null result. A change made to a loaded material shows for everyone who holds it.
 */
#include "platform/render/Material.h"

#include "platform/core/Errors.h"
#include "platform/core/FieldJson.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>

namespace platform
{

namespace
{
std::map<std::string, std::shared_ptr<Material>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Material>> materials;
    return materials;
}

// A value of a field-table type, read with the scene reader's rules and texts.
template <class T> T ReadAs(const nlohmann::json& aJson, const std::string& aWhere)
{
    T value{};
    std::vector<PendingReference> references;
    ReadValue(ShapeOf<T>(), nullptr, &value, aJson, aWhere, references);
    return value;
}

// "Effects/Debris_Material" and "Materials/Effects/Debris_Material" name the same file; the name keeps the
// folder so that it can be handed back to Load.
std::string FullName(std::string_view aPath)
{
    // For a path shorter than the folder, substr returns what there is, so the comparison just
    // fails and the folder is added.
    const std::string folder = ResourceKind::Materials().folder + "/";
    if (aPath.substr(0, folder.size()) == folder)
        return std::string(aPath);
    return folder + std::string(aPath);
}
} // namespace

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& aJson, const std::string& aName)
{
    if (!aJson.is_object())
        throw ContentError(fmt::format("{}: expected a material as a JSON object", aName));
    auto material = std::make_shared<Material>(aName);
    // Keys left out keep the material's defaults, while an unknown key is an error, so a
    // misspelling cannot pass unnoticed.
    for (const auto& [key, value] : aJson.items())
    {
        const std::string where = fmt::format("{}: {}", aName, key);
        if (key == "shader")
            material->shader = ReadAs<std::string>(value, where);
        else if (key == "color")
            material->color = ReadAs<Color>(value, where);
        else if (key == "mainTexture")
        {
            const std::string path = ReadAs<std::string>(value, where);
            material->mainTexture = Texture2D::Load(path);
            // A missing texture only warns; the material is still returned, without a texture.
            if (!material->mainTexture)
                Log::Warning(fmt::format("[Material] \"{}\": no texture \"{}\"", aName, path));
        }
        else if (key == "mainTextureOffset")
            material->mainTextureOffset = ReadAs<Vector2>(value, where);
        else if (key == "mainTextureScale")
            material->mainTextureScale = ReadAs<Vector2>(value, where);
        else
            throw ContentError(fmt::format("{}: unknown material key", where));
    }
    return material;
}

std::shared_ptr<Material> Material::Load(std::string_view aPath)
{
    const auto file = Resources::Resolve(ResourceKind::Materials(), aPath);
    if (!file)
    {
        Log::Error(fmt::format("[Material] No material \"{}\"", aPath));
        return nullptr;
    }
    // Keyed by the resolved file, so different spellings of one path share an entry.
    const std::string key = file->string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const auto text = Resources::LoadText(ResourceKind::Materials(), aPath);
    try
    {
        if (!text)
            throw ContentError(fmt::format("{}: cannot be read", FullName(aPath)));
        const auto json = ParseJson(*text, FullName(aPath));
        auto material = FromJson(json, FullName(aPath));
        // Stored only once FromJson has succeeded, so a file that failed is tried again at the
        // next Load.
        cache[key] = material;
        return material;
    }
    catch (const ContentError& e)
    {
        Log::Error(fmt::format("[Material] {}", e.what()));
        return nullptr;
    }
}

void Material::ClearCache()
{
    // Drops only the cache's share: materials still held live on, but the next Load builds a
    // separate instance.
    Cache().clear();
}

} // namespace platform
