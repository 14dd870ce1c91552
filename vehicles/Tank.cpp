/*
 * Sets up the tanks from their settings and drives them on spring wheels. InitializeSpecific binds
 * the weapon and drive records, finds the parts, and prepares body, tracks and wheels; everything
 * after it relies on that order. The physics step lets the wheels carry the hull, then scales the
 * driving forces by the share of wheels on the ground, and it puts a parked tank to sleep. The
 * frame update only measures speed and scrolls the track textures. MammothTank changes which
 * records and weapon parts are bound and keeps the rest of the set-up.
 */
#include "vehicles/Tank.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "core/TransformExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <cmath>

using platform::SceneObject;
using platform::Vector3;

// These are the drive values, kept apart from the weapon values in TankData; BindRecords fills the
// two from different settings sections.
DROVIK_REGISTER_RECORD(TankCarData, void,
                       [](auto& t)
                       {
                           t.Field("maxSpeed", &TankCarData::maxSpeed);
                           t.Field("maxSpeedInverse", &TankCarData::maxSpeedInverse);
                           t.Field("accelerationGain", &TankCarData::accelerationGain);
                           t.Field("decelerationGain", &TankCarData::decelerationGain);
                           t.Field("turnGain", &TankCarData::turnGain);
                           t.Field("drag", &TankCarData::drag);
                           t.Field("grip", &TankCarData::grip);
                           t.Field("strength", &TankCarData::strength);
                           t.Field("damping", &TankCarData::damping);
                           t.Field("hoverOffset", &TankCarData::hoverOffset);
                           t.Field("mass", &TankCarData::mass);
                           t.Field("maxWheelTurn", &TankCarData::maxWheelTurn);
                           t.Field("currentSpeed", &TankCarData::currentSpeed);
                           t.Field("currentSpeedPerc", &TankCarData::currentSpeedPerc);
                           t.Field("soundSet", &TankCarData::soundSet);
                       });
// A separate type with nothing added: its fields are the ones registered for its base,
// TankCarData.
DROVIK_REGISTER_RECORD(MammothTankCarData, TankCarData, DROVIK_NO_FIELDS);

DROVIK_REGISTER_RECORD(TankData, void,
                       [](auto& t)
                       {
                           t.Field("turret", &TankData::turret);
                           t.Field("barrel", &TankData::barrel);
                           t.Field("muzzleFlash1", &TankData::muzzleFlash1);
                           t.Field("idleToAimRange", &TankData::idleToAimRange);
                           t.Field("aimSpeed", &TankData::aimSpeed);
                           t.Field("aimToFireAngle", &TankData::aimToFireAngle);
                           t.Field("rof", &TankData::rof);
                           t.Field("currentRof", &TankData::currentRof);
                           t.Field("projectile", &TankData::projectile);
                           t.Field("muzzleFlash", &TankData::muzzleFlash);
                           t.Field("sound", &TankData::sound);
                       });
// Naming TankData as the base keeps the first weapon's fields, so only those of the launcher and
// the second weapon are listed.
DROVIK_REGISTER_RECORD(MammothTankData, TankData,
                       [](auto& t)
                       {
                           t.Field("launcher", &MammothTankData::launcher);
                           t.Field("muzzleFlash2", &MammothTankData::muzzleFlash2);
                           t.Field("muzzleFlash3", &MammothTankData::muzzleFlash3);
                           t.Field("muzzleFlash4", &MammothTankData::muzzleFlash4);
                           t.Field("rof2", &MammothTankData::rof2);
                           t.Field("currentRof2", &MammothTankData::currentRof2);
                           t.Field("projectile2", &MammothTankData::projectile2);
                           t.Field("muzzleFlashImage2", &MammothTankData::muzzleFlashImage2);
                           t.Field("sound2", &MammothTankData::sound2);
                       });

DROVIK_REGISTER_COMPONENT(Tank,
                          [](auto& t)
                          {
                              t.Field("frozen", &Tank::frozen);
                              t.Field("hovering", &Tank::hovering);
                              t.Field("groundFactor", &Tank::groundFactor);
                              t.Field("upsideDownTimer", &Tank::upsideDownTimer);
                              t.Field("layerMask", &Tank::layerMask);
                          });
DROVIK_REGISTER_COMPONENT(MammothTank, DROVIK_NO_FIELDS);

namespace
{
// Steering is mirrored only when really rolling back: turning on the spot jitters about 0.
constexpr float kReverseSteerSpeed = 0.1f;
// Tipped beyond about 72 degrees, nearly still, for this long: the tank is stopped.
constexpr float kUpsideDownSeconds = 2.0f;
// Compared with the dot product of the hull's up axis and the world's, which is the cosine of the
// tilt: 1 upright, 0 on its side, -1 on its roof.
constexpr float kTippedUp = 0.3f;
constexpr float kStillSpeed = 2.0f;
// A tank nobody drives that has lain this still this long is put to sleep.
constexpr float kRestSeconds = 1.0f;
// Applied to both the linear and the angular speed, in squared form, which saves the square roots.
constexpr float kRestSpeed = 0.05f;

template <class R> void BindFrom(const char* aSection, const std::string& aKey, R& aRecord)
{
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At(aSection).d()->At(aKey).d(), aRecord);
}

platform::AudioSource* StartLoop(const std::string& aName, SceneObject* anObject)
{
    if (Scripts::audioManager == nullptr || anObject == nullptr)
        return nullptr;
    // The source is created once and left disabled, so the loop is ready but silent until
    // something enables it. Without an audio manager or an object the result is null, and whoever
    // uses the stored reference has to allow for that.
    platform::AudioSource* source = Scripts::audioManager->PlaySFX3D(aName, anObject, "Aiming").Get();
    if (source != nullptr)
    {
        source->loop = true;
        source->SetEnabled(false);
    }
    return source;
}
} // namespace

// Both records are looked up under the same typeSetting key, so a tank type needs an entry in each
// of the two sections. New records are made on every call, so no tank shares its timers or speeds
// with another.
void Tank::BindRecords()
{
    auto weapons = std::make_shared<TankData>();
    BindFrom("TankSettings", vehicleData.typeSetting, *weapons);
    auto drive = std::make_shared<TankCarData>();
    BindFrom("CarSettings", vehicleData.typeSetting, *drive);
    tankData = weapons;
    tankCarData = drive;
}

void MammothTank::BindRecords()
{
    // The base version is not called, because it would create a plain TankData with no room for
    // the launcher. The larger record is stored through the same tankData pointer, so the shared
    // set-up code works on it unchanged.
    auto weapons = std::make_shared<MammothTankData>();
    BindFrom("TankSettings", vehicleData.typeSetting, *weapons);
    auto drive = std::make_shared<MammothTankCarData>();
    BindFrom("CarSettings", vehicleData.typeSetting, *drive);
    // Only the second timer is started here; InitializeSpecific starts the first one for both
    // kinds of tank.
    weapons->currentRof2 = weapons->rof2;
    tankData = weapons;
    tankCarData = drive;
}

SceneObject* Tank::SeatEffect(SceneObject* aRoot, const std::string& anEffect,
                              const std::string& anAnchorPath)
{
    // The anchor and the name are checked before loading, so no effect is created without a place
    // to put it. An empty name or "None" means no effect and gives null, as does a template that
    // fails to load.
    SceneObject* anchor = aRoot->FindChild(anAnchorPath);
    if (anchor == nullptr || anEffect.empty() || anEffect == "None")
        return nullptr;
    // An effect named "Smoke" is loaded from "Effects/Smoke_Prefab".
    SceneObject* effect = Loader::LoadTemplateObject("Effects/" + anEffect + "_Prefab");
    if (effect == nullptr)
        return nullptr;
    TransformExtensions::ResetToParent(effect->GetTransform(), anchor->GetTransform());
    return effect;
}

void Tank::FindWeaponParts()
{
    SceneObject* root = GetSceneObject();
    tankData->turret = root->FindChild(TurretPath());
    tankData->barrel = root->FindChild(BarrelPath());
    // The anchor is looked up below the barrel, and the effect's name comes from the settings, so
    // BindRecords must have run.
    tankData->muzzleFlash1 = SeatEffect(root, tankData->muzzleFlash, BarrelPath() + "/TankMuzzleFlash");
}

void MammothTank::FindWeaponParts()
{
    SceneObject* root = GetSceneObject();
    // Dereferenced without a check: the record has to be the one made by MammothTank::BindRecords.
    MammothTankData& data = *MammothData();
    data.turret = root->FindChild(TurretPath());
    data.barrel = root->FindChild(BarrelPath());
    data.launcher = root->FindChild(LauncherPath());
    data.muzzleFlash1 = SeatEffect(root, data.muzzleFlash, BarrelPath() + "/MammothTankMuzzleFlash1");
    data.muzzleFlash2 = SeatEffect(root, data.muzzleFlash, BarrelPath() + "/MammothTankMuzzleFlash2");
    // The launcher's two muzzles use the second effect name, while the two on the barrel share the
    // first.
    data.muzzleFlash3 = SeatEffect(root, data.muzzleFlashImage2, LauncherPath() + "/MammothTankMuzzleFlash3");
    data.muzzleFlash4 = SeatEffect(root, data.muzzleFlashImage2, LauncherPath() + "/MammothTankMuzzleFlash4");
}

void Tank::InitializeSpecific()
{
    SceneObject* root = GetSceneObject();
    tank = root;
    // Has to come first: the timer, the part search and the drive values below all go through the
    // two records it creates.
    BindRecords();
    tankData->currentRof = tankData->rof;
    FindWeaponParts();

    // A body already on the object is reused, and its mass and drag are overwritten.
    platform::Rigidbody* body = root->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = root->AddComponent<platform::Rigidbody>();
    body->SetMass(static_cast<float>(vehicleData.mass));
    // The engine's drag is switched off because FixedUpdateSpecific applies its own resistance,
    // with separate strengths for rolling and for sideways slip.
    body->SetDrag(0.0f);
    rigidBody = body;
    tankData->rigidBody = body;
    SceneObject* model = vehicle.Get();
    if (model != nullptr)
        tankData->collider = model->GetComponent<platform::Collider>();
    // The player leaves the tank on top of its turret.
    if (SceneObject* turret = tankData->turret.Get())
        boundsObject = turret;

    tankData->drivingSound = StartLoop(DrivingSoundName(), model);
    tankData->aimingSound = StartLoop("Weapons/Aim", tankData->turret.Get());

    if (model != nullptr)
    {
        // Physics engines commonly accept mesh colliders on a moving body only in convex form.
        // Inactive children are included, so parts switched on later are covered too.
        for (auto* mesh : model->GetComponentsInChildren<platform::MeshCollider>(true))
            mesh->SetConvex(true);
        const std::string name = vehicleData.templateName;
        auto track = [&](bool aLeft, platform::Ref<SceneObject>& anObject,
                         std::shared_ptr<platform::Material>& aMaterial)
        {
            SceneObject* part = GenericFunctionsScript::FindChild(model, name + TrackName(aLeft));
            anObject = part;
            auto* renderer = part != nullptr ? part->GetComponent<platform::Renderer>() : nullptr;
            const auto shared = Loader::LoadMaterial(TrackMaterial());
            // A missing track part, renderer or material leaves the material pointer null, and the
            // scrolling code tests for that on each side.
            if (renderer == nullptr || shared == nullptr)
                return;
            // Each track gets its own copy of the loaded material. Scrolling changes the texture
            // offset, so a shared one would move the tracks of other tanks too, and the left and
            // right sides could not run in opposite directions.
            aMaterial = std::make_shared<platform::Material>(*shared);
            renderer->SetMaterial(aMaterial);
        };
        track(true, tankTrackLeft, trackLeft);
        track(false, tankTrackRight, trackRight);
        // Measured against the root, because the rest points are later turned back into world
        // positions through the root's transform.
        wheels.Find(root, model, name);
    }

    // Centred sideways, at wheel radius height and at the wheels' average length position. The low
    // centre helps against tipping, and the average spreads the load between front and rear.
    // Without wheels it is the root's origin.
    com = Vector3(0.0f, wheels.FirstRadius(), wheels.centerCom.z);
    body->SetCenterOfMass(com);
    if (platform::Collider* collider = tankData->collider.Get())
    {
        auto surface = std::make_shared<platform::PhysicMaterial>();
        surface->name = "TankSurface";
        surface->dynamicFriction = 0.5f;
        surface->staticFriction = 0.1f;
        surface->bounciness = 0.05f;
        collider->SetMaterial(surface);
    }
    // The ray starts one radius above the root's origin, so the radius is added to its length. A
    // setting of 0.3 with radius 0.5 gives a ray of 0.8 that ends 0.3 below the origin. This must
    // happen once per record, since another pass would lengthen the ray again.
    tankCarData->hoverOffset += wheels.FirstRadius();
    // Reverse is limited to half the forward speed and is stored as a negative number: 20 forward
    // gives -10. This replaces a value read from the settings.
    tankCarData->maxSpeedInverse = tankCarData->maxSpeed * -0.5f;
}

void Tank::UpdateSpecific()
{
    if (Data::pause || frozen)
        return;
    platform::Rigidbody* body = rigidBody.Get();
    if (body == nullptr)
        return;
    TankCarData& drive = *tankCarData;
    // The part of the velocity along the hull's forward axis, so it is negative in reverse and
    // leaves out sideways sliding.
    drive.currentSpeed = Vector3::Dot(body->GetVelocity(), GetTransform()->Forward());
    // The guard covers a top speed of 0, which would otherwise divide by zero. The result is a
    // share and not a percentage: 10 of 20 gives 0.5.
    drive.currentSpeedPerc = drive.maxSpeed != 0.0f ? drive.currentSpeed / drive.maxSpeed : 0.0f;
    // Both tracks move by the same signed amount, so the textures run backwards in reverse.
    const float scroll = drive.currentSpeed * trackSpeedMultiplier;
    if (trackLeft)
        trackLeft->mainTextureOffset.y -= scroll;
    if (trackRight)
        trackRight->mainTextureOffset.y -= scroll;
    if (controller != nullptr && controller->horAxis != 0.0f)
    {
        // While the driver steers, the spin is taken from one track's offset and added to the
        // other's, so the tracks show opposite motion even when the tank turns on the spot.
        const float turn = body->GetAngularVelocity().y * trackSpeedMultiplier2;
        if (trackLeft)
            trackLeft->mainTextureOffset.y -= turn;
        if (trackRight)
            trackRight->mainTextureOffset.y += turn;
    }
}

void Tank::FixedUpdateSpecific()
{
    platform::Rigidbody* body = rigidBody.Get();
    // Forces do not move a kinematic body, so the rays would be wasted on it.
    if (body == nullptr || tankCarData == nullptr || body->IsKinematic())
        return;
    // A parked tank at rest sleeps and stops feeling for the ground: its springs would only hold it where
    // it stands, at a ray per wheel every step. A push, a hit or a body falling on it wakes it, and so
    // does a driver getting in.
    const bool driverless = controller == nullptr || controller->type == "Empty";
    if (body->IsSleeping())
    {
        if (driverless)
            return;
        // Woken before the springs run, so that the driver's first step already acts on a live
        // body.
        body->WakeUp();
    }
    // The ground values here are those of the previous step, since the wheels are cast further
    // down. Every wheel must have support, so a tank hanging over an edge keeps its springs
    // working and does not fall asleep there.
    if (driverless && hovering && groundFactor >= 1.0f &&
        body->GetVelocity().SqrMagnitude() < kRestSpeed * kRestSpeed &&
        body->GetAngularVelocity().SqrMagnitude() < kRestSpeed * kRestSpeed)
    {
        // With physics steps of 0.02 s this takes about 50 still steps in a row; one that fails
        // the test starts the count again.
        restTimer += platform::Time::FixedDeltaTime();
        if (restTimer >= kRestSeconds)
        {
            // Cleared before sleeping, so a tank that is knocked awake has to lie still for the
            // full time again.
            restTimer = 0.0f;
            body->Sleep();
            return;
        }
    }
    else
        restTimer = 0.0f;
    platform::Transform* root = GetTransform();
    const TankCarData& drive = *tankCarData;
    const float v = Vector3::Dot(body->GetVelocity(), root->Forward());
    bodyUpVector = root->Up();
    bodyDownVector = -bodyUpVector;
    // This applies the spring forces as well as measuring the ground, so it has to run even when
    // nobody steers.
    groundFactor = wheels.Hover(GetSceneObject(), body, drive, static_cast<uint32_t>(layerMask));
    hovering = groundFactor > 0.0f;
    const float f = groundFactor;
    if (hovering)
    {
        const float h = controller != nullptr ? controller->horAxis : 0.0f;
        const float s = controller != nullptr ? controller->verAxis : 0.0f;
        // The speed gap is capped at 30, so with maxSpeed 50 the push stays constant up to a speed
        // of 20 and fades after that: 15 is left at 35. In reverse the gap and the stick are both
        // negative, so their product is positive and the backward vector gives the direction. A
        // stick within 0.01 of the centre does nothing.
        if (s > 0.01f)
            body->AddRelativeForce(Vector3(0.0f, 0.0f, 1.0f) * (std::min(drive.maxSpeed - v, 30.0f) * f * s *
                                                                drive.mass * drive.accelerationGain));
        else if (s < -0.01f)
            body->AddRelativeForce(Vector3(0.0f, 0.0f, -1.0f) * ((drive.maxSpeedInverse - v) * f * s *
                                                                 drive.mass * drive.decelerationGain));
        // The sign flips when rolling back, so the hull swings the way a reversing car does.
        if (h < -0.01f || h > 0.01f)
            body->AddRelativeTorque(Vector3(
                0.0f, f * h * drive.turnGain * drive.mass * (v < -kReverseSteerSpeed ? -1.0f : 1.0f), 0.0f));
        const Vector3 w = body->GetAngularVelocity();
        if (w != Vector3::zero)
        {
            // Works against the spin with the same gain that steering uses. The two torques
            // balance when the spin about the up axis equals the stick, so full stick settles at 1
            // radian per second at most, before the damping below takes its share.
            body->AddRelativeTorque(
                Vector3(0.0f, -Vector3::Dot(w, bodyUpVector) * f * drive.turnGain * drive.mass, 0.0f));
            // Uses the spin read before the torques were added; those take effect when the engine
            // next advances the body.
            body->SetAngularVelocity(SpringWheels::DampSpin(w, v));
        }
        // Grip pushes against sideways velocity in proportion to it, which keeps the tank from
        // sliding across its tracks. It weakens with the ground factor, so a half-lifted tank
        // slips more.
        body->AddRelativeForce(
            Vector3(1.0f, 0.0f, 0.0f) *
            -(f * Vector3::Dot(root->Right(), body->GetVelocity()) * drive.mass * drive.grip));
        // Rolling resistance applies only with the stick at exactly 0. Under power the shrinking
        // speed gap limits the speed instead.
        if (s == 0.0f)
            body->AddRelativeForce(Vector3(0.0f, 0.0f, -1.0f) * (v * drive.drag * drive.mass));
        // A single wheel on support is enough to start the tipped-over count again.
        upsideDownTimer = 0.0f;
        return;
    }
    // Only reached with no wheel on support. A tank moving forward this fast is taken to be in
    // flight or sliding, and the timer keeps its value.
    if (v >= kStillSpeed)
        return;
    if (Vector3::Dot(bodyUpVector, Vector3::up) < kTippedUp)
    {
        // Adds up physics steps, so at 0.02 s it takes a little over 100 of them to pass the
        // limit.
        upsideDownTimer += platform::Time::FixedDeltaTime();
        if (upsideDownTimer > kUpsideDownSeconds)
        {
            ResetTank();
            upsideDownTimer = 0.0f;
        }
    }
    else
        upsideDownTimer = 0.0f;
}

void Tank::ResetTank()
{
    platform::Log::Info("[Tank] Not working yet!");
    if (platform::Rigidbody* body = rigidBody.Get())
    {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}
