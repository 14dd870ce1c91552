#pragma once

#include "missions/SpawnData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "vehicles/VehicleData.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/VehicleManager.h"
#include "weapons/DamageReceiver.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Rigidbody;
struct Collision;
} // namespace platform

class HitData;
class ProjectileData;

// What every drivable or hostile machine shares: its settings record, the controller (none, the player
// or the computer) and its swapping, the player getting in and out, damage with the burning wreck,
// destruction into debris, collision damage and the rescue of a vehicle that fell out of the world. The
// kinds (tanks, cars, helicopters, the jet, turrets) derive from it and fill the ...Specific hooks; the
// base owns the order and the guards.
class Vehicle : public platform::Behaviour, public VehicleDamageReceiver
{
    DROVIK_COMPONENT(Vehicle, platform::Behaviour)

    // Below this height a vehicle the player drives is put back where it was created.
    static constexpr float kRescueHeight = -25.0f;

    bool vehicleActive = false; // runs its specific update; set by SetVehicleActive
    bool allowInput = false;    // set whenever a controller is attached
    std::unique_ptr<VehicleInputController> controller;
    std::string controllerType = "Empty"; // the attached controller's type, for dumps
    VehicleInUseData vehicleInUseData;
    VehicleData vehicleData;
    platform::Ref<platform::Rigidbody> rigidBody; // on the root
    platform::Vector3 speed;                      // the body's velocity at the start of each physics step
    platform::Ref<platform::SceneObject> vehicle; // the model child named templateName
    platform::Ref<platform::SceneObject> boundsObject; // its render bounds place the player on exit
    platform::Ref<platform::SceneObject> spawner;      // "Spawners", the passengers; may be absent
    SpawnData spawnData;

    // Set-up on a vehicle object (steps of VehicleManager's build): layer, records, the model and
    // passenger children, InitializeSpecific, the root's body, the controller, the placement, and
    // attachment to the object below unless dynamic.
    // anAttachBelow false leaves the attachment to the caller (GroundBelow, then the re-parenting), so a
    // batch of vehicles queries the physics world before any of them changes the hierarchy.
    void Initialize(const VehicleData& aVehicleData, VehicleManager::CONTROLLER aController,
                    const SpawnData& aSpawnData, bool anAttachBelow = true);
    // The scene object under the spawn point that a non-dynamic vehicle becomes part of; nullptr for a
    // dynamic one or when there is nothing below but the vehicle itself.
    platform::SceneObject* GroundBelow() const;

    // The player gets in: hidden, the controller swapped, the vehicle's camera set applied. aData (the
    // player's get-in record) is marked inside and is cleared again when the player leaves by any way.
    // Always true.
    virtual bool EnterVehicle(VehicleManager::CONTROLLER aController, platform::SceneObject* aDriver,
                              const std::shared_ptr<CharacterVehicleData>& aData = nullptr);
    // The player gets out on top of the vehicle, shown again, and the previous camera set comes back.
    virtual void ExitVehicle();
    virtual void InitializeSpecific() {}
    // Once the root stands at its spawn placement (the end of Initialize), for set-up that depends on it.
    virtual void PlacedSpecific() {}
    virtual void FixedUpdateSpecific() {}
    virtual void UpdateSpecific() {}
    virtual void EnterVehicleSpecific() {}
    virtual void ExitVehicleSpecific() {}
    virtual void KillSpecific(const ProjectileData& aProjectileData, const HitData& aHitData) {}
    virtual void SetVehicleActive(bool aState) { vehicleActive = aState; }

    // A hit: a tenth of it while the player is inside; smoke at 10 or less, destruction at 0. Ignored
    // once destroyed.
    void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    std::string GetImpact() const override { return vehicleData.impact; }
    // Destruction with a fresh shot and hit record. Happens once: later calls do nothing.
    void Kill();
    void Kill(const ProjectileData& aProjectileData, const HitData& aHitData);

    // Attaches the controller "<templateName or Car><name>Controller" (EmptyVehicleController when
    // there is no such class or for Empty); nothing when one of that kind is attached already.
    void AddController(VehicleManager::CONTROLLER aController);
    void AddDamageEffect();
    // Back to the creation spot, stopped, with a white flash.
    void Relocate();

    bool InUse() const { return vehicleInUseData.inUse; }
    // The health it was built with, for a display of what is left; 0 before Initialize.
    float FullHealth() const { return pFullHealth; }

protected:
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const platform::Collision& aCollision) override;

private:
    std::weak_ptr<CharacterVehicleData> pDriverData;
    float pFullHealth = 0.0f;
    std::vector<std::unique_ptr<VehicleInputController>> pRetired; // let go of, deleted next frame
};
