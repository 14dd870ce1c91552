/*
 * Passes spawner and pick-up requests to a hook or the managers, and switches the spawners under a
 * dummy object itself when no hook is set. Empty name lists and null dummies return first, so
 * hooks never see them. The hooks are static and stay until replaced or Reset.
 */
#include "characters/SpawnerPickUpLink.h"

#include "missions/PickUpManager.h"
#include "missions/Spawner.h"
#include "missions/SpawnerManager.h"
#include "platform/core/SceneObject.h"

void SpawnerPickUpLink::AddSpawners(const platform::Vector3& aPosition,
                                    const std::vector<std::string>& aNames)
{
    if (aNames.empty())
        return;
    if (addSpawners)
        addSpawners(aPosition, aNames);
    else
        SpawnerManager::AddSpawners(aPosition, aNames);
}

void SpawnerPickUpLink::AddPickUps(const platform::Vector3& aPosition, const std::vector<std::string>& aNames)
{
    if (aNames.empty())
        return;
    if (addPickUps)
        addPickUps(aPosition, aNames);
    else
        PickUpManager::AddPickUps(aPosition, aNames);
}

void SpawnerPickUpLink::SetSpawnersInDummy(platform::SceneObject* aDummy, bool aState)
{
    if (aDummy == nullptr)
        return;
    if (setSpawnersInDummy)
    {
        setSpawnersInDummy(aDummy, aState);
        return;
    }
    for (Spawner* spawner : aDummy->GetComponentsInChildren<Spawner>(true))
    {
        // Cleared whatever aState is: an enabled spawner still waits for ReleaseSpawnersInDummy to
        // make it active.
        spawner->spawnerActive = false;
        spawner->SetEnabled(aState);
    }
}

void SpawnerPickUpLink::ReleaseSpawnersInDummy(platform::SceneObject* aDummy)
{
    if (aDummy == nullptr)
        return;
    if (releaseSpawnersInDummy)
    {
        releaseSpawnersInDummy(aDummy);
        return;
    }
    for (Spawner* spawner : aDummy->GetComponentsInChildren<Spawner>(true))
    {
        // Release leaves the enabled state alone, so a spawner disabled through SetSpawnersInDummy
        // stays disabled until that is called with true.
        spawner->spawnerData.range = 1000.0f;
        spawner->spawnerActive = true;
    }
}

void SpawnerPickUpLink::Reset()
{
    addSpawners = nullptr;
    addPickUps = nullptr;
    setSpawnersInDummy = nullptr;
    releaseSpawnersInDummy = nullptr;
}
