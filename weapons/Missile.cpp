/*
 * Flies a missile, steering it toward its target when it has one that can be homed on.
 * Projectile::Initialize calls InitializeSpecific, which settles homing and attaches the idle
 * trail; Projectile::Update then runs UpdateSpecific, which looks ahead, steers or rolls, moves
 * and ages. A hit leads to Explode, while a spent life goes straight to Destroy without a blast.
 */
#include "weapons/Missile.h"

#include "core/SceneObjectExtensions.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"

using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Missile,
                          [](auto& t)
                          {
                              t.Field("trail", &Missile::trail);
                              t.Field("trailEnabled", &Missile::trailEnabled);
                              t.Field("homeTo", &Missile::homeTo);
                          });

bool Missile::IsHomingLayer(int aLayer)
{
    return aLayer >= 0 && (aLayer == platform::LayerMask::NameToLayer("Drovik") ||
                           aLayer == platform::LayerMask::NameToLayer("Destructibles") ||
                           aLayer == platform::LayerMask::NameToLayer("Vehicles"));
}

void Missile::InitializeSpecific()
{
    platform::SceneObject* target = projectileData.target.Get();
    if (target == nullptr || !IsHomingLayer(target->layer))
        homeTo = false;
    else
        RandomTilt();
    trail = AttachTrail(GetSceneObject(), "Effects/MissileTrail_Prefab");
}

void Missile::RandomTilt()
{
    const float pitch = static_cast<float>(platform::Random::Range(-15, -6));
    const float roll = static_cast<float>(platform::Random::Range(-7, 6));
    GetTransform()->Rotate({pitch, 0.0f, roll});
    // Movement follows this vector and not the model, so it must be read again after the tilt.
    projectileData.direction = GetTransform()->Up();
}

void Missile::StartTrail()
{
    if (trailEnabled)
        return;
    trailEnabled = true;
    if (platform::SceneObject* t = trail.Get())
        SceneObjectExtensions::SetEmissionInChildren(t, true);
}

void Missile::Roll()
{
    GetTransform()->Rotate(projectileData.direction, platform::Time::DeltaTime() * 45.0f,
                           platform::Space::World);
}

void Missile::UpdateSpecific()
{
    StartTrail();
    const float dt = platform::Time::DeltaTime();
    const float step = projectileData.speed * dt;
    // The look comes before the move: at speed 60 and a 0.02 s frame the step is 1.2 and the ray
    // 1.3.
    if (CastAhead(projectileData.direction, step + 0.1f))
    {
        Explode();
        return;
    }
    if (homeTo)
    {
        platform::SceneObject* target = projectileData.target.Get();
        // If the target is gone or has changed to another kind of layer, endPosition keeps its
        // last value and the missile steers for that point.
        if (target != nullptr && IsHomingLayer(target->layer))
            projectileData.endPosition = target->GetTransform()->GetPosition();
        // A 0.02 s frame gives a factor of 0.1, a tenth of the remaining turn.
        TurnToward(projectileData.endPosition, dt * 5.0f);
        projectileData.direction = GetTransform()->Up();
    }
    else
        Roll();
    GetTransform()->Translate(projectileData.direction * step, platform::Space::World);
    AgeLife();
}

void Missile::Explode()
{
    // Ended first, so that a settings error in the blast cannot leave it exploding every frame.
    const Vector3 position = GetTransform()->GetPosition();
    Destroy();
    ExplosionManager::AddExplosion("DefaultSmall", position);
    AreaDamageManager::AddAreaDamage("Small", position, projectileData.sender.Get());
}

void Missile::Destroy()
{
    if (pDestroyed)
        return;
    pDestroyed = true;
    // Detached before the object is destroyed, since as its child the trail would vanish with it
    // instead of lingering two seconds.
    ReleaseTrail(trail, 2.0f, true);
    StopSound();
    platform::Destroy(GetSceneObject());
}
