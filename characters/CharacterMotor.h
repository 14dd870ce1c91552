#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/physics/CharacterController.h"

// How much of the ground's motion a character keeps once it leaves that ground.
enum class MovementTransferOnJump
{
    None = 0,          // nothing
    InitTransfer = 1,  // inherited on leaving, then worn down by air control
    PermaTransfer = 2, // inherited and kept while airborne
    PermaLocked = 3,   // keeps moving with the ground it left, even in the air
};

namespace platform
{
template <> const EnumInfo& EnumInfoOf<MovementTransferOnJump>();
}

// Movement settings and state of a character motor.
class CharacterMotorMovement
{
    DROVIK_RECORD(CharacterMotorMovement)

    float maxForwardSpeed = 10.0f; // units per second
    float maxSidewaysSpeed = 10.0f;
    float maxBackwardsSpeed = 10.0f;
    // Speed factor by the slope angle of the current velocity in degrees (climbing at 90 gives 0).
    platform::AnimationCurve slopeSpeedMultiplier{{-90.0f, 1.0f}, {0.0f, 1.0f}, {90.0f, 0.0f}};
    float maxGroundAcceleration = 30.0f; // largest velocity change per second on the ground
    float maxAirAcceleration = 20.0f;
    float gravity = 10.0f; // downward acceleration
    float maxFallSpeed = 20.0f;
    platform::CollisionFlags collisionFlags = platform::CollisionFlags::None; // of the last capsule move
    platform::Vector3 velocity;
    platform::Vector3 frameVelocity; // inherited from moving ground
    platform::Vector3 hitPoint;      // contact point of the latest ground hit
    platform::Vector3 lastHitPoint{platform::Mathf::Infinity, 0.0f, 0.0f};
};

class CharacterMotorJumping
{
    DROVIK_RECORD(CharacterMotorJumping)

    bool enabled = true;
    float baseHeight = 1.0f;  // reached by a tap
    float extraHeight = 4.1f; // added while the jump control is held
    float perpAmount = 0.0f;  // how far a jump leans toward the ground normal (0 up, 1 along it)
    float steepPerpAmount = 0.5f;
    bool jumping = false;
    bool holdingJumpButton = false;
    float lastStartTime = 0.0f;         // game time of the last take-off
    float lastButtonDownTime = -100.0f; // game time the control went down; -100 when released
    platform::Vector3 jumpDir = platform::Vector3::up;
};

class CharacterMotorMovingPlatform
{
    DROVIK_RECORD(CharacterMotorMovingPlatform)

    bool enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;
    platform::Ref<platform::Transform> hitPlatform;    // ground touched in the last move
    platform::Ref<platform::Transform> activePlatform; // ground being ridden
    platform::Vector3 activeLocalPoint;                // reference point in the ground's frame
    platform::Vector3 activeGlobalPoint;
    platform::Quaternion activeLocalRotation; // the character's heading relative to the ground
    platform::Quaternion activeGlobalRotation;
    platform::Matrix4x4 lastMatrix; // the ground's local-to-world matrix at the previous physics step
    platform::Vector3 platformVelocity;
    bool newPlatform = false;
};

class CharacterMotorSliding
{
    DROVIK_RECORD(CharacterMotorSliding)

    bool enabled = true;
    float slidingSpeed = 15.0f;
    float sidewaysControl = 1.0f; // how much the input moves the character across a slide
    float speedControl = 0.4f;    // how much the input speeds up or slows down a slide
};

// The movement physics of every walking character: the owner writes a requested move direction and a
// jump request; the motor integrates velocity, gravity, jumps, slope sliding and riding moving ground,
// and moves the character capsule on its object once per step.
class CharacterMotor : public platform::Behaviour
{
    DROVIK_COMPONENT(CharacterMotor, platform::Behaviour)

    using MovementTransferOnJump = ::MovementTransferOnJump;

    bool canControl = true;
    bool useFixedUpdate = true;           // step in the physics step (true) or in the frame update (false)
    platform::Vector3 inputMoveDirection; // world space; its length scales nothing
    bool inputJump = false;
    CharacterMotorMovement movement;
    CharacterMotorJumping jumping;
    CharacterMotorMovingPlatform movingPlatform;
    CharacterMotorSliding sliding;
    bool grounded = true;
    platform::Vector3 groundNormal; // of the ground touched in the last move; zero when none
    platform::Vector3 lastGroundNormal;
    platform::Ref<platform::Transform> tr;
    platform::Ref<platform::CharacterController> controller;

    bool IsJumping() const { return jumping.jumping; }
    bool IsSliding() const { return grounded && sliding.enabled && TooSteep(); }
    bool IsTouchingCeiling() const;
    bool IsGrounded() const { return grounded; }
    platform::Vector3 GetDirection() const { return inputMoveDirection; }
    void SetControllable(bool aControllable) { canControl = aControllable; }
    void SetVelocity(const platform::Vector3& aVelocity);
    bool TooSteep() const;
    float CalculateJumpVerticalSpeed(float aTargetJumpHeight) const;
    float MaxSpeedInDirection(const platform::Vector3& aDesiredMovementDirection) const;

    void OnControllerColliderHit(const platform::ControllerHit& aHit) override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    void UpdateFunction();
    platform::Vector3 ApplyInputVelocityChange(platform::Vector3 aVelocity);
    platform::Vector3 ApplyGravityAndJumping(platform::Vector3 aVelocity);
    platform::Vector3 GetDesiredHorizontalVelocity() const;
    platform::Vector3 AdjustGroundVelocityToNormal(const platform::Vector3& aHVelocity,
                                                   const platform::Vector3& aGroundNormal) const;
    bool MoveWithPlatform() const;
    bool IsGroundedTest() const;
    platform::Routine SubtractNewPlatformVelocity();
};
