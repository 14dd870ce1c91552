/*
 * Turns asset paths into engine objects by handing them to the platform's loaders.
 * LoadTemplateObject alone makes something new in the scene. LoadObject picks a loader by the
 * path's top folder, and Found turns a null result into the empty alternative, so callers test one
 * variant for every kind.
 */
#include "core/Loader.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Resources.h"

platform::SceneObject* Loader::LoadTemplateObject(const std::string& aPath)
{
    const platform::SceneObject* prototype = platform::Templates::Get("Prefabs/" + aPath);
    if (prototype == nullptr)
        return nullptr;
    platform::SceneObject* clone = platform::Instantiate(*prototype);
    // Every path in use is folder/name; one without a folder is named after itself.
    const std::size_t slash = aPath.find('/');
    std::string name = slash == std::string::npos ? aPath : aPath.substr(slash + 1);
    // The second cut drops anything after the next slash: "A/B/C" becomes "B/C" above and "B"
    // here. Without a further slash, find gives npos and the whole name stays.
    name = name.substr(0, name.find('/'));
    clone->name = name;
    return clone;
}

std::optional<std::string> Loader::LoadTextFile(const std::string& aPath)
{
    return platform::Resources::LoadText(aPath);
}

// The engine's loaders look in their kind's folder, with or without it at the front of the path.
std::shared_ptr<platform::Material> Loader::LoadMaterial(const std::string& aPath)
{
    return platform::Material::Load(aPath);
}

std::shared_ptr<platform::Texture2D> Loader::LoadTexture(const std::string& aPath)
{
    return platform::Texture2D::Load(aPath);
}

std::shared_ptr<const platform::AudioClip> Loader::LoadAudio(const std::string& aPath)
{
    return platform::AudioClip::Load(aPath);
}

std::shared_ptr<const platform::PhysicMaterial> Loader::LoadPhysicMaterial(const std::string& aPath)
{
    return platform::PhysicMaterial::Load(aPath);
}

namespace
{
// The asset, or none when the kind's loader found nothing.
template <class T> Loader::Asset Found(T anAsset)
{
    if (!anAsset)
        return std::monostate{};
    return Loader::Asset(std::move(anAsset));
}
} // namespace

Loader::Asset Loader::LoadObject(const std::string& aPath)
{
    // A path without a slash counts wholly as the folder, because substr up to npos returns all of
    // it.
    const std::string folder = aPath.substr(0, aPath.find('/'));
    if (folder == "Prefabs")
        return Found(platform::Templates::Get(aPath));
    if (folder == "Materials")
        return Found(LoadMaterial(aPath));
    if (folder == "Textures")
        return Found(LoadTexture(aPath));
    if (folder == "Audio")
        return Found(LoadAudio(aPath));
    if (folder == "PhysicMaterials")
        return Found(LoadPhysicMaterial(aPath));
    // The optional is tested for presence, not content, so an empty text still comes back as a
    // string; Asset() holds the monostate.
    std::optional<std::string> text = LoadTextFile(aPath);
    return text ? Asset(std::move(*text)) : Asset();
}
