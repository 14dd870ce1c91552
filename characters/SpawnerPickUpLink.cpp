#include "characters/SpawnerPickUpLink.h"

void SpawnerPickUpLink::AddSpawners(const platform::Vector3& aPosition,
                                    const std::vector<std::string>& aNames)
{
    if (addSpawners && !aNames.empty())
        addSpawners(aPosition, aNames);
}

void SpawnerPickUpLink::AddPickUps(const platform::Vector3& aPosition, const std::vector<std::string>& aNames)
{
    if (addPickUps && !aNames.empty())
        addPickUps(aPosition, aNames);
}

void SpawnerPickUpLink::SetSpawnersInDummy(platform::SceneObject* aDummy, bool aState)
{
    if (setSpawnersInDummy && aDummy != nullptr)
        setSpawnersInDummy(aDummy, aState);
}

void SpawnerPickUpLink::ReleaseSpawnersInDummy(platform::SceneObject* aDummy)
{
    if (releaseSpawnersInDummy && aDummy != nullptr)
        releaseSpawnersInDummy(aDummy);
}

void SpawnerPickUpLink::Reset()
{
    addSpawners = nullptr;
    addPickUps = nullptr;
    setSpawnersInDummy = nullptr;
    releaseSpawnersInDummy = nullptr;
}
