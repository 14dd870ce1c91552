#pragma once

#include "missions/TargetData.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicles/VehicleInputController.h"

#include <cstdint>

namespace platform
{
class SceneObject;
}

class F22;
class F22Data;

// The player flies the jet: pitch and roll turn the body a little each frame and ease out, thrust seeks a
// speed (boost and brake move it), sideways and vertical drift are damped away. Fire1 launches homing
// missiles from the four launch points in turn at what lies under the camera's line of sight; Fire2 drops
// bombs on what lies straight below.
class F22UserController : public VehicleInputController
{
public:
    platform::Ref<F22> f22;
    bool boost = false;
    bool brake = false;
    float multiply = 1.0f; // engine sound pitch
    float rof2 = 2.0f;     // seconds between bombs
    float currentRof2 = 0.0f;
    int currentLauncher = 1; // the next launch point, 1 to 4
    float maxSpeed = 65.0f;
    float rotX = 0.0f; // roll rate, degrees a frame
    float rotY = 0.0f; // pitch rate, degrees a frame

    void Initialize() override;
    void Update() override;
    void Destroy() override;
    void UserInput();
    void Fire1(platform::SceneObject* aLaunchPoint);
    void Fire2();
    // The launch point of currentLauncher, which then moves on (4 wraps to 1).
    platform::SceneObject* GetCurrentLauncher();
    // The first thing under the camera's line of sight that is not the jet itself; nullptr for none.
    platform::SceneObject* GetMissileTarget() const;
    // The first thing straight below the jet within 1000 that is not the jet itself; nullptr for none.
    platform::SceneObject* GetBombTarget() const;

private:
    F22Data& pData() const;
    int64_t pAttachedFrame = -1;
};

// The computer pilot: flies on at a fixed speed, climbs to cruising height, patrols by chasing a marker that
// flies a circle, and bombs its target in straight runs of up to four bombs. Outside mission 25 it crashes
// when its nose probe touches the ground or a building.
class F22AIController : public VehicleInputController
{
public:
    enum class State
    {
        INACTIVE = 0,
        FIRE = 1,
        PATROL = 2,
        LIFTOFF = 3,
    };
    // Mission 25: the jets cruise low, pass through geometry and never crash by themselves.
    static constexpr int kLowFlightMission = 25;

    platform::Ref<F22> f22;
    TargetData targetData;
    State state = State::LIFTOFF;
    int fired = 0; // bombs dropped in this run
    float returnToPatrolDistance = 250.0f;
    float rotateTimer = 3.0f;
    float rotateDirection = -1.0f; // the side of the circling turn, +1 or -1
    float thrustSpeed = 50.0f;
    platform::Vector3 attackPosition; // where the run began
    platform::Vector3 targetPosition; // where the target was then
    bool targetInRange = false;
    platform::Vector3 groundPosition; // the jet's position at the target's height
    int layerMask = 8193;             // Default and Buildings: what the nose probe crashes into

    void Initialize() override;
    void Update() override;
    void Attack();
    void Fire(platform::SceneObject* aTarget);
    bool TargetInSight() const;
    void ResetAngle();
    void RotatePlaneInCircle();
    void CalculateTargetSideOfForward(const platform::Vector3& aPosition,
                                      const platform::Vector3& aTargetPosition);

private:
    void pPatrol();
    bool pCrashed = false;
};
