/*
 * Runs a throwable from its settings entry to the projectile it launches. Initialize binds the
 * entry and must come before Update, which is called with the trigger state, counts down the delay
 * and calls UseExplosive when a throw is due. The count-down and the ammunition both live in
 * explosiveData.
 */
#include "weapons/Explosive.h"

#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "missions/ShopItemManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileManager.h"

DROVIK_REGISTER_CLASS(ExplosiveGrenade, Explosive);
DROVIK_REGISTER_CLASS(ExplosiveNone, Explosive);
DROVIK_REGISTER_CLASS(NoneExplosive, Explosive);

void Explosive::Initialize(platform::SceneObject* aParent)
{
    parent = aParent;
    // Drops the first nine characters, so "ExplosiveGrenade" looks up the entry "Grenade".
    const std::string name = ClassName().substr(std::string("Explosive").size());
    explosiveData = ExplosiveData();
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Explosives").d()->At(name).d(),
                                                   explosiveData);
    // Set after parsing, so the type always follows the class name, whatever the entry says.
    explosiveData.type = name;
    explosiveData.sourceRof = explosiveData.rof;
    if (ShopItemManager::IsBought("ShopItem3"))
        explosiveData.unlimitedAmmo = true;
    camera = CameraManager::activeCamera;
    InitializeSpecific();
}

bool Explosive::Update(bool aFire, const HitData& aHitData)
{
    if (aFire && explosiveData.ammo > 0)
    {
        // While the trigger is held, a delay of 0.1 with frames of 0.04 leaves 0.06, then 0.02,
        // then falls below zero and throws on the third frame.
        explosiveData.rof -= platform::Time::DeltaTime();
        if (explosiveData.rof > 0.0f)
            return false;
        UpdateEffects();
        UseExplosive(aHitData);
        explosiveData.rof = explosiveData.sourceRof;
        return true;
    }
    // Letting go, or running out of ammunition, clears the delay, which is why the next press
    // throws at once.
    explosiveData.rof = 0.0f;
    return false;
}

void Explosive::UseExplosive(const HitData& aHitData)
{
    platform::SceneObject* carrier = parent.Get();
    if (carrier == nullptr)
        return;
    const platform::Transform* transform = carrier->GetTransform();
    const platform::Vector3 forward = transform->Forward();
    const platform::Vector3 start = transform->GetPosition() + platform::Vector3::up + forward * 0.3f;
    ProjectileManager::AddProjectile(explosiveData.type, start, forward, aHitData, aHitData.gameObject.Get());
    if (!explosiveData.unlimitedAmmo)
        --explosiveData.ammo;
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX3D("Weapons/" + explosiveData.sound, carrier, "Weapon");
}
