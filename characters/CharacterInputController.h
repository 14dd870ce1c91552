#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <memory>

class HitData;

// The driver of a character: the player's input or a brain writes these requests, the character reads
// them. The character enables the component exactly while its input is allowed.
class CharacterInputController : public platform::Behaviour
{
    DROVIK_COMPONENT(CharacterInputController, platform::Behaviour)

    float verAxis = 0.0f; // forward/back, -1..1
    float horAxis = 0.0f; // right/left, -1..1
    bool primaryFire = false;
    bool secondaryFire = false; // throw an explosive
    bool powerOn = false;
    bool use = false;        // enter a vehicle; pressed this frame
    bool jump = false;       // pressed this frame
    bool dive = false;       // the dive animation flag
    bool bulletTime = false; // held
    bool nextPrimary = false;
    bool previousPrimary = false;
    std::shared_ptr<HitData> hitData; // the brain's own aiming result, where it has one
    bool targetInSight = true;
    bool verticallyInRange = false; // the target is within the brain's vertical reach
    int selectedVehicle = 0;        // vehicle-generator slot, -1 for none
    bool buildVehicle = false;      // build the selected vehicle this frame

    // Runs the driver's own set-up.
    void Initialize() { InitializeSpecific(); }

    virtual void InitializeSpecific() {}
    // Where a shot fired from aPosition should fly; zero when the driver has no opinion.
    virtual platform::Vector3 GetBulletDirection(const platform::Vector3& aPosition);
    // Drops the driver's requests; called when input is switched on or off.
    virtual void Reset() {}
};
