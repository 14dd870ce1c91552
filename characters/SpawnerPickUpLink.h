#pragma once

#include "platform/core/Vector3.h"

#include <functional>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

// The one place where enemies and bosses reach the spawner and pick-up managers: what a dead character
// leaves behind, and the boss's spawners placed under its dummies. A hook installed for a call (tests
// watching what is left behind) takes the call instead of the manager.
class SpawnerPickUpLink
{
public:
    // SpawnerManager.AddSpawners(position, names).
    static inline std::function<void(const platform::Vector3&, const std::vector<std::string>&)> addSpawners;
    // PickUpManager.AddPickUps(position, names).
    static inline std::function<void(const platform::Vector3&, const std::vector<std::string>&)> addPickUps;
    // Every spawner under the object: inactive, its component enabled exactly when the flag is true.
    static inline std::function<void(platform::SceneObject*, bool)> setSpawnersInDummy;
    // Every spawner under the object: range 1000 and active.
    static inline std::function<void(platform::SceneObject*)> releaseSpawnersInDummy;

    static void AddSpawners(const platform::Vector3& aPosition, const std::vector<std::string>& aNames);
    static void AddPickUps(const platform::Vector3& aPosition, const std::vector<std::string>& aNames);
    static void SetSpawnersInDummy(platform::SceneObject* aDummy, bool aState);
    static void ReleaseSpawnersInDummy(platform::SceneObject* aDummy);
    // Drops every hook.
    static void Reset();
};
