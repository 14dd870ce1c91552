/*
 * Wakes the mission's boss by setting the active flag in the bossData record that the boss shares
 * with its brain, whose Update does nothing until then. The boss is looked up by name when the
 * volume is entered, so the trigger holds no reference to it.
 */
#include "characters/BossActivationTrigger.h"

#include "characters/Boss.h"
#include "characters/Drovik.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(BossActivationTrigger, DROVIK_NO_FIELDS);

void BossActivationTrigger::OnTriggerEnter(platform::Collider* anOther)
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr || anOther == nullptr)
        return;
    const SceneObject* entered = anOther->GetSceneObject();
    bool counts = false;
    // On foot only the player's own object counts. When driving, the collider may belong to a
    // child of the vehicle, so its parents are climbed.
    if (!player->vehicleData.isInVehicle)
        counts = entered == player->GetSceneObject();
    else if (const SceneObject* vehicle = player->vehicleData.vehicle.Get())
        for (const SceneObject* part = entered; part != nullptr && !counts; part = part->GetParent())
            counts = part == vehicle;
    if (!counts)
        return;
    platform::Log::Info("[BossActivationTrigger] BossTrigger activated: " + GetSceneObject()->name);
    if (MissionManager::missionData)
        if (SceneObject* object = platform::FindObject(MissionManager::missionData->target + "_Prefab"))
            if (Boss* boss = object->GetComponent<Boss>(); boss != nullptr && boss->bossData)
                boss->bossData->active = true;
    GetSceneObject()->SetActive(false);
}
