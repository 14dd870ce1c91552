#pragma once

#include "platform/core/TypeInfo.h"

#include <memory>
#include <string>
#include <vector>

class Weapon;

// The weapon kinds the player can own and the level's rapid-fire switch; also makes weapons by class
// name.
class WeaponManager
{
public:
    enum class WEAPONS
    {
        DesertEagle = 0,
        Magnum = 1,
        Remington = 2,
        AK47 = 3,
        Rpg = 4,
    };

    static inline std::vector<std::string> availableWeapons; // the player's slots, in order
    static inline bool rapidFire = false;                    // the rapid-fire gadget is on

    // Per level: every kind in order, less the pistol the shop's upgrade does not leave ("DesertEagle"
    // when "ShopItem12" is bought, otherwise "Magnum"); rapid fire off.
    static void Initialize();
    static void Reset();
    // A new weapon of the registered class named aClassName ("AK47", "EnemyWeapon", ...; the same as
    // platform::Create<Weapon>), not yet initialized;
    // nullptr for a name that is no weapon class.
    static std::unique_ptr<Weapon> CreateWeapon(const std::string& aClassName);

private:
    static void pClear();
};

template <> const platform::EnumInfo& platform::EnumInfoOf<WeaponManager::WEAPONS>();
