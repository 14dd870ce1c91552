/*
 * Runs a carried gun from its settings entry to its shots. Initialize copies the entry into
 * working fields, finds or loads the model and seats the effects on its markers. Update then gates
 * each frame on trigger, ammunition and the rof count-down, picks a direction, plays the effects
 * and passes the shot to FireWeapon, which asks ProjectileManager for the projectiles. The model,
 * muzzle and animator are held as references that may be empty, so their users test them and fall
 * back or do nothing. Destroy drops the model as a physics object.
 */
#include "weapons/Weapon.h"

#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "core/TransformExtensions.h"
#include "missions/ShopItemManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vector3;

namespace
{
const platform::AnimatorParameterKey kFire("Fire1");
} // namespace

// The registered names are the ones WeaponManager::CreateWeapon accepts, and for the player's guns
// they match its WEAPONS names and the \"Weapons\" entries.
DROVIK_REGISTER_CLASS(DesertEagle, Weapon);
DROVIK_REGISTER_CLASS(Magnum, Weapon);
DROVIK_REGISTER_CLASS(Remington, Weapon);
DROVIK_REGISTER_CLASS(AK47, Weapon);
DROVIK_REGISTER_CLASS(Rpg, Weapon);
DROVIK_REGISTER_CLASS(EnemyWeapon, Weapon);

void Weapon::Initialize(const WeaponCarrier& aCharacterData, SceneObject* aParent,
                        platform::Animator* anAnimator)
{
    characterData = aCharacterData;
    parent = aParent;
    animator = anAnimator;
    // Must follow the copy of characterData, because EnemyWeapon takes its type from there. The
    // entry is looked up with this type before the pistol pose below may replace it, so a Magnum
    // keeps its own settings.
    type = TypeFromCarrier();

    weaponData = Data::Shared->At("Weapons").d()->At(type).d();
    const Dictionary& entry = *weaponData;
    const std::string prefab = entry.At("Prefab").s();
    templateName = prefab;
    if (prefab == "ModelAvailable")
    {
        // A carrier named \"Guard\" would have a built-in gun called \"GuardWeapon\", searched for
        // under its hand instead of loaded.
        templateName = characterData.templateName + "Weapon";
        searchModel = true;
    }
    rof = sourceRof = entry.At("Rof").f();
    projectile = entry.At("Projectile").s();
    amount = entry.At("Amount").i();
    // Burst and BurstRof are optional: without them a trigger pull is one shot, and the rest
    // inside a burst equals the normal one.
    const DicEntry* burstEntry = entry.Find("Burst");
    burst = burstEntry != nullptr ? burstEntry->i() : 1;
    sourceBurst = burst;
    const DicEntry* burstRofEntry = entry.Find("BurstRof");
    burstRof = burstRofEntry != nullptr ? burstRofEntry->f() : sourceRof;
    accuracy = entry.At("Accuracy").f();
    recoil = entry.At("Recoil").f();
    shake = entry.At("Shake").f();
    ammo = entry.At("Ammo").i();
    // The upgrade arms every carrier, enemies included.
    unlimitedAmmo = ShopItemManager::IsBought("ShopItem2") || entry.At("UnlimitedAmmo").b();
    muzzleFlash = entry.At("MuzzleFlash").s();
    shell = entry.At("Shell").s();
    sound = entry.At("Sound").s();

    // The upgraded pistol's model is held with the pistol's pose.
    if (templateName == "Magnum")
        type = "DesertEagle";
    camera = CameraManager::activeCamera;

    // Two bosses hold their guns in the left hand.
    const bool leftHanded =
        characterData.templateName == "EnemyJuggernaut" || characterData.templateName == "EnemyBigBoss";
    const std::string handName = characterData.templateName + (leftHanded ? " L Hand" : " R Hand");
    SceneObject* hand = aParent != nullptr ? GenericFunctionsScript::FindChild(aParent, handName) : nullptr;
    if (hand == nullptr && aParent != nullptr)
    {
        // Held at the carrier's origin rather than not at all.
        platform::Log::Warning("[Weapon] No hand \"" + handName + "\" on " + aParent->name);
        hand = aParent;
    }

    SceneObject* model = nullptr;
    if (searchModel)
        model = hand != nullptr ? GenericFunctionsScript::FindChild(hand, templateName) : nullptr;
    else
        model = Loader::LoadTemplateObject("Weapons/" + templateName + "_Prefab");
    weaponModel = model;

    // Markers are found by name, so a templateName \"AK47\" needs a child \"AK47Fire1_Dummy\" for
    // the flash and \"AK47Shell1_Dummy\" for the casings. A missing marker only turns that effect
    // off.
    SceneObject* muzzle =
        model != nullptr ? GenericFunctionsScript::FindChild(model, templateName + "Fire1_Dummy") : nullptr;
    muzzleFlashAvailable = muzzle != nullptr;
    if (muzzle != nullptr)
    {
        muzzleObject = muzzle;
        muzzleFlashEmitters = SeatEffect(muzzle, "Effects/" + muzzleFlash + "MuzzleFlash_Prefab");
    }
    SceneObject* port =
        model != nullptr ? GenericFunctionsScript::FindChild(model, templateName + "Shell1_Dummy") : nullptr;
    shellAvailable = port != nullptr && shell != "None";
    if (shellAvailable)
    {
        shellObject = port;
        shellEmitters = SeatEffect(port, "Effects/" + shell + "Shell_Prefab");
    }

    // A built-in gun already sits in the hand and keeps its place; only a loaded model is
    // attached.
    if (!searchModel && model != nullptr && hand != nullptr)
        TransformExtensions::ResetToParent(model->GetTransform(), hand->GetTransform());
    if (IsPlayer())
        SetWeaponActive(true);
    InitializeSpecific();
    // Set last, so a settings key that raises on the way leaves it false, and Destroy then leaves
    // the hold pose alone.
    initialized = true;
}

// A template that fails to load gives an empty list, and UpdateEffects then simply has nothing to
// play.
std::vector<platform::Ref<platform::ParticleSystem>> Weapon::SeatEffect(SceneObject* aMarker,
                                                                        const std::string& aTemplate)
{
    std::vector<platform::Ref<platform::ParticleSystem>> emitters;
    SceneObject* effect = Loader::LoadTemplateObject(aTemplate);
    if (effect == nullptr)
        return emitters;
    TransformExtensions::ResetToParent(effect->GetTransform(), aMarker->GetTransform());
    for (platform::ParticleSystem* system : effect->GetComponentsInChildren<platform::ParticleSystem>(true))
        emitters.emplace_back(system);
    return emitters;
}

void Weapon::SetAnimatorBool(const std::string& aName, bool aValue) const
{
    if (platform::Animator* a = animator.Get())
        a->SetBool(aName, aValue);
}

void Weapon::SetFire(bool aValue) const
{
    if (platform::Animator* a = animator.Get())
        a->SetBool(kFire, aValue);
}

void Weapon::SetWeaponActive(bool aState)
{
    if (SceneObject* model = weaponModel.Get())
        model->SetActive(aState);
    if (platform::Animator* a = animator.Get(); a != nullptr && a->IsActiveAndEnabled())
        a->SetBool(type, aState);
}

// With an entry of 30 and 12 shots left, true gives 30 and false gives 42. Before Initialize there
// is no entry and the call does nothing.
void Weapon::ResetWeapon(bool aState)
{
    if (weaponData == nullptr)
        return;
    const int refill = weaponData->At("Ammo").i();
    ammo = aState ? refill : ammo + refill;
}

void Weapon::DoubleRateOfFire()
{
    if (weaponData == nullptr)
        return;
    // Halving starts from the entry, not from the current fields, which is why repeating it
    // changes nothing. With Rof 0.4 the rest becomes 0.2; a count-down at 0.3 is cut to 0.2, one
    // at 0.05 stays.
    const float configured = weaponData->At("Rof").f();
    const DicEntry* burstRofEntry = weaponData->Find("BurstRof");
    sourceRof = configured * 0.5f;
    burstRof = (burstRofEntry != nullptr ? burstRofEntry->f() : configured) * 0.5f;
    rof = std::min(rof, burstFire ? burstRof : sourceRof);
}

Vector3 Weapon::BulletOrigin() const
{
    if (SceneObject* muzzle = muzzleObject.Get())
        return muzzle->GetTransform()->GetPosition();
    if (SceneObject* model = weaponModel.Get())
        return model->GetTransform()->GetPosition();
    SceneObject* carrier = parent.Get();
    return carrier != nullptr ? carrier->GetTransform()->GetPosition() : Vector3::zero;
}

// Falls back in the same order as BulletOrigin, so that point and direction come from the same
// object. Keep the two in step.
Vector3 Weapon::BulletDirection() const
{
    if (SceneObject* muzzle = muzzleObject.Get())
        return muzzle->GetTransform()->Forward();
    if (SceneObject* model = weaponModel.Get())
        return model->GetTransform()->Forward();
    SceneObject* carrier = parent.Get();
    return carrier != nullptr ? carrier->GetTransform()->Forward() : Vector3::forward;
}

SceneObject* Weapon::SoundSource() const
{
    if (SceneObject* muzzle = muzzleObject.Get())
        return muzzle;
    if (SceneObject* model = weaponModel.Get())
        return model;
    return parent.Get();
}

// Predicts Update without changing anything, so its trigger, ammunition and count-down tests must
// stay the same as there. With rof 0.05 and a 0.02 s frame the answer is no; rapid fire makes the
// step 0.08 and the answer yes.
bool Weapon::WouldFire(bool aFire) const
{
    if ((!aFire && !burstFire) || ammo <= 0)
        return false;
    float step = platform::Time::DeltaTime();
    if (WeaponManager::rapidFire && IsPlayer())
        step *= 4.0f;
    return !(rof - step > 0.0f);
}

bool Weapon::Update(bool aFire, const HitData* aHitData)
{
    // A burst under way passes without the trigger. For an AI carrier this branch leaves rof as it
    // stands, so the rest resumes from there at the next pull.
    if ((!aFire && !burstFire) || aHitData == nullptr || ammo <= 0)
    {
        SetFire(false);
        // The player's next pull fires at once; an enemy keeps counting down between volleys.
        if (IsPlayer())
            rof = 0.0f;
        return false;
    }
    rofTime = platform::Time::DeltaTime();
    if (WeaponManager::rapidFire && IsPlayer())
        rofTime *= 4.0f;
    // With rof 0.1 and 0.03 s frames the shot comes on the fourth frame, at -0.02. The rest is
    // then assigned afresh, so the overshoot is not carried over.
    rof -= rofTime;
    if (rof > 0.0f)
        return false;

    const Vector3 origin = BulletOrigin();
    // Aiming from the muzzle to the struck point, not along the view, makes shots converge on what
    // the carrier aims at.
    if (aHitData->result)
        direction = (aHitData->position - origin).Normalized();
    else if (SceneObject* view = camera.Get())
        direction = view->GetTransform()->Forward();
    else
        direction = BulletDirection();
    if (IsPlayer())
        if (const CameraData* cameraData = CameraManager::ActiveCameraData();
            cameraData != nullptr && cameraData->settings == "DrovikReverse")
        {
            // The rear view shoots out of the side the gun points to.
            if (SceneObject* marker = muzzleObject ? muzzleObject.Get() : weaponModel.Get())
                direction = -marker->GetTransform()->Right();
        }

    SetFire(true);
    if (platform::Animator* a = animator.Get(); a != nullptr && a->LayerCount() > 1)
        a->Restart(1);
    UpdateEffects();
    FireWeapon(*aHitData);

    // With a burst of 3, the first two shots leave 2 and 1 and wait burstRof; the third reaches 0,
    // reloads the count and waits the longer sourceRof. A burst of 1 sets and clears the flag
    // within one call.
    burstFire = true;
    --burst;
    if (burst <= 0)
    {
        burstFire = false;
        burst = sourceBurst;
        rof = sourceRof;
    }
    else
        rof = burstRof;
    return true;
}

void Weapon::UpdateEffects()
{
    if (muzzleFlashAvailable)
        for (const auto& emitter : muzzleFlashEmitters)
            if (platform::ParticleSystem* system = emitter.Get())
                system->Play();
    // One casing per shot, however many projectiles it holds.
    if (shellAvailable)
        for (const auto& emitter : shellEmitters)
            if (platform::ParticleSystem* system = emitter.Get())
                system->Emit(1);
    if (IsPlayer())
        if (CameraData* cameraData = CameraManager::ActiveCameraData())
            cameraData->shakeIntensity = shake;
}

void Weapon::FireWeapon(const HitData& aHitData)
{
    // Accuracy 0.8 leaves a spread of 0.2, so with the default 35 degrees a projectile strays at
    // most 7. Accuracy of 1 or more gives none.
    const float spread = std::max(0.0f, 1.0f - std::max(0.01f, accuracy));
    // Limited ammunition caps the projectiles: an amount of 8 with 5 left fires 5.
    const int n = ammo >= amount || unlimitedAmmo ? amount : ammo;
    const Vector3 origin = BulletOrigin();
    for (int i = 0; i < n; ++i)
    {
        const float angle = platform::Random::Range(-accuracyAngle, accuracyAngle) * spread;
        const Vector3 axis = platform::Random::OnUnitSphere();
        const Vector3 shot = platform::Quaternion::AngleAxis(angle, axis) * direction;
        // The aimed object doubles as the homing target of guided rounds.
        ProjectileManager::AddProjectile(projectile, origin, shot, aHitData, aHitData.gameObject.Get());
    }
    // Taken once per shot, outside the loop over its projectiles.
    if (!unlimitedAmmo)
        --ammo;
    if (Scripts::audioManager)
        if (SceneObject* source = SoundSource())
            Scripts::audioManager->PlaySFX3D("Weapons/" + sound, source, "Weapon");
}

void Weapon::Destroy()
{
    SetFire(false);
    if (IsPlayer() && initialized)
        SetAnimatorBool(type, false);
    SceneObject* model = weaponModel.Get();
    // The flag stops a second call from pushing the gun and scheduling its removal again.
    if (model == nullptr || pDropped)
        return;
    pDropped = true;
    // Detached before it gets a body, so that it falls on its own and no longer follows the hand.
    model->SetParent(nullptr, true);
    if (model->GetComponent<platform::Collider>() == nullptr)
        model->AddComponent<platform::BoxCollider>();
    auto* body = model->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = model->AddComponent<platform::Rigidbody>();
    SceneObject* view = camera.Get();
    const Vector3 sideways = view != nullptr ? view->GetTransform()->Right() : Vector3::zero;
    body->AddForce(model->GetTransform()->Forward() * 500.0f + sideways * 150.0f);
    platform::Destroy(model, 3.0f);
}
