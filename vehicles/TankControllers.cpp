/*
 * Turns player input or target data into turret motion and shots for both kinds of tank.
 * Initialize casts the vehicle and picks up the settings record held by the tank, so reload
 * counters and part references are shared with it; Update does nothing until that has worked. A
 * player's Update reads input and fires before it aims, while a computer's Update steps a state
 * machine in which aiming selects a firing state for the next frame. Either way a shot leaves
 * along the barrel direction set in an earlier frame. The heavy tank's controllers add a second
 * weapon with its own reload counter.
 */
#include "vehicles/TankControllers.h"

#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "missions/TargetManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "vehicles/Tank.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"

#include <cmath>

using platform::Input;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_CLASS(TankUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(TankAIController, VehicleInputController);
DROVIK_REGISTER_CLASS(MammothTankUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(MammothTankAIController, VehicleInputController);

namespace
{
// Also the distance of the substitute aim point when the ray hits nothing or hits the tank itself.
constexpr float kAimRayLength = 1000.0f;
// The player's barrel sits on this layer just while the aim ray is cast.
constexpr int kIgnoreRaycastLayer = 2;
// The barrel rises at most 20 degrees above level (pitch angles run 0..360, up is toward 360).
constexpr float kHighestPitchFrom = 200.0f;
constexpr float kHighestPitch = 340.0f;
// A target nearer than this sends the computer back to IDLE before it aims, so no shot is chosen
// at that range.
constexpr float kTankMinimumRange = 8.0f;
constexpr float kMammothMinimumRange = 15.0f;
constexpr float kCooldownDrive = 10.0f; // units per second squared while cooling down
constexpr int kBurstParticles = 20;

// Can be called every frame: the source is written only when its state differs, and an empty
// reference is ignored.
void SetSound(const platform::Ref<platform::AudioSource>& aSound, bool anOn)
{
    if (platform::AudioSource* sound = aSound.Get())
        if (sound->IsEnabled() != anOn)
            sound->SetEnabled(anOn);
}

// The name "None" in a record means silence, just as an empty name does.
void PlayAt(const std::string& aSound, SceneObject* anObject)
{
    if (Scripts::audioManager != nullptr && anObject != nullptr && !aSound.empty() && aSound != "None")
        Scripts::audioManager->PlaySFX3D(aSound, anObject, "FireGun");
}

// Overwrites the current intensity instead of adding to it, so a weaker shot fired during a
// stronger shake lowers it.
void Shake(float anIntensity)
{
    if (CameraData* camera = CameraManager::ActiveCameraData())
        camera->shakeIntensity = anIntensity;
}

// Where a shot leaves: the seated muzzle effect, else its anchor, else the part's own position.
Vector3 MuzzlePosition(SceneObject* aFlash, SceneObject* aPart, const std::string& anAnchor)
{
    if (aFlash != nullptr)
        return aFlash->GetTransform()->GetPosition();
    // Without a part there is no position to use, so the world origin stands in and the caller
    // still gets a valid vector.
    if (aPart == nullptr)
        return Vector3::zero;
    if (SceneObject* anchor = aPart->FindChild(anAnchor))
        return anchor->GetTransform()->GetPosition();
    return aPart->GetTransform()->GetPosition();
}

// A missing part yields the world's forward axis, so a projectile still gets a usable direction.
Vector3 ForwardOf(SceneObject* anObject)
{
    return anObject != nullptr ? anObject->GetTransform()->Forward() : Vector3::forward;
}

// The computer's turret and barrel turn toward the target; returns the turret's wanted rotation.
Quaternion AimParts(SceneObject* aTurret, SceneObject* aBarrel, SceneObject* aLauncher,
                    const Vector3& aTarget, float aStep)
{
    // Callers must test the turret for null themselves, because identity is also a possible real
    // rotation.
    if (aTurret == nullptr)
        return Quaternion::identity;
    platform::Transform* turret = aTurret->GetTransform();
    // The target is moved to the turret's own height so that the turret only swings sideways. With
    // the turret at height 2 and the target at (10, 7, 0), it looks at (10, 2, 0).
    const Vector3 level(aTarget.x, turret->GetPosition().y, aTarget.z);
    Vector3 toward = level - turret->GetPosition();
    // A target straight above or below leaves no horizontal direction to look along, so the
    // present heading is kept.
    if (toward.SqrMagnitude() < 1e-6f)
        toward = turret->Forward();
    const Quaternion wanted = Quaternion::LookRotation(toward);
    // The step is a share of the angle still left, so the turn slows as it closes in: a step of
    // 0.1 covers 9 of 90 degrees, then about 8 of the remaining 81.
    turret->SetRotation(Quaternion::Slerp(turret->GetRotation(), wanted, aStep));
    if (aBarrel != nullptr)
    {
        platform::Transform* barrel = aBarrel->GetTransform();
        Vector3 direction = aTarget - barrel->GetPosition();
        direction = direction.SqrMagnitude() > 0.0f ? direction.Normalized() : turret->Forward();
        const Vector3 forward = turret->Forward();
        // Heading comes from the turret, which has already turned this frame, and only the height
        // comes from the target, so the barrel never swings sideways off the turret. The clamp
        // limits elevation: a direction.y of 0.9 becomes 0.7, about 35 degrees up on a level
        // turret, and -0.3 is about 17 degrees down.
        const Vector3 look(forward.x, platform::Mathf::Clamp(direction.y, -0.3f, 0.7f), forward.z);
        const Quaternion pitch = Quaternion::LookRotation(look);
        barrel->SetRotation(Quaternion::Slerp(barrel->GetRotation(), pitch, aStep));
        if (aLauncher != nullptr)
        {
            platform::Transform* launcher = aLauncher->GetTransform();
            // Negative pitch points up, so the launcher aims 60 degrees above the barrel's wanted
            // pitch. A barrel wanted at 10 degrees up puts the launcher at 70. It follows the
            // wanted pitch, not the one the barrel has reached so far.
            const Quaternion raised = Quaternion::Euler(pitch.EulerAngles() + Vector3(-60.0f, 0.0f, 0.0f));
            launcher->SetRotation(Quaternion::Slerp(launcher->GetRotation(), raised, aStep));
        }
    }
    // This is the goal, not the rotation reached, so callers can measure how far the turret still
    // has to turn.
    return wanted;
}
} // namespace

// ---- The player's tank ----

void TankUserController::Initialize()
{
    // For any other kind of vehicle the cast gives null, and Update then returns at once.
    tank = dynamic_cast<Tank*>(vehicle.Get());
    if (Tank* owner = tank.Get())
        tankData = owner->tankData;
    // Selects how UserInput reads the turret axis: as a turn per frame, or on mobile as an offset
    // from a stored yaw.
    continuesX = !GameData::mobile;
}

void TankUserController::Update()
{
    if (Data::pause || tank.Get() == nullptr || tankData == nullptr)
        return;
    UserInput();
    // Let go of by the exit: the vehicle has another driver now.
    if (tank.Get() == nullptr || tank->controller.get() != this)
        return;
    Aim();
}

void TankUserController::UserInput()
{
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    horAxisAsBool = Input::GetButton("Horizontal");
    verAxisAsBool = Input::GetButton("Vertical");
    use = Input::GetButtonDown("Use");
    SetSound(tankData->drivingSound, horAxis != 0.0f || verAxis != 0.0f);

    if (SceneObject* turretObject = tankData->turret.Get())
    {
        platform::Transform* turret = turretObject->GetTransform();
        const float x = Input::GetAxis("Mouse X");
        if (continuesX)
            turret->Rotate(Vector3(0.0f, x * GameData::mouseSensitivity * 10.0f, 0.0f));
        else if (x == 0.0f)
            storedY = turret->GetLocalEulerAngles().y;
        else
        {
            // storedY stays fixed while the axis is deflected, so a held axis settles at a fixed
            // offset instead of turning on and on. With storedY at 350, maxAngle at 90 and x at
            // 0.5, the goal is 395, which is 35; LerpAngle goes there the short way through 360.
            // Letting go makes the yaw reached the new base.
            const Vector3 angles = turret->GetLocalEulerAngles();
            const float yaw = platform::Mathf::LerpAngle(angles.y, storedY + x * maxAngle, lerpFactor);
            turret->SetLocalEulerAngles(Vector3(angles.x, yaw, angles.z));
        }
        SetSound(tankData->aimingSound, x != 0.0f);
    }

    FireInput();
    // Leaving comes last because it can take the tank from this controller, and the code above
    // still needs it. Update checks for this before it aims.
    if (use)
        tank->ExitVehicle();
}

// The counter runs only while the trigger is held. Releasing sets it to 0, so the first frame of
// the next press takes it below 0 and fires at once. With rof at 2, holding on then fires again
// after just over 2 seconds.
void TankUserController::FireInput()
{
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    if (!primaryFire)
    {
        tankData->currentRof = 0.0f;
        return;
    }
    tankData->currentRof -= platform::Time::DeltaTime();
    if (tankData->currentRof < 0.0f)
    {
        tankData->currentRof = tankData->rof;
        Fire();
    }
}

// Finds the world point in the middle of the view that the barrel should face. The ray uses the
// projectiles' layer mask, so it stops at what a projectile could hit. Callers must make sure
// there is a camera, since the zero returned without one is no real aim point.
Vector3 TankUserController::AimPoint(bool aMoveBarrelOffRays) const
{
    SceneObject* camera = CameraManager::activeCamera.Get();
    if (camera == nullptr)
        return Vector3::zero;
    const Vector3 origin = camera->GetTransform()->GetPosition();
    const Vector3 direction = camera->GetTransform()->Forward();
    SceneObject* barrel = tankData->barrel.Get();
    // The barrel may lie between the camera and the target, and a hit on it would make it aim at
    // itself. The layer must be put back right after the ray, before any return, or the barrel
    // would stay off its vehicle layer.
    if (aMoveBarrelOffRays && barrel != nullptr)
        barrel->layer = kIgnoreRaycastLayer;
    platform::RaycastHit hit;
    const bool struck = platform::Physics::Raycast(
        origin, direction, hit, kAimRayLength, static_cast<uint32_t>(ProjectileManager::projectileLayerMask));
    if (aMoveBarrelOffRays && barrel != nullptr)
        barrel->layer = VehicleManager::vehicleLayer;
    const Vector3 far = origin + direction * kAimRayLength;
    if (!struck)
        return far;
    // A hit on the own hull (seen from behind it) aims down the line instead.
    Tank* owner = tank.Get();
    SceneObject* model = owner != nullptr ? owner->vehicle.Get() : nullptr;
    platform::Bounds bounds;
    // Only x and z are compared, so any hit within the hull's footprint counts as the hull,
    // whatever its height. With the tank at x 100, z 50 and extents of 2 and 4, a hit at x 101, z
    // 47 gives the far point, while one at x 103, z 50 is kept.
    if (model != nullptr && platform::Renderer::RenderBoundsOf(*model, bounds))
    {
        const Vector3 at = owner->GetTransform()->GetPosition();
        if (std::abs(hit.point.x - at.x) < bounds.extents.x &&
            std::abs(hit.point.z - at.z) < bounds.extents.z)
            return far;
    }
    return hit.point;
}

void TankUserController::Aim()
{
    SceneObject* barrelObject = tankData->barrel.Get();
    // Without a camera AimPoint returns zero, and the barrel would swing toward the world origin.
    if (barrelObject == nullptr || CameraManager::activeCamera.Get() == nullptr)
        return;
    platform::Transform* barrel = barrelObject->GetTransform();
    // The barrel snaps to the point with no easing, unlike the computer's barrel, so it keeps up
    // with the camera.
    barrel->LookAt(AimPoint(true));
    const Vector3 angles = barrel->GetEulerAngles();
    // A pitch of 330, 30 degrees up, is brought back to 340. A pitch of 350 is within the limit,
    // and 15, which points down, lies below the tested range, so both stay.
    if (angles.x > kHighestPitchFrom && angles.x < kHighestPitch)
        barrel->SetEulerAngles(Vector3(kHighestPitch, angles.y, angles.z));
}

void TankUserController::Fire()
{
    SceneObject* barrel = tankData->barrel.Get();
    PlayAt(tankData->sound, barrel);
    Tank* owner = tank.Get();
    // The muzzle effect is read for its position before it is played. The tank's own object goes
    // along as the shooter, and the null before it means that the shell has no target object,
    // unlike a grenade.
    ProjectileManager::AddProjectile(
        tankData->projectile, MuzzlePosition(tankData->muzzleFlash1.Get(), barrel, "TankMuzzleFlash"),
        ForwardOf(barrel), HitData(), nullptr, owner != nullptr ? owner->GetSceneObject() : nullptr);
    if (SceneObject* flash = tankData->muzzleFlash1.Get())
        SceneObjectExtensions::PlayInChildren(flash);
    Shake(5.0f);
}

// ---- The computer's tank ----

void TankAIController::Initialize()
{
    tank = dynamic_cast<Tank*>(vehicle.Get());
    if (Tank* owner = tank.Get())
        tankData = owner->tankData;
}

// The usual round is IDLE, AIM, FIRE and back to AIM until the salvo is spent, then COOLDOWN and
// IDLE. One state runs per frame, so a state chosen here takes effect in the next Update.
void TankAIController::Update()
{
    Tank* owner = tank.Get();
    if (Data::pause || owner == nullptr || tankData == nullptr)
        return;
    deltaTime = platform::Time::DeltaTime();
    targetData = TargetManager::GetTargetData(owner->GetSceneObject());
    // Without a target everything pauses, including the reload and cooldown timers, and the state
    // is kept until a target returns.
    if (!targetData.target)
        return;
    // Reloading goes on in every state, so a tank that has waited long enough fires as soon as its
    // turret is lined up.
    tankData->currentRof -= deltaTime;
    switch (state)
    {
    case State::INACTIVE:
        break;
    case State::IDLE:
        if (targetData.distance <= tankData->idleToAimRange)
            state = State::AIM;
        break;
    case State::AIM:
        if (targetData.distance < kTankMinimumRange)
        {
            state = State::IDLE;
            break;
        }
        Aim();
        // Tested after Aim so that a target out of range cancels a FIRE that Aim has just chosen.
        if (targetData.distance > tankData->idleToAimRange)
            state = State::IDLE;
        break;
    case State::FIRE:
    {
        Fire();
        tankData->currentRof = tankData->rof;
        // cooldown holds the shots left in the salvo, and the value before the decrement decides.
        // Starting from 5, the shots see 5, 4, 3, 2 and 1, and the fifth one leads to COOLDOWN.
        const int before = cooldown--;
        if (before <= 1)
        {
            SetSound(tankData->aimingSound, true);
            state = State::COOLDOWN;
        }
        else
            state = State::AIM;
        break;
    }
    case State::COOLDOWN:
    {
        if (SceneObject* turretObject = tankData->turret.Get())
        {
            platform::Transform* turret = turretObject->GetTransform();
            const Quaternion hull = owner->GetTransform()->GetRotation();
            // The turret eases back to the hull's heading, and its sound stops once it is within
            // the same angle that counts as lined up for firing.
            turret->SetRotation(
                Quaternion::Slerp(turret->GetRotation(), hull, tankData->aimSpeed * deltaTime));
            if (Quaternion::Angle(turret->GetRotation(), hull) < tankData->aimToFireAngle)
                SetSound(tankData->aimingSound, false);
        }
        driveTimer -= deltaTime;
        // Acceleration mode leaves out the body's mass, so the push is the same for a light or a
        // heavy hull.
        if (platform::Rigidbody* body = owner->rigidBody.Get())
            body->AddForce(owner->GetTransform()->Forward() *
                               (kCooldownDrive * static_cast<float>(driveDirection)),
                           platform::ForceMode::Acceleration);
        SetSound(tankData->drivingSound, true);
        // Sets up the next round: 10 seconds of driving the other way and a salvo of 5. Flipping
        // the direction makes successive cooldowns move the tank back and forth instead of ever
        // farther one way.
        if (driveTimer <= 0.0f)
        {
            SetSound(tankData->drivingSound, false);
            driveTimer = 10.0f;
            driveDirection = -driveDirection;
            cooldown = 5;
            state = State::IDLE;
        }
        break;
    }
    }
}

// Only picks the state; the shot itself comes in the next Update. Being lined up is not enough,
// since the reload counter must also have dropped below 0.
void TankAIController::Aim()
{
    const Quaternion wanted = AimParts(tankData->turret.Get(), tankData->barrel.Get(), nullptr,
                                       targetData.position, tankData->aimSpeed * deltaTime);
    SceneObject* turret = tankData->turret.Get();
    if (turret != nullptr &&
        Quaternion::Angle(wanted, turret->GetTransform()->GetRotation()) < tankData->aimToFireAngle)
    {
        SetSound(tankData->aimingSound, false);
        if (tankData->currentRof < 0.0f)
            state = State::FIRE;
    }
    else
        SetSound(tankData->aimingSound, true);
}

void TankAIController::Fire()
{
    SceneObject* barrel = tankData->barrel.Get();
    PlayAt(tankData->sound, barrel);
    Tank* owner = tank.Get();
    ProjectileManager::AddProjectile(
        tankData->projectile, MuzzlePosition(tankData->muzzleFlash1.Get(), barrel, "TankMuzzleFlash"),
        ForwardOf(barrel), HitData(), nullptr, owner != nullptr ? owner->GetSceneObject() : nullptr);
    if (SceneObject* flash = tankData->muzzleFlash1.Get())
        SceneObjectExtensions::PlayInChildren(flash);
    ++shotsFired;
}

// ---- The player's heavy tank ----

void MammothTankUserController::Initialize()
{
    // Must come first: the base class sets tankData, which the cast below needs.
    TankUserController::Initialize();
    mammothTank = dynamic_cast<MammothTank*>(vehicle.Get());
    mammothTankData = dynamic_cast<MammothTankData*>(tankData.get());
    // The marker is looked up by name and reused, so entering another heavy tank does not add a
    // second one to the scene.
    SceneObject* target = platform::FindObject("MammothTankGrenadeTarget");
    grenadeTarget = target != nullptr ? target : SceneObject::Create("MammothTankGrenadeTarget");
}

// Cannons and launchers each have their own countdown, working as in the base class, so holding
// both triggers can fire both in one frame. The null test here is what lets Fire1 and Fire2 use
// the record unchecked.
void MammothTankUserController::FireInput()
{
    MammothTankData* data = mammothTankData;
    if (data == nullptr)
        return;
    deltaTime = platform::Time::DeltaTime();
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    secondaryFire = Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;
    if (primaryFire)
    {
        data->currentRof -= deltaTime;
        if (data->currentRof < 0.0f)
        {
            data->currentRof = data->rof;
            Fire1();
        }
    }
    else
        data->currentRof = 0.0f;
    if (secondaryFire)
    {
        data->currentRof2 -= deltaTime;
        if (data->currentRof2 < 0.0f)
        {
            data->currentRof2 = data->rof2;
            Fire2();
        }
    }
    else
        data->currentRof2 = 0.0f;
}

void MammothTankUserController::Aim()
{
    SceneObject* barrelObject = tankData->barrel.Get();
    if (barrelObject == nullptr || CameraManager::activeCamera.Get() == nullptr)
        return;
    const Vector3 point = AimPoint(false);
    // Fire2 hands this marker to its grenades as their target, so it is moved every frame and not
    // just when a shot is due.
    if (SceneObject* target = grenadeTarget.Get())
        target->GetTransform()->SetPosition(point);
    platform::Transform* barrel = barrelObject->GetTransform();
    barrel->LookAt(point);
    const Vector3 angles = barrel->GetEulerAngles();
    if (angles.x > kHighestPitchFrom && angles.x < kHighestPitch)
        barrel->SetEulerAngles(Vector3(kHighestPitch, angles.y, angles.z));
}

void MammothTankUserController::Fire1()
{
    MammothTankData& data = *mammothTankData;
    // Counting up before the parity test makes the muzzles take turns: a count going from 3 to 4
    // uses the first one, and from 4 to 5 the second.
    ++currentBarrel1;
    const bool first = currentBarrel1 % 2 == 0;
    SceneObject* barrel = data.barrel.Get();
    SceneObject* flash = first ? data.muzzleFlash1.Get() : data.muzzleFlash2.Get();
    PlayAt(data.sound, barrel);
    ProjectileManager::AddProjectile(
        data.projectile,
        MuzzlePosition(flash, barrel, first ? "MammothTankMuzzleFlash1" : "MammothTankMuzzleFlash2"),
        ForwardOf(barrel), HitData(), nullptr, nullptr);
    if (flash != nullptr)
        SceneObjectExtensions::PlayInChildren(flash);
    Shake(12.0f);
}

void MammothTankUserController::Fire2()
{
    MammothTankData& data = *mammothTankData;
    ++currentBarrel2;
    const bool first = currentBarrel2 % 2 == 0;
    SceneObject* launcher = data.launcher.Get();
    SceneObject* flash = first ? data.muzzleFlash3.Get() : data.muzzleFlash4.Get();
    PlayAt(data.sound2, launcher);
    MammothTank* owner = mammothTank.Get();
    // The grenade starts at the launcher's muzzle but takes the barrel's direction, because this
    // controller aims only the barrel. The marker from Aim tells it where to go.
    ProjectileManager::AddProjectile(
        data.projectile2,
        MuzzlePosition(flash, launcher, first ? "MammothTankMuzzleFlash3" : "MammothTankMuzzleFlash4"),
        ForwardOf(data.barrel.Get()), HitData(), grenadeTarget.Get(),
        owner != nullptr ? owner->GetSceneObject() : nullptr);
    if (flash != nullptr)
        SceneObjectExtensions::PlayInChildren(flash);
    Shake(8.0f);
}

// ---- The computer's heavy tank ----

void MammothTankAIController::Initialize()
{
    mammothTank = dynamic_cast<MammothTank*>(vehicle.Get());
    // This is a plain pointer into the record that the tank keeps alive, which is why Update
    // checks the tank before using it.
    if (MammothTank* owner = mammothTank.Get())
        mammothTankData = owner->MammothData();
}

// Works like the smaller tank's machine, but with two firing states: a round goes through the
// cannons first and then the grenades before COOLDOWN, during which the hull gets no push.
void MammothTankAIController::Update()
{
    MammothTank* owner = mammothTank.Get();
    MammothTankData* data = mammothTankData;
    if (Data::pause || owner == nullptr || data == nullptr)
        return;
    deltaTime = platform::Time::DeltaTime();
    targetData = TargetManager::GetTargetData(owner->GetSceneObject());
    if (!targetData.target)
        return;
    data->currentRof -= deltaTime;
    data->currentRof2 -= deltaTime;
    // Both sides share this code, so the caller passes the effect together with the matching
    // anchor name, which is used if the effect is missing.
    auto cannonShot = [&](SceneObject* aFlash, const char* anAnchor)
    {
        SceneObject* barrel = data->barrel.Get();
        PlayAt(data->sound, barrel);
        ProjectileManager::AddProjectile(data->projectile, MuzzlePosition(aFlash, barrel, anAnchor),
                                         ForwardOf(barrel), HitData(), nullptr, nullptr);
        if (aFlash != nullptr)
            SceneObjectExtensions::EmitInChildren(aFlash, kBurstParticles);
        ++shotsFired;
    };
    auto grenade = [&](SceneObject* aFlash, const char* anAnchor)
    {
        SceneObject* launcher = data->launcher.Get();
        PlayAt(data->sound2, launcher);
        // The computer's grenade is given the target object itself, where the player's gets the
        // marker.
        ProjectileManager::AddProjectile("GrenadeShell", MuzzlePosition(aFlash, launcher, anAnchor),
                                         ForwardOf(data->barrel.Get()), HitData(),
                                         targetData.gameObject.Get(), owner->GetSceneObject());
        if (aFlash != nullptr)
            SceneObjectExtensions::EmitInChildren(aFlash, kBurstParticles);
        ++grenadesFired;
    };
    switch (state)
    {
    case State::INACTIVE:
        break;
    case State::IDLE:
        if (targetData.distance <= data->idleToAimRange)
            state = State::AIM;
        break;
    case State::AIM:
        if (targetData.distance < kMammothMinimumRange)
        {
            state = State::IDLE;
            break;
        }
        Aim();
        if (targetData.distance > data->idleToAimRange)
            state = State::IDLE;
        break;
    case State::FIRE1:
        // Flipped before use, so shots alternate between the two muzzles. Both weapons share this
        // one sign, and cooldown drops only on the second side, so a pair of shots costs one.
        currentWeaponSide = -currentWeaponSide;
        data->currentRof = data->rof;
        if (currentWeaponSide == -1)
            cannonShot(data->muzzleFlash1.Get(), "MammothTankMuzzleFlash1");
        else
        {
            cannonShot(data->muzzleFlash2.Get(), "MammothTankMuzzleFlash2");
            --cooldown;
        }
        // No test for COOLDOWN is needed: Aim picks FIRE1 only with cooldown at 4 or more, so at
        // least 3 is left for the grenades.
        state = State::AIM;
        break;
    case State::FIRE2:
        currentWeaponSide = -currentWeaponSide;
        data->currentRof2 = data->rof2;
        if (currentWeaponSide == -1)
            grenade(data->muzzleFlash3.Get(), "MammothTankMuzzleFlash3");
        else
        {
            grenade(data->muzzleFlash4.Get(), "MammothTankMuzzleFlash4");
            --cooldown;
        }
        // Reached after the second grenade of the last pair. From 6, three cannon pairs bring
        // cooldown to 3 and three grenade pairs bring it to 0.
        if (cooldown < 1)
        {
            SetSound(data->aimingSound, true);
            state = State::COOLDOWN;
        }
        else
            state = State::AIM;
        break;
    case State::COOLDOWN:
    {
        cooldownTimer -= deltaTime;
        if (SceneObject* turretObject = data->turret.Get())
        {
            platform::Transform* turret = turretObject->GetTransform();
            // Local rotation is used, so identity means straight ahead on the hull, however the
            // hull is turned.
            const Quaternion before = turret->localRotation;
            turret->localRotation =
                Quaternion::Slerp(before, Quaternion::identity, data->aimSpeed * deltaTime);
            if (Quaternion::Angle(before, turret->localRotation) < 1.0f)
                SetSound(data->aimingSound, false);
        }
        if (cooldownTimer <= 0.0f)
        {
            // Sets up the next round: 5 seconds of rest and 6 pairs, half of them for the cannons.
            cooldownTimer = 5.0f;
            cooldown = 6;
            state = State::IDLE;
        }
        break;
    }
    }
}

void MammothTankAIController::Aim()
{
    MammothTankData& data = *mammothTankData;
    const Quaternion wanted = AimParts(data.turret.Get(), data.barrel.Get(), data.launcher.Get(),
                                       targetData.position, data.aimSpeed * deltaTime);
    SceneObject* turret = data.turret.Get();
    // A missing turret counts as not lined up, so no firing state is ever chosen. It has to be
    // tested first, as the angle check reads its transform.
    if (turret == nullptr ||
        Quaternion::Angle(wanted, turret->GetTransform()->GetRotation()) >= data.aimToFireAngle)
    {
        SetSound(data.aimingSound, true);
        return;
    }
    SetSound(data.aimingSound, false);
    // The pairs left choose the weapon: 6 to 4 give the cannons, 3 to 1 the grenades. Each waits
    // for its own reload counter, and since the launchers' counter also runs during the cannon
    // shots, the first grenade often needs no extra wait.
    if (cooldown >= 4 && data.currentRof < 0.0f)
        state = State::FIRE1;
    else if (cooldown >= 1 && cooldown <= 3 && data.currentRof2 < 0.0f)
        state = State::FIRE2;
}
