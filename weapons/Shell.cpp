/*
 * Throws a physics-driven shell and follows it until something lies ahead or its lifetime runs
 * out. The launch sets a single velocity and the rigid body does the rest. Each physics step
 * derives the heading from the distance moved, and each frame probes along that heading for
 * something to detonate on. The two share projectileData.direction, so the probe follows the curve
 * only as the physics step keeps it current.
 */
#include "weapons/Shell.h"

#include "core/Data.h"
#include "core/SceneObjectExtensions.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ProjectileManager.h"

#include <cmath>

using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Shell,
                          [](auto& t)
                          {
                              t.Field("previousPosition", &Shell::previousPosition);
                              t.Field("trail", &Shell::trail);
                              t.Field("trailActive", &Shell::trailActive);
                          });

void Shell::InitializeSpecific()
{
    layerMask = ProjectileManager::projectileLayerMask;
    platform::Transform* transform = GetTransform();
    transform->Translate(projectileData.direction, platform::Space::World);
    platform::SceneObject* object = GetSceneObject();
    if (object->GetComponent<platform::Collider>() == nullptr)
        object->AddComponent<platform::BoxCollider>();
    // Launch uses the body directly, so one must exist before it is called.
    platform::Rigidbody* body = object->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = object->AddComponent<platform::Rigidbody>();
    body->SetFreezeRotation(true);
    Launch();
    // Taken after the shift along the direction above, so the first physics step does not count
    // that shift as flight.
    previousPosition = transform->GetPosition();
    trail = AttachTrail(object, "Effects/MammothTankGrenadeTrail_Prefab");
}

void Shell::Launch()
{
    const Vector3 position = GetTransform()->GetPosition();
    platform::SceneObject* target = projectileData.target.Get();
    // Without a target the aim is straight below, so the bearing comes from the random offset
    // alone.
    const Vector3 aim =
        target != nullptr ? target->GetTransform()->GetPosition() : position - Vector3::up * 100.0f;
    // The aim is computed from a point up to 12 units off while the shell leaves from its real
    // position, which scatters the shots.
    const Vector3 from = position + platform::Random::InsideUnitSphere() * 12.0f;
    const Vector3 v = aim - from;
    // The horizontal distance doubles as the upward part of the velocity, which makes the climb 45
    // degrees whatever the target's height.
    const float d = Vector3(v.x, 0.0f, v.z).Magnitude();
    const float gravity = platform::Physics::GetGravity().Magnitude();
    // On level ground this is the speed whose 45-degree range equals d: with d 40 and gravity 10
    // it is the root of 400, so 20. The absolute value keeps the root real when the aim lies
    // further below than away.
    const float speed = std::sqrt(std::fabs(v.y + d) * gravity);
    GetSceneObject()->GetComponent<platform::Rigidbody>()->SetVelocity(Vector3(v.x, d, v.z).Normalized() *
                                                                       speed);
}

void Shell::FixedUpdate()
{
    if (pDestroyed)
        return;
    platform::Transform* transform = GetTransform();
    const Vector3 position = transform->GetPosition();
    const Vector3 moved = position - previousPosition;
    projectileData.direction = moved.Normalized();
    // Still (at rest, or in its first step) it keeps its facing: there is nothing to look along.
    if (projectileData.direction != Vector3::zero)
        transform->LookAt(position + projectileData.direction);
    previousPosition = position;
}

void Shell::UpdateSpecific()
{
    platform::Transform* transform = GetTransform();
    projectileData.position = transform->GetPosition();
    const platform::Rigidbody* body = GetSceneObject()->GetComponent<platform::Rigidbody>();
    const float dt = platform::Time::DeltaTime();
    // Speed is stored here as distance per frame, not per second: 20 units per second over a 0.02
    // s frame gives 0.4, and the probe below reaches 1.4.
    projectileData.speed = body != nullptr ? body->GetVelocity().Magnitude() * dt : 0.0f;
    if (CastAhead(projectileData.direction, projectileData.speed + 1.0f))
    {
        // Ended first (the trail left behind for a second), then the blast.
        ReleaseTrail(trail, 1.0f, false);
        Destroy();
        ExplosionManager::AddExplosion(ExplosionName(), projectileData.position);
        AreaDamageManager::AddAreaDamage(AreaDamageName(), projectileData.position,
                                         projectileData.sender.Get());
        return;
    }
    // The flag turns true on the first pass that finds nothing ahead, then on every second one,
    // and emission is switched on at each of those.
    trailActive = !trailActive;
    if (platform::SceneObject* t = trail.Get(); trailActive && t != nullptr)
        SceneObjectExtensions::SetEmissionInChildren(t, true);
    projectileData.lifetime -= dt;
    if (projectileData.lifetime <= 0.0f)
        Destroy();
}

void Shell::Destroy()
{
    if (pDestroyed)
        return;
    ReleaseTrail(trail, 1.0f, false);
    StopSound();
    // A shell made from a pooled model goes back to that pool; any other is removed.
    ReturnToPool();
}
