/*
 * Creates pick-ups from the shared settings, tracks them in one static list and turns a collected
 * kind into its effect on the player. AddPickUps chooses kinds and positions and leaves the making
 * to AddPickUp, which loads the template and lets PickUp::Initialize place it. The pick-up itself
 * later calls PickUpReward and then Remove. Initialize should run before the first AddPickUp,
 * because the holder and the layer it sets are used there.
 */
#include "missions/PickUpManager.h"

#include "characters/Drovik.h"
#include "characters/Gadget.h"
#include "characters/PlayerArms.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "interface/Map.h"
#include "missions/PickUp.h"
#include "missions/PickUpData.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "weapons/WeaponManager.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vector3;

platform::Ref<SceneObject> PickUpManager::pickupHolder;
std::vector<platform::Ref<SceneObject>> PickUpManager::pickUps;

namespace
{
const char* const kGadgets[] = {"TimeFreeze", "Pigeon", "Magnet", "CashForKills", "RapidFire"};
const char* const kSkins[] = {"SkinTommy", "SkinSonny", "SkinArnold", "SkinBruce"};

// Keeps health and its fraction in step: 30 of 120 gives 0.25. A maxHealth of 0 or less gives 1,
// which avoids the division.
void SetHealth(CharacterData& aData, float aHealth)
{
    aData.health = aHealth;
    // The display's bar reads the fraction.
    aData.healthAsPercentage =
        aData.maxHealth > 0.0f ? std::clamp(aHealth / aData.maxHealth, 0.0f, 1.0f) : 1.0f;
}
} // namespace

// Empties just the list and the counter; the scene objects themselves are left alone.
void PickUpManager::pClear()
{
    pickUpCounter = 0;
    pickUps.clear();
}

void PickUpManager::Initialize()
{
    // A reloaded scene took the old pick-ups with it.
    std::erase_if(pickUps, [](const platform::Ref<SceneObject>& anObject) { return !anObject; });
    SceneObject* holder = platform::FindObject("PickUps");
    if (holder == nullptr)
        holder = SceneObject::Create("PickUps");
    pickupHolder = holder;
    pickupLayer = GameData::pickUpsLayer;
    pickUpMagnetActive = false;
    GadgetManager::setPickUpMagnet = [](bool aState) { pickUpMagnetActive = aState; };
}

void PickUpManager::Reset()
{
    pClear();
}

SceneObject* PickUpManager::AddPickUp(const std::string& aKind, const Vector3& aPosition, bool aFalling)
{
    // Rises for "None" and for a missing template as well, so it counts requests rather than
    // objects.
    ++pickUpCounter;
    if (aKind == "None")
        return nullptr;
    PickUpData data;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("PickUps").d()->At(aKind).d(), data);
    SceneObject* object = Loader::LoadTemplateObject("PickUps/" + data.templateName + "_Prefab");
    if (object == nullptr)
        return nullptr;
    PickUp* pickUp = object->AddComponent<PickUp>();
    pickUp->Initialize(data, aPosition, aFalling);
    if (SceneObject* holder = pickupHolder.Get())
        object->SetParent(holder, true);
    pickUps.emplace_back(object);
    if (Map* map = Scripts::map.Get())
        map->CreateMapIcon(object, aKind);
    return object;
}

void PickUpManager::AddPickUps(const Vector3& aPosition, const std::vector<std::string>& aKinds,
                               float aRadius)
{
    if (aKinds.empty())
        return;
    if (std::find(aKinds.begin(), aKinds.end(), "Random") != aKinds.end())
    {
        // With "Random", "HealthSmall" and "Weapon", one of the last two drops at aPosition
        // itself; "Random" on its own drops nothing. A kind listed twice is twice as likely as one
        // listed once.
        std::vector<std::string> rest;
        for (const std::string& kind : aKinds)
            if (kind != "Random")
                rest.push_back(kind);
        if (!rest.empty())
            AddPickUp(GetRandomPickupFromList(rest), aPosition);
        return;
    }
    for (const std::string& kind : aKinds)
    {
        if (aKinds.size() == 1)
        {
            AddPickUp(kind, aPosition);
            continue;
        }
        const platform::Vector2 scatter = platform::Random::InsideUnitCircle();
        // The circle's y becomes the world z, so the drops spread sideways from aPosition and
        // PickUp::Initialize looks for the ground under each.
        AddPickUp(kind, aPosition + Vector3(scatter.x, 0.0f, scatter.y) * aRadius);
    }
}

std::string PickUpManager::GetRandomPickupFromList(const std::vector<std::string>& aKinds)
{
    if (aKinds.empty())
        return "None";
    // The upper bound is the last index, so three kinds ask for 0 to 2; an empty list has to
    // return earlier, as its bound would be -1.
    return aKinds[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(aKinds.size()) - 1))];
}

std::string PickUpManager::GetRandomPickup()
{
    std::vector<std::string> kinds;
    for (const auto& [key, entry] : *Data::Shared->At("PickUps").d())
        kinds.push_back(key);
    return GetRandomPickupFromList(kinds);
}

// The kind alone decides the reward: aData supplies just the value for the display, and the
// collector is not used. Without a player nothing is given, yet the display is still told. A kind
// with no branch here passes through under its own name.
std::string PickUpManager::PickUpReward(SceneObject*, const std::string& aKind, const PickUpData& aData)
{
    Drovik* player = Scripts::drovik.Get();
    std::string reported = aKind;
    if (player != nullptr)
    {
        CharacterData& character = player->characterData;
        if (aKind == "HealthSmall")
            SetHealth(character, std::min(character.maxHealth, character.health + 10.0f));
        else if (aKind == "HealthBig")
            SetHealth(character, character.maxHealth);
        else if (aKind == "Weapon")
        {
            // Never the first kind: the pistol every player has.
            const auto& weapons = WeaponManager::availableWeapons;
            // With fewer than two weapons nothing is given and the reported name stays "Weapon".
            if (weapons.size() > 1)
            {
                reported = weapons[static_cast<size_t>(
                    platform::Random::Range(1, static_cast<int>(weapons.size()) - 1))];
                player->AddWeapon(reported);
            }
        }
        else if (aKind == "Explosive")
        {
            if (player->explosive)
                player->explosive->AddAmmo(
                    Data::Shared->At("Explosives").d()->At("Grenade").d()->At("ammo").i());
        }
        else if (aKind == "Gadget")
        {
            // Draws from the gadgets not yet owned, so an owned one is not given again; once the
            // whole list is owned the display gets "GadgetBonus" instead.
            std::vector<std::string> missing;
            for (const char* gadget : kGadgets)
                if (!GadgetManager::GadgetOwned(gadget))
                    missing.push_back(gadget);
            if (missing.empty())
                reported = "GadgetBonus";
            else
            {
                reported = missing[static_cast<size_t>(
                    platform::Random::Range(0, static_cast<int>(missing.size()) - 1))];
                player->AddGadget(reported);
            }
        }
        else if (std::find(std::begin(kSkins), std::end(kSkins), aKind) != std::end(kSkins))
            player->ChangeSkin(aKind);
    }
    // Cash, score, the hidden package, kill and medal effects are the display's.
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        if (GamePanel* display = interface->gamePanelScript.Get())
            display->PickUp(reported, aData.value);
    return reported;
}

void PickUpManager::SetPickupsActive(bool aState)
{
    for (const auto& object : pickUps)
        if (SceneObject* pickUp = object.Get())
            if (PickUp* component = pickUp->GetComponent<PickUp>())
                component->pickUpActive = aState;
}

void PickUpManager::Remove(const SceneObject* aPickUp)
{
    // Empty references go as well, so a pick-up that was destroyed in some other way is dropped at
    // the next removal.
    std::erase_if(pickUps, [aPickUp](const platform::Ref<SceneObject>& anObject)
                  { return !anObject || anObject.Get() == aPickUp; });
}
