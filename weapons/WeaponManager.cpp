/*
 * Keeps the level's list of player weapon names and its rapid-fire flag, both static, and creates
 * weapons by class name.
 */
#include "weapons/WeaponManager.h"

#include "missions/ShopItemManager.h"
#include "weapons/Weapon.h"

#include <algorithm>

template <> const platform::EnumInfo& platform::EnumInfoOf<WeaponManager::WEAPONS>()
{
    static const EnumInfo info{
        "WeaponManager.WEAPONS",
        {{"DesertEagle", 0}, {"Magnum", 1}, {"Remington", 2}, {"AK47", 3}, {"Rpg", 4}}};
    return info;
}

void WeaponManager::pClear()
{
    rapidFire = false;
    availableWeapons.clear();
}

void WeaponManager::Initialize()
{
    // Clearing first keeps a second level from appending to the old list.
    pClear();
    for (const auto& [name, value] : platform::EnumInfoOf<WEAPONS>().values)
        availableWeapons.push_back(name);
    // With the item bought the slots are Magnum, Remington, AK47, Rpg; otherwise DesertEagle takes
    // the first.
    const std::string dropped = ShopItemManager::IsBought("ShopItem12") ? "DesertEagle" : "Magnum";
    availableWeapons.erase(std::remove(availableWeapons.begin(), availableWeapons.end(), dropped),
                           availableWeapons.end());
}

void WeaponManager::Reset()
{
    pClear();
}

std::unique_ptr<Weapon> WeaponManager::CreateWeapon(const std::string& aClassName)
{
    return platform::Create<Weapon>(aClassName);
}
