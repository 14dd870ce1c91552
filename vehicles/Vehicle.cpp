/*
 * Carries a vehicle through its life: set-up, driving, boarding, damage and wreck. Initialize
 * builds the parts through the kind's InitializeSpecific, attaches a controller and places the
 * vehicle. Update then runs the controller before the kind's own step. EnterVehicle and
 * ExitVehicle swap controllers and hand the camera and driver over and back. Shots and collisions
 * meet in Damage, which calls Kill when health runs out. The destroyed flag makes that happen
 * once, and vehicleInUseData holds what ExitVehicle needs to undo boarding.
 */
#include "vehicles/Vehicle.h"

#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "characters/CharacterMotor.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "vehicles/DestructibleManager.h"
#include "vehicles/VehicleDamageEffect.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileData.h"

#include <cmath>

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Vehicle,
                          [](auto& t)
                          {
                              t.Field("vehicleActive", &Vehicle::vehicleActive);
                              t.Field("allowInput", &Vehicle::allowInput);
                              t.Field("controllerType", &Vehicle::controllerType);
                              t.Field("vehicleInUseData", &Vehicle::vehicleInUseData);
                              t.Field("vehicleData", &Vehicle::vehicleData);
                              t.Field("speed", &Vehicle::speed);
                              t.Field("vehicle", &Vehicle::vehicle);
                              t.Field("boundsObject", &Vehicle::boundsObject);
                              t.Field("spawner", &Vehicle::spawner);
                              t.Field("spawnData", &Vehicle::spawnData);
                          });

namespace
{
// Wrecked parts: how heavy they are for their size and how fast they settle.
constexpr float kDebrisDensity = 2.75f;
constexpr float kDebrisDrag = 0.9f;
constexpr float kDebrisAngularDrag = 0.6f;
// Share of a collision's damage the vehicle itself takes.
constexpr float kSelfCollisionShare = 0.25f;
// Shots hurt a vehicle with the player inside this much less.
constexpr float kDriverProtection = 0.1f;

// The destructibles' debris holder; without one, the level's "Debris" at the top of the scene
// (explosion effects have children of that name too).
SceneObject* DebrisHolder()
{
    if (SceneObject* holder = DestructibleManager::debrisHolder.Get())
        return holder;
    for (const auto& root : platform::WorldRoots())
        if (root->name == "Debris" && !root->IsPendingDestroy())
            return root.get();
    return SceneObject::Create("Debris");
}

platform::Rigidbody* BodyOf(SceneObject* anObject)
{
    if (auto* body = anObject->GetComponent<platform::Rigidbody>())
        return body;
    return anObject->AddComponent<platform::Rigidbody>();
}

platform::Collider* ColliderOf(SceneObject* anObject)
{
    auto* collider = anObject->GetComponent<platform::Collider>();
    if (collider == nullptr)
        collider = anObject->AddComponent<platform::BoxCollider>();
    // A moving body can only carry a mesh as its convex hull.
    if (auto* mesh = dynamic_cast<platform::MeshCollider*>(collider))
        mesh->SetConvex(true);
    return collider;
}

// A null material leaves the object looking as it did. Only the object's own renderer is changed,
// not those of its children.
void SetMaterialOf(SceneObject* anObject, const std::shared_ptr<platform::Material>& aMaterial)
{
    if (aMaterial == nullptr)
        return;
    if (auto* renderer = anObject->GetComponent<platform::Renderer>())
        renderer->SetSharedMaterial(aMaterial);
}
} // namespace

// The order matters: InitializeSpecific reads vehicleData and the model found by name, and a
// controller's Initialize reads what InitializeSpecific set up. The pose is set after that, so
// neither of them may rely on the final position; PlacedSpecific is the hook that can.
void Vehicle::Initialize(const VehicleData& aVehicleData, VehicleManager::CONTROLLER aController,
                         const SpawnData& aSpawnData, bool anAttachBelow)
{
    SceneObject* root = GetSceneObject();
    SceneObjectExtensions::SetLayerRecursively(root, VehicleManager::vehicleLayer);
    vehicleData = aVehicleData;
    pFullHealth = vehicleData.health;
    vehicleInUseData = VehicleInUseData();
    SceneObject* model = GenericFunctionsScript::FindChild(root, vehicleData.templateName);
    vehicle = model;
    boundsObject = model;
    spawner = GenericFunctionsScript::FindChild(root, "Spawners");
    InitializeSpecific();
    // The kinds add the root's body with their own mass; a kind that does not still gets one, so the
    // physics step and collisions have a body to read.
    if (rigidBody.Get() == nullptr)
    {
        platform::Rigidbody* body = root->GetComponent<platform::Rigidbody>();
        if (body == nullptr)
        {
            body = root->AddComponent<platform::Rigidbody>();
            if (vehicleData.mass > 0)
                body->SetMass(static_cast<float>(vehicleData.mass));
        }
        rigidBody = body;
    }
    AddController(aController);
    spawnData = aSpawnData;
    GetTransform()->SetPositionAndRotation(spawnData.position, spawnData.rotation);
    PlacedSpecific();
    if (!anAttachBelow)
        return;
    if (SceneObject* ground = GroundBelow())
        GetSceneObject()->SetParent(ground, true);
}

// Returns the object a standing vehicle should be attached to, so that it follows a moving floor.
// Null leaves it unattached, which is the answer for dynamic vehicles.
SceneObject* Vehicle::GroundBelow() const
{
    if (vehicleData.dynamic)
        return nullptr;
    SceneObject* root = GetSceneObject();
    platform::Transform* below = GenericFunctionsScript::GetParentBelow(spawnData.position);
    // The vehicle's own colliders are no ground to stand on.
    if (below == nullptr || below->GetSceneObject() == root || below->GetSceneObject()->IsDescendantOf(root))
        return nullptr;
    // A body under a stretched parent (a street slab is a scaled box) is sheared by it and thrown off by the
    // physics; such slabs never move, so there is nothing to follow on them.
    const Vector3 scale = below->GetLossyScale();
    constexpr float kUnitTolerance = 0.001f;
    // Allows for rounding: a scale of 1.0005 still counts as unscaled, 1.01 does not.
    if (std::abs(scale.x - 1.0f) > kUnitTolerance || std::abs(scale.y - 1.0f) > kUnitTolerance ||
        std::abs(scale.z - 1.0f) > kUnitTolerance)
        return nullptr;
    return below->GetSceneObject();
}

void Vehicle::AddController(VehicleManager::CONTROLLER aController)
{
    const std::string name = VehicleManager::ControllerName(aController);
    // Asking for the type already in place changes nothing, and that controller is not initialised
    // again.
    if (controller != nullptr && controller->type == name)
        return;
    if (controller != nullptr)
    {
        // The old controller cleans up before the new one starts. In the other order, a leaving
        // turret player would reset the joystick layout that the new controller had just chosen.
        controller->Destroy();
        // Kept until the next frame: the old controller may be the caller (its use button).
        pRetired.push_back(std::move(controller));
    }
    // The class is created by its registered name: template "Turret" with the name "User" gives
    // "TurretUserController". Cars share one set of controllers whatever their template.
    const std::string prefix =
        vehicleData.type == VehicleManager::TYPES::Car ? std::string("Car") : vehicleData.templateName;
    std::unique_ptr<VehicleInputController> made;
    if (aController != VehicleManager::CONTROLLER::Empty)
        made = platform::Create<VehicleInputController>(prefix + name + "Controller");
    const bool found = made != nullptr;
    // A name with no registered class falls back to the empty controller, so controller is set
    // whenever this method has run through.
    if (!found)
        made = std::make_unique<EmptyVehicleController>();
    // Must come before Initialize, where controllers cast this pointer to their own kind. The
    // member controller is still null during that call.
    made->vehicle = this;
    made->Initialize();
    made->type = found ? name : "Empty";
    controllerType = made->type;
    controller = std::move(made);
    allowInput = true;
}

void Vehicle::Update()
{
    // Done ahead of the pause check and before any controller runs, when the replaced ones from
    // the last frame are no longer executing.
    pRetired.clear();
    if (controller != nullptr)
        controller->enabled = vehicleActive && allowInput && !Data::pause;
    if (Data::pause || !vehicleActive)
        return;
    // The driver first, so the kind reads this frame's input.
    if (controller != nullptr && controller->enabled)
        controller->Update();
    // A vehicle without health skips its kind's step, although its controller has already run.
    if (vehicleData.health > 0.0f)
        UpdateSpecific();
    // Rescues a vehicle that fell out of the level, but only while someone is using it.
    if (vehicleInUseData.inUse && GetTransform()->GetPosition().y <= kRescueHeight)
        Relocate();
}

void Vehicle::FixedUpdate()
{
    // Keeps the velocity of this step, so that OnCollisionEnter can put it back after running over
    // an enemy.
    if (platform::Rigidbody* body = rigidBody.Get())
        speed = body->GetVelocity();
    FixedUpdateSpecific();
}

void Vehicle::Relocate()
{
    GetTransform()->SetPositionAndRotation(spawnData.position, spawnData.rotation);
    // Put back at rest: with the fall's speed kept it would hit the ground at once.
    if (platform::Rigidbody* body = rigidBody.Get())
    {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
    speed = Vector3::zero;
    platform::Log::Info("[Vehicle] Relocate() " + GetSceneObject()->name);
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        interface->Fade("FadeWhiteFlash");
}

// Hides the driver, switches to the requested controller and moves the camera to the vehicle.
// aDriver and aData may each be null; the steps that need them are then skipped.
bool Vehicle::EnterVehicle(VehicleManager::CONTROLLER aController, SceneObject* aDriver,
                           const std::shared_ptr<CharacterVehicleData>& aData)
{
    SceneObject* root = GetSceneObject();
    vehicleInUseData.inUse = true;
    vehicleInUseData.driver = aDriver;
    if (aDriver != nullptr)
        aDriver->SetActive(false);
    // Must be read before UpdateSettings below replaces it; ExitVehicle goes back to this setting.
    if (CameraData* camera = CameraManager::ActiveCameraData())
        vehicleInUseData.previousCameraSetting = camera->settings;
    // Held weakly, so the vehicle does not keep the character's data alive and ExitVehicle must
    // lock it first.
    pDriverData = aData;
    if (aData != nullptr)
    {
        aData->isInVehicle = true;
        aData->canEnterVehicle = false;
        aData->vehicle = root;
    }
    AddController(aController);
    EnterVehicleSpecific();

    // The camera follows the part its set names, or the root when the set names the root's template.
    SceneObject* target = root;
    if (Data::Shared != nullptr && Data::Shared->Contains("Cameras"))
    {
        const Dictionary& cameras = *Data::Shared->At("Cameras").d();
        if (const DicEntry* set = cameras.Find(vehicleData.cameraSetting))
            if (const DicEntry* targetName = set->d()->Find("targetName"))
                if (targetName->s() + "_Prefab" != root->name)
                    target = GenericFunctionsScript::FindChild(root, targetName->s());
    }
    CameraManager::UpdateSettings(vehicleData.cameraSetting, target);
    return true;
}

void Vehicle::ExitVehicle()
{
    // Makes a second call harmless, for instance when Kill runs after the driver has already left.
    if (!vehicleInUseData.inUse)
        return;
    vehicleInUseData.inUse = false;
    if (SceneObject* driver = vehicleInUseData.driver.Get())
    {
        // On top of the vehicle, facing the way it faces.
        SceneObject* bounds = boundsObject.Get() != nullptr ? boundsObject.Get() : GetSceneObject();
        platform::Bounds box;
        // With bounds 2 high and the object at height 5 the driver is put at 7.1. Without render
        // bounds the height counts as 0, leaving just the 0.1 gap.
        const float height = platform::Renderer::RenderBoundsOf(*bounds, box) ? box.Size().y : 0.0f;
        const Vector3 top = bounds->GetTransform()->GetPosition() + Vector3(0.0f, height + 0.1f, 0.0f);
        SceneObject* model = vehicle.Get() != nullptr ? vehicle.Get() : GetSceneObject();
        // Only the yaw is taken over, so the driver stands upright even on a tilted or overturned
        // vehicle.
        const float yaw = model->GetTransform()->GetEulerAngles().y;
        driver->GetTransform()->SetPositionAndRotation(top, platform::Quaternion::Euler(0.0f, yaw, 0.0f));
        driver->SetActive(true);
        // The driver starts in the air, so the motor must not go on believing it stands on ground.
        if (auto* motor = driver->GetComponent<CharacterMotor>())
            motor->grounded = false;
    }
    vehicleInUseData.driver.Reset();
    if (auto data = pDriverData.lock())
    {
        data->isInVehicle = false;
        data->vehicle.Reset();
    }
    pDriverData.reset();
    // This is often reached from the user controller's own Update, which is why AddController
    // retires that object instead of deleting it.
    AddController(VehicleManager::CONTROLLER::Empty);
    // An empty name means no camera setting was stored on entry, so the current one stays.
    if (!vehicleInUseData.previousCameraSetting.empty())
        CameraManager::UpdateSettings(vehicleInUseData.previousCameraSetting);
    vehicleInUseData.previousCameraSetting.clear();
    ExitVehicleSpecific();
}

void Vehicle::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    if (vehicleData.destroyed)
        return;
    // A shot of 50 costs an empty vehicle 50 health and an occupied one 5. Collision damage comes
    // through here too and is reduced in the same way.
    const float amount = aProjectileData.damage * (vehicleInUseData.inUse ? kDriverProtection : 1.0f);
    vehicleData.health -= amount;
    // A shot that takes health from above 10 straight to zero passes here as well; the effect is
    // then added and destroyed again by Kill.
    if (vehicleData.health <= 10.0f && !vehicleData.damageEffect)
        AddDamageEffect();
    if (vehicleData.health <= 0.0f)
        Kill(aProjectileData, aHitData);
}

void Vehicle::AddDamageEffect()
{
    auto* effect = GetSceneObject()->AddComponent<VehicleDamageEffect>();
    // Stored so that Kill can remove the effect from the wreck.
    vehicleData.vehicleDamageEffect = effect;
    effect->Initialize(this);
}

void Vehicle::Kill()
{
    Kill(ProjectileData(), HitData());
}

void Vehicle::Kill(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // A wreck is not destroyed again (a collapsing building, a burning tick and a shot in one frame).
    if (vehicleData.destroyed)
        return;
    SceneObject* root = GetSceneObject();
    // Comes before the model is broken up, because ExitVehicle measures it to place the driver on
    // top.
    if (vehicleInUseData.inUse)
        ExitVehicle();
    AddController(VehicleManager::CONTROLLER::Empty);
    // Set before the explosion and area damage below: if they reach this vehicle again, Damage and
    // Kill return at once.
    vehicleData.destroyed = true;
    SceneObjectExtensions::SetAudioSourcesInChildren(root, false);
    if (VehicleDamageEffect* effect = vehicleData.vehicleDamageEffect.Get())
        effect->Destroy();

    const auto debrisMaterial = Loader::LoadMaterial("Effects/Debris_Material");
    const auto surface = Loader::LoadPhysicMaterial("ObjectPhysics_Material");
    const Vector3 rootPosition = GetTransform()->GetPosition();
    SceneObject* model = vehicle.Get();
    if (model != nullptr)
    {
        SetMaterialOf(model, debrisMaterial);
        const Vector3 modelPosition = model->GetTransform()->GetPosition();
        SceneObject* holder = DebrisHolder();
        for (SceneObject* piece : SceneObjectExtensions::UnparentChildren(model, true))
        {
            piece->SetParent(holder, true);
            SetMaterialOf(piece, debrisMaterial);
            platform::Rigidbody* body = BodyOf(piece);
            ColliderOf(piece)->SetMaterial(surface);
            body->SetKinematic(false);
            body->SetDensity(kDebrisDensity);
            body->SetDrag(kDebrisDrag);
            body->SetAngularDrag(kDebrisAngularDrag);
            // Pushes the piece away from the model's origin, as hard as the projectile's strength
            // says.
            ImpactManager::ImpactForce(body,
                                       (piece->GetTransform()->GetPosition() - modelPosition).Normalized(),
                                       aProjectileData.strength);
            // Pieces vanish after 5 to 6 seconds, spread at random so they do not go all at once.
            // The model can be in this list too and is left out, because lifeTime decides about it
            // further down.
            if (piece != model)
                platform::Destroy(piece, 5.0f + platform::Random::Range(0.0f, 1.0f));
        }
    }

    ExplosionManager::AddExplosion(vehicleData.explosion, rootPosition);
    AreaDamageManager::AddAreaDamage("Small", rootPosition);
    // The passengers still aboard die with it.
    SpawnerManager::DestroySpawners(spawner.Get(), true);
    SpawnerManager::AddSpawners(rootPosition, vehicleData.spawners);
    const platform::Collider* hull = model != nullptr ? model->GetComponent<platform::Collider>() : nullptr;
    // The last argument grows with the hull: extents of 1, 1 and 2 give about 2.45. Without a
    // collider it is 1.
    PickUpManager::AddPickUps(rootPosition, vehicleData.pickUps,
                              hull != nullptr ? hull->GetBounds().extents.Magnitude() : 1.0f);

    if (model != nullptr)
    {
        // The hull: as heavy as the vehicle was, thrown up.
        if (model->GetParent() != nullptr && model->IsDescendantOf(root))
            model->SetParent(DebrisHolder(), true);
        platform::Rigidbody* body = BodyOf(model);
        if (platform::Rigidbody* rootBody = rigidBody.Get())
        {
            // Replaces the mass that the density set above gave the model if it was among the
            // pieces.
            body->SetMass(rootBody->GetMass());
            body->SetUseGravity(rootBody->GetUseGravity());
        }
        ColliderOf(model)->SetMaterial(surface);
        ImpactManager::ImpactForce(body, Vector3::up, aProjectileData.strength);
        // A lifeTime of zero or less leaves the wreck lying for good as far as this method goes.
        if (vehicleData.lifeTime > 0.0f)
            platform::Destroy(model, vehicleData.lifeTime);
    }

    // vehicleData and KillSpecific are still used after this call, so it must not free this
    // component on the spot.
    VehicleManager::RemoveVehicle(root);
    MissionManager::ProcessTarget(vehicleData.templateName, vehicleData.score);
    KillSpecific(aProjectileData, aHitData);
}

void Vehicle::OnCollisionEnter(const platform::Collision& aCollision)
{
    // Wrecks take no part, and the code below reads the first contact, so there must be one.
    if (vehicleData.destroyed || aCollision.contacts.empty())
        return;
    platform::Collider* otherCollider = aCollision.GetCollider();
    // Prefers the collider's object, which can be a part of the thing struck, because the layer is
    // read from it.
    SceneObject* other =
        otherCollider != nullptr ? otherCollider->GetSceneObject() : aCollision.GetSceneObject();
    if (other == nullptr)
        return;
    const platform::ContactPoint& contact = aCollision.contacts.front();
    platform::Rigidbody* body = rigidBody.Get();
    const Vector3 velocity = body != nullptr ? body->GetVelocity() : speed;
    const float mass = body != nullptr ? body->GetMass() : 0.0f;

    HitData hitData;
    hitData.result = true;
    hitData.gameObject = other;
    hitData.position = contact.point;
    ProjectileData projectileData;
    // Points against the direction of travel. At rest there is no direction to normalise, so it
    // stays zero.
    projectileData.direction = velocity.SqrMagnitude() > 0.0f ? -velocity.Normalized() : Vector3::zero;
    projectileData.position = contact.point;
    projectileData.sender = GetSceneObject();
    // Only speed along the contact normal counts, so a scrape does little. A mass of 20000 meeting
    // at 10 gives 10 x 20 = 200, hence damage 2 and strength 4; abs makes the sign of the normal
    // irrelevant.
    const float along = Vector3::Dot(contact.normal, aCollision.relativeVelocity) * (mass / 1000.0f);
    projectileData.damage = std::abs(along / 100.0f);
    projectileData.strength = std::abs(along / 50.0f);

    const int layer = other->layer;
    if (layer == GameData::enemiesLayer)
    {
        auto* enemy = other->GetComponent<CharacterDamageReceiver>();
        // Leaves the whole method, so such a hit does not hurt the vehicle either.
        if (enemy == nullptr)
            return;
        // A fixed amount whatever the speed. The vehicle's own share below is then 1.25, or 0.125
        // with a driver inside.
        projectileData.damage = 5.0f;
        enemy->Damage(projectileData, hitData);
        // Running an enemy down does not slow the vehicle.
        if (body != nullptr)
            body->SetVelocity(speed);
    }
    else if (layer == GameData::buildingsLayer || layer == GameData::destructiblesLayer)
    {
        if (auto* destructible = other->GetComponent<DestructibleDamageReceiver>())
            destructible->Damage(projectileData, hitData);
        ImpactManager::AddImpact("VehicleCollision", hitData, true);
    }
    else if (layer == GameData::vehiclesLayer)
    {
        // The collider may sit on a part such as a turret, while the damage receiver is looked for
        // on the topmost object of the vehicles layer.
        SceneObject* owner =
            GenericFunctionsScript::FindTopParentInCurrentLayer(other, GameData::vehiclesLayer);
        if (owner != nullptr)
            if (auto* struck = owner->GetComponent<VehicleDamageReceiver>())
                struck->Damage(projectileData, hitData);
        ImpactManager::AddImpact("VehicleCollision", hitData, true);
    }
    // Scaled only now, since the struck object had to get the full amount from the same record.
    // Layers without a branch above, such as plain ground, arrive here too, so a damage of 2 costs
    // 0.5, or 0.05 when occupied.
    projectileData.damage *= kSelfCollisionShare;
    Damage(projectileData, hitData);
}
