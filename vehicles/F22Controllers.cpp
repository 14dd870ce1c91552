/*
 * Flies the jet in two ways on the same F22 and its F22Data: the player's controller steers a
 * simulated body with rotations and forces, while the computer's controller makes the body
 * kinematic and moves the transform itself. Both find the jet in Initialize, and their Update does
 * nothing without it or while the game is paused. The computer pilot runs a state machine from
 * LIFTOFF to PATROL, then back and forth between PATROL and FIRE, judging distances from a copy of
 * its position at the target's height. The two pilots share the launch parts, the sounds and the
 * currentRof timer in F22Data.
 */
#include "vehicles/F22Controllers.h"

#include "core/Data.h"
#include "interface/GamePanel.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/TargetManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/F22.h"
#include "vehicles/VehicleParts.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>

using platform::Input;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_CLASS(F22UserController, VehicleInputController);
DROVIK_REGISTER_CLASS(F22AIController, VehicleInputController);

namespace
{
// Degrees off the nose within which the marker is chased and the target is bombed.
constexpr float kSightAngle = 15.0f;
// Ground distance from the target within which bombs drop, and within which the circling turn reverses.
constexpr float kOverTarget = 40.0f;
// The patrol marker flies backwards on a circle of about 86 units.
constexpr float kMarkerSpeed = 70.0f;
// The marker turns 70 / 1.5 = 46.7 degrees, or 0.81 radians, a second, and 70 / 0.81 gives the
// radius of 86. Both rates contain kMarkerSpeed, so changing the speed keeps the circle's size;
// this divisor alone sets it.
constexpr float kMarkerTurnDivisor = 1.5f;

bool IsOnMission(int aMission)
{
    // Without mission data the answer is no for any number, so the jet then follows the ordinary
    // crash rules.
    return MissionManager::missionData != nullptr && MissionManager::missionData->mission == aMission;
}

platform::Collider* ModelCollider(F22* aJet)
{
    SceneObject* model = aJet->vehicle.Get();
    return model != nullptr ? model->GetComponent<platform::Collider>() : nullptr;
}
} // namespace

F22Data& F22UserController::pData() const
{
    // Follows f22 without a test; Update has checked the jet before it reaches the methods that
    // call this.
    return f22->f22Data;
}

void F22UserController::Initialize()
{
    f22 = dynamic_cast<F22*>(vehicle.Get());
    // Remembered so that the "Use" press that boarded the jet, still reported as down in the same
    // frame, does not throw the player out again.
    pAttachedFrame = platform::Time::FrameCount();
    F22* jet = f22.Get();
    if (jet == nullptr)
        return;
    platform::Transform* root = jet->GetTransform();
    // Drops pitch and roll and keeps the heading, so control starts from level flight.
    root->SetEulerAngles({0.0f, root->GetEulerAngles().y, 0.0f});
    if (platform::Rigidbody* body = jet->rigidBody.Get())
    {
        // UserInput damps vertical speed but holds no height, so with gravity on the jet would
        // sink steadily.
        body->SetUseGravity(false);
        // The controller turns the body itself; the simulation must not.
        body->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    }
    jet->ActivateRearThrust();
    VehicleParts::SetSound(jet->f22Data.flyingSound, true);
    VehicleParts::MobileJoystickSet(static_cast<int>(GamePanel::JoystickSets::Plane));
}

void F22UserController::Destroy()
{
    VehicleParts::MobileJoystickSet(static_cast<int>(GamePanel::JoystickSets::Normal));
}

void F22UserController::Update()
{
    F22* jet = f22.Get();
    if (jet == nullptr || Data::pause)
        return;
    F22Data& d = pData();
    const float dt = platform::Time::DeltaTime();
    d.currentRof -= dt;
    currentRof2 -= dt;
    if (platform::AudioSource* sound = d.flyingSound.Get())
        sound->pitch = multiply;
    // Leaving the jet happens inside this call and can take this controller off it. The test below
    // therefore goes through the local pointer, and nothing of the controller should be used
    // before it.
    UserInput();
    if (jet->controller.get() != this)
        return; // got out
    // Releasing the button zeroes the timer, and the next frame's subtraction makes it negative,
    // so a fresh press fires at once. Holding it fires again each time rof seconds have run out.
    // The bombs below work alike with rof2.
    if (primaryFire)
    {
        if (d.currentRof < 0.0f)
        {
            d.currentRof = d.rof;
            Fire1(GetCurrentLauncher());
        }
    }
    else
        d.currentRof = 0.0f;
    if (secondaryFire)
    {
        if (currentRof2 < 0.0f)
        {
            currentRof2 = rof2;
            Fire2();
        }
    }
    else
        currentRof2 = 0.0f;
}

void F22UserController::UserInput()
{
    F22* jet = f22.Get();
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    horAxisAsBool = Input::GetButton("Horizontal") || horAxis != 0.0f;
    verAxisAsBool = Input::GetButton("Vertical") || verAxis != 0.0f;
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    secondaryFire = Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;
    boost = Input::GetButton("Jump");
    brake = Input::GetButton("Crouch");
    use = Input::GetButtonDown("Use") && platform::Time::FrameCount() != pAttachedFrame;

    // With the stick released, a quarter of the turn is left each frame: a roll of 1.5 degrees
    // goes to 0.375, then 0.094. While it is held, the full rate replaces the eased one. A button
    // held with its axis still at 0 counts as the positive direction.
    rotX *= 0.25f;
    rotY *= 0.25f;
    if (verAxisAsBool)
        rotY = verAxis < 0.0f ? -1.0f : 1.0f;
    if (horAxisAsBool)
        rotX = horAxis < 0.0f ? 1.5f : -1.5f;
    platform::Transform* root = jet->GetTransform();
    // Per frame, not per second: the turn is tuned to the frame.
    root->SetRotation(root->GetRotation() * Quaternion::AngleAxis(rotY, Vector3::right) *
                      Quaternion::AngleAxis(rotX, Vector3::forward));

    if (platform::Rigidbody* body = jet->rigidBody.Get())
    {
        // With maxSpeed at 65 this seeks 65, 100 with boost or 30 with brake; boost wins when both
        // are held.
        const float target = boost ? maxSpeed + 35.0f : brake ? maxSpeed - 35.0f : maxSpeed;
        const Vector3 v = root->InverseTransformDirection(body->GetVelocity());
        const float m = body->GetMass();
        // The force grows with the gap, and multiplying by mass cancels the mass out: going from
        // 30 to 65 starts with an acceleration of (65 - 30) * 2 = 70. The next two forces push
        // against sideways and vertical speed in the same way, so the flight path swings round to
        // where the nose points.
        body->AddRelativeForce(Vector3::forward * ((target - v.z) * m * 2.0f));
        body->AddRelativeForce(Vector3::left * (v.x * m * 5.0f));
        body->AddRelativeForce(Vector3::down * (v.y * m * 5.0f));
    }

    if (use)
    {
        if (platform::Rigidbody* body = jet->rigidBody.Get())
        {
            // Hands the body back to the simulation by lifting what Initialize imposed, so the
            // abandoned jet falls and tumbles.
            body->SetDrag(0.5f);
            body->SetAngularDrag(0.5f);
            body->SetConstraints(platform::RigidbodyConstraints::None);
            body->SetUseGravity(true);
        }
        VehicleParts::SetSound(pData().flyingSound, false);
        jet->DeactivateRearThrust();
        // Kept last, since the controller may no longer be the jet's own afterwards.
        jet->ExitVehicle();
    }
}

SceneObject* F22UserController::GetCurrentLauncher()
{
    F22Data& d = pData();
    SceneObject* points[] = {d.muzzleFlash1.Get(), d.muzzleFlash2.Get(), d.muzzleFlash3.Get(),
                             d.muzzleFlash4.Get()};
    // The clamp keeps the index within the array even if currentLauncher was set outside 1 to 4.
    // The counter moves on whether or not the point exists: a missing one costs that shot, and the
    // next shot uses the next point.
    SceneObject* point = points[std::clamp(currentLauncher, 1, 4) - 1];
    currentLauncher = currentLauncher >= 4 ? 1 : currentLauncher + 1;
    return point;
}

SceneObject* F22UserController::GetMissileTarget() const
{
    SceneObject* camera = VehicleParts::ActiveCamera();
    if (camera == nullptr)
        return nullptr;
    platform::Transform* ct = camera->GetTransform();
    return VehicleParts::CastPast(ct->GetPosition(), ct->Forward(), 1000.0f, f22->GetSceneObject()).object;
}

SceneObject* F22UserController::GetBombTarget() const
{
    // Looks along the world's down, not the jet's, so a banked jet still picks what lies beneath
    // it.
    return VehicleParts::CastPast(f22->GetTransform()->GetPosition(), Vector3::down, 1000.0f,
                                  f22->GetSceneObject())
        .object;
}

void F22UserController::Fire1(SceneObject* aLaunchPoint)
{
    SceneObject* camera = VehicleParts::ActiveCamera();
    if (aLaunchPoint == nullptr)
        return;
    F22Data& d = pData();
    // A little above the line of sight, so the missile clears the jet's nose.
    const Vector3 forward =
        camera != nullptr ? camera->GetTransform()->Forward() : f22->GetTransform()->Forward();
    // On a level line of sight, 0.05 up against a length of 1 lifts the shot by about 2.9 degrees.
    // The sum is not brought back to length 1.
    const Vector3 direction = forward + Vector3(0.0f, 0.05f, 0.0f);
    VehicleParts::Play(d.sound, d.barrel.Get(), "FireGun");
    ProjectileManager::AddProjectile(d.projectile, aLaunchPoint->GetTransform()->GetPosition(), direction,
                                     HitData(), GetMissileTarget(), f22->GetSceneObject());
}

void F22UserController::Fire2()
{
    F22Data& d = pData();
    // Without a model no bomb leaves, though Update has already restarted the timer.
    SceneObject* body = d.turret.Get();
    if (body == nullptr)
        return;
    VehicleParts::Play(d.sound2, d.barrel.Get(), "FireGun");
    ProjectileManager::AddProjectile(d.projectile2, body->GetTransform()->GetPosition(),
                                     body->GetTransform()->Forward(), HitData(), GetBombTarget(),
                                     f22->GetSceneObject());
}

void F22AIController::Initialize()
{
    f22 = dynamic_cast<F22*>(vehicle.Get());
    F22* jet = f22.Get();
    if (jet == nullptr)
        return;
    F22Data& d = jet->f22Data;
    if (platform::MeshCollider* mesh = d.collider.Get())
        mesh->SetConvex(false);
    if (platform::Rigidbody* body = jet->rigidBody.Get())
    {
        // Update places the jet through its transform, so forces and gravity must not move it as
        // well.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.0f);
    }
    SceneObject* marker = SceneObject::Create("F22PatrolObject");
    marker->GetTransform()->SetPosition(d.liftOffTarget);
    d.patrolObject = marker;
    // Bits 0 and 13, 1 + 8192 = 8193, the same value as the member's default.
    layerMask = (1 << 0) | (1 << 13);
    jet->ActivateRearThrust();
    VehicleParts::SetSound(d.flyingSound, true);
    if (IsOnMission(kLowFlightMission))
    {
        if (platform::MeshCollider* mesh = d.collider.Get())
            mesh->SetConvex(true);
        if (platform::Collider* collider = ModelCollider(jet))
            collider->SetTrigger(true);
        // Gives each jet its own cruising height between 80 and 120. LIFTOFF compares against this
        // value, so the climb ends there even when liftOffTarget was worked out from the earlier
        // one.
        d.baseHeight = 80.0f + static_cast<float>(platform::Random::Range(0, 40));
    }
}

void F22AIController::Update()
{
    F22* jet = f22.Get();
    if (jet == nullptr || Data::pause)
        return;
    targetData = TargetManager::GetTargetData(jet->GetSceneObject());
    if (!targetData.target)
        return; // frozen in place without a target
    F22Data& d = jet->f22Data;
    const float dt = platform::Time::DeltaTime();
    platform::Transform* root = jet->GetTransform();
    // Runs in all states, INACTIVE included; the states below only turn the nose, which takes
    // effect with the next frame's step.
    root->SetPosition(root->GetPosition() + root->Forward() * (thrustSpeed * dt));
    const Vector3 position = root->GetPosition();
    // At the target's height, so distances from here are measured over the ground: a jet at (0,
    // 200, 0) and a target at (30, 5, 40) are 50 apart, not about 201.
    groundPosition = Vector3(position.x, targetData.position.y, position.z);

    if (SceneObject* marker = d.patrolObject.Get())
    {
        platform::Transform* mt = marker->GetTransform();
        mt->SetPosition(mt->GetPosition() + mt->Forward() * (-kMarkerSpeed * dt));
        mt->Rotate({0.0f, -kMarkerSpeed * dt / kMarkerTurnDivisor, 0.0f});
    }

    if (!pCrashed && !IsOnMission(kLowFlightMission))
    {
        // The probe starts ahead of and slightly above the jet's origin and reaches 1 unit. At 50
        // units a second and 60 frames a second one step is 0.83, so it covers the next step; a
        // higher thrustSpeed needs a longer probe.
        const Vector3 nose = position + root->Forward() * 7.75f + root->Up() * 0.85f;
        if (platform::Physics::Raycast(nose, root->Forward(), 1.0f, static_cast<uint32_t>(layerMask)))
        {
            pCrashed = true;
            if (platform::MeshCollider* mesh = d.collider.Get())
                mesh->SetConvex(true);
            if (platform::Rigidbody* body = jet->rigidBody.Get())
                body->SetUseGravity(true);
            jet->DeactivateRearThrust();
            // Once the marker is gone, pPatrol falls back to liftOffTarget.
            if (SceneObject* marker = d.patrolObject.Get())
                platform::Destroy(marker);
            jet->Kill();
        }
    }

    switch (state)
    {
    case State::LIFTOFF:
    {
        SceneObject* model = jet->vehicle.Get();
        const float height = model != nullptr ? model->GetTransform()->GetPosition().y : position.y;
        // The window is 2 units high and has to be larger than one frame's climb, or the jet could
        // step over it. Until it is met, the nose is turned to the goal again each frame.
        if (std::abs(height - d.baseHeight) > 1.0f)
        {
            root->LookAt(d.liftOffTarget);
            return;
        }
        // The goal is reached, so the point becomes the place where cruising began, which pPatrol
        // uses when there is no marker.
        d.liftOffTarget = position;
        const Vector3 forward = root->Forward();
        // Looks at a point at its own height, which takes the climb's pitch out and keeps the
        // heading.
        root->LookAt(Vector3(position.x + forward.x, position.y, position.z + forward.z));
        state = State::PATROL;
        return;
    }
    case State::PATROL:
        pPatrol();
        return;
    case State::FIRE:
    {
        // Back to patrol once far enough past the run's start, even if the run dropped fewer than four
        // bombs (a target that moved off the line would otherwise keep the jet flying straight for ever).
        if (Vector3::Distance(position, attackPosition) > returnToPatrolDistance)
        {
            fired = 0;
            targetInRange = false;
            state = State::PATROL;
            return;
        }
        // After four bombs the jet holds its line until the distance test above ends the run.
        if (fired > 3)
            return;
        d.currentRof -= dt;
        if (d.currentRof > 0.0f)
            return;
        // Measured to where the target stood when the run began, which is the line being flown.
        // Crossing the 80 units takes 1.6 seconds at speed 50, so a rof of 0.4 leaves room for all
        // four bombs while a longer one drops fewer.
        if (Vector3::Distance(groundPosition, targetPosition) < kOverTarget)
        {
            d.currentRof = d.rof;
            ++fired;
            Fire(targetData.gameObject.Get());
        }
        return;
    }
    case State::INACTIVE:
        // No steering: the jet keeps flying straight ahead.
        return;
    }
}

// Works in two stages. Until the target comes within idleToAimRange the jet chases the marker, or
// circles when the marker is off its nose; after that it circles until the nose lines up with the
// target, and Attack takes over. FIRE clears targetInRange, so a finished run starts again with
// the first stage.
void F22AIController::pPatrol()
{
    F22* jet = f22.Get();
    F22Data& d = jet->f22Data;
    platform::Transform* root = jet->GetTransform();
    const Vector3 position = root->GetPosition();
    const float toTarget = Vector3::Distance(groundPosition, targetData.position);
    if (!targetInRange)
    {
        SceneObject* marker = d.patrolObject.Get();
        const Vector3 markerPosition =
            marker != nullptr ? marker->GetTransform()->GetPosition() : d.liftOffTarget;
        if (Vector3::Angle(root->Forward(), markerPosition - position) < kSightAngle)
        {
            ResetAngle();
            root->LookAt(markerPosition);
            // Banks close to the marker; the roll does not build up, because ResetAngle clears it
            // before the next turn.
            if (Vector3::Distance(markerPosition, position) < 30.0f)
                root->Rotate(Vector3::forward, 30.0f);
        }
        else
        {
            if (TargetInSight() && toTarget < d.idleToAimRange)
            {
                Attack();
                return;
            }
            ResetAngle();
            RotatePlaneInCircle();
        }
        if (toTarget < d.idleToAimRange)
        {
            targetInRange = true;
            CalculateTargetSideOfForward(position, targetData.position);
            if (TargetInSight())
            {
                Attack();
                return;
            }
        }
        // When the target has just come into range, control goes on into the circling stage within
        // the same frame.
        if (!targetInRange)
            return;
    }
    rotateTimer -= platform::Time::DeltaTime();
    if (TargetInSight())
    {
        Attack();
        return;
    }
    // The turn changes sides over the target, at most once in 3 seconds. Without the timer it
    // would flip each frame inside the 40 units and the jet would hardly turn.
    if (toTarget < kOverTarget && rotateTimer <= 0.0f)
    {
        rotateTimer = 3.0f;
        rotateDirection = -rotateDirection;
    }
    ResetAngle();
    RotatePlaneInCircle();
}

void F22AIController::Attack()
{
    platform::Transform* root = f22->GetTransform();
    // A run begun 100 units from the target ends 250 from its start, about 150 beyond the target,
    // which leaves room to turn round.
    returnToPatrolDistance = Vector3::Distance(groundPosition, targetData.position) + 150.0f;
    ResetAngle();
    // Aims at the jet's own height, so the run is level instead of a dive at the target.
    root->LookAt(Vector3(targetData.position.x, root->GetPosition().y, targetData.position.z));
    attackPosition = root->GetPosition();
    targetPosition = targetData.position;
    state = State::FIRE;
}

bool F22AIController::TargetInSight() const
{
    // Compared at ground level. From a height of 200 the true line to a target would come within
    // 15 degrees of a level nose only beyond about 746 units.
    return Vector3::Angle(targetData.position - groundPosition, f22->GetTransform()->Forward()) < kSightAngle;
}

void F22AIController::ResetAngle()
{
    platform::Transform* root = f22->GetTransform();
    root->SetEulerAngles({0.0f, root->GetEulerAngles().y, 0.0f});
}

// Needs ResetAngle just before it: the 30-degree bank is added whole on each call and would
// otherwise pile up and tilt the axis of the turn. At 60 frames a second t is about 1, so the jet
// turns 1 degree a frame, a circle of radius 48 at speed 50. The clamp limits the turn to between
// 0.2 and 10 degrees a frame.
void F22AIController::RotatePlaneInCircle()
{
    const float t = std::clamp(platform::Time::DeltaTime() / 0.0167f, 0.2f, 10.0f);
    f22->GetTransform()->Rotate({0.0f, rotateDirection * t, -30.0f * rotateDirection});
}

void F22AIController::CalculateTargetSideOfForward(const Vector3& aPosition, const Vector3& aTargetPosition)
{
    const float side = Vector3::Dot(aTargetPosition, Vector3::Cross(Vector3::up, aPosition));
    rotateDirection = side >= 0.0f ? -1.0f : 1.0f;
}

void F22AIController::Fire(SceneObject* aTarget)
{
    F22Data& d = f22->f22Data;
    SceneObject* body = d.turret.Get();
    // Update has already counted this bomb and restarted the timer, so a jet without a model uses
    // up its run without dropping anything.
    if (body == nullptr)
        return;
    VehicleParts::Play(d.sound, d.barrel.Get(), "FireGun");
    ProjectileManager::AddProjectile(
        d.projectile2, body->GetTransform()->GetPosition() - Vector3(0.0f, 1.0f, 0.0f),
        body->GetTransform()->Forward(), HitData(), aTarget, f22->GetSceneObject());
}
