#pragma once

#include <optional>
#include <string>

namespace platform
{
class SceneObject;
}

// Loads assets by path from the content: template objects from "Prefabs/" (cloned and named on every
// load; nothing is cached) and text resources. None comes back when there is no such asset.
class Loader
{
public:
    // A new clone of "Prefabs/" + aPath at the scene root, named after the second "/"-separated part of
    // the path ("Effects/LandSmoke_Prefab" gives "LandSmoke_Prefab"), or nullptr.
    static platform::SceneObject* LoadTemplateObject(const std::string& aPath);
    static std::optional<std::string> LoadTextFile(const std::string& aPath);
};
