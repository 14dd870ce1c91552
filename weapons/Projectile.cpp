/*
 * Carries a shot from launch to its end and gives subclasses the steps they share. Initialize
 * copies the record and places the model before calling InitializeSpecific; Update then calls
 * UpdateSpecific unless the game is paused or the shot has ended. The base version casts a ray,
 * applies damage on a hit, and otherwise moves and ages. Destroy is virtual and also reached from
 * AgeLife, and pDestroyed keeps it from running twice.
 */
#include "weapons/Projectile.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "core/TransformExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ProjectileManager.h"

using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Projectile,
                          [](auto& t)
                          {
                              t.Field("projectileData", &Projectile::projectileData);
                              t.Field("hitData", &Projectile::hitData);
                              t.Field("layerMask", &Projectile::layerMask);
                          });

void Projectile::Initialize(const ProjectileData& aProjectileData)
{
    projectileData = aProjectileData;
    layerMask = ProjectileManager::projectileLayerMask;
    platform::Transform* transform = GetTransform();
    transform->SetPosition(projectileData.startPosition + projectileData.direction * 2.2f);
    // Looking at a point further along the same line turns the forward axis to the flight; the 90
    // degree pitch below then brings the up axis there.
    transform->LookAt(projectileData.startPosition + projectileData.direction * 10.0f);
    transform->Rotate({90.0f, 0.0f, 0.0f});
    projectileData.position = transform->GetPosition();
    GetSceneObject()->layer = ProjectileManager::projectileLayer;
    // Called last, so an override finds the model placed and the record filled, and may still
    // change the direction.
    InitializeSpecific();
}

void Projectile::Update()
{
    if (Data::pause || pDestroyed)
        return;
    UpdateSpecific();
}

void Projectile::UpdateSpecific()
{
    const float step = projectileData.speed * platform::Time::DeltaTime();
    if (CastAhead(projectileData.direction, step + 0.1f))
    {
        hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
        ProjectileManager::ProjectileDamage(projectileData, hitData);
        Destroy();
        return;
    }
    GetTransform()->Translate(projectileData.direction * step, platform::Space::World);
    AgeLife();
}

bool Projectile::CastAhead(const Vector3& aDirection, float aLength)
{
    ray = platform::Ray(GetTransform()->GetPosition(), aDirection);
    return platform::Physics::Raycast(ray, rayCastHit, aLength, static_cast<uint32_t>(layerMask));
}

// Strength is worked out before the countdown, so the first frame keeps it whole: with 3 s of life
// and 0.02 s frames the share is 1, then 2.98 / 3 = 0.993. It is scaled from sourceStrength each
// time, so the loss is linear and does not compound.
bool Projectile::AgeLife()
{
    projectileData.position = GetTransform()->GetPosition();
    // A record without a life to speak of has none left.
    projectileData.lifePercentage =
        projectileData.sourceLifeTime > 0.0f ? projectileData.lifetime / projectileData.sourceLifeTime : 0.0f;
    projectileData.strength = projectileData.sourceStrength * projectileData.lifePercentage;
    projectileData.lifetime -= platform::Time::DeltaTime();
    if (projectileData.lifetime > 0.0f)
        return true;
    Destroy();
    return false;
}

void Projectile::StopSound()
{
    if (projectileData.sound != "None" && Scripts::audioManager)
        Scripts::audioManager->StopSFX(projectileData.sound);
}

void Projectile::ReturnToPool()
{
    pDestroyed = true;
    PoolManager::ReturnObjectToPool(projectileData.templateName, GetSceneObject());
}

void Projectile::Destroy()
{
    // A second call would hand the same object to the pool twice.
    if (pDestroyed)
        return;
    StopSound();
    ReturnToPool();
}

void Projectile::TurnToward(const Vector3& aPoint, float aFactor)
{
    platform::Transform* transform = GetTransform();
    const Vector3 toPoint = aPoint - transform->GetPosition();
    // A point on top of the model gives no direction to look in, so the rotation stays.
    if (toPoint.SqrMagnitude() < 1e-8f)
        return;
    // LookRotation points the forward axis at the target; the pitch, applied in local space, moves
    // the up axis onto that line.
    const platform::Quaternion aim =
        platform::Quaternion::LookRotation(toPoint) * platform::Quaternion::Euler(90.0f, 0.0f, 0.0f);
    transform->SetRotation(platform::Quaternion::Slerp(transform->GetRotation(), aim, aFactor));
}

platform::SceneObject* Projectile::AttachTrail(platform::SceneObject* aCarrier, const std::string& aTemplate)
{
    platform::SceneObject* trail = Loader::LoadTemplateObject(aTemplate);
    if (trail == nullptr)
        return nullptr;
    TransformExtensions::ResetToParent(trail->GetTransform(), aCarrier->GetTransform());
    SceneObjectExtensions::SetEmissionInChildren(trail, false);
    return trail;
}

void Projectile::ReleaseTrail(platform::Ref<platform::SceneObject>& aTrail, float aDelay,
                              bool anUnderExplosions)
{
    platform::SceneObject* trail = aTrail.Get();
    // The caller's handle is emptied even when the trail is already gone, so a repeated call does
    // nothing.
    aTrail.Reset();
    if (trail == nullptr || trail->IsPendingDestroy())
        return;
    platform::SceneObject* holder = anUnderExplosions ? ExplosionManager::explosionHolder.Get() : nullptr;
    trail->SetParent(holder, true);
    SceneObjectExtensions::SetEmissionInChildren(trail, false);
    platform::Destroy(trail, aDelay);
}
