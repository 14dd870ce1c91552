/*
 * Flies a powered rocket one frame at a time: it probes the path ahead, steers if it is homing,
 * then moves. Travel follows the model's up axis, so a homing rocket rereads its direction from
 * the transform after each turn. Contact and passing the aim point both end in Explode, which
 * retires the rocket through Destroy before it makes the blast.
 */
#include "weapons/Rocket.h"

#include "core/SceneObjectExtensions.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"

using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Rocket,
                          [](auto& t)
                          {
                              t.Field("trail", &Rocket::trail);
                              t.Field("trailEnabled", &Rocket::trailEnabled);
                              t.Field("homeTo", &Rocket::homeTo);
                              t.Field("distance", &Rocket::distance);
                          });

void Rocket::InitializeSpecific()
{
    // homeTo is only cleared here, never set, so homing relies on its default of true.
    if (!projectileData.target)
        homeTo = false;
    else
    {
        // A random tilt before the first move makes a homing rocket leave off its line and curve
        // back in.
        const float pitch = static_cast<float>(platform::Random::Range(-15, -6));
        const float roll = static_cast<float>(platform::Random::Range(-7, 6));
        GetTransform()->Rotate({pitch, 0.0f, roll});
        projectileData.direction = GetTransform()->Up();
    }
    trail = AttachTrail(GetSceneObject(), "Effects/RocketTrail_Prefab");
}

void Rocket::UpdateSpecific()
{
    if (!trailEnabled)
    {
        trailEnabled = true;
        if (platform::SceneObject* t = trail.Get())
            SceneObjectExtensions::SetEmissionInChildren(t, true);
    }
    const float dt = platform::Time::DeltaTime();
    const float step = projectileData.speed * dt;
    // The probe runs before the move and covers the whole step plus 0.1, so a fast rocket cannot
    // skip over a thin obstacle: at speed 100 and a 0.02 s frame it looks 2.1 ahead and moves 2.
    if (CastAhead(projectileData.direction, step + 0.1f))
    {
        Explode();
        return;
    }
    if (homeTo)
    {
        TurnToward(projectileData.endPosition, dt * 5.0f);
        projectileData.direction = GetTransform()->Up();
        // Successive distances of 40, 38 and 39 detonate it at 39, since that exceeds the closest
        // approach of 38.
        const float toAim = Vector3::Distance(GetTransform()->GetPosition(), projectileData.endPosition);
        if (toAim > distance)
        {
            Explode();
            return;
        }
        distance = toAim;
    }
    else
        GetTransform()->Rotate(projectileData.direction, dt * 45.0f, platform::Space::World);
    GetTransform()->Translate(projectileData.direction * step, platform::Space::World);
    AgeLife();
}

void Rocket::Explode()
{
    // Ended first, so that a settings error in the blast cannot leave it exploding every frame.
    const Vector3 position = GetTransform()->GetPosition();
    Destroy();
    ExplosionManager::AddExplosion(projectileData.explosion, position);
    AreaDamageManager::AddAreaDamage(projectileData.areaDamage, position, projectileData.sender.Get());
}

void Rocket::Destroy()
{
    if (pDestroyed)
        return;
    ReleaseTrail(trail, 3.0f, false);
    StopSound();
    ReturnToPool();
}

void Rocket::OnDestroy()
{
    // A full pool took this model back in flight: the trail must not stay on it for its next shot.
    if (!GetSceneObject()->IsPendingDestroy())
        ReleaseTrail(trail, 3.0f, false);
}
