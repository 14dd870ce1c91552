/*
 * Turns a requested direction and jump flag into one capsule move per step, then reads back how
 * far the capsule really got as the new velocity. UpdateFunction runs the chain: input changes the
 * velocity, gravity and jumping change it again, moving ground carries the character, and the
 * capsule moves. OnControllerColliderHit reports the ground by writing groundNormal and
 * hitPlatform, which UpdateFunction clears just before the move and reads just after it to decide
 * on landing or falling. FixedUpdate measures the ground's own velocity before the step, for
 * take-off to add and landing to subtract.
 */
#include "characters/CharacterMotor.h"

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

using platform::Quaternion;
using platform::Vector3;

template <> const platform::EnumInfo& platform::EnumInfoOf<MovementTransferOnJump>()
{
    // The names and numbers are paired by hand, so a change to the enum has to be repeated here.
    static const EnumInfo info{"MovementTransferOnJump",
                               {{"None", 0}, {"InitTransfer", 1}, {"PermaTransfer", 2}, {"PermaLocked", 3}}};
    return info;
}

DROVIK_REGISTER_RECORD(CharacterMotorMovement, void,
                       [](auto& t)
                       {
                           t.Field("maxForwardSpeed", &CharacterMotorMovement::maxForwardSpeed);
                           t.Field("maxSidewaysSpeed", &CharacterMotorMovement::maxSidewaysSpeed);
                           t.Field("maxBackwardsSpeed", &CharacterMotorMovement::maxBackwardsSpeed);
                           t.Field("slopeSpeedMultiplier", &CharacterMotorMovement::slopeSpeedMultiplier);
                           t.Field("maxGroundAcceleration", &CharacterMotorMovement::maxGroundAcceleration);
                           t.Field("maxAirAcceleration", &CharacterMotorMovement::maxAirAcceleration);
                           t.Field("gravity", &CharacterMotorMovement::gravity);
                           t.Field("maxFallSpeed", &CharacterMotorMovement::maxFallSpeed);
                           t.Field("collisionFlags", &CharacterMotorMovement::collisionFlags);
                           t.Field("velocity", &CharacterMotorMovement::velocity);
                           t.Field("frameVelocity", &CharacterMotorMovement::frameVelocity);
                           t.Field("hitPoint", &CharacterMotorMovement::hitPoint);
                           t.Field("lastHitPoint", &CharacterMotorMovement::lastHitPoint);
                       });

DROVIK_REGISTER_RECORD(CharacterMotorJumping, void,
                       [](auto& t)
                       {
                           t.Field("enabled", &CharacterMotorJumping::enabled);
                           t.Field("baseHeight", &CharacterMotorJumping::baseHeight);
                           t.Field("extraHeight", &CharacterMotorJumping::extraHeight);
                           t.Field("perpAmount", &CharacterMotorJumping::perpAmount);
                           t.Field("steepPerpAmount", &CharacterMotorJumping::steepPerpAmount);
                           t.Field("jumping", &CharacterMotorJumping::jumping);
                           t.Field("holdingJumpButton", &CharacterMotorJumping::holdingJumpButton);
                           t.Field("lastStartTime", &CharacterMotorJumping::lastStartTime);
                           t.Field("lastButtonDownTime", &CharacterMotorJumping::lastButtonDownTime);
                           t.Field("jumpDir", &CharacterMotorJumping::jumpDir);
                       });

// lastMatrix is the one member not listed: UpdateFunction sets it when new ground is adopted, and
// FixedUpdate renews it while there is ground.
DROVIK_REGISTER_RECORD(CharacterMotorMovingPlatform, void,
                       [](auto& t)
                       {
                           t.Field("enabled", &CharacterMotorMovingPlatform::enabled);
                           t.Field("movementTransfer", &CharacterMotorMovingPlatform::movementTransfer);
                           t.Field("hitPlatform", &CharacterMotorMovingPlatform::hitPlatform);
                           t.Field("activePlatform", &CharacterMotorMovingPlatform::activePlatform);
                           t.Field("activeLocalPoint", &CharacterMotorMovingPlatform::activeLocalPoint);
                           t.Field("activeGlobalPoint", &CharacterMotorMovingPlatform::activeGlobalPoint);
                           t.Field("activeLocalRotation", &CharacterMotorMovingPlatform::activeLocalRotation);
                           t.Field("activeGlobalRotation",
                                   &CharacterMotorMovingPlatform::activeGlobalRotation);
                           t.Field("platformVelocity", &CharacterMotorMovingPlatform::platformVelocity);
                           t.Field("newPlatform", &CharacterMotorMovingPlatform::newPlatform);
                       });

DROVIK_REGISTER_RECORD(CharacterMotorSliding, void,
                       [](auto& t)
                       {
                           t.Field("enabled", &CharacterMotorSliding::enabled);
                           t.Field("slidingSpeed", &CharacterMotorSliding::slidingSpeed);
                           t.Field("sidewaysControl", &CharacterMotorSliding::sidewaysControl);
                           t.Field("speedControl", &CharacterMotorSliding::speedControl);
                       });

DROVIK_REGISTER_COMPONENT(CharacterMotor,
                          [](auto& t)
                          {
                              t.Field("canControl", &CharacterMotor::canControl);
                              t.Field("useFixedUpdate", &CharacterMotor::useFixedUpdate);
                              t.Field("inputMoveDirection", &CharacterMotor::inputMoveDirection);
                              t.Field("inputJump", &CharacterMotor::inputJump);
                              t.Field("movement", &CharacterMotor::movement);
                              t.Field("jumping", &CharacterMotor::jumping);
                              t.Field("movingPlatform", &CharacterMotor::movingPlatform);
                              t.Field("sliding", &CharacterMotor::sliding);
                              t.Field("grounded", &CharacterMotor::grounded);
                              t.Field("groundNormal", &CharacterMotor::groundNormal);
                              t.Field("lastGroundNormal", &CharacterMotor::lastGroundNormal);
                              t.Field("tr", &CharacterMotor::tr);
                              t.Field("controller", &CharacterMotor::controller);
                          });

namespace
{
// Falling and jumping add the ground's velocity under this test and landing subtracts it under the
// same one, so the two stay balanced. PermaLocked is left out because MoveWithPlatform goes on
// carrying the character in the air; adding the velocity too would count the ground's motion
// twice.
bool InheritsOnLeaving(const CharacterMotorMovingPlatform& aPlatform)
{
    return aPlatform.enabled && (aPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
                                 aPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer);
}
} // namespace

// ---- Interfaces ---------------------------------------------------------------------------------

bool CharacterMotor::IsTouchingCeiling() const
{
    return platform::HasFlag(movement.collisionFlags, platform::CollisionFlags::Above);
}

// Leaving the ground first is what lets an upward velocity survive: a grounded step caps the
// vertical speed at zero and presses the capsule down. Clearing frameVelocity drops whatever was
// inherited from moving ground, so it is not added to the new velocity under PermaTransfer.
void CharacterMotor::SetVelocity(const Vector3& aVelocity)
{
    grounded = false;
    movement.velocity = aVelocity;
    movement.frameVelocity = Vector3::zero;
    GetSceneObject()->SendMessage("OnExternalVelocity", std::any{},
                                  platform::SendMessageOptions::RequireReceiver);
}

// The y of a unit normal is the cosine of the slope angle, so a smaller y means a steeper slope.
// With a limit of 45 degrees the threshold is about 0.707, and a normal with y 0.6 (about 53
// degrees) is too steep. A zero normal, meaning no contact, also passes for limits below 90, so
// the answer means something only while there is ground.
bool CharacterMotor::TooSteep() const
{
    const platform::CharacterController* capsule = controller.Get();
    const float slopeLimit = capsule != nullptr ? capsule->GetSlopeLimit() : 90.0f;
    return groundNormal.y <= std::cos(slopeLimit * platform::Mathf::Deg2Rad);
}

// With height 1 and gravity 10 this gives the root of 20, about 4.47 units per second. A negative
// product is raised to 0 so that the root never yields NaN.
float CharacterMotor::CalculateJumpVerticalSpeed(float aTargetJumpHeight) const
{
    // From the jump height and gravity, the upward speed that just reaches it.
    return std::sqrt(std::max(0.0f, 2.0f * aTargetJumpHeight * movement.gravity));
}

// Expects a direction in the character's own frame, where z is forward; its length and its y have
// no effect on the result. With forward 10 and sideways 5, an even diagonal (0.707, 0.707) is
// squeezed to (0.707, 0.354), normalized to (0.894, 0.447), stretched back to (0.894, 0.894) and
// scaled by 5, giving about 6.32.
float CharacterMotor::MaxSpeedInDirection(const Vector3& aDesiredMovementDirection) const
{
    if (aDesiredMovementDirection == Vector3::zero)
        return 0.0f;
    // Front and rear are two half ellipses that share the sideways axis, so only the sign of z
    // picks the half axis.
    const float forward =
        aDesiredMovementDirection.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
    const float sideways = movement.maxSidewaysSpeed;
    const Vector3 flat = Vector3(aDesiredMovementDirection.x, 0.0f, aDesiredMovementDirection.z).Normalized();
    // A purely vertical direction passes the first test but has nothing left once flattened.
    if (flat == Vector3::zero)
        return 0.0f;
    // The top speeds are the half axes of an ellipse. A zero half axis (a speed of 0) would divide by zero
    // below: that ellipse has length only along its other axis.
    if (sideways <= 0.0f || forward <= 0.0f)
        return std::fabs(flat.x) >= 1.0f - 1e-6f
                   ? std::max(0.0f, sideways)
                   : (std::fabs(flat.z) >= 1.0f - 1e-6f ? std::max(0.0f, forward) : 0.0f);
    const float zAxisEllipseMultiplier = forward / sideways;
    const Vector3 temp = Vector3(flat.x, 0.0f, flat.z / zAxisEllipseMultiplier).Normalized();
    return Vector3(temp.x, 0.0f, temp.z * zAxisEllipseMultiplier).Magnitude() * sideways;
}

// ---- Steps --------------------------------------------------------------------------------------

void CharacterMotor::Awake()
{
    // The result may be null, so TooSteep falls back to a limit of 90 degrees and UpdateFunction
    // does nothing without a capsule.
    controller = GetSceneObject()->GetComponent<platform::CharacterController>();
    tr = GetTransform();
}

// Measures the ground before the step runs, so a take-off in this step inherits an up-to-date
// velocity.
void CharacterMotor::FixedUpdate()
{
    if (movingPlatform.enabled)
    {
        if (platform::Transform* ground = movingPlatform.activePlatform.Get())
        {
            const float step = platform::Time::DeltaTime();
            // The same local point is placed with the current and the previous matrix, so turning
            // ground gives the speed at the character's contact point and not just that of its
            // origin: 0.1 units in 0.02 s is 5 units per second. Ground adopted since the last
            // physics step is skipped once, because its matrix was not taken a whole step ago;
            // platformVelocity keeps its earlier value until then.
            if (!movingPlatform.newPlatform && step > 0.0f)
                movingPlatform.platformVelocity =
                    (ground->LocalToWorldMatrix().MultiplyPoint3x4(movingPlatform.activeLocalPoint) -
                     movingPlatform.lastMatrix.MultiplyPoint3x4(movingPlatform.activeLocalPoint)) /
                    step;
            movingPlatform.lastMatrix = ground->LocalToWorldMatrix();
            movingPlatform.newPlatform = false;
        }
        else
            movingPlatform.platformVelocity = Vector3::zero;
    }
    // Update makes the opposite test, so the motor steps from exactly one of the two callbacks.
    if (useFixedUpdate)
        UpdateFunction();
}

void CharacterMotor::Update()
{
    if (!useFixedUpdate)
        UpdateFunction();
}

void CharacterMotor::UpdateFunction()
{
    platform::CharacterController* capsule = controller.Get();
    platform::Transform* transform = tr.Get();
    const float frameTime = platform::Time::DeltaTime();
    // A frame of no time (the game at time scale 0) moves nothing: the velocity below is divided by it.
    if (capsule == nullptr || transform == nullptr || !(frameTime > 0.0f))
        return;
    // Contact callbacks and message handlers may destroy this character at once; the step ends there.
    const platform::Ref<CharacterMotor> self(this);

    // This copy is the velocity asked for. movement.velocity stays the one measured after the
    // previous move, which the helpers below still read, and is replaced only after the capsule
    // has moved.
    Vector3 velocity = movement.velocity;
    velocity = ApplyInputVelocityChange(velocity);
    velocity = ApplyGravityAndJumping(velocity);
    if (!self)
        return;

    // Ride the ground: follow its move and its turn about the vertical axis.
    if (MoveWithPlatform())
    {
        // Not null here, because MoveWithPlatform has just tested it; that holds only until the
        // next call that can run callbacks.
        platform::Transform* ground = movingPlatform.activePlatform.Get();
        // The local point was stored at the end of the previous step, so where it lies now shows
        // how far the ground has carried it since.
        const Vector3 newGlobalPoint = ground->TransformPoint(movingPlatform.activeLocalPoint);
        const Vector3 moveDistance = newGlobalPoint - movingPlatform.activeGlobalPoint;
        if (moveDistance != Vector3::zero)
        {
            capsule->Move(moveDistance);
            if (!self || !controller)
                return;
            ground = movingPlatform.activePlatform.Get(); // the ground itself may have gone
        }
        if (ground != nullptr)
        {
            // The ground's rotation times the stored relative one is the heading the character
            // would have if fixed to the ground. Removing the old heading leaves the turn since
            // the last step, of which only the y angle is applied, so tilting ground does not tilt
            // the character.
            const Quaternion newGlobalRotation = ground->GetRotation() * movingPlatform.activeLocalRotation;
            const Quaternion rotationDiff =
                newGlobalRotation * Quaternion::Inverse(movingPlatform.activeGlobalRotation);
            const float yRotation = rotationDiff.EulerAngles().y;
            if (yRotation != 0.0f)
                transform->Rotate(Vector3(0.0f, yRotation, 0.0f));
        }
    }

    // Taken after the ride, so the velocity measured below is relative to the ground and leaves
    // out the ground's own motion.
    const Vector3 lastPosition = transform->GetPosition();
    Vector3 currentMovementOffset = velocity * frameTime;
    // Pressed down by at least the step offset, the character keeps to the ground down steps and slopes.
    const float pushDownOffset =
        std::max(capsule->GetStepOffset(),
                 Vector3(currentMovementOffset.x, 0.0f, currentMovementOffset.z).Magnitude());
    // At 10 units per second and 0.02 s the horizontal move is 0.2, so a step offset of 0.3 wins.
    // At higher speeds the push equals the horizontal distance, enough to follow a descent of 45
    // degrees.
    if (grounded)
        currentMovementOffset -= Vector3::up * pushDownOffset;

    // Contacts during the move fill these in again. Starting from zero lets the most upright
    // contact win, and a normal still zero afterwards means there was no ground.
    movingPlatform.hitPlatform = nullptr;
    groundNormal = Vector3::zero;
    const platform::CollisionFlags flags = capsule->Move(currentMovementOffset);
    if (!self || !controller)
        return;
    movement.collisionFlags = flags;
    // Kept for the next move, where OnControllerColliderHit compares its contact with this one.
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;

    // Without a hit the old ground stays active in the air, which PermaLocked needs to keep
    // following it. newPlatform makes FixedUpdate wait a step before it measures the new ground.
    if (movingPlatform.enabled && movingPlatform.activePlatform != movingPlatform.hitPlatform)
        if (platform::Transform* hit = movingPlatform.hitPlatform.Get())
        {
            movingPlatform.activePlatform = hit;
            movingPlatform.lastMatrix = hit->LocalToWorldMatrix();
            movingPlatform.newPlatform = true;
        }

    // The velocity of what really happened: collisions may slow the character but never turn it.
    const Vector3 oldHVelocity(velocity.x, 0.0f, velocity.z);
    movement.velocity = (transform->GetPosition() - lastPosition) / frameTime;
    const Vector3 newHVelocity(movement.velocity.x, 0.0f, movement.velocity.z);
    // With no horizontal speed asked for, any sideways shove is dropped, and the division below is
    // avoided.
    if (oldHVelocity == Vector3::zero)
        movement.velocity = Vector3(0.0f, movement.velocity.y, 0.0f);
    else
    {
        // The fraction of the requested horizontal move that was achieved. Asking for (4, 0, 0)
        // and getting (1, 0, 2) along a wall gives 4 / 16 = 0.25, so (1, 0, 0) is kept. Being
        // pushed backwards clamps to 0, and being pushed faster clamps to 1.
        const float projectedNewVelocity =
            Vector3::Dot(newHVelocity, oldHVelocity) / oldHVelocity.SqrMagnitude();
        movement.velocity =
            oldHVelocity * platform::Mathf::Clamp01(projectedNewVelocity) + Vector3::up * movement.velocity.y;
    }

    // The push down shows up in the measured speed: 0.3 units in 0.02 s would read as falling at
    // 15 units per second and would be carried into a real fall. The small margin keeps rounding
    // from counting as a difference.
    if (movement.velocity.y < velocity.y - 0.001f)
    {
        if (movement.velocity.y < 0.0f)
            movement.velocity.y = velocity.y; // pushed down faster than it moved: ignore the extra
        else
            jumping.holdingJumpButton = false; // the way up was blocked: a ceiling ends the held jump
    }

    if (grounded && !IsGroundedTest())
    {
        grounded = false;
        // Until now the velocity was relative to the ground, so the ground's share is added as the
        // character goes on in world space. frameVelocity remembers that share for PermaTransfer.
        if (InheritsOnLeaving(movingPlatform))
        {
            movement.frameVelocity = movingPlatform.platformVelocity;
            movement.velocity += movingPlatform.platformVelocity;
        }
        GetSceneObject()->SendMessage("OnFall", std::any{},
                                      platform::SendMessageOptions::DontRequireReceiver);
        if (!self)
            return;
        // Undo the push down for a smoother fall.
        transform->SetPosition(transform->GetPosition() + Vector3::up * pushDownOffset);
    }
    else if (!grounded && IsGroundedTest())
    {
        // The ground was adopted above, so the routine finds the new activePlatform and
        // newPlatform already set.
        grounded = true;
        jumping.jumping = false;
        StartRoutine(SubtractNewPlatformVelocity());
        GetSceneObject()->SendMessage("OnLand", std::any{},
                                      platform::SendMessageOptions::DontRequireReceiver);
        if (!self)
            return;
    }

    // Has to come after the last change of position and heading, since the next step measures the
    // ride from this pose. The global values record where the character was, and the local ones
    // follow the ground. With centre y 1, height 2 and radius 0.5 the reference point lies 0.5
    // above the position.
    if (MoveWithPlatform())
    {
        platform::Transform* ground = movingPlatform.activePlatform.Get();
        // The centre of the capsule's lower sphere.
        movingPlatform.activeGlobalPoint =
            transform->GetPosition() +
            Vector3::up * (capsule->GetCenter().y - capsule->GetHeight() * 0.5f + capsule->GetRadius());
        movingPlatform.activeLocalPoint = ground->InverseTransformPoint(movingPlatform.activeGlobalPoint);
        movingPlatform.activeGlobalRotation = transform->GetRotation();
        movingPlatform.activeLocalRotation =
            Quaternion::Inverse(ground->GetRotation()) * movingPlatform.activeGlobalRotation;
    }
}

// Moves the velocity towards the one the input asks for, by no more than the acceleration allows.
// The vertical part it returns is final only on the ground; in the air ApplyGravityAndJumping
// fills it in.
Vector3 CharacterMotor::ApplyInputVelocityChange(Vector3 aVelocity)
{
    // Overwrites the stored request itself, so a direction set before control was lost does not
    // come back with it.
    if (!canControl)
        inputMoveDirection = Vector3::zero;

    Vector3 desiredVelocity;
    // The horizontal part of a slope's normal points downhill, which gives the slide its
    // direction.
    if (grounded && TooSteep())
    {
        // Slide down the slope, steered by the input.
        desiredVelocity = Vector3(groundNormal.x, 0.0f, groundNormal.z).Normalized();
        // Splits the input into a part along the slide and a part across it, each with its own
        // weight. At the default settings an input of length 1 straight uphill leaves 1 - 0.4 =
        // 0.6 of the sliding speed of 15, so the character still slides down at 9.
        const Vector3 projectedMoveDir = Vector3::Project(inputMoveDirection, desiredVelocity);
        desiredVelocity = desiredVelocity + projectedMoveDir * sliding.speedControl +
                          (inputMoveDirection - projectedMoveDir) * sliding.sidewaysControl;
        desiredVelocity *= sliding.slidingSpeed;
    }
    else
        desiredVelocity = GetDesiredHorizontalVelocity();

    // The inherited velocity becomes part of the target. Without this, air acceleration would wear
    // it down, as it does under InitTransfer.
    if (movingPlatform.enabled && movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer)
    {
        desiredVelocity += movement.frameVelocity;
        desiredVelocity.y = 0.0f;
    }

    // On the ground the target is tilted along the slope. In the air the vertical speed is cleared
    // so that falling does not use up the acceleration limit; ApplyGravityAndJumping restores it
    // from movement.velocity.
    if (grounded)
        desiredVelocity = AdjustGroundVelocityToNormal(desiredVelocity, groundNormal);
    else
        aVelocity.y = 0.0f;

    // At 30 units per second squared and 0.02 s a step can change the velocity by 0.6, so reaching
    // 10 from rest takes 17 steps.
    const float maxVelocityChange =
        (grounded ? movement.maxGroundAcceleration : movement.maxAirAcceleration) *
        platform::Time::DeltaTime();
    Vector3 velocityChangeVector = desiredVelocity - aVelocity;
    if (velocityChangeVector.SqrMagnitude() > maxVelocityChange * maxVelocityChange)
        velocityChangeVector = velocityChangeVector.Normalized() * maxVelocityChange;
    // In the air without control nothing changes; on the ground without control this is friction.
    if (grounded || canControl)
        aVelocity += velocityChangeVector;

    if (grounded)
        aVelocity.y = std::min(aVelocity.y, 0.0f); // uphill the capsule climbs by itself
    return aVelocity;
}

Vector3 CharacterMotor::ApplyGravityAndJumping(Vector3 aVelocity)
{
    const float now = platform::Time::GetTime();
    const float frameTime = platform::Time::DeltaTime();
    // The time -100 stands for no press waiting. Releasing the control clears it, so a press has
    // to be still held when the ground is reached to count.
    if (!inputJump || !canControl)
    {
        jumping.holdingJumpButton = false;
        jumping.lastButtonDownTime = -100.0f;
    }
    // Only the first step of a press sets the time. A control held through a long fall is
    // therefore too old to jump on landing.
    if (inputJump && jumping.lastButtonDownTime < 0.0f && canControl)
        jumping.lastButtonDownTime = now;

    // Capping at zero before adding one step of gravity discards upward speed and leaves a slight
    // downward pull.
    if (grounded)
        aVelocity.y = std::min(0.0f, aVelocity.y) - movement.gravity * frameTime;
    else
    {
        // Starts from the measured vertical speed, because ApplyInputVelocityChange has set the
        // one in aVelocity to zero.
        aVelocity.y = movement.velocity.y - movement.gravity * frameTime;
        if (jumping.jumping && jumping.holdingJumpButton)
        {
            // While the control is held, gravity is cancelled along the jump for the time the extra
            // height takes. A jump with no base height has no speed to reckon that time with.
            const float jumpSpeed = CalculateJumpVerticalSpeed(jumping.baseHeight);
            // With the default heights and gravity this lasts 4.1 / 4.47, about 0.92 s. A straight
            // jump keeps its 4.47 units per second all that time and so gains the extra 4.1 units.
            if (jumpSpeed > 0.0f && now < jumping.lastStartTime + jumping.extraHeight / jumpSpeed)
                aVelocity += jumping.jumpDir * movement.gravity * frameTime;
        }
        aVelocity.y = std::max(aVelocity.y, -movement.maxFallSpeed);
    }

    if (grounded)
    {
        // A request made up to 0.2 s before is still honoured, so a press just before landing jumps.
        if (jumping.enabled && canControl && (now - jumping.lastButtonDownTime) < 0.2f)
        {
            // Cleared before the capsule moves, so this step is not pressed down and
            // UpdateFunction does not report a fall.
            grounded = false;
            jumping.jumping = true;
            jumping.lastStartTime = now;
            jumping.lastButtonDownTime = -100.0f;
            jumping.holdingJumpButton = true;
            // groundNormal still comes from the previous move. An amount of 0 jumps straight up;
            // 0.5 on a slope of 60 degrees leans the jump 30 degrees away from it.
            jumping.jumpDir = Vector3::Slerp(Vector3::up, groundNormal,
                                             TooSteep() ? jumping.steepPerpAmount : jumping.perpAmount);
            // Drops the gravity just added on the ground, so the take-off speed is exactly the one
            // reckoned from the height.
            aVelocity.y = 0.0f;
            aVelocity += jumping.jumpDir * CalculateJumpVerticalSpeed(jumping.baseHeight);
            if (InheritsOnLeaving(movingPlatform))
            {
                movement.frameVelocity = movingPlatform.platformVelocity;
                aVelocity += movingPlatform.platformVelocity;
            }
            GetSceneObject()->SendMessage("OnJump", std::any{},
                                          platform::SendMessageOptions::DontRequireReceiver);
        }
        else
            jumping.holdingJumpButton = false;
    }
    return aVelocity;
}

Vector3 CharacterMotor::GetDesiredHorizontalVelocity() const
{
    const platform::Transform* transform = tr.Get();
    if (transform == nullptr)
        return Vector3::zero;
    // The speed limits belong to the character's facing, so the world direction is turned into its
    // frame for the lookup and back again at the end.
    const Vector3 desiredLocalDirection = transform->InverseTransformDirection(inputMoveDirection);
    float maxSpeed = MaxSpeedInDirection(desiredLocalDirection);
    if (grounded)
    {
        // Slower up slopes: by the angle of the current velocity.
        const float rise = std::clamp(movement.velocity.Normalized().y, -1.0f, 1.0f);
        // The y of a unit velocity is the sine of its climb angle. The clamp above keeps a
        // rounding excess past 1 from making the arcsine NaN.
        const float movementSlopeAngle = std::asin(rise) * platform::Mathf::Rad2Deg;
        maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(movementSlopeAngle);
    }
    return transform->TransformDirection(desiredLocalDirection * maxSpeed);
}

// Tilts a horizontal velocity into the slope without changing its heading or length. For (0, 0, 5)
// and the normal (0, 0.8, -0.6) the cross products give (0, 3, 4): the speed is still 5, of which
// 4 is horizontal.
Vector3 CharacterMotor::AdjustGroundVelocityToNormal(const Vector3& aHVelocity,
                                                     const Vector3& aGroundNormal) const
{
    const Vector3 sideways = Vector3::Cross(Vector3::up, aHVelocity);
    return Vector3::Cross(sideways, aGroundNormal).Normalized() * aHVelocity.Magnitude();
}

// True also means that activePlatform is alive at this moment, which callers rely on when they use
// it straight away.
bool CharacterMotor::MoveWithPlatform() const
{
    return movingPlatform.enabled &&
           (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
           movingPlatform.activePlatform;
}

bool CharacterMotor::IsGroundedTest() const
{
    // Almost anything short of a vertical wall counts as ground, up to about 89 degrees; TooSteep
    // decides separately whether the character slides on it.
    return groundNormal.y > 0.01f;
}

void CharacterMotor::OnControllerColliderHit(const platform::ControllerHit& aHit)
{
    // One move can touch several surfaces, and the one facing most nearly upward wins. Contacts
    // made while moving level or up are ignored, so brushing a ledge during a jump's rise is not a
    // landing.
    if (aHit.normal.y > 0.0f && aHit.normal.y > groundNormal.y && aHit.moveDirection.y < 0.0f)
    {
        // The same contact as last time keeps last time's normal, against jitter.
        if ((aHit.point - movement.lastHitPoint).SqrMagnitude() > 0.001f || lastGroundNormal == Vector3::zero)
            groundNormal = aHit.normal;
        else
            groundNormal = lastGroundNormal;
        movingPlatform.hitPlatform = aHit.GetTransform();
        movement.hitPoint = aHit.point;
        // Touching ground ends the inherited motion, which would otherwise go on being added under
        // PermaTransfer.
        movement.frameVelocity = Vector3::zero;
    }
}

platform::Routine CharacterMotor::SubtractNewPlatformVelocity()
{
    // On landing, movement on the ground is relative to the ground: take its velocity away again.
    if (!InheritsOnLeaving(movingPlatform))
        co_return;
    // Ground that was already being ridden skips the wait, since FixedUpdate has gone on measuring
    // it: 7 units per second in the air over ground moving at 5 the same way becomes 2.
    if (movingPlatform.newPlatform)
    {
        // A new ground's velocity is known only two physics steps later.
        const platform::Ref<platform::Transform> ground = movingPlatform.activePlatform;
        co_await platform::NextPhysicsStep{};
        co_await platform::NextPhysicsStep{};
        if (grounded && ground == movingPlatform.activePlatform)
            co_return;
    }
    movement.velocity -= movingPlatform.platformVelocity;
}
