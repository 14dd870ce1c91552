#pragma once

#include "missions/PickUpData.h"
#include "missions/TargetData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"

#include <string>

// A collectable lying in the level: it sits on the ground facing the camera, drops to the ground when it
// was let go from above, is drawn to the player while the magnet is on, and hands its reward over when
// the player (or the player's vehicle) reaches it.
class PickUp : public platform::Behaviour
{
    DROVIK_COMPONENT(PickUp, platform::Behaviour)

    static constexpr float kMagnetReach = 50.0f;    // the magnet pulls from nearer than this
    static constexpr float kMaxFallSpeed = 20.0f;   // units per second
    static constexpr unsigned kGroundMask = 0x6001; // Default, Buildings, Destructibles

    bool pickUpActive = false;
    std::string pickUp = "None"; // the kind
    PickUpData pickUpData;
    float deltaTime = 0.0f; // this frame's
    float radius = 0.5f;    // collection distance
    TargetData targetData;
    bool fallingPickup = false;
    platform::Vector3 targetPosition = platform::Vector3::zero; // where a falling one lands
    float gravity = 0.0f;                                       // a falling one's speed
    float magnetProgression = 0.0f;                             // seconds pulled

    void Initialize(const PickUpData& aData, const platform::Vector3& aPosition, bool aFalling);
    // With anEffect its collection effect plays where it was.
    void DestroyPickup(bool anEffect);

protected:
    void Update() override;
};
