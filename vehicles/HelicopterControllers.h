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

class Helicopter;
class HelicopterData;

// The player flies the helicopter: axes and buttons for the flight forces, yaw from the look input, the
// guns aimed at what lies under the camera's line of sight and fired from the two muzzles in turn.
class HelicopterUserController : public VehicleInputController
{
public:
    platform::Ref<Helicopter> helicopter;
    int currentBarrel = 0;  // shots since getting in; odd ones leave from the second muzzle
    bool continuesX = true; // desktop turning; touch builds steer toward a held offset instead
    float storedY = 0.0f;   // yaw when the touch look started
    float maxAngle = 25.0f; // degrees a full touch look turns
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void UserInput();

protected:
    HelicopterData* Record() const;
    // The frame the controller was attached: the player's use press that got him in is not a press to get
    // out again.
    int64_t pAttachedFrame = -1;
};

// The computer pilot: lifts off on the spot, hovers, turns toward its target and fires bursts; after two
// bursts it glides to the next point of a small square around its hover point once the way there is clear.
class HelicopterAIController : public VehicleInputController
{
public:
    enum class State
    {
        INACTIVE = 0,
        IDLE = 1,
        AIM = 2,
        FIRE = 3,
        COOLDOWN = 4,
        MOVING = 5,
        LIFTOFF = 6,
    };

    platform::Ref<Helicopter> helicopter;
    TargetData targetData;
    State state = State::LIFTOFF;
    int fired = 0;              // bursts since the last move
    int cooldown = 5;           // shots left in the burst
    float cooldownTimer = 2.0f; // seconds of rest after a burst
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
    void Fire(platform::SceneObject* aMuzzle, platform::SceneObject* aTarget);
    void SetPositions();
    void CalculateNewPosition();

protected:
    HelicopterData* Record() const;
};

// The heavy gunship flies by the same rules.
class HindUserController : public HelicopterUserController
{
};
class HindAIController : public HelicopterAIController
{
};
