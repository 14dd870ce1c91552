/*
 * Registers the test enemy as a component and places spawners in the scene for the tests.
 */
#include "tests/missions/SpawnWorld.h"

#include "missions/Spawner.h"
#include "platform/core/Quaternion.h"

DROVIK_REGISTER_COMPONENT(SpawnTestEnemy, DROVIK_NO_FIELDS);

platform::SceneObject* SpawnWorld::Place(const std::string& anEntry, const platform::Vector3& aPosition,
                                         float aYaw)
{
    platform::SceneObject* object = platform::SceneObject::Create("Placed" + anEntry);
    object->GetTransform()->SetPositionAndRotation(aPosition, platform::Quaternion::Euler(0.0f, aYaw, 0.0f));
    // Named at once, since the spawner registers at the next frame.
    object->AddComponent<Spawner>()->spawner = anEntry;
    return object;
}
