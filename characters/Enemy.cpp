/*
 * Spawns an ordinary enemy, drives it each frame and takes its damage. InitializeSpecific places
 * it at the spawner, adds the brain and builds the weapon; UpdateSpecific then carries the brain's
 * axes to the animator and its trigger to the weapon. One HitData object links them: the aiming
 * ray fills it, and both the brain and the weapon receive it. Damage lowers the health and, on the
 * lethal hit, hands the character to EnemyDeath.
 */
#include "characters/Enemy.h"

#include "characters/CharacterEnemyInput.h"
#include "characters/CharacterMotor.h"
#include "characters/EnemyDeath.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/SceneObjectExtensions.h"
#include "platform/animation/Animator.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

using platform::SceneObject;
using platform::Vector3;

namespace
{
const platform::AnimatorParameterKey kHorizontal("Horizontal");
const platform::AnimatorParameterKey kVertical("Vertical");
} // namespace

DROVIK_REGISTER_COMPONENT(Enemy,
                          [](auto& t)
                          {
                              t.Field("currentWeapon", &Enemy::currentWeapon);
                              t.Field("previousWeapon", &Enemy::previousWeapon);
                              t.Field("targetLocation", &Enemy::targetLocation);
                              t.Field("spine", &Enemy::spine);
                              t.Field("shotsFired", &Enemy::shotsFired);
                          });

// Both are defined here because the header only forward-declares Weapon, and the unique_ptr needs
// the complete type to delete it.
Enemy::Enemy() = default;
Enemy::~Enemy() = default;

void Enemy::InitializeSpecific()
{
    allowInput = true;
    characterData.AI = true;
    SceneObject* self = GetSceneObject();

    if (platform::CharacterController* capsule = characterController.Get())
    {
        // With a height of 2.0 around a centre at 1.07, the capsule spans 0.07 to 2.07 above the
        // enemy's origin.
        capsule->SetCenter(Vector3(0.0f, 1.07f, 0.0f));
        capsule->SetSlopeLimit(45.0f);
        capsule->SetRadius(0.25f);
        capsule->SetHeight(2.0f);
    }
    if (CharacterMotor* motor = characterMotor.Get())
        motor->jumping.enabled = false;

    const int layer = platform::LayerMask::NameToLayer("Enemies");
    // A negative index means the project has no such layer; the enemy then keeps the layers it
    // came with.
    if (layer >= 0)
        SceneObjectExtensions::SetLayerRecursively(self, layer);

    // Appears at the spawner itself and walks from there to the spawn point.
    if (SceneObject* spawner = spawnData.gameObject.Get())
        GetTransform()->SetPosition(spawner->GetTransform()->GetPosition());
    // Set even without a spawner, in which case the enemy walks to the spawn point from wherever
    // it already stands.
    targetLocation = spawnData.position;

    AddBrain("CharacterEnemyInput");

    currentWeapon = characterData.weapon;
    weapon = WeaponManager::CreateWeapon("EnemyWeapon");
    if (weapon)
        weapon->Initialize(characterData, self, animator.Get());
    previousWeapon = currentWeapon;

    // The bone's name starts with the character type: type "Guard" looks for "Guard Spine1". A
    // model without it still aims, from the fallback origin in UpdateSpecific.
    spine = GenericFunctionsScript::FindChild(self, type + " Spine1");
}

void Enemy::UpdateSpecific()
{
    // Kill passes the motor, the brain and this component to Destroy, so a dying enemy must not
    // drive them again.
    if (IsDead())
        return;
    CharacterMotor* motor = characterMotor.Get();
    CharacterInputController* brain = controller.Get();
    // Motor and brain are switched before the pause return below; after it, they would keep
    // running through the pause.
    if (motor != nullptr)
        motor->SetEnabled(!Data::pause);
    if (brain != nullptr)
        brain->SetEnabled(!Data::pause);
    if (Data::pause || brain == nullptr)
        return;
    // Narrows the enabling above: out of a pause, the brain still stays off while input is not
    // allowed.
    brain->SetEnabled(allowInput);

    // The aim matters only to a shot: between shots the ray is not cast. A far enemy's pose may be a few
    // frames old; the shot leaves from the bones as they stand now, caught up before this frame's
    // parameters change the blend.
    const bool shooting = brain->primaryFire && (!weapon || weapon->WouldFire(true));
    if (platform::Animator* model = animator.Get())
    {
        if (shooting)
            model->CatchUpPose();
        model->SetFloat(kHorizontal, brain->horAxis);
        model->SetFloat(kVertical, brain->verAxis);
    }

    if (shooting)
    {
        const SceneObject* bone = spine.Get();
        const Vector3 origin = bone != nullptr ? bone->GetTransform()->GetPosition()
                                               : GetTransform()->GetPosition() + Vector3::up;
        ray = platform::Ray(origin, brain->GetBulletDirection(origin));
        HitData& aim = *hitData;
        aim.result = platform::Physics::Raycast(ray, rayCastHit, kAimRange, static_cast<uint32_t>(layerMask));
        // Cleared before the result is looked at, so a miss does not keep the previous target: a
        // hit at 12 units followed by a miss leaves distance 0 and no object.
        aim.position = Vector3::zero;
        aim.distance = 0.0f;
        aim.gameObject.Reset();
        if (aim.result)
        {
            // The ray starts at the spine but the distance counts from the muzzle: a hit 10 units
            // from the spine and 9.5 from the muzzle stores 9.5.
            const Vector3 muzzle = weapon ? weapon->BulletOrigin() : origin;
            aim.position = rayCastHit.point;
            aim.distance = (rayCastHit.point - muzzle).Magnitude();
            aim.gameObject = rayCastHit.GetSceneObject();
        }
        brain->hitData = hitData;
    }

    // Runs with the trigger released too; no new ray is cast then, so the weapon gets the aim
    // stored earlier.
    if (weapon && weapon->Update(brain->primaryFire, hitData.get()))
        ++shotsFired;
}

bool Enemy::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    if (!characterData.godMode)
        characterData.health -= aProjectileData.damage;
    // With 10 health and hits of 4, the health goes 6, 2, -2: only the third hit kills and returns
    // true. The IsDead test keeps later hits from starting a second death.
    if (characterData.health <= 0.0f && !IsDead())
    {
        Kill(aProjectileData, aHitData);
        return true;
    }
    // A body already dying keeps its death: a hit reaction now would stand it up again.
    platform::Animator* model = animator.Get();
    if (model != nullptr && model->IsActiveAndEnabled() && !IsDead())
    {
        // All four are lowered first, so that quick successive hits leave a single reaction
        // raised.
        for (int i = 1; i <= 4; ++i)
            model->SetBool("Hit" + std::to_string(i), false);
        model->SetBool("Hit" + std::to_string(platform::Random::Range(1, 4)), true);
    }
    return false;
}

void Enemy::Kill(const ProjectileData& aProjectileData, const HitData&)
{
    EnemyDeath::Kill(*this, aProjectileData, kRemoveBodyAfter, true);
}
