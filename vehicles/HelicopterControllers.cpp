/*
 * Holds the two kinds of pilot that drive a Helicopter through its shared HelicopterData. The
 * player's pilot reads input on each update, leaves the axes and buttons for the helicopter's own
 * update to turn into forces, and handles yaw, guns and firing itself. The computer pilot is a
 * state machine that moves the root by position: it lifts off, then alternates between aiming,
 * firing, resting and changing place. Both need Initialize to find the helicopter first, and their
 * updates do nothing without it or while the game is paused.
 */
#include "vehicles/HelicopterControllers.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "missions/TargetManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/Helicopter.h"
#include "vehicles/VehicleParts.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>

using platform::Input;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_CLASS(HelicopterUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(HelicopterAIController, VehicleInputController);
DROVIK_REGISTER_CLASS(HindUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(HindAIController, VehicleInputController);

namespace
{
// The computer pilot's climb after spinning up, and its square of patrol points.
constexpr float kLiftHeight = 25.0f;
constexpr float kPatrolStep = 25.0f;
constexpr float kFullRotorSpeed = 1200.0f;
} // namespace

HelicopterData* HelicopterUserController::Record() const
{
    return helicopter.Get() != nullptr ? &helicopter->helicopterData : nullptr;
}

void HelicopterUserController::Initialize()
{
    // The cast gives null when the vehicle is not a Helicopter, and Update then returns before
    // anything uses it.
    helicopter = dynamic_cast<Helicopter*>(vehicle.Get());
    pAttachedFrame = platform::Time::FrameCount();
    Helicopter* h = helicopter.Get();
    if (h == nullptr)
        return;
    platform::Transform* root = h->GetTransform();
    // Levels the root but keeps its heading, so (12, 80, -5) becomes (0, 80, 0). This has to
    // happen here because rotation is frozen just below, and physics could not right it
    // afterwards.
    root->SetEulerAngles({0.0f, root->GetEulerAngles().y, 0.0f});
    if (platform::Rigidbody* body = h->rigidBody.Get())
    {
        // Without gravity the helicopter holds its height when neither up nor down is pressed.
        body->SetUseGravity(false);
        body->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    }
    VehicleParts::SetSound(h->helicopterData.rotorSound, true);
    continuesX = !GameData::mobile;
}

void HelicopterUserController::Update()
{
    Helicopter* h = helicopter.Get();
    if (h == nullptr || Data::pause)
        return;
    UserInput();
    // UserInput may just have called ExitVehicle, so control is checked again before firing;
    // otherwise a shot could leave in the frame the player gets out.
    if (!enabled || h->controller.get() != this)
        return; // got out
    HelicopterData& d = h->helicopterData;
    // Releasing the trigger clears the wait, so the next press fires in its first frame: 0 minus
    // any positive frame time is below 0.
    if (primaryFire)
    {
        d.currentRof -= platform::Time::DeltaTime();
        if (d.currentRof < 0.0f)
        {
            // The wait restarts in full and the overshoot is dropped. With rof 0.1 and frames of
            // 0.03 s the timer runs 0.07, 0.04, 0.01, -0.02, so shots come 0.12 s apart.
            d.currentRof = d.rof;
            // Counting before choosing makes the first shot number 1, which is odd and leaves from
            // the second muzzle.
            ++currentBarrel;
            h->Fire(currentBarrel % 2 == 0 ? d.muzzleFlash1.Get() : d.muzzleFlash2.Get());
        }
    }
    else
        d.currentRof = 0.0f;
}

void HelicopterUserController::UserInput()
{
    Helicopter* h = helicopter.Get();
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    up = Input::GetButton("Jump");
    down = Input::GetButton("Crouch");
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    // GetButtonDown holds for the frame of the press only, so comparing that one frame number is
    // enough to ignore the press that got the player in.
    use = Input::GetButtonDown("Use") && platform::Time::FrameCount() != pAttachedFrame;

    platform::Transform* root = h->GetTransform();
    const float x = Input::GetAxis("Mouse X");
    // Desktop input adds x degrees to the yaw on every update. Touch input steers to an angle
    // instead: with storedY 90 and x held at 0.5 the goal is 90 + 0.5 * 25 = 102.5, and each
    // update covers 0.7 of what remains, giving 98.75 and then about 101.4. LerpAngle takes the
    // short way across 360. The stored yaw is renewed whenever x is back at 0.
    const Vector3 euler = root->GetLocalEulerAngles();
    if (continuesX)
        root->localRotation = Quaternion::Euler(euler + Vector3(0.0f, x, 0.0f));
    else if (x == 0.0f)
        storedY = euler.y;
    else
        root->localRotation = Quaternion::Euler(
            euler.x, platform::Mathf::LerpAngle(euler.y, storedY + x * maxAngle, lerpFactor), euler.z);

    // The guns follow the camera's line of sight, starting level with the helicopter.
    if (SceneObject* camera = VehicleParts::ActiveCamera())
    {
        platform::Transform* ct = camera->GetTransform();
        // With the camera 12 units away the ray starts 12 units along its view, so an object
        // between camera and helicopter is not taken for the aim point.
        const float reach = Vector3::Distance(ct->GetPosition(), root->GetPosition());
        const Vector3 origin = ct->GetPosition() + ct->Forward() * reach;
        h->Aim(VehicleParts::Cast(origin, ct->Forward(), 1000.0f).point);
    }

    if (use)
    {
        // Abandoned, it falls with its rotors stopped.
        if (platform::Rigidbody* body = h->rigidBody.Get())
        {
            // Undoes what Initialize set, so that physics can tumble the body again.
            body->SetConstraints(platform::RigidbodyConstraints::None);
            body->SetUseGravity(true);
        }
        // This lasts because Helicopter::UpdateSpecific restores 1200 only under a controller of
        // type "User".
        h->helicopterData.rotorSpeed = 0.0f;
        VehicleParts::SetSound(h->helicopterData.rotorSound, false);
        // Leaving comes last, once the body, rotors and sound are settled, since it may end this
        // controller's hold on the helicopter.
        h->ExitVehicle();
    }
}

HelicopterData* HelicopterAIController::Record() const
{
    return helicopter.Get() != nullptr ? &helicopter->helicopterData : nullptr;
}

void HelicopterAIController::Initialize()
{
    helicopter = dynamic_cast<Helicopter*>(vehicle.Get());
    Helicopter* h = helicopter.Get();
    if (h == nullptr)
        return;
    VehicleParts::HoverBody(h->rigidBody.Get());
    VehicleParts::SetSound(h->helicopterData.rotorSound, true);
}

void HelicopterAIController::Update()
{
    Helicopter* h = helicopter.Get();
    if (h == nullptr || Data::pause)
        return;
    // The target is looked up afresh on every update. Without one the whole machine stands still,
    // including lift-off and the shot timer.
    targetData = TargetManager::GetTargetData(h->GetSceneObject());
    if (!targetData.target)
        return;
    HelicopterData& d = h->helicopterData;
    const float dt = platform::Time::DeltaTime();
    d.currentRof -= dt;
    platform::Transform* root = h->GetTransform();
    switch (state)
    {
    case State::LIFTOFF:
        if (d.rotorSpeed < kFullRotorSpeed)
        {
            d.rotorSpeed += 6.0f;
            // Rewritten on each spin-up step from the current height, so it ends as the take-off
            // height plus 25: from y = 3 the climb goes to 28. The value from the settings is
            // replaced.
            d.baseHeight = root->GetPosition().y + kLiftHeight;
            return;
        }
        if (root->GetPosition().y < d.baseHeight)
        {
            const Vector3 p = root->GetPosition();
            // The goal moves along with the helicopter, so the climb is steady: 25 * 0.25 = 6.25
            // units per second, or about 4 s for the full lift.
            root->SetPosition(Vector3::Lerp(p, p + Vector3(0.0f, kLiftHeight, 0.0f), dt * 0.25f));
            return;
        }
        // Taken once the climb is done, so the patrol points lie at hover height.
        SetPositions();
        state = State::IDLE;
        break;
    case State::IDLE:
        if (targetData.distance <= d.idleToAimRange)
            state = State::AIM;
        break;
    case State::AIM:
        // Aiming runs before the range check, so a target that has gone out of range cancels a
        // FIRE that AimAI has just set.
        AimAI();
        if (targetData.distance > d.idleToAimRange)
            state = State::IDLE;
        break;
    case State::FIRE:
    {
        SceneObject* target = targetData.gameObject.Get();
        // AimAI turns the gun gradually and within limits; this points it straight at the target,
        // because Fire shoots along the gun mount.
        if (SceneObject* barrel = d.barrel.Get())
            barrel->GetTransform()->LookAt(targetData.position);
        Fire(d.muzzleFlash1.Get(), target);
        Fire(d.muzzleFlash2.Get(), target);
        // Counts volleys of both muzzles, so a burst of 5 sends up to 10 projectiles. Between
        // volleys the pilot returns to AIM and waits there for rof to run out.
        --cooldown;
        d.currentRof = d.rof;
        if (cooldown > 0)
        {
            state = State::AIM;
            break;
        }
        state = State::COOLDOWN;
        ++fired;
        // The second burst goes straight to MOVING and skips COOLDOWN, which is why arriving there
        // also refills cooldown and cooldownTimer.
        if (fired >= 2)
        {
            // Forces a new point to be chosen; startPosition then stays fixed so that the glide
            // runs at an even speed.
            clearPath = false;
            startPosition = root->GetPosition();
            state = State::MOVING;
        }
        break;
    }
    case State::COOLDOWN:
        cooldownTimer -= dt;
        if (cooldownTimer <= 0.0f)
        {
            cooldown = 5;
            cooldownTimer = 3.0f;
            state = State::IDLE;
        }
        break;
    case State::MOVING:
    {
        if (!clearPath)
            CalculateNewPosition();
        if (!clearPath)
            return; // blocked: the next point is tried next frame
        // The glide takes at most 2 s whatever the distance, so longer legs are flown faster. It
        // ends within 1 unit of the goal, which on a 25 unit leg is after about 1.92 s.
        movementTimer += dt * 0.5f;
        const Vector3 goal = movingPositions[static_cast<size_t>(currentPosition)];
        root->SetPosition(Vector3::Lerp(startPosition, goal, movementTimer));
        AimAI();
        if (Vector3::Distance(root->GetPosition(), goal) < 1.0f)
        {
            movementTimer = 0.0f;
            cooldown = 5;
            cooldownTimer = 3.0f;
            fired = 0;
            state = State::IDLE;
        }
        break;
    }
    case State::INACTIVE:
        break;
    }
}

void HelicopterAIController::AimAI()
{
    Helicopter* h = helicopter.Get();
    HelicopterData& d = h->helicopterData;
    SceneObject* body = d.body.Get();
    if (body == nullptr)
        return;
    // The share of the remaining turn made in this update: aimSpeed 2 at 0.02 s gives 4 percent,
    // so the turn slows as it nears the target.
    const float t = d.aimSpeed * platform::Time::DeltaTime();
    platform::Transform* tb = body->GetTransform();
    const Vector3 bodyPosition = tb->GetPosition();
    // The target is brought to the body's own height, leaving just a heading. If it is straight
    // above or below, no direction remains and the current forward is used.
    Vector3 toTarget = Vector3(targetData.position.x, bodyPosition.y, targetData.position.z) - bodyPosition;
    if (toTarget.SqrMagnitude() < 1e-6f)
        toTarget = tb->Forward();
    // Nose down toward what it shoots at.
    const Quaternion wanted =
        Quaternion::Euler(Quaternion::LookRotation(toTarget).EulerAngles() + Vector3(30.0f, 0.0f, 0.0f));
    tb->SetRotation(Quaternion::Slerp(tb->GetRotation(), wanted, t));
    if (SceneObject* barrel = d.barrel.Get())
    {
        platform::Transform* gun = barrel->GetTransform();
        // The gun takes its heading from the body and only its height from the target. A target 45
        // degrees below gives e.y = -0.707, which is held at -0.3.
        Vector3 e = (targetData.position - gun->GetPosition()).Normalized();
        e.y = std::clamp(e.y, -0.3f, 0.7f);
        const Vector3 forward = tb->Forward();
        const Vector3 look(forward.x, e.y, forward.z);
        if (look.SqrMagnitude() > 1e-6f)
            gun->SetRotation(Quaternion::Slerp(gun->GetRotation(), Quaternion::LookRotation(look), t));
    }
    // AimAI also runs while MOVING, and the state test keeps it from breaking off the glide to
    // fire. The angle is measured after this update's turn.
    if (Quaternion::Angle(wanted, tb->GetRotation()) < d.aimToFireAngle && state == State::AIM &&
        d.currentRof <= 0.0f)
        state = State::FIRE;
}

void HelicopterAIController::Fire(SceneObject* aMuzzle, SceneObject* aTarget)
{
    Helicopter* h = helicopter.Get();
    HelicopterData& d = h->helicopterData;
    if (aMuzzle == nullptr)
        return;
    SceneObject* barrel = d.barrel.Get();
    VehicleParts::Play("Weapons/M4Fire", barrel, "FireGun");
    // Both shots follow the gun mount's direction and so fly parallel; a muzzle's own direction
    // serves only when there is no mount.
    const Vector3 direction =
        barrel != nullptr ? barrel->GetTransform()->Forward() : aMuzzle->GetTransform()->Forward();
    ProjectileManager::AddProjectile(d.projectile, aMuzzle->GetTransform()->GetPosition(), direction,
                                     HitData(), aTarget, nullptr);
    VehicleParts::EmitParticles(aMuzzle, 20);
}

void HelicopterAIController::SetPositions()
{
    const Vector3 p = helicopter->GetTransform()->GetPosition();
    movingPositions = {p, p + Vector3(kPatrolStep, 0.0f, 0.0f), p + Vector3(0.0f, 0.0f, kPatrolStep),
                       p + Vector3(-kPatrolStep, 0.0f, 0.0f), p + Vector3(0.0f, 0.0f, -kPatrolStep)};
}

void HelicopterAIController::CalculateNewPosition()
{
    // Moves on by one and wraps from 4 to 0. It advances even when the way is then found blocked,
    // so a repeated call tries the following point.
    currentPosition = (currentPosition + 1) % static_cast<int>(movingPositions.size());
    const Vector3 p = helicopter->GetTransform()->GetPosition();
    const Vector3 goal = movingPositions[static_cast<size_t>(currentPosition)];
    const Vector3 d = (goal - p).Normalized();
    // The ray starts one unit out along the way and keeps the full length, so for a goal 25 units
    // off it checks from 1 to 26.
    clearPath = !platform::Physics::Raycast(p + d, d, Vector3::Distance(goal, p),
                                            static_cast<uint32_t>(ProjectileManager::projectileLayerMask));
}
