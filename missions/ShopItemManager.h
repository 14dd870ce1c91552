#pragma once

#include <string>

// The fifteen permanent upgrades ("ShopItem1" ... "ShopItem15") bought with cash. Most take effect where
// the affected code asks IsBought; the few that need a one-time set-up in the level get it at every
// mission start.
class ShopItemManager
{
public:
    static bool IsBought(const std::string& aShopItem);
    // The item's "CashPrice" in the shared "ShopItems" section.
    static int Price(const std::string& aShopItem);
    // "$25,000".
    static std::string PriceAsString(const std::string& aShopItem);
    static bool CanAfford(const std::string& aShopItem);
    // Pays, records and saves the purchase; false (and nothing changes) when owned or too dear.
    static bool Buy(const std::string& aShopItem);

    // The set-up of the bought items, in purchase order; once the player character exists.
    static void InitializeShopItems();
    static void CreateJetpack();
    static void CreateOutfitSign();
    static void CreateParkingSign();
};
