/*
 * Flies and fires the helicopter, for the player or by itself. The player's Update reads input,
 * pushes the rigid body with forces, aims the gun where the camera looks and then runs two fire
 * timers. The AI's Update is a state machine that moves the root directly: it lifts off, aims,
 * fires gun bursts, then rockets, moves to another point around its lift-off spot and starts over.
 * Both shoot along the gun's forward direction, so the gun has to be turned before a shot. If
 * Initialize finds no Apache, Update does nothing.
 */
#include "vehicles/ApacheControllers.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "missions/TargetManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/Apache.h"
#include "vehicles/VehicleParts.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>

using platform::Input;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_CLASS(ApacheUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(ApacheAIController, VehicleInputController);

namespace
{
// Sets both the climb above the starting height and the lift-off speed, so changing it leaves the
// climb time about the same.
constexpr float kLiftHeight = 25.0f;
constexpr float kPatrolStep = 25.0f;
} // namespace

void ApacheUserController::Initialize()
{
    apache = dynamic_cast<Apache*>(vehicle.Get());
    // UserInput ignores Use in this frame; otherwise the press that got the player in could also
    // get them straight out.
    pAttachedFrame = platform::Time::FrameCount();
    Apache* a = apache.Get();
    if (a == nullptr)
        return;
    platform::Transform* root = a->GetTransform();
    // Only the heading is kept, so a helicopter taken over at a tilt starts level.
    root->SetEulerAngles({0.0f, root->GetEulerAngles().y, 0.0f});
    if (platform::Rigidbody* body = a->rigidBody.Get())
    {
        // With gravity off the craft holds its height when no key is pressed. Frozen rotation
        // keeps collisions from spinning it; the heading is set on the transform instead.
        body->SetUseGravity(false);
        body->SetFreezeRotation(true);
    }
    VehicleParts::SetSound(a->apacheData.rotorSound, true);
    a->apacheData.rotorSpeed = 1200.0f;
    continuesX = !GameData::mobile;
}

void ApacheUserController::Update()
{
    Apache* a = apache.Get();
    if (a == nullptr || Data::pause)
        return;
    UserInput();
    // Use may have ended the player's control inside UserInput, and then no shot may follow in
    // this frame.
    if (a->controller.get() != this)
        return; // got out
    ApacheData& d = a->apacheData;
    const float dt = platform::Time::DeltaTime();
    if (primaryFire)
    {
        // With rof 0.1 and frames of 0.03 s the timer runs 0.07, 0.04, 0.01, -0.02 and fires on
        // the fourth frame. Letting go zeroes it, so the next press fires at once.
        d.currentRof -= dt;
        if (d.currentRof < 0.0f)
        {
            d.currentRof = d.rof;
            Fire1();
        }
    }
    else
        d.currentRof = 0.0f;
    if (secondaryFire)
    {
        d.currentRof2 -= dt;
        if (d.currentRof2 < 0.0f)
        {
            d.currentRof2 = d.rof2;
            // The count is kept between presses, so rockets leave the four pods in turn and a new
            // press carries on with the next pod.
            ++currentLauncher;
            Fire2(d.launchers[static_cast<size_t>(currentLauncher % 4)].Get());
        }
    }
    else
        d.currentRof2 = 0.0f;
}

void ApacheUserController::UserInput()
{
    Apache* a = apache.Get();
    ApacheData& d = a->apacheData;
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    up = Input::GetButton("Jump");
    down = Input::GetButton("Crouch");
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    // Crouch and Fire2 share a key on some layouts: descending does not fire rockets.
    secondaryFire = (Input::GetButton("Fire2") && !down) || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;
    use = Input::GetButtonDown("Use") && platform::Time::FrameCount() != pAttachedFrame;

    platform::Transform* root = a->GetTransform();
    const float x = Input::GetAxis("Mouse X");
    const Vector3 euler = root->GetLocalEulerAngles();
    // With continuesX the mouse movement is added to the heading each frame. Otherwise x is an
    // offset from the heading stored while x was last zero: with storedY 90, x 0.5 and maxAngle 60
    // the nose eases towards 120, covering lerpFactor of the remaining angle each frame.
    if (continuesX)
        root->localRotation = Quaternion::Euler(euler + Vector3(0.0f, x, 0.0f));
    else if (x == 0.0f)
        storedY = euler.y;
    else
        root->localRotation = Quaternion::Euler(
            euler.x, platform::Mathf::LerpAngle(euler.y, storedY + x * maxAngle, lerpFactor), euler.z);

    pFly();

    if (SceneObject* camera = VehicleParts::ActiveCamera())
    {
        platform::Transform* ct = camera->GetTransform();
        // The cast starts as far ahead of the camera as the helicopter is, so things between the
        // two are not taken as the aim point.
        const float reach = Vector3::Distance(ct->GetPosition(), root->GetPosition());
        const Vector3 point =
            VehicleParts::Cast(ct->GetPosition() + ct->Forward() * reach, ct->Forward(), 1000.0f).point;
        if (SceneObject* gun = d.gun.Get())
            gun->GetTransform()->LookAt(point);
    }

    if (use)
    {
        if (platform::Rigidbody* body = a->rigidBody.Get())
        {
            // Undoes what Initialize set up, so the empty helicopter falls and can tumble.
            // rotorSpeed must be cleared after pFly, which sets it to 1200 on each call.
            body->SetConstraints(platform::RigidbodyConstraints::None);
            body->SetUseGravity(true);
        }
        d.rotorSpeed = 0.0f;
        VehicleParts::SetSound(d.rotorSound, false);
        a->ExitVehicle();
    }
}

// Works in the helicopter's own axes. Each push shrinks as the speed along its axis nears
// maxSpeed, and scaling by mass makes the acceleration the same for a light or a heavy body.
void ApacheUserController::pFly()
{
    Apache* a = apache.Get();
    ApacheData& d = a->apacheData;
    platform::Rigidbody* body = a->rigidBody.Get();
    if (body == nullptr)
        return;
    const float h = horAxis;
    const float s = verAxis;
    const float m = body->GetMass();
    const Vector3 v = a->GetTransform()->InverseTransformDirection(body->GetVelocity());
    const Vector3& k = accelerationMultiplier;
    if (h > 0.0f)
        body->AddRelativeForce(Vector3::right * (k.x * ((maxSpeed - v.x) * h * m)));
    else if (h < 0.0f)
        body->AddRelativeForce(Vector3::left * (k.x * ((-maxSpeed - v.x) * h * m)));
    if (up)
        body->AddRelativeForce(Vector3::up * ((maxSpeed - v.y) * m * k.y));
    else if (down)
        body->AddRelativeForce(Vector3::up * ((-maxSpeed - v.y) * m * k.y));
    if (s > 0.0f)
        body->AddRelativeForce(Vector3::forward * (k.z * ((maxSpeed - v.z) * s * m)));
    else if (s < 0.0f)
        body->AddRelativeForce(Vector3::back * (k.z * ((-maxSpeed - v.z) * s * m)));
    // Drag acts with or without input, so the craft coasts to a stop. It also holds the top speed
    // below maxSpeed: with multiplier 2, drag 1 and maxSpeed 30, push and drag balance at 20, as 2
    // * (30 - 20) = 1 * 20.
    body->AddRelativeForce(Vector3::left * (v.x * dragMultiplier.x * m));
    body->AddRelativeForce(Vector3::down * (v.y * dragMultiplier.y * m));
    body->AddRelativeForce(Vector3::back * (v.z * dragMultiplier.z * m));
    if (SceneObject* b = d.body.Get())
    {
        platform::Transform* tb = b->GetTransform();
        // Only the model child tilts, so the root stays level and the force axes do not tip with
        // it. Half of maxSpeed forward gives half of maxPitchAngle.
        tb->SetLocalEulerAngles({std::min(1.0f, v.z / maxSpeed) * maxPitchAngle, tb->GetLocalEulerAngles().y,
                                 std::max(-1.0f, -v.x / maxSpeed) * maxRollAngle});
    }
    if (platform::AudioSource* sound = d.rotorSound.Get())
        sound->pitch = std::min(1.0f, v.Magnitude() / maxSpeed + 0.6f);
    d.rotorSpeed = 1200.0f;
}

void ApacheUserController::Fire1()
{
    ApacheData& d = apache->apacheData;
    SceneObject* muzzle = d.muzzleFlash5.Get();
    SceneObject* gun = d.gun.Get();
    if (muzzle == nullptr || gun == nullptr)
        return;
    VehicleParts::Play("Weapons/M4Fire", gun, "FireGun");
    ProjectileManager::AddProjectile(d.projectile, muzzle->GetTransform()->GetPosition(),
                                     gun->GetTransform()->Forward(), HitData(), nullptr, nullptr);
    VehicleParts::PlayParticles(muzzle);
}

// The rocket starts at the pod but flies where the nose gun points, so it needs the gun even
// though it does not leave from it.
void ApacheUserController::Fire2(SceneObject* aPod)
{
    ApacheData& d = apache->apacheData;
    SceneObject* gun = d.gun.Get();
    if (aPod == nullptr || gun == nullptr)
        return;
    VehicleParts::Play("Weapons/TankShot", d.rocketLauncher.Get(), "FireGun");
    ProjectileManager::AddProjectile(d.projectile2, aPod->GetTransform()->GetPosition(),
                                     gun->GetTransform()->Forward(), HitData(), nullptr,
                                     apache->GetSceneObject());
    VehicleParts::PlayParticles(aPod);
}

void ApacheAIController::Initialize()
{
    apache = dynamic_cast<Apache*>(vehicle.Get());
    Apache* a = apache.Get();
    if (a == nullptr)
        return;
    VehicleParts::HoverBody(a->rigidBody.Get());
    VehicleParts::SetSound(a->apacheData.rotorSound, true);
}

void ApacheAIController::Update()
{
    Apache* a = apache.Get();
    if (a == nullptr || Data::pause)
        return;
    targetData = TargetManager::GetTargetData(a->GetSceneObject());
    // Without a target everything stops here, lift-off, bobbing and the timers included.
    if (!targetData.target)
        return;
    ApacheData& d = a->apacheData;
    const float dt = platform::Time::DeltaTime();
    d.currentRof -= dt;
    // The AI's rockets use this controller's own currentRof2 and rof2, not the pair in apacheData
    // that the player's controller uses.
    currentRof2 -= dt;
    platform::Transform* root = a->GetTransform();
    SceneObject* target = targetData.gameObject.Get();
    switch (state)
    {
    case State::LIFTOFF:
        // Spools up by 0.1 a frame, about 200 frames from a standstill. The height to reach is
        // taken anew each time, so it counts from where the craft stands when the rotors are
        // ready.
        if (d.rotorSpeed < 20.0f)
        {
            d.rotorSpeed += 0.1f;
            d.baseHeight = root->GetPosition().y + kLiftHeight;
            return;
        }
        if (root->GetPosition().y < d.baseHeight)
        {
            const Vector3 p = root->GetPosition();
            // Each frame adds 25 * 0.25 * dt, a steady 6.25 units a second, so the 25 units take
            // about four seconds.
            root->SetPosition(Vector3::Lerp(p, p + Vector3(0.0f, kLiftHeight, 0.0f), dt * 0.25f));
            return;
        }
        // Must wait until the climb is over, as the patrol points take their height from the
        // current position.
        SetPositions();
        state = State::IDLE;
        return;
    case State::IDLE:
        if (targetData.distance <= d.idleToAimRange)
            state = State::AIM;
        break;
    case State::AIM:
        AimAI();
        // Checked after AimAI, so a target that has left the range cancels a FIRE state set in
        // this same frame.
        if (targetData.distance > d.idleToAimRange)
            state = State::IDLE;
        break;
    case State::FIRE:
        // Points straight at the target, past the easing and elevation limits of AimAI.
        if (SceneObject* gun = d.gun.Get())
            gun->GetTransform()->LookAt(targetData.position + Vector3(0.0f, 0.5f, 0.0f));
        Fire1(target);
        // cooldown counts the shots left in a burst, five after each reset. Between shots the
        // state goes back to AIM, so each one needs the body lined up again.
        --cooldown;
        d.currentRof = d.rof;
        if (cooldown < 1)
        {
            state = State::COOLDOWN;
            ++fired;
        }
        else
            state = State::AIM;
        return;
    case State::FIRE2:
        if (SceneObject* gun = d.gun.Get())
            gun->GetTransform()->LookAt(targetData.position + Vector3(0.0f, -1.0f, 0.0f));
        currentRof2 = rof2;
        // Flips between 1 and -1 to alternate the pod pairs. The pair 2 and 3 closes the attack:
        // fired goes from 2 to 3 and the craft moves on, leaving -1 behind so that the next attack
        // begins with pods 0 and 1.
        currentLauncher = -currentLauncher;
        if (currentLauncher == 1)
        {
            Fire2(d.launchers[0].Get());
            Fire2(d.launchers[1].Get());
            state = State::AIM;
        }
        else
        {
            Fire2(d.launchers[2].Get());
            Fire2(d.launchers[3].Get());
            ++fired;
            if (fired >= 3)
            {
                clearPath = false;
                startPosition = root->GetPosition();
                state = State::MOVING;
            }
        }
        return;
    case State::COOLDOWN:
        cooldownTimer -= dt;
        if (cooldownTimer <= 0.0f)
        {
            cooldown = 5;
            cooldownTimer = 1.0f;
            state = State::IDLE;
        }
        break;
    case State::MOVING:
    {
        // Tries one patrol point a frame and stays in place until one has a clear line.
        if (!clearPath)
            CalculateNewPosition();
        if (!clearPath)
            return;
        // A full trip would take two seconds whatever its length, since the timer gains 0.5 a
        // second. It is zeroed on arrival, or the next trip would start partway along.
        movementTimer += dt * 0.5f;
        const Vector3 goal = movingPositions[static_cast<size_t>(currentPosition)];
        root->SetPosition(Vector3::Lerp(startPosition, goal, movementTimer));
        // Keeps facing the target on the way; AimAI starts no shot outside the AIM state.
        AimAI();
        if (Vector3::Distance(root->GetPosition(), goal) < 1.0f)
        {
            movementTimer = 0.0f;
            cooldown = 5;
            cooldownTimer = 1.0f;
            fired = 0;
            state = State::IDLE;
        }
        return;
    }
    case State::INACTIVE:
        return;
    }
    // Reached only from the cases that break, so the craft bobs while idle, aiming or cooling
    // down, and not during lift-off or a move, which set the position themselves.
    pBob();
}

void ApacheAIController::pBob()
{
    ApacheData& d = apache->apacheData;
    platform::Transform* root = apache->GetTransform();
    upAndDownTimer += platform::Time::DeltaTime() * 4.0f;
    const Vector3 p = root->GetPosition();
    // Eases from the current height towards baseHeight plus or minus upAndDownMovement, leaving x
    // and z alone. The timer is also the blend factor; at four a second it reaches 0.25 and flips
    // the direction after about 0.06 s.
    root->SetPosition(Vector3::Lerp(p, Vector3(p.x, d.baseHeight + upAndDownMovement, p.z), upAndDownTimer));
    if (upAndDownTimer >= 0.25f)
    {
        upAndDownTimer = 0.0f;
        upAndDownMovement = -upAndDownMovement;
    }
}

// Turns the model child, not the root, then the gun, and picks the next firing state once the body
// is lined up.
void ApacheAIController::AimAI()
{
    ApacheData& d = apache->apacheData;
    SceneObject* body = d.body.Get();
    if (body == nullptr)
        return;
    const float dt = platform::Time::DeltaTime();
    const float t = d.aimSpeed * dt;
    platform::Transform* tb = body->GetTransform();
    const Vector3 bodyPosition = tb->GetPosition();
    Vector3 toTarget = Vector3(targetData.position.x, bodyPosition.y, targetData.position.z) - bodyPosition;
    // A target straight above or below leaves no level direction to look along, so the current
    // facing is used.
    if (toTarget.SqrMagnitude() < 1e-6f)
        toTarget = tb->Forward();
    // The target was taken at body height, so the look itself is level; the added 30 degrees give
    // the body its fixed pitch.
    const Quaternion wanted =
        Quaternion::Euler(Quaternion::LookRotation(toTarget).EulerAngles() + Vector3(30.0f, 0.0f, 0.0f));
    tb->SetRotation(Quaternion::Slerp(tb->GetRotation(), wanted, t));
    if (SceneObject* gun = d.gun.Get())
    {
        platform::Transform* g = gun->GetTransform();
        Vector3 e = (targetData.position - g->GetPosition()).Normalized();
        // The gun takes its heading from the body and only its elevation from the target. For a
        // target 10 ahead and 10 below, e.y is -0.71 and is held at -0.3.
        e.y = std::clamp(e.y, -0.3f, 0.7f);
        const Vector3 forward = tb->Forward();
        const Vector3 look(forward.x, e.y, forward.z);
        if (look.SqrMagnitude() > 1e-6f)
            g->SetRotation(Quaternion::Slerp(g->GetRotation(), Quaternion::LookRotation(look), t));
    }
    if (state != State::AIM || Quaternion::Angle(wanted, tb->GetRotation()) >= d.aimToFireAngle)
        return;
    d.currentRof -= dt;
    // The first two bursts are gun fire; each finished burst adds one to fired. From then on
    // rockets follow as soon as their timer has run out.
    if (fired < 2)
    {
        if (d.currentRof < 0.0f)
            state = State::FIRE;
    }
    else if (currentRof2 < 0.0f)
        state = State::FIRE2;
}

// A missing muzzle or gun only drops the shot: the caller still counts it and moves on, so the
// states cannot get stuck here.
void ApacheAIController::Fire1(SceneObject* aTarget)
{
    ApacheData& d = apache->apacheData;
    SceneObject* muzzle = d.muzzleFlash5.Get();
    SceneObject* gun = d.gun.Get();
    if (muzzle == nullptr || gun == nullptr)
        return;
    VehicleParts::Play("Weapons/M4Fire", gun, "FireGun");
    // Aimed by the gun: the shot is not steered at the target.
    (void)aTarget;
    ProjectileManager::AddProjectile(d.projectile, muzzle->GetTransform()->GetPosition(),
                                     gun->GetTransform()->Forward(), HitData(), nullptr, nullptr);
    VehicleParts::EmitParticles(muzzle, 20);
}

void ApacheAIController::Fire2(SceneObject* aPod)
{
    ApacheData& d = apache->apacheData;
    SceneObject* gun = d.gun.Get();
    if (aPod == nullptr || gun == nullptr)
        return;
    VehicleParts::Play("Weapons/TankShot", d.rocketLauncher.Get(), "FireGun");
    ProjectileManager::AddProjectile(d.projectile2, aPod->GetTransform()->GetPosition(),
                                     gun->GetTransform()->Forward(), HitData(), nullptr,
                                     apache->GetSceneObject());
    VehicleParts::EmitParticles(aPod, 20);
}

void ApacheAIController::SetPositions()
{
    const Vector3 p = apache->GetTransform()->GetPosition();
    // The centre comes first, then four points 25 units out along the world axes, all at the same
    // height.
    movingPositions = {p, p + Vector3(kPatrolStep, 0.0f, 0.0f), p + Vector3(0.0f, 0.0f, kPatrolStep),
                       p + Vector3(-kPatrolStep, 0.0f, 0.0f), p + Vector3(0.0f, 0.0f, -kPatrolStep)};
}

void ApacheAIController::CalculateNewPosition()
{
    // Wraps from the last point back to the centre.
    currentPosition = (currentPosition + 1) % static_cast<int>(movingPositions.size());
    const Vector3 p = apache->GetTransform()->GetPosition();
    const Vector3 goal = movingPositions[static_cast<size_t>(currentPosition)];
    const Vector3 dir = (goal - p).Normalized();
    // The ray starts one unit along the way, off the craft's own centre. A hit leaves clearPath
    // false, and Update then tries the following point in the next frame.
    clearPath = !platform::Physics::Raycast(p + dir, dir, Vector3::Distance(goal, p),
                                            static_cast<uint32_t>(ProjectileManager::projectileLayerMask));
}
