#pragma once

#include "missions/SpawnData.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

class Spawner;
class SpawnerData;

// The level's spawners: the ones placed in the scene and the ones started at run time where something
// died with a spawner list. Each brings in enemies, vehicles or pick-ups near itself while the player is
// within its range, one every interval, until its amount is used up.
class SpawnerManager
{
public:
    enum class TYPES
    {
        Enemy = 0,
        Vehicle = 1,
        PickUp = 2,
    };
    // How a spawned unit is turned (and, for Spawner, where it stands: on the spawner's forward line).
    enum class ROTATION
    {
        None = 0,
        Random = 1,
        Spawner = 2,
        Offset = 3,
        InverseOffset = 4,
    };

    static inline int spawnerCounter = 0;
    static std::vector<platform::Ref<platform::SceneObject>> spawners; // every listed spawner's object
    static platform::Ref<platform::SceneObject> spawnerHolder;         // "Spawners": run-time ones go here

    // Per mission: counts the listed spawners, makes the holder and switches every listed one off.
    static void Initialize();
    // Forgets the list (the spawner objects stay, switched as they were).
    static void Reset();
    // Reset, and the holder with the run-time spawners goes.
    static void Destroy();

    static void SetSpawnersActive(bool aState);
    // A run-time spawner of the "Spawners" entry aType at aPosition, working at once; nullptr for "None".
    // An entry the section lacks raises the settings lookup's error.
    static SpawnerData* AddSpawner(const std::string& aType, const platform::Vector3& aPosition);
    // One spawner per name, in order; a list holding "Random" makes one of the other names instead. The
    // caller's list is left as it is, so a second death of the same kind picks again.
    static void AddSpawners(const platform::Vector3& aPosition, const std::vector<std::string>& aNames);
    // One unit from aSpawner; false when nothing was made (an enemy at the character limit).
    static bool Spawn(platform::SceneObject* aSpawner, const SpawnerData& aData);
    // Every spawner in anObject and below it goes; with aCountAsKilled what each still holds is reported
    // to the mission as killed (the passengers of a destroyed vehicle).
    static void DestroySpawners(platform::SceneObject* anObject, bool aCountAsKilled = false);
    // The record of a thing placed in the scene: aParent as its object, its own placement, no offset.
    static SpawnData GetExistingSpawnData(platform::SceneObject* aParent, platform::SceneObject* anObject);
    // The "score" of the spawned type: from "Characters" for enemies, "Vehicles" for vehicles, else 0.
    static int GetScore(const SpawnerData& aData);
    static std::string GetRandomSpawnerFromList(const std::vector<std::string>& aNames);
    static std::string GetRandomSpawner();

    // A placed spawner joining the list before its first frame, and a spawner leaving it.
    static void Register(platform::SceneObject* aSpawner);
    static void Unregister(const platform::SceneObject* aSpawner);

private:
    static void pClear();
};

template <> const platform::EnumInfo& platform::EnumInfoOf<SpawnerManager::TYPES>();
template <> const platform::EnumInfo& platform::EnumInfoOf<SpawnerManager::ROTATION>();
