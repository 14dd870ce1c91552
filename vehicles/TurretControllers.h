#pragma once

#include "missions/TargetData.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicles/VehicleInputController.h"
#include "weapons/HitData.h"

#include <cstdint>

namespace platform
{
class SceneObject;
}

class Turret;
class TurretData;

// The player mans an emplacement: look input turns the whole of it, the guns aim at what lies under the
// camera's line of sight, and Fire1 fires the two muzzles in turn.
class TurretUserController : public VehicleInputController
{
public:
    platform::Ref<Turret> turret;
    int currentBarrel = 0; // shots since getting in; odd ones leave from the second muzzle
    HitData hitData;       // the last aiming hit, kept while the ray hits nothing
    bool continuesX = true;
    float storedY = 0.0f;
    float maxAngle = 35.0f;
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void Destroy() override;
    void UserInput();
    void Aim();
    virtual void Fire(platform::SceneObject* aMuzzle);

protected:
    TurretData& Record() const;
    // Where the aiming ray starts, in front of the camera.
    virtual float AimRayStart() const { return 5.0f; }
    int64_t pAttachedFrame = -1;
};

// The computer gunner: turns the head toward its target, fires alternating shots in bursts of pairs and
// rests between them, turning the head back.
class TurretAIController : public VehicleInputController
{
public:
    enum class State
    {
        INACTIVE = 0,
        IDLE = 1,
        AIM = 2,
        FIRE = 3,
        COOLDOWN = 4,
    };

    platform::Ref<Turret> turret;
    TargetData targetData;
    State state = State::IDLE;
    int currentBarrel = -1; // flips between -1 and +1
    int cooldown = 3;       // shot pairs left in the burst
    float cooldownTimer = 1.0f;

    void Initialize() override;
    void Update() override;
    void Aim();
    virtual void Fire(platform::SceneObject* aMuzzle, platform::SceneObject* aTarget);

protected:
    TurretData& Record() const;
    // The burst length in pairs and the rest after it.
    virtual int BurstPairs() const { return 3; }
    virtual float RestSeconds() const { return 1.0f; }
    // How far above the target's origin the guns aim.
    virtual float AimRise() const { return 1.0f; }
};

// A manned missile launcher: its missiles home on what is under the crosshair (another launcher excepted).
class MissileTurretUserController : public TurretUserController
{
public:
    void Fire(platform::SceneObject* aMuzzle) override;
    platform::SceneObject* GetTarget() const;

protected:
    float AimRayStart() const override { return 0.0f; }
};

// The computer's launcher: four pairs of homing missiles a burst, two seconds of rest.
class MissileTurretAIController : public TurretAIController
{
public:
    MissileTurretAIController()
    {
        cooldown = 4;
        cooldownTimer = 2.0f;
    }
    void Fire(platform::SceneObject* aMuzzle, platform::SceneObject* aTarget) override;

protected:
    int BurstPairs() const override { return 4; }
    float RestSeconds() const override { return 2.0f; }
    float AimRise() const override { return 0.0f; }
};
