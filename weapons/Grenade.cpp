/*
 * Flies a thrown grenade on a ballistic arc and blows it up on contact or when its time runs out.
 * Initialize works out the launch velocity and leaves the flight to the rigidbody. FixedUpdate
 * gives it a collider once it is clear of its starting point, while Update looks ahead with a ray
 * and counts down the life. Explode makes the effect and the blast, then Destroy hands the object
 * to its pool; pDestroyed stops all of these from acting again.
 */
#include "weapons/Grenade.h"

#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>
#include <cmath>

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Grenade,
                          [](auto& t)
                          {
                              t.Field("projectileData", &Grenade::projectileData);
                              t.Field("hitData", &Grenade::hitData);
                              t.Field("layerMask", &Grenade::layerMask);
                              t.Field("deltaTime", &Grenade::deltaTime);
                              t.Field("lifeTime", &Grenade::lifeTime);
                              t.Field("maxRange", &Grenade::maxRange);
                          });

namespace
{
// Clear of a thrower's capsule (radius 0.25, the throw starts 0.3 ahead of its axis) before it turns solid.
constexpr float kSolidDistance = 0.5f;
// In world units; the collider's own radius is derived from it by the object's scale.
constexpr float kRadius = 0.12f;
} // namespace

void Grenade::Initialize(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    projectileData = aProjectileData;
    hitData = aHitData;
    layerMask = ProjectileManager::projectileLayerMask;
    SceneObject* object = GetSceneObject();
    platform::Transform* transform = GetTransform();
    // Must precede the aiming below, which measures the arc from the transform's position.
    transform->SetPosition(projectileData.startPosition);
    object->layer = ProjectileManager::projectileLayer;
    auto* body = object->GetComponent<platform::Rigidbody>();
    // The object may already carry a rigidbody, so one is added only when it is lacking.
    if (body == nullptr)
        body = object->AddComponent<platform::Rigidbody>();
    body->SetAngularDrag(1.0f);

    const Vector3 position = transform->GetPosition();
    Vector3 v;
    // A hit within maxRange is the target itself. Otherwise the target is a point maxRange ahead
    // of the camera, with the grenade's position subtracted so that the arc still starts at the
    // hand.
    if (aHitData.result && aHitData.distance <= maxRange)
        v = aHitData.position - position;
    else if (SceneObject* view = CameraManager::activeCamera.Get())
        v = view->GetTransform()->GetPosition() + view->GetTransform()->Forward() * maxRange - position;
    else
        // No camera to aim with: as far as it goes along the throw.
        v = projectileData.direction * maxRange;
    const float length = v.Magnitude();
    const float gravity = platform::Physics::GetGravity().Magnitude();
    // Together with the direction below, this reaches a level target exactly, before the thrower's
    // momentum is added: at distance 10 and gravity 10 the speed is 10 at 45 degrees, which lands
    // 10 away. The sum cannot be negative beyond rounding, since length is at least as large as
    // v.y; fabs keeps that rounding out of the root. Aiming straight down gives 0, so the grenade
    // just drops.
    const float speed = std::sqrt(std::fabs(v.y + length) * gravity);
    // Using the full length as the upward part makes the throw rise at 45 degrees for a level
    // target, and steeper when the target is higher or lower.
    Vector3 velocity = Vector3(v.x, length, v.z).Normalized() * speed;
    // The thrower's momentum is carried: the player's capsule, found by the name of his root.
    if (SceneObject* player = platform::FindObject("Drovik_Prefab"))
        if (const auto* capsule = player->GetComponent<platform::CharacterController>())
            velocity += capsule->GetVelocity();
    body->SetVelocity(velocity);
    const platform::Vector2 spin = platform::Random::InsideUnitCircle() * 100.0f;
    body->AddRelativeTorque(Vector3(spin.x, spin.y, 0.0f));
}

void Grenade::FixedUpdate()
{
    if (pDestroyed || pSolid)
        return;
    // Measured from the start of the throw, not from the thrower, who may have moved since.
    if (Vector3::Distance(GetTransform()->GetPosition(), projectileData.startPosition) < kSolidDistance)
        return;
    // Solid from here on, so it bounces off what its ray does not catch and rests on the ground.
    pSolid = true;
    SceneObject* object = GetSceneObject();
    if (object->GetComponent<platform::Collider>() == nullptr)
    {
        auto* collider = object->AddComponent<platform::SphereCollider>();
        // The collider's radius is scaled with the object, so it is divided by the scale first: at
        // scale 2 it is 0.06, which is 0.12 in the world. The lower bound avoids dividing by zero.
        // Only x is read, so the scale is taken to be uniform.
        collider->SetRadius(kRadius / std::max(0.01f, GetTransform()->GetLossyScale().x));
        collider->SetMaterial(Loader::LoadPhysicMaterial("Grenade"));
    }
}

void Grenade::Update()
{
    if (Data::pause || pDestroyed)
        return;
    deltaTime = platform::Time::DeltaTime();
    lifeTime -= deltaTime;
    const auto* body = GetSceneObject()->GetComponent<platform::Rigidbody>();
    const Vector3 velocity = body != nullptr ? body->GetVelocity() : Vector3::zero;
    ray = platform::Ray(GetTransform()->GetPosition(), velocity.Normalized());
    platform::RaycastHit hit;
    // Covers the travel of one physics step plus a margin of 0.3: at speed 20 and a step of 0.02
    // the ray is 0.7 long.
    const float length = velocity.Magnitude() * platform::Time::FixedDeltaTime() + 0.3f;
    // A grenade at rest has no direction to cast along, so it goes off by its life time alone.
    if ((velocity != Vector3::zero &&
         platform::Physics::Raycast(ray, hit, length, static_cast<uint32_t>(layerMask))) ||
        lifeTime <= 0.0f)
        Explode();
}

void Grenade::Explode()
{
    if (pDestroyed)
        return;
    const Vector3 position = GetTransform()->GetPosition();
    projectileData.position = position;
    ExplosionManager::AddExplosion("Default", position);
    // No sender is passed, so the blast spares no vehicle as its source.
    AreaDamageManager::AddAreaDamage("Small", position);
    Destroy();
}

void Grenade::Destroy()
{
    if (pDestroyed)
        return;
    // Set before the object is handed over, so that a further call to Explode or Destroy cannot
    // return it a second time.
    pDestroyed = true;
    PoolManager::ReturnObjectToPool(projectileData.templateName, GetSceneObject());
}
