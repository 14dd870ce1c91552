/*
 * Narrows contacts down to the player, on foot or driving, and reports the first one that passes
 * to the interface controller under the trigger's name. Contacts that fail the test leave the
 * volume active for a later one.
 */
#include "interface/TriggerInterface.h"

#include "characters/Drovik.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

DROVIK_REGISTER_COMPONENT(TriggerInterface,
                          [](auto& t) { t.Field("triggerName", &TriggerInterface::triggerName); });

void TriggerInterface::Start()
{
    if (triggerName.empty())
        triggerName = GetSceneObject()->name;
}

void TriggerInterface::OnTriggerEnter(platform::Collider* anOther)
{
    const Drovik* player = Scripts::drovik.Get();
    if (anOther == nullptr || player == nullptr)
        return;
    const platform::SceneObject* toucher = anOther->GetSceneObject();
    // On foot only the player's own object counts; in a vehicle, only the vehicle he drives.
    if (player->vehicleData.isInVehicle)
    {
        const platform::SceneObject* vehicle = player->vehicleData.vehicle.Get();
        // A vehicle's colliders may sit on child objects, so a touch by a descendant counts as the
        // vehicle itself.
        if (vehicle == nullptr || (toucher != vehicle && !toucher->IsDescendantOf(vehicle)))
            return;
    }
    else if (toucher != player->GetSceneObject())
        return;
    platform::Log::Info("[TriggerInterface] CinematicTrigger activated: " + GetSceneObject()->name);
    // The fallback to the object's name also covers a contact that comes before Start has filled
    // triggerName.
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        interface->Trigger(triggerName.empty() ? GetSceneObject()->name : triggerName);
    // The volume is spent even when there is no interface controller to receive the call.
    GetSceneObject()->SetActive(false);
}
