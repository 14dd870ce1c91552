#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform
{
class AudioClip;
class Material;
class PhysicMaterial;
class SceneObject;
class Texture2D;
} // namespace platform

// Loads assets by path, each kind from its own top folder. Template objects are cloned and named on every
// load; the other kinds are shared by the engine's loaders. None comes back when there is no such asset.
class Loader
{
public:
    // A new clone of "Prefabs/" + aPath at the scene root, named after the second "/"-separated part of
    // the path ("Effects/LandSmoke_Prefab" gives "LandSmoke_Prefab"), or nullptr.
    static platform::SceneObject* LoadTemplateObject(const std::string& aPath);
    static std::shared_ptr<platform::Material> LoadMaterial(const std::string& aPath);     // "Materials/"
    static std::shared_ptr<platform::Texture2D> LoadTexture(const std::string& aPath);     // "Textures/"
    static std::optional<std::string> LoadTextFile(const std::string& aPath);              // the path itself
    static std::shared_ptr<const platform::AudioClip> LoadAudio(const std::string& aPath); // "Audio/"
    static std::shared_ptr<const platform::PhysicMaterial> LoadPhysicMaterial(const std::string& aPath);

    // Whatever asset aPath names, the kind taken from its top folder ("Prefabs/", "Materials/", "Textures/",
    // "Audio/", "PhysicMaterials/"; anything else is a text). A template comes back as its stored prototype,
    // not a clone: Instantiate it, or use LoadTemplateObject, to get an object in the scene.
    using Asset =
        std::variant<std::monostate, const platform::SceneObject*, std::shared_ptr<platform::Material>,
                     std::shared_ptr<platform::Texture2D>, std::shared_ptr<const platform::AudioClip>,
                     std::shared_ptr<const platform::PhysicMaterial>, std::string>;
    static Asset LoadObject(const std::string& aPath);
};
