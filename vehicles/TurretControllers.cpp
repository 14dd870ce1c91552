/*
 * Runs manned and computer-controlled emplacements, both of which work on the TurretData held by
 * the vehicle. The player's Update reads input, fires and then aims, so a shot uses the barrel
 * direction and hit of the previous frame. The computer's Update is a state machine: IDLE waits
 * for range, AIM turns the head and asks for a shot, FIRE shoots for one frame, and COOLDOWN
 * rests. The two missile controllers replace Fire and the tuning values but keep these flows.
 * Record dereferences turret, so it may be used only once Update has found turret set.
 */
#include "vehicles/TurretControllers.h"

#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "interface/GamePanel.h"
#include "missions/TargetManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "vehicles/Turret.h"
#include "vehicles/VehicleParts.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>

using platform::Input;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_CLASS(TurretUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(TurretAIController, VehicleInputController);
DROVIK_REGISTER_CLASS(MissileTurretUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(MissileTurretAIController, VehicleInputController);

TurretData& TurretUserController::Record() const
{
    return turret->turretData;
}

void TurretUserController::Initialize()
{
    // Null when the vehicle is of another kind; Update then does nothing.
    turret = dynamic_cast<Turret*>(vehicle.Get());
    // Remembered so that the key press that got the player in does not also get them out in the
    // same frame.
    pAttachedFrame = platform::Time::FrameCount();
    hitData = HitData();
    continuesX = !GameData::mobile;
    VehicleParts::MobileJoystickSet(static_cast<int>(GamePanel::JoystickSets::Turret));
}

void TurretUserController::Destroy()
{
    VehicleParts::MobileJoystickSet(static_cast<int>(GamePanel::JoystickSets::Normal));
}

void TurretUserController::Update()
{
    if (turret.Get() == nullptr || Data::pause)
        return;
    UserInput();
    // UserInput may have left the vehicle, which swaps in another controller. This object still
    // exists, because Vehicle keeps the retired one until its next Update, but it must not aim any
    // more.
    if (turret->controller.get() != this)
        return; // got out
    Aim();
}

void TurretUserController::UserInput()
{
    TurretData& d = Record();
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    use = Input::GetButtonDown("Use") && platform::Time::FrameCount() != pAttachedFrame;
    const float x = Input::GetAxis("Mouse X");

    platform::Transform* root = turret->GetTransform();
    // The mouse turns the whole emplacement by a step: with x 0.5 and a sensitivity of 1 it turns
    // 5 degrees in this frame. The stick instead sets an offset from storedY, the yaw taken while
    // it was centred.
    if (continuesX)
        root->Rotate({0.0f, x * GameData::mouseSensitivity * 10.0f, 0.0f});
    else if (x == 0.0f)
        storedY = root->GetEulerAngles().y;
    else
    {
        // With storedY 90, x 1 and maxAngle 35 the goal is 125 degrees. At a factor of 0.7 the yaw
        // goes from 90 to 114.5 in the first frame and to 121.85 in the next.
        const Vector3 euler = root->GetEulerAngles();
        root->SetEulerAngles(
            {euler.x, platform::Mathf::LerpAngle(euler.y, storedY + x * maxAngle, lerpFactor), euler.z});
    }
    VehicleParts::SetSound(d.aimingSound, x != 0.0f);

    if (primaryFire)
    {
        d.currentRof -= platform::Time::DeltaTime();
        if (d.currentRof < 0.0f)
        {
            d.currentRof = d.rof;
            // Counted before the choice, so the first shot makes it 1 and leaves from
            // muzzleFlash2, the second from muzzleFlash1.
            ++currentBarrel;
            Fire(currentBarrel % 2 == 0 ? d.muzzleFlash1.Get() : d.muzzleFlash2.Get());
        }
    }
    else
        d.currentRof = 0.0f; // the first shot of a press leaves at once

    if (use)
        turret->ExitVehicle();
}

void TurretUserController::Aim()
{
    SceneObject* camera = VehicleParts::ActiveCamera();
    SceneObject* barrel = Record().barrel.Get();
    if (camera == nullptr || barrel == nullptr)
        return;
    platform::Transform* ct = camera->GetTransform();
    // Starting ahead of the camera skips whatever stands within that distance of it.
    const Vector3 origin = ct->GetPosition() + ct->Forward() * AimRayStart();
    platform::RaycastHit hit;
    Vector3 point = Vector3::zero;
    if (platform::Physics::Raycast(origin, ct->Forward(), hit, 1000.0f,
                                   static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
    {
        point = hit.point;
        hitData = ProjectileManager::RayCastHitToHitData(hit);
    }
    // The zero vector marks a miss; the guns then point 1000 ahead, while hitData keeps the
    // earlier hit.
    if (point == Vector3::zero)
        point = origin + ct->Forward() * 1000.0f;
    barrel->GetTransform()->LookAt(point);
}

// Shoots along the barrel rather than the camera and passes on the hit that Aim last stored. A
// missing muzzle or barrel drops the shot, though the countdown has already restarted.
void TurretUserController::Fire(SceneObject* aMuzzle)
{
    TurretData& d = Record();
    SceneObject* barrel = d.barrel.Get();
    if (aMuzzle == nullptr || barrel == nullptr)
        return;
    VehicleParts::Play(d.sound, barrel, "FireGun");
    ProjectileManager::AddProjectile(d.projectile, aMuzzle->GetTransform()->GetPosition(),
                                     barrel->GetTransform()->Forward(), hitData, nullptr, nullptr);
    VehicleParts::PlayParticles(aMuzzle);
    if (CameraData* camera = CameraManager::ActiveCameraData())
        camera->shakeIntensity = 2.0f;
}

// Casts from the camera itself when a shot is fired, independently of the aiming ray. Null means
// the missile leaves without a target.
SceneObject* MissileTurretUserController::GetTarget() const
{
    SceneObject* camera = VehicleParts::ActiveCamera();
    if (camera == nullptr)
        return nullptr;
    platform::Transform* ct = camera->GetTransform();
    SceneObject* hit = VehicleParts::Cast(ct->GetPosition(), ct->Forward(), 1000.0f).object;
    // Launchers do not lock on launchers, their own included.
    if (hit == nullptr || hit->name.find("MissileTurret") != std::string::npos)
        return nullptr;
    return hit;
}

void MissileTurretUserController::Fire(SceneObject* aMuzzle)
{
    TurretData& d = Record();
    SceneObject* barrel = d.barrel.Get();
    if (aMuzzle == nullptr || barrel == nullptr)
        return;
    SceneObject* target = GetTarget();
    VehicleParts::Play(d.sound, barrel, "FireGun");
    // The launcher passes an empty hit, since the target steers the missile, and names its own
    // object as the last argument.
    ProjectileManager::AddProjectile(d.projectile, aMuzzle->GetTransform()->GetPosition(),
                                     barrel->GetTransform()->Forward(), HitData(), target,
                                     turret->GetSceneObject());
    VehicleParts::PlayParticles(aMuzzle);
}

TurretData& TurretAIController::Record() const
{
    return turret->turretData;
}

void TurretAIController::Initialize()
{
    turret = dynamic_cast<Turret*>(vehicle.Get());
}

void TurretAIController::Update()
{
    if (turret.Get() == nullptr || Data::pause)
        return;
    targetData = TargetManager::GetTargetData(turret->GetSceneObject());
    // Without a target everything halts where it is, including the shot countdown and a rest in
    // progress.
    if (!targetData.target)
        return;
    TurretData& d = Record();
    const float dt = platform::Time::DeltaTime();
    // Runs on in every state and may go far below zero, so a gunner that has waited long enough
    // fires as soon as it is aimed.
    d.currentRof -= dt;
    switch (state)
    {
    case State::IDLE:
        if (targetData.distance <= d.idleToAimRange)
            state = State::AIM;
        break;
    case State::AIM:
        Aim();
        // Checked after Aim, so a target that is out of range cancels a FIRE just requested.
        if (targetData.distance > d.idleToAimRange)
            state = State::IDLE;
        break;
    case State::FIRE:
        d.currentRof = d.rof;
        // Starts at -1, so the first shot flips it to 1 and uses muzzleFlash1; the second flips it
        // back and completes the pair. Three pairs make a burst of six shots, and the next burst
        // begins at the first muzzle again.
        currentBarrel = -currentBarrel;
        if (currentBarrel == 1)
        {
            Fire(d.muzzleFlash1.Get(), targetData.gameObject.Get());
            state = State::AIM;
            break;
        }
        Fire(d.muzzleFlash2.Get(), targetData.gameObject.Get());
        --cooldown;
        if (cooldown > 0)
            state = State::AIM;
        else
        {
            VehicleParts::SetSound(d.aimingSound, true);
            state = State::COOLDOWN;
        }
        break;
    case State::COOLDOWN:
    {
        cooldownTimer -= dt;
        if (SceneObject* head = d.turret.Get())
        {
            platform::Transform* t = head->GetTransform();
            const Quaternion before = t->GetRotation();
            t->SetRotation(Quaternion::Slerp(before, Quaternion::identity, d.aimSpeed * dt));
            // Compares this frame's step, not the angle left. With aimSpeed 2 and a frame of 0.02
            // s the factor is 0.04, so the sound stops once less than 25 degrees remain.
            if (Quaternion::Angle(before, t->GetRotation()) < 1.0f)
                VehicleParts::SetSound(d.aimingSound, false);
        }
        if (cooldownTimer <= 0.0f)
        {
            // The counters are refilled here for the next burst, through the virtual values so
            // that launchers get their own.
            cooldown = BurstPairs();
            cooldownTimer = RestSeconds();
            state = State::IDLE;
        }
        break;
    }
    case State::INACTIVE:
        break;
    }
}

void TurretAIController::Aim()
{
    TurretData& d = Record();
    SceneObject* head = d.turret.Get();
    if (head == nullptr)
        return;
    const float t = d.aimSpeed * platform::Time::DeltaTime();
    platform::Transform* th = head->GetTransform();
    // The target is taken at the head's own height, so the head turns sideways without tilting.
    Vector3 flat =
        Vector3(targetData.position.x, th->GetPosition().y, targetData.position.z) - th->GetPosition();
    // A target straight above or below gives no direction to look in, so the head keeps its
    // facing.
    if (flat.SqrMagnitude() < 1e-6f)
        flat = th->Forward();
    const Quaternion q = Quaternion::LookRotation(flat.Normalized());
    th->SetRotation(Quaternion::Slerp(th->GetRotation(), q, t));
    if (SceneObject* barrel = d.barrel.Get())
    {
        platform::Transform* tb = barrel->GetTransform();
        Vector3 e = (targetData.position + Vector3(0.0f, AimRise(), 0.0f) - tb->GetPosition()).Normalized();
        // Limits the pitch: with a level head, 0.7 means about 35 degrees up and -0.3 about 17
        // degrees down. The sideways direction comes from the head, so the guns do not swing off
        // it.
        e.y = std::clamp(e.y, -0.3f, 0.7f);
        const Vector3 forward = th->Forward();
        const Vector3 look(forward.x, e.y, forward.z);
        if (look.SqrMagnitude() > 1e-6f)
            tb->SetRotation(Quaternion::Slerp(tb->GetRotation(), Quaternion::LookRotation(look), t));
    }
    // Only the head's angle decides whether to fire; the barrel's pitch is not compared.
    if (Quaternion::Angle(q, th->GetRotation()) < d.aimToFireAngle)
    {
        VehicleParts::SetSound(d.aimingSound, false);
        if (d.currentRof < 0.0f)
            state = State::FIRE;
    }
    else
        VehicleParts::SetSound(d.aimingSound, true);
}

void TurretAIController::Fire(SceneObject* aMuzzle, SceneObject*)
{
    TurretData& d = Record();
    SceneObject* barrel = d.barrel.Get();
    if (aMuzzle == nullptr || barrel == nullptr)
        return;
    // A fixed sound, because the one in the record belongs to the player's shots.
    VehicleParts::Play("Weapons/M4Fire", barrel, "FireGun");
    ProjectileManager::AddProjectile(d.projectile, aMuzzle->GetTransform()->GetPosition(),
                                     barrel->GetTransform()->Forward(), HitData(), nullptr);
    VehicleParts::PlayParticles(aMuzzle);
}

void MissileTurretAIController::Fire(SceneObject* aMuzzle, SceneObject* aTarget)
{
    TurretData& d = Record();
    SceneObject* barrel = d.barrel.Get();
    if (aMuzzle == nullptr || barrel == nullptr)
        return;
    VehicleParts::Play("Weapons/MissileTurretShot", barrel, "FireGun");
    ProjectileManager::AddProjectile(d.projectile, aMuzzle->GetTransform()->GetPosition(),
                                     barrel->GetTransform()->Forward(), HitData(), aTarget,
                                     turret->GetSceneObject());
}
