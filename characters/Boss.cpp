/*
 * Runs a computer-controlled boss: set-up, the per-frame update, and taking damage. Each frame the
 * brain's decisions are passed on to the motor, the animator and the weapon, with a ray cast from
 * the muzzle supplying the aim when it fires. Damage lowers the health and either starts the
 * death, which EnemyDeath carries out, or plays a hit reaction. InitializeSpecific has to run
 * first, as it creates the boss data, brain and weapon the rest relies on.
 */
#include "characters/Boss.h"

#include "characters/CharacterBossInput.h"
#include "characters/CharacterMotor.h"
#include "characters/EnemyDeath.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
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

DROVIK_REGISTER_COMPONENT(Boss,
                          [](auto& t)
                          {
                              t.Field("currentWeapon", &Boss::currentWeapon);
                              t.Field("previousWeapon", &Boss::previousWeapon);
                              t.Field("targetLocation", &Boss::targetLocation);
                              t.Field("shotsFired", &Boss::shotsFired);
                          });

Boss::Boss() = default;
Boss::~Boss() = default;

void Boss::InitializeSpecific()
{
    allowInput = true;
    characterData.AI = true;
    SceneObject* self = GetSceneObject();
    bossData = std::make_shared<CharacterBossData>();
    bossData->templateName = characterData.templateName;

    if (platform::CharacterController* capsule = characterController.Get())
    {
        // With height 2 and its centre at 1.07, the capsule reaches from 0.07 to 2.07 above the
        // object's origin.
        capsule->SetCenter(Vector3(0.0f, 1.07f, 0.0f));
        capsule->SetSlopeLimit(45.0f);
        capsule->SetRadius(0.25f);
        capsule->SetHeight(2.0f);
    }

    const int layer = platform::LayerMask::NameToLayer("Enemies");
    // A negative index means the project has no such layer; the object then keeps the layer it
    // has.
    if (layer >= 0)
        SceneObjectExtensions::SetLayerRecursively(self, layer);

    targetLocation = spawnData.position;

    AddBrain("CharacterBossInput");

    currentWeapon = characterData.weapon;
    weapon = WeaponManager::CreateWeapon("EnemyWeapon");
    if (weapon)
        weapon->Initialize(characterData, self, animator.Get());
    previousWeapon = currentWeapon;
}

void Boss::UpdateSpecific()
{
    if (IsDead())
        return;
    CharacterMotor* motor = characterMotor.Get();
    CharacterInputController* brain = controller.Get();
    if (motor != nullptr)
        motor->SetEnabled(!Data::pause);
    if (brain != nullptr)
        brain->SetEnabled(!Data::pause);
    if (Data::pause || brain == nullptr)
        return;
    // Outside a pause allowInput has the last word, overriding the enabling above, so clearing it
    // switches the brain off while the boss still updates.
    brain->SetEnabled(allowInput);

    if (motor != nullptr)
        motor->inputJump = brain->jump;
    if (platform::Animator* model = animator.Get())
    {
        // Its shots leave from its bones, which far from the camera may stand a few frames behind.
        if (brain->primaryFire)
            model->CatchUpPose();
        model->SetFloat(kHorizontal, brain->horAxis);
        model->SetFloat(kVertical, brain->verAxis);
    }

    if (brain->primaryFire)
    {
        // Read after CatchUpPose above, so that the muzzle matches the current pose. Without a
        // weapon the ray starts at the boss's own position.
        const Vector3 muzzle = weapon ? weapon->BulletOrigin() : GetTransform()->GetPosition();
        ray = platform::Ray(muzzle, brain->GetBulletDirection(muzzle));
        HitData& aim = *hitData;
        aim.result = platform::Physics::Raycast(ray, rayCastHit, kAimRange, static_cast<uint32_t>(layerMask));
        // The hit data is reused from shot to shot, so it is cleared before the result is filled
        // in; otherwise a miss would still carry the previous shot's point and object.
        aim.position = Vector3::zero;
        aim.distance = 0.0f;
        aim.gameObject.Reset();
        if (aim.result)
        {
            aim.position = rayCastHit.point;
            aim.distance = (rayCastHit.point - muzzle).Magnitude();
            aim.gameObject = rayCastHit.GetSceneObject();
        }
    }
    // The weapon is updated every frame, not just when firing, and gets aim data only with the
    // trigger held. The count rises only when Update returns true, so holding the trigger is not
    // itself a shot.
    if (weapon && weapon->Update(brain->primaryFire, brain->primaryFire ? hitData.get() : nullptr))
        ++shotsFired;
}

bool Boss::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // Until InitializeSpecific has made the boss data, or while it is inactive, a hit is ignored
    // and not even counted.
    if (!bossData || !bossData->active)
        return false;
    ++bossData->amountOfHitsTaken;
    // God mode spares the health only; the hit still counts and still gets its reaction.
    if (!characterData.godMode)
        characterData.health -= aProjectileData.damage;
    // True is returned just for the hit that kills: with health 10 and damage 25 the health drops
    // to -15 and Kill runs. The IsDead test keeps later hits on the dying body from starting the
    // death again.
    if (characterData.health <= 0.0f && !IsDead())
    {
        Kill(aProjectileData, aHitData);
        return true;
    }
    // One number picks both sound and animation so that they match: 2 gives "EnemyHit2" and
    // "Hit2". Templates other than EnemyKatie use 1.
    const std::string n =
        std::to_string(bossData->templateName == "EnemyKatie" ? platform::Random::Range(1, 4) : 1);
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX3D("Characters/Enemies/EnemyHit" + n, GetSceneObject());
    // A body already dying keeps its death: a hit reaction now would stand it up again.
    if (platform::Animator* model = animator.Get(); model != nullptr && !IsDead())
        model->SetBool("Hit" + n, true);
    return false;
}

void Boss::Kill(const ProjectileData& aProjectileData, const HitData&)
{
    EnemyDeath::Kill(*this, aProjectileData, kRemoveBodyAfter, false);
}
