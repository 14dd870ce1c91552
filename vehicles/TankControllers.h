#pragma once

#include "missions/TargetData.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "vehicles/VehicleInputController.h"

#include <memory>

namespace platform
{
class SceneObject;
}

class MammothTank;
class MammothTankData;
class Tank;
class TankData;

// The player drives a tank with the movement axes, turns the turret with horizontal look input and
// points the cannon along the camera's line of sight.
class TankUserController : public VehicleInputController
{
public:
    platform::Ref<Tank> tank;
    std::shared_ptr<TankData> tankData;
    bool continuesX = true; // desktop: the mouse turns the turret; touch: the stick deflects it
    float storedY = 0.0f;
    float maxAngle = 45.0f;
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;

protected:
    // Axes and buttons, the turret, the driving and aiming sounds, the exit.
    void UserInput();
    // Reads the fire buttons and fires through the countdowns.
    virtual void FireInput();
    // The aim point under the camera's line of sight (1000 ahead when it would hit the own hull).
    platform::Vector3 AimPoint(bool aMoveBarrelOffRays) const;
    virtual void Aim();
    void Fire();
};

// The computer's tank: idle until the target is in range, then aims, fires a burst of five and cools
// down while driving back and forth.
class TankAIController : public VehicleInputController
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

    platform::Ref<Tank> tank;
    std::shared_ptr<TankData> tankData;
    TargetData targetData;
    State state = State::IDLE;
    float driveTimer = 5.0f;
    int driveDirection = 1;
    int cooldown = 5;
    float deltaTime = 0.0f;
    int shotsFired = 0; // for the dumps and tests

    void Initialize() override;
    void Update() override;

private:
    void Aim();
    void Fire();
};

// The heavy tank's driver: the cannons fire alternately on the primary button, the grenade launchers
// on the secondary one at the point under the camera's line ("MammothTankGrenadeTarget").
class MammothTankUserController : public TankUserController
{
public:
    platform::Ref<MammothTank> mammothTank;
    MammothTankData* mammothTankData = nullptr;
    float deltaTime = 0.0f;
    platform::Ref<platform::SceneObject> grenadeTarget;
    int currentBarrel1 = 0;
    int currentBarrel2 = 0;

    void Initialize() override;

protected:
    void FireInput() override;
    void Aim() override;

private:
    void Fire1();
    void Fire2();
};

// The computer's heavy tank: cannon shots alternately, then grenades alternately, then a rest.
class MammothTankAIController : public VehicleInputController
{
public:
    enum class State
    {
        INACTIVE = 0,
        IDLE = 1,
        AIM = 2,
        FIRE1 = 3,
        FIRE2 = 4,
        COOLDOWN = 5,
    };

    platform::Ref<MammothTank> mammothTank;
    MammothTankData* mammothTankData = nullptr;
    TargetData targetData;
    State state = State::IDLE;
    float driveTimer = 5.0f;
    int driveDirection = 1;
    int currentWeaponSide = -1;
    float cooldownTimer = 5.0f;
    int cooldown = 6;
    float deltaTime = 0.0f;
    int shotsFired = 0;
    int grenadesFired = 0;

    void Initialize() override;
    void Update() override;

private:
    void Aim();
};
