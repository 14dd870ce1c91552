/*
 * Flies a rocket that is handed back to a pool when done. Each update casts ahead and then either
 * explodes or moves along the rocket's own up axis and ages it. Explode goes through Destroy,
 * which lets go of the trail and the sound before the rocket returns to the pool.
 */
#include "weapons/ApacheRocket.h"

#include "core/SceneObjectExtensions.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"

using platform::Vector3;

DROVIK_REGISTER_COMPONENT(ApacheRocket,
                          [](auto& t)
                          {
                              t.Field("trail", &ApacheRocket::trail);
                              t.Field("trailEnabled", &ApacheRocket::trailEnabled);
                          });

void ApacheRocket::InitializeSpecific()
{
    GetTransform()->Rotate({0.0f, static_cast<float>(platform::Random::Range(0, 359)), 0.0f});
    trail = AttachTrail(GetSceneObject(), "Effects/MissileTrail_Prefab");
}

void ApacheRocket::UpdateSpecific()
{
    if (!trailEnabled)
    {
        trailEnabled = true;
        if (platform::SceneObject* t = trail.Get())
            SceneObjectExtensions::SetEmissionInChildren(t, true);
    }
    const float step = projectileData.speed * platform::Time::DeltaTime();
    // Looks 0.1 further than the coming step so that nothing is jumped over: speed 100 at 0.02 s
    // moves 2 and checks 2.1.
    if (CastAhead(projectileData.direction, step + 0.1f))
    {
        Explode();
        return;
    }
    platform::Transform* transform = GetTransform();
    transform->Translate(transform->Up() * step, platform::Space::World);
    transform->Rotate({0.15f, 0.0f, 0.0f});
    AgeLife();
}

void ApacheRocket::Explode()
{
    // Read before Destroy gives the object back to the pool.
    const Vector3 position = GetTransform()->GetPosition();
    Destroy();
    ExplosionManager::AddExplosion(projectileData.explosion, position);
    AreaDamageManager::AddAreaDamage("Small", position, projectileData.sender.Get());
}

void ApacheRocket::Destroy()
{
    if (pDestroyed)
        return;
    ReleaseTrail(trail, 2.0f, true);
    StopSound();
    ReturnToPool();
}

void ApacheRocket::OnDestroy()
{
    // Applies when the component is removed while its object stays.
    if (!GetSceneObject()->IsPendingDestroy())
        ReleaseTrail(trail, 2.0f, true);
}
