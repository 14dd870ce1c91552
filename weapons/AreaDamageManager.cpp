/*
 * Turns a blast entry into a live zone object, and delivers a blast hit to whatever was struck.
 * AddAreaDamage parses the entry into a record, derives the starting state and hands both record
 * and sender to a new AreaDamage component; AreaDamage picks the receiver by collision layer.
 * Initialize has to run first, since it finds the holder that zones are parented to.
 */
#include "weapons/AreaDamageManager.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "weapons/AreaDamage.h"
#include "weapons/AreaDamageData.h"
#include "weapons/DamageReceiver.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <fmt/format.h>

using platform::SceneObject;

platform::Ref<SceneObject> AreaDamageManager::areaDamageHolder;

void AreaDamageManager::pClear()
{
    areaDamageCounter = 0;
}

void AreaDamageManager::Initialize()
{
    pClear();
    areaDamageHolder = ExplosionManager::FindEffectsHolder();
}

void AreaDamageManager::Reset()
{
    pClear();
}

void AreaDamageManager::AddAreaDamage(const std::string& aSet, const platform::Vector3& aPosition)
{
    AddAreaDamage(aSet, aPosition, nullptr);
}

void AreaDamageManager::AddAreaDamage(const std::string& aSet, const platform::Vector3& aPosition,
                                      SceneObject* aSender)
{
    // Counted before the "None" test, so zone numbers can skip: a shot without a blast between two
    // others leaves AreaDamage1 and AreaDamage3.
    ++areaDamageCounter;
    // A shot whose settings name no blast ("None") makes none.
    if (aSet == "None")
        return;
    AreaDamageData data;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("AreaDamage").d()->At(aSet).d(), data);
    data.position = aPosition;
    // The starting damage and life are kept apart because damage and lifeTime change while the
    // zone lives. With start 3 and end 15, radius begins at 3 and size is 12.
    data.sourceDamage = data.damage;
    data.radius = data.start;
    data.size = data.end - data.start;
    data.sourceLifeTime = data.lifeTime;
    SceneObject* zone = SceneObject::Create("AreaDamage" + std::to_string(areaDamageCounter));
    zone->AddComponent<::AreaDamage>()->Initialize(data, aSender);
    zone->SetParent(areaDamageHolder.Get(), true);
}

void AreaDamageManager::AreaDamage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    SceneObject* object = aHitData.gameObject.Get();
    if (object == nullptr)
        return;
    const std::string layer = platform::LayerMask::LayerToName(object->layer);
    auto logHit = [&](const SceneObject& aStruck)
    {
        platform::Log::Info(fmt::format("[AreaDamageManager] Hit {} on {}: {:g} damage", aStruck.name, layer,
                                        aProjectileData.damage));
    };
    if (layer == "Drovik" || layer == "Enemies")
    {
        // Any object on these layers, not only the player's root: a thrower is hurt by his own blast.
        if (auto* character = object->GetComponent<CharacterDamageReceiver>())
        {
            character->Damage(aProjectileData, aHitData);
            logHit(*object);
        }
    }
    else if (layer == "Buildings" || layer == "Destructibles")
    {
        // Looked up on the struck object alone, without climbing to its parents; an object lacking
        // the component takes nothing.
        if (auto* destructible = object->GetComponent<DestructibleDamageReceiver>())
        {
            destructible->Damage(aProjectileData, aHitData);
            logHit(*object);
        }
    }
    else if (layer == "Vehicles")
    {
        // Up from the part struck to the vehicle owning it; the blast of a vehicle's own shot stops at
        // that vehicle, whichever of its objects the sphere found.
        const SceneObject* sender = aProjectileData.sender.Get();
        for (SceneObject* current = object; current != nullptr; current = current->GetParent())
        {
            // Tested before the receiver, or a vehicle would be hurt by its own shot: when a
            // barrel below the sending hull is struck, the walk reaches the hull and ends there
            // without damage.
            if (sender != nullptr && current == sender)
                return;
            if (auto* vehicle = current->GetComponent<VehicleDamageReceiver>())
            {
                // The nearest receiver takes the hit and the walk ends, so one hit is never dealt
                // again to a vehicle further up.
                vehicle->Damage(aProjectileData, aHitData);
                logHit(*current);
                return;
            }
        }
    }
}
