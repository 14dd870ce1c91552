#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "vehicles/Vehicle.h"

#include <string>

namespace platform
{
class AudioSource;
class MeshCollider;
class SceneObject;
} // namespace platform

// The jet's settings ("PlaneSettings") and the parts found at set-up.
class F22Data
{
    DROVIK_RECORD(F22Data)

    platform::Ref<platform::SceneObject> turret; // the jet's body, the model child; bombs leave from it
    platform::Ref<platform::SceneObject> barrel; // "F22/F22Missiles"; the firing sounds play here
    platform::Ref<platform::SceneObject> mainRotor;
    platform::Ref<platform::SceneObject> tailRotor;
    platform::Ref<platform::SceneObject> F22Trail1; // engine trails; the first carries the afterburner
    platform::Ref<platform::SceneObject> F22Trail2;
    platform::Ref<platform::SceneObject> muzzleFlash1; // on the four missile launch points
    platform::Ref<platform::SceneObject> muzzleFlash2;
    platform::Ref<platform::SceneObject> muzzleFlash3;
    platform::Ref<platform::SceneObject> muzzleFlash4;
    platform::Ref<platform::SceneObject> patrolObject; // the computer pilot's marker
    float baseHeight = 200.0f;                         // cruising height of the computer pilot
    platform::Vector3 liftOffTarget;                   // where the computer pilot climbs toward
    platform::Ref<platform::Rigidbody> rigidBody;
    platform::Ref<platform::MeshCollider> collider;
    platform::Ref<platform::AudioSource> flyingSound;
    float idleToAimRange = 0.0f; // ground distance at which the computer pilot notices its target
    float aimSpeed = 0.0f;
    float aimToFireAngle = 0.0f;
    float rof = 0.0f; // seconds between the player's missiles and between the computer's bombs
    float currentRof = 0.0f;
    std::string projectile; // the missiles
    std::string muzzleFlash;
    std::string sound;
    float rof2 = 0.0f;
    float currentRof2 = 0.0f;
    std::string projectile2; // the bombs
    std::string muzzleFlashImage2;
    std::string sound2;
};

// The jet fighter. The player flies it with a speed-seeking thrust and turns it straight on the body; the
// computer moves it itself (see F22AIController). Both fire from four launch points and drop bombs.
class F22 : public Vehicle
{
    DROVIK_COMPONENT(F22, Vehicle)

    // Height above its spawn spot the jet starts at, and how far ahead the computer pilot's climb aims.
    static constexpr float kStartRaise = 10.0f;
    static constexpr float kLiftOffReach = 300.0f;

    F22Data f22Data;

    void InitializeSpecific() override;
    // Raised above the spawn spot, and the climb's goal taken from there.
    void PlacedSpecific() override;
    // The afterburner: the emission of the first trail's "MuzzleFlashRear".
    void ActivateRearThrust();
    void DeactivateRearThrust();

private:
    void pRearThrust(bool anOn);
};
