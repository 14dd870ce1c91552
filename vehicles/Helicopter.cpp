/*
 * Builds a helicopter from its settings and model parts, flies it with forces and shoots its two
 * guns. InitializeSpecific has to run first, because it fills helicopterData, which the other
 * methods and the controllers share. UpdateSpecific then turns the controller's axes and buttons
 * into forces on the rigid body, while the body's velocity sets the tilt of the model and the
 * pitch of the rotor sound. Aim turns the muzzles and Fire shoots along them, so a caller aims
 * before it fires.
 */
#include "vehicles/Helicopter.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleParts.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vector3;

// The rigidBody, collider and rotorSound references are not in this list; InitializeSpecific fills
// them from the scene.
DROVIK_REGISTER_RECORD(HelicopterData, void,
                       [](auto& t)
                       {
                           t.Field("body", &HelicopterData::body);
                           t.Field("barrel", &HelicopterData::barrel);
                           t.Field("mainRotor", &HelicopterData::mainRotor);
                           t.Field("tailRotor", &HelicopterData::tailRotor);
                           t.Field("muzzleFlash1", &HelicopterData::muzzleFlash1);
                           t.Field("muzzleFlash2", &HelicopterData::muzzleFlash2);
                           t.Field("baseHeight", &HelicopterData::baseHeight);
                           t.Field("rotorSpeed", &HelicopterData::rotorSpeed);
                           t.Field("idleToAimRange", &HelicopterData::idleToAimRange);
                           t.Field("aimSpeed", &HelicopterData::aimSpeed);
                           t.Field("aimToFireAngle", &HelicopterData::aimToFireAngle);
                           t.Field("rof", &HelicopterData::rof);
                           t.Field("currentRof", &HelicopterData::currentRof);
                           t.Field("projectile", &HelicopterData::projectile);
                           t.Field("muzzleFlash", &HelicopterData::muzzleFlash);
                           t.Field("sound", &HelicopterData::sound);
                       });

DROVIK_REGISTER_COMPONENT(Helicopter,
                          [](auto& t)
                          {
                              t.Field("helicopterData", &Helicopter::helicopterData);
                              t.Field("maxSpeed", &Helicopter::maxSpeed);
                              t.Field("accelerationMultiplier", &Helicopter::accelerationMultiplier);
                              t.Field("dragMultiplier", &Helicopter::dragMultiplier);
                              t.Field("maxPitchAngle", &Helicopter::maxPitchAngle);
                              t.Field("maxRollAngle", &Helicopter::maxRollAngle);
                          });
DROVIK_REGISTER_COMPONENT(Hind, DROVIK_NO_FIELDS);

void Helicopter::InitializeSpecific()
{
    HelicopterData& d = helicopterData;
    // Parsing comes first because later steps read its results: rof starts the shot timer, and
    // muzzleFlash names the effect seated on both muzzles.
    GenericFunctionsScript::ParseDictionaryToClass(
        *Data::Shared->At("HelicopterSettings").d()->At(vehicleData.typeSetting).d(), d);
    d.currentRof = d.rof;

    SceneObject* root = GetSceneObject();
    platform::Rigidbody* body = VehicleParts::AddBody(root, vehicleData.mass);
    // Smooths the drawn pose between physics steps, which do not coincide with the rendered
    // frames.
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    rigidBody = body;
    d.rigidBody = body;
    d.collider = VehicleParts::MeshColliderOf(vehicle.Get(), true);

    const std::string& t = vehicleData.templateName;
    d.body = vehicle.Get();
    d.barrel = VehicleParts::Find(root, t + "/" + t + "Guns", "Helicopter");
    d.mainRotor = VehicleParts::Find(root, t + "/" + t + "MainRotor", "Helicopter");
    d.tailRotor = VehicleParts::Find(root, t + "/" + t + "TailRotor", "Helicopter");
    d.muzzleFlash1 = VehicleParts::SeatFlash(
        d.muzzleFlash, VehicleParts::Find(root, t + "/" + t + "Guns/" + t + "MuzzleFlash1", "Helicopter"));
    d.muzzleFlash2 = VehicleParts::SeatFlash(
        d.muzzleFlash, VehicleParts::Find(root, t + "/" + t + "Guns/" + t + "MuzzleFlash2", "Helicopter"));
    // RotorSoundName is virtual, so a Hind gets its own clip from this same line. The controllers
    // switch the loop on when they take over.
    d.rotorSound = VehicleParts::LoopOff(RotorSoundName(), vehicle.Get(), "Aiming");
}

void Helicopter::EnterVehicleSpecific()
{
    // Squares the model with the root. UpdateSpecific rewrites pitch and roll but keeps the local
    // yaw it finds, so a yaw left over from a computer pilot's aiming would otherwise stay for the
    // whole flight.
    if (SceneObject* b = helicopterData.body.Get())
        b->GetTransform()->localRotation = platform::Quaternion::identity;
}

void Helicopter::UpdateSpecific()
{
    HelicopterData& d = helicopterData;
    const float dt = platform::Time::DeltaTime();
    // The rotors turn before the body check, so they spin even without a rigid body. At 1200
    // degrees per second and a 0.02 s frame the main rotor advances 24 degrees and the tail rotor
    // 48.
    if (SceneObject* rotor = d.mainRotor.Get())
        rotor->GetTransform()->Rotate({0.0f, d.rotorSpeed * dt, 0.0f});
    if (SceneObject* rotor = d.tailRotor.Get())
        rotor->GetTransform()->Rotate({2.0f * d.rotorSpeed * dt, 0.0f, 0.0f});

    platform::Rigidbody* body = rigidBody.Get();
    if (body == nullptr)
        return;
    const float h = controller != nullptr ? controller->horAxis : 0.0f;
    const float s = controller != nullptr ? controller->verAxis : 0.0f;
    // Each force below is multiplied by the mass, so the acceleration is the same for a light and
    // a heavy helicopter.
    const float m = body->GetMass();
    // Velocity in the helicopter's own axes, to match AddRelativeForce, which takes its vector in
    // those axes too.
    const Vector3 v = GetTransform()->InverseTransformDirection(body->GetVelocity());
    // With the defaults, full right stick at v.x = 10 gives 1.4 * (50 - 10) = 56 per unit of mass.
    // For left, the bracket and h are both negative, so their product is positive and
    // Vector3::left alone sets the direction.
    const Vector3& a = accelerationMultiplier;
    // Each axis pushes toward the top speed with a force that shrinks as the speed nears it.
    if (h > 0.0f)
        body->AddRelativeForce(Vector3::right * (a.x * ((maxSpeed - v.x) * h * m)));
    else if (h < 0.0f)
        body->AddRelativeForce(Vector3::left * (a.x * ((-maxSpeed - v.x) * h * m)));
    // Buttons give full thrust or none, and up wins when both are held. Going down keeps
    // Vector3::up, because the negative bracket already reverses it.
    if (controller != nullptr && controller->up)
        body->AddRelativeForce(Vector3::up * ((maxSpeed - v.y) * m * a.y));
    else if (controller != nullptr && controller->down)
        body->AddRelativeForce(Vector3::up * ((-maxSpeed - v.y) * m * a.y));
    if (s > 0.0f)
        body->AddRelativeForce(Vector3::forward * (a.z * ((maxSpeed - v.z) * s * m)));
    else if (s < 0.0f)
        body->AddRelativeForce(Vector3::back * (a.z * ((-maxSpeed - v.z) * s * m)));
    // Drag acts with or without a controller, so an unsteered helicopter slows down. It also sets
    // the real top speed: at full stick 1.4 * (50 - v) equals 0.9 * v at about v = 30, well below
    // maxSpeed.
    body->AddRelativeForce(Vector3::left * (v.x * dragMultiplier.x * m));
    body->AddRelativeForce(Vector3::down * (v.y * dragMultiplier.y * m));
    body->AddRelativeForce(Vector3::back * (v.z * dragMultiplier.z * m));

    // The tilt follows the flight; a computer pilot, which moves by position, sets the attitude itself.
    SceneObject* b = d.body.Get();
    if (b != nullptr && (controller == nullptr || controller->type != "AI"))
    {
        platform::Transform* tb = b->GetTransform();
        const float yaw = tb->GetLocalEulerAngles().y;
        // Half of top speed forward gives 0.5 * 25 = 12.5 degrees nose down; the same speed to the
        // right gives a roll of -12.5.
        tb->SetLocalEulerAngles({std::min(1.0f, v.z / maxSpeed) * maxPitchAngle, yaw,
                                 std::max(-1.0f, -v.x / maxSpeed) * maxRollAngle});
    }
    if (controller != nullptr && controller->type != "Empty")
    {
        // Hovering plays at pitch 0.6. With maxSpeed 50 the cap of 1 is reached from a speed of
        // 20, since 20 / 50 + 0.6 = 1.
        if (platform::AudioSource* sound = d.rotorSound.Get())
            sound->pitch = std::min(1.0f, v.Magnitude() / maxSpeed + 0.6f);
        // The player gets full rotor speed at once, while the computer pilot raises the same field
        // step by step during its lift-off.
        if (controller->type == "User")
            d.rotorSpeed = 1200.0f;
    }
}

void Helicopter::Aim(const Vector3& aTarget)
{
    HelicopterData& d = helicopterData;
    // The player's shots leave along a muzzle's forward axis, so these LookAt calls are what
    // direct them. They must precede the mount's turn below, which reads the first flash's new
    // pitch.
    SceneObject* first = d.muzzleFlash1.Get();
    if (first != nullptr)
        first->GetTransform()->LookAt(aTarget);
    if (SceneObject* second = d.muzzleFlash2.Get())
        second->GetTransform()->LookAt(aTarget);
    if (SceneObject* barrel = d.barrel.Get(); barrel != nullptr && first != nullptr)
        barrel->GetTransform()->SetLocalEulerAngles({first->GetTransform()->GetEulerAngles().x, 0.0f, 0.0f});
}

void Helicopter::Fire(SceneObject* aMuzzle)
{
    Fire(aMuzzle, nullptr);
}

// The target is ignored and a null one goes to the projectile; the overload above therefore does
// exactly the same.
void Helicopter::Fire(SceneObject* aMuzzle, SceneObject*)
{
    if (aMuzzle == nullptr)
        return;
    HelicopterData& d = helicopterData;
    VehicleParts::Play(d.sound, d.barrel.Get(), "FireGun");
    platform::Transform* muzzle = aMuzzle->GetTransform();
    ProjectileManager::AddProjectile(d.projectile, muzzle->GetPosition(), muzzle->Forward(), HitData(),
                                     nullptr, nullptr);
    VehicleParts::PlayParticles(aMuzzle);
}
