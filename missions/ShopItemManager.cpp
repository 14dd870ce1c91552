/*
 * Sells the upgrades for cash and applies the ones that change the level or the player. GameData
 * holds both the list of bought items and the cash, and Buy is the one method here that changes
 * them. Buy just records the purchase; the set-up comes when InitializeShopItems next walks the
 * list, so an item bought in mid-mission shows no set-up before that call.
 */
#include "missions/ShopItemManager.h"

#include "characters/Drovik.h"
#include "characters/Jetpack.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "interface/Map.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

using platform::Log;

bool ShopItemManager::IsBought(const std::string& aShopItem)
{
    const auto& items = GameData::boughtShopItems;
    return std::find(items.begin(), items.end(), aShopItem) != items.end();
}

int ShopItemManager::Price(const std::string& aShopItem)
{
    const int price = Data::Shared->At("ShopItems").d()->At(aShopItem).d()->At("CashPrice").i();
    // A price of 0 is logged but still returned, so such an item counts as affordable at any cash
    // of 0 or more.
    if (price == 0)
        Log::Info("[ShopItems] Price for: " + aShopItem + " returned 0!");
    return price;
}

std::string ShopItemManager::PriceAsString(const std::string& aShopItem)
{
    // Appended rather than "$" + text: g++ 12 at -O3 misreads that form as an overlapping copy.
    std::string text = "$";
    text += GenericFunctionsScript::AddSeparatorInInt(Price(aShopItem), ",");
    return text;
}

bool ShopItemManager::CanAfford(const std::string& aShopItem)
{
    return Price(aShopItem) <= GameData::cash;
}

bool ShopItemManager::Buy(const std::string& aShopItem)
{
    if (IsBought(aShopItem))
    {
        Log::Info("[ShopItems] NOT bought. You already own " + aShopItem + "!");
        return false;
    }
    // Read once, so the check and the payment use the same amount. Cash equal to the price is
    // enough: 25000 against 25000 leaves 0.
    const int price = Price(aShopItem);
    if (price > GameData::cash)
    {
        Log::Info("[ShopItems] NOT bought. " + aShopItem + " Price is: " + std::to_string(price) +
                  ". You own: " + std::to_string(GameData::cash));
        return false;
    }
    GameData::boughtShopItems.push_back(aShopItem);
    GameData::cash -= price;
    // Comes after both changes, so that the save is not made between recording the item and paying
    // for it.
    UserData::Save();
    Log::Info("[ShopItems] Bought: " + aShopItem + ". Congratualations on your new purchase.");
    return true;
}

void ShopItemManager::InitializeShopItems()
{
    // A copy: a set-up step must not be able to change the list under the loop.
    const std::vector<std::string> items = GameData::boughtShopItems;
    for (const std::string& item : items)
    {
        if (item == "ShopItem1")
            CreateJetpack();
        else if (item == "ShopItem4")
        {
            if (Drovik* player = Scripts::drovik.Get())
                player->characterData.godMode = true;
        }
        else if (item == "ShopItem6")
            CreateOutfitSign();
        else if (item == "ShopItem7")
            CreateParkingSign();
        else if (item == "ShopItem12" || item == "ShopItem13" || item == "ShopItem14" || item == "ShopItem15")
        {
            static const char* const kWeapons[] = {"Magnum", "Remington", "AK47", "Rpg"};
            // The last digit picks the weapon: "ShopItem12" gives '2' - '2' = 0, the Magnum, and
            // "ShopItem15" gives 3, the Rpg. The branch admits just the endings 2 to 5, which
            // keeps the index inside the array.
            if (Drovik* player = Scripts::drovik.Get())
                player->AddWeapon(kWeapons[item.back() - '2']);
        }
        // Every other item takes effect where its code asks IsBought.
    }
}

void ShopItemManager::CreateJetpack()
{
    Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    player->GetSceneObject()->AddComponent<Jetpack>()->Initialize();
}

void ShopItemManager::CreateOutfitSign()
{
    platform::SceneObject* signs = platform::FindObject("OutfitSigns");
    // A level without the parent object and one without the child end in the same logged error,
    // and the loop in InitializeShopItems still goes on to the remaining items.
    platform::SceneObject* sign = signs != nullptr ? signs->FindChild("OutfitSign") : nullptr;
    if (sign == nullptr)
    {
        Log::Error("[ShopItems] The level has no OutfitSigns/OutfitSign");
        return;
    }
    sign->SetActive(true);
    Map::CreateIconFor(sign, "OutfitSign");
}

// Follows the steps of CreateOutfitSign with its own parent, sign and icon name; a level without
// them gets the error and no icon.
void ShopItemManager::CreateParkingSign()
{
    platform::SceneObject* signs = platform::FindObject("ParkingSigns");
    platform::SceneObject* sign = signs != nullptr ? signs->FindChild("ParkingSign") : nullptr;
    if (sign == nullptr)
    {
        Log::Error("[ShopItems] The level has no ParkingSigns/ParkingSign");
        return;
    }
    sign->SetActive(true);
    Map::CreateIconFor(sign, "ParkingSign");
    // Its vehicles become parked vehicles with map icons (VehicleManager.AddVehiclesFromChildren with no
    // controller) once the vehicle manager takes them.
}
