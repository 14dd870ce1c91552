/*
 * Creates the player's gadgets and applies their effects. CreateGadget makes one by class name,
 * then Initialize stamps its type and time and runs the kind's own set-up. Magnet and RapidFire
 * throw a switch held elsewhere, TimeFreeze works through its Update, and GadgetOwned finds a held
 * gadget by its type.
 */
#include "characters/Gadget.h"

#include "characters/CharacterData.h"
#include "characters/Drovik.h"
#include "core/AudioManager.h"
#include "core/Scripts.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "weapons/WeaponManager.h"

DROVIK_REGISTER_CLASS(Gadget, Gadget);
DROVIK_REGISTER_CLASS(TimeFreeze, Gadget);
DROVIK_REGISTER_CLASS(Pigeon, Gadget);
DROVIK_REGISTER_CLASS(Magnet, Gadget);
DROVIK_REGISTER_CLASS(CashForKills, Gadget);
DROVIK_REGISTER_CLASS(RapidFire, Gadget);

template <> const platform::EnumInfo& platform::EnumInfoOf<GadgetManager::GADGETS>()
{
    // The numbers repeat the GADGETS enumerators by hand, so a change to either list must be made
    // in both.
    static const EnumInfo info{
        "GadgetManager.GADGETS",
        {{"TimeFreeze", 0}, {"Pigeon", 1}, {"Magnet", 2}, {"CashForKills", 3}, {"RapidFire", 4}}};
    return info;
}

std::function<void(bool)> GadgetManager::setPickUpMagnet;

namespace
{
void Play(const std::string& aSound)
{
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX(aSound);
}
} // namespace

void Gadget::Initialize(CharacterData& aCharacterData,
                        std::vector<std::unique_ptr<PlayerWeapon>>& aWeaponArray)
{
    // ClassName is virtual, so it is asked here and not in a constructor, where the derived
    // override would not be reached. Until this runs, the type is "Default" and GadgetOwned cannot
    // match the real name.
    type = ClassName();
    activationTime = MissionManager::missionData ? MissionManager::missionData->time : 0;
    InitializeSpecific(aCharacterData, aWeaponArray);
}

void TimeFreeze::InitializeSpecific(CharacterData& aCharacterData,
                                    std::vector<std::unique_ptr<PlayerWeapon>>&)
{
    gadgetActive = true;
    // Borrowed, not owned: the character data must outlive this gadget's updates.
    characterData = &aCharacterData;
    Play("Interface/GadgetBulletTime");
}

void TimeFreeze::Update()
{
    // Written on each update, so whatever was drained since the last one is refilled.
    if (gadgetActive && characterData != nullptr)
        characterData->bulletTimeAsPercentage = 1.0f;
}

void Pigeon::InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&)
{
    gadgetActive = true;
    Play("Interface/GadgetHolyPigeon");
}

void Magnet::InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&)
{
    gadgetActive = true;
    // The hook is empty until someone installs it, and calling an empty std::function throws.
    if (GadgetManager::setPickUpMagnet)
        GadgetManager::setPickUpMagnet(true);
    Play("Interface/GadgetCashMagnet");
}

void CashForKills::InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&)
{
    gadgetActive = true;
    Play("Interface/GadgetPainKiller");
}

void RapidFire::InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&)
{
    gadgetActive = true;
    WeaponManager::rapidFire = true;
}

bool GadgetManager::GadgetOwned(const std::string& aGadgetname)
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return false;
    for (const auto& gadget : player->gadgets)
        if (gadget->type == aGadgetname)
            return true;
    return false;
}

std::unique_ptr<Gadget> GadgetManager::CreateGadget(const std::string& aClassName)
{
    return platform::Create<Gadget>(aClassName);
}
