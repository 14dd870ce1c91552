/*
 * Turns a request to fire into either an immediate hit or an object in flight, and settles what a
 * hit does. AddProjectile builds the shot's record from its "Projectiles" entry, and when nothing
 * is struck within the first frame it takes a model, adds the flight behaviour and launches it. A
 * bullet that later strikes something comes back through RayCastHitToHitData and ProjectileDamage,
 * which picks the receiver by layer and asks ImpactManager for the effect. Initialize has to run
 * first, as it sets the layer, mask, holder and pools that launches rely on.
 */
#include "weapons/ProjectileManager.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "weapons/AimedProjectile.h"
#include "weapons/DamageReceiver.h"
#include "weapons/ImpactManager.h"
#include "weapons/Projectile.h"
#include "weapons/ProjectileData.h"

#include <array>
#include <fmt/format.h>
#include <utility>

using platform::SceneObject;
using platform::Vector3;

platform::Ref<SceneObject> ProjectileManager::projectileHolder;

namespace
{
// Flight behaviour class by projectile type. The heavy tank's launcher grenade is a lobbed shell: without a
// flight it would sit where it was made, never ending and never going back.
constexpr std::array<std::pair<const char*, const char*>, 17> kBehaviours{{
    {"DefaultBullet", "DefaultBullet"},
    {"FiftyCaliber", "DefaultBullet"},
    {"EnemyBullet", "DefaultBullet"},
    {"Remington", "DefaultBullet"},
    {"DesertEagle", "DefaultBullet"},
    {"Magnum", "DefaultBullet"},
    {"AK47", "DefaultBullet"},
    {"HelicopterBullet", "DefaultBullet"},
    {"Missile", "Missile"},
    {"F22Missile", "F22Missile"},
    {"RpgRocket", "Rocket"},
    {"TankShell", "Rocket"},
    {"ApacheRocket", "ApacheRocket"},
    {"Shell", "Shell"},
    {"GrenadeShell", "Shell"},
    {"Bomb", "Bomb"},
    {"Grenade", "Grenade"},
}};

// One line per hit that did something, naming what was struck.
void LogHit(const SceneObject& anObject, const std::string& aLayer, const std::string& aWhat)
{
    platform::Log::Info(fmt::format("[ProjectileManager] Hit {} on {}: {}", anObject.name, aLayer, aWhat));
}

std::string DamageText(float aDamage)
{
    return fmt::format("{:g} damage", aDamage);
}
} // namespace

void ProjectileManager::pClear()
{
    projectileCounter = 0;
}

void ProjectileManager::Initialize()
{
    pClear();
    // Projectile::Initialize copies this layer and the mask below into each shot, so both must be
    // set before the first launch.
    projectileLayer = platform::LayerMask::NameToLayer("Projectiles");
    projectileLayerMask = kProjectileLayerMask;
    // An existing holder is taken over, so running this again does not add a second one beside it.
    SceneObject* holder = platform::FindObject("Projectiles");
    projectileHolder = holder != nullptr ? holder : SceneObject::Create("Projectiles");
    // Templates without a pool are loaded for each shot in AddProjectile instead.
    PoolManager::CreatePool("Projectiles/", "DefaultBullet", 100);
    PoolManager::CreatePool("Projectiles/", "Grenade", 15);
    PoolManager::CreatePool("Projectiles/", "RpgRocket", 20);
}

void ProjectileManager::Reset()
{
    pClear();
}

std::string ProjectileManager::BehaviourName(const std::string& aType)
{
    // A plain scan; a type not in the table gives an empty name, which AddProjectile takes as no
    // behaviour.
    for (const auto& [type, behaviour] : kBehaviours)
        if (aType == type)
            return behaviour;
    return {};
}

void ProjectileManager::AddProjectile(const std::string& aType, const Vector3& aPosition,
                                      const Vector3& aDirection, const HitData& aHitData)
{
    AddProjectile(aType, aPosition, aDirection, aHitData, nullptr, nullptr);
}

void ProjectileManager::AddProjectile(const std::string& aType, const Vector3& aPosition,
                                      const Vector3& aDirection, const HitData& aHitData,
                                      SceneObject* aTarget)
{
    AddProjectile(aType, aPosition, aDirection, aHitData, aTarget, nullptr);
}

void ProjectileManager::AddProjectile(const std::string& aType, const Vector3& aPosition,
                                      const Vector3& aDirection, const HitData& aHitData,
                                      SceneObject* aTarget, SceneObject* aSender)
{
    // Counts requests, including unknown types and shots that hit at once.
    ++projectileCounter;
    const Dictionary& section = *Data::Shared->At("Projectiles").d();
    const DicEntry* entry = section.Find(aType);
    if (entry == nullptr)
        return;
    ProjectileData data;
    GenericFunctionsScript::ParseDictionaryToClass(*entry->d(), data);
    data.startPosition = aPosition;
    data.endPosition = aHitData.position;
    data.direction = aDirection;
    // Taken once the entry is parsed: AgeLife scales from these while strength and lifetime run
    // down.
    data.sourceStrength = data.strength;
    data.sourceLifeTime = data.lifetime;
    data.target = aTarget;
    data.sender = aSender;

    // A target the shot would reach within this frame is damaged now, without a model: at speed
    // 200 and 0.02 s that covers 4 units. A Projectile starts 2.2 units ahead, so its first ray
    // could begin beyond something so close.
    if (aHitData.result && aHitData.distance <= data.speed * platform::Time::DeltaTime())
    {
        ProjectileDamage(data, aHitData);
        return;
    }

    SceneObject* object = PoolManager::DoesPoolExist(data.templateName)
                              ? PoolManager::GetObjectFromPool(data.templateName)
                              : Loader::LoadTemplateObject("Projectiles/" + data.templateName + "_Prefab");
    if (object == nullptr)
        return;
    const std::string behaviour = BehaviourName(aType);
    // A listed class that is not built in yet gives no behaviour, as an unlisted type does.
    platform::Component* component =
        !behaviour.empty() && GenericFunctionsScript::GetType(behaviour) != nullptr
            ? object->AddComponent(behaviour)
            : nullptr;
    // Aimed types are tried first because their Initialize also takes the hit; Grenade is one, and
    // is not a Projectile.
    if (auto* aimed = dynamic_cast<AimedProjectile*>(component))
        aimed->Initialize(data, aHitData);
    else if (auto* projectile = dynamic_cast<Projectile*>(component))
        projectile->Initialize(data);
    object->SetParent(projectileHolder.Get(), true);
}

// The branches with a receiver tell it first, then log and request the effect it names. An object
// without the expected receiver gets neither damage nor effect, and layers not named here are
// ignored.
void ProjectileManager::ProjectileDamage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    SceneObject* object = aHitData.gameObject.Get();
    // A hit without an object, such as a default record, does nothing.
    if (object == nullptr)
        return;
    const std::string layer = platform::LayerMask::LayerToName(object->layer);
    if (layer == "Drovik" || layer == "Enemies")
    {
        // Only the player's root counts: his weapon, limbs and gadgets share his layer.
        if (layer == "Drovik" && object->name != "Drovik_Prefab")
            return;
        auto* character = object->GetComponent<CharacterDamageReceiver>();
        if (character == nullptr)
            return;
        character->Damage(aProjectileData, aHitData);
        LogHit(*object, layer, DamageText(aProjectileData.damage));
        // On mobile one effect serves for all characters; elsewhere the receiver picks one by the
        // damage.
        ImpactManager::AddImpact(GameData::mobile ? std::string("EnemyHitLQ")
                                                  : character->GetImpactType(aProjectileData.damage),
                                 aHitData);
    }
    else if (layer == "Vehicles")
    {
        // The ray may strike a part, so the receiver is looked for on the topmost parent that
        // shares the part's layer.
        SceneObject* owner = GenericFunctionsScript::FindTopParentInCurrentLayer(object, object->layer);
        auto* vehicle = owner != nullptr ? owner->GetComponent<VehicleDamageReceiver>() : nullptr;
        if (vehicle == nullptr)
            return;
        vehicle->Damage(aProjectileData, aHitData);
        LogHit(*owner, layer, DamageText(aProjectileData.damage));
        ImpactManager::AddImpact(vehicle->GetImpact(), aHitData);
    }
    else if (layer == "Buildings" || layer == "Destructibles")
    {
        auto* destructible = object->GetComponent<DestructibleDamageReceiver>();
        if (destructible == nullptr)
            return;
        destructible->Damage(aProjectileData, aHitData);
        LogHit(*object, layer, DamageText(aProjectileData.damage));
        ImpactManager::AddImpact(destructible->GetImpact(), aHitData);
    }
    else if (layer == "Default")
    {
        // Nothing on this layer is asked for a receiver, so the impact is fixed and no damage is
        // dealt.
        LogHit(*object, layer, "RicochetConcrete");
        ImpactManager::AddImpact("RicochetConcrete", aHitData);
    }
}

HitData ProjectileManager::RayCastHitToHitData(const platform::RaycastHit& aRayCastHit)
{
    HitData hit;
    // Set without a test, so call this only after a cast that returned true.
    hit.result = true;
    hit.gameObject = aRayCastHit.GetSceneObject();
    hit.position = aRayCastHit.point;
    hit.direction = aRayCastHit.normal;
    hit.distance = aRayCastHit.distance;
    return hit;
}
