#pragma once

#include "missions/TargetData.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicles/VehicleInputController.h"

#include <array>
#include <cstdint>

namespace platform
{
class SceneObject;
}

class Apache;

// The player flies the attack helicopter. The flight forces and the body's tilt live here (the Apache's own
// update only turns its rotors); the gun fires on Fire1, the pods in turn on Fire2.
class ApacheUserController : public VehicleInputController
{
public:
    platform::Ref<Apache> apache;
    float maxSpeed = 50.0f;
    platform::Vector3 accelerationMultiplier{1.4f, 1.4f, 1.4f};
    platform::Vector3 dragMultiplier{0.9f, 0.95f, 0.9f};
    float maxPitchAngle = 25.0f;
    float maxRollAngle = 25.0f;
    int currentLauncher = 1; // advanced before each rocket; the pod is this modulo 4
    bool continuesX = true;
    float storedY = 0.0f;
    float maxAngle = 25.0f;
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Fire1();
    void Fire2(platform::SceneObject* aPod);

private:
    void pFly();
    int64_t pAttachedFrame = -1;
};

// The computer pilot: the helicopter's lift-off, hover and square patrol, with two gun bursts and then
// rocket volleys from the pods in pairs before each move, and a slight bob while it hovers.
class ApacheAIController : public VehicleInputController
{
public:
    enum class State
    {
        INACTIVE = 0,
        IDLE = 1,
        AIM = 2,
        FIRE = 3,
        FIRE2 = 4,
        COOLDOWN = 5,
        MOVING = 6,
        LIFTOFF = 7,
    };

    platform::Ref<Apache> apache;
    TargetData targetData;
    State state = State::LIFTOFF;
    float rof2 = 0.0f; // seconds between rocket volleys (not taken from the settings)
    float currentRof2 = 0.0f;
    int fired = 0;
    int currentLauncher = -1; // flips between -1 and +1: pods 1 and 2, then 3 and 4
    int cooldown = 5;
    float cooldownTimer = 1.0f;
    bool clearPath = false;
    int currentPosition = 0;
    std::array<platform::Vector3, 5> movingPositions{};
    float movementTimer = 0.0f;
    float upAndDownTimer = 0.0f;
    float upAndDownMovement = 0.25f;
    platform::Vector3 startPosition;

    void Initialize() override;
    void Update() override;
    void AimAI();
    void Fire1(platform::SceneObject* aTarget);
    void Fire2(platform::SceneObject* aPod);
    void SetPositions();
    void CalculateNewPosition();

private:
    void pBob();
};
