/*
 * Measures where the player is from one object's position and returns a fresh record, keeping
 * nothing between calls.
 */
#include "missions/TargetManager.h"

#include "characters/Drovik.h"
#include "core/Scripts.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

TargetData TargetManager::GetTargetData(const platform::SceneObject* anObject)
{
    TargetData data;
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr || anObject == nullptr)
        return data;
    // The enemies chase the vehicle while the player drives one.
    platform::SceneObject* target = player->GetSceneObject();
    if (player->vehicleData.isInVehicle)
        if (platform::SceneObject* vehicle = player->vehicleData.vehicle.Get())
            target = vehicle;
    const platform::Vector3 from = anObject->GetTransform()->GetPosition();
    data.target = true;
    data.gameObject = target;
    data.position = target->GetTransform()->GetPosition();
    data.distance = (data.position - from).Magnitude();
    // The target is first moved to the asker's height, so only x and z count: from (0, 5, 0) to
    // (3, 0, 4) this gives 5, while distance is about 7.07 and verticalOffset 5.
    data.distanceLeveled = (platform::Vector3(data.position.x, from.y, data.position.z) - from).Magnitude();
    data.verticalOffset = from.y - data.position.y;
    return data;
}
