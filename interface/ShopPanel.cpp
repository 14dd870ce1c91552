/*
 * Reveals the shop in short steps, then answers clicks on its tiles and its buy button. The
 * sequence started on activation builds the tiles, selects the first item and shows the cash.
 * After that OnButton either selects a tile or buys the item held in informationShopItem, the
 * selection that the information pane and the purchase share. Prices, ownership and the purchase
 * itself come from ShopItemManager, and a successful purchase redraws tiles, information and cash
 * from it.
 */
#include "interface/ShopPanel.h"

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelUtilities.h"
#include "missions/ShopItemManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using platform::Log;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(ShopPanel,
                          [](auto& t)
                          {
                              t.Field("background", &ShopPanel::background);
                              t.Field("brandingButton", &ShopPanel::brandingButton);
                              t.Field("header", &ShopPanel::header);
                              t.Field("shopItemTemplate", &ShopPanel::shopItemTemplate);
                              t.Field("shopItems", &ShopPanel::shopItems);
                              t.Field("shopBackButton", &ShopPanel::shopBackButton);
                              t.Field("information", &ShopPanel::information);
                              t.Field("informationHeader", &ShopPanel::informationHeader);
                              t.Field("informationDescription", &ShopPanel::informationDescription);
                              t.Field("informationShopItem", &ShopPanel::informationShopItem);
                              t.Field("buyButton", &ShopPanel::buyButton);
                              t.Field("buyButtonText", &ShopPanel::buyButtonText);
                              t.Field("owned", &ShopPanel::owned);
                              t.Field("notEnoughCash", &ShopPanel::notEnoughCash);
                              t.Field("cash", &ShopPanel::cash);
                              t.Field("cashValue", &ShopPanel::cashValue);
                              // Registered by name because Invoke and CancelInvoke refer to the
                              // method by this string; the spellings must stay the same.
                              t.Method("DeactivateCashWarning", &ShopPanel::DeactivateCashWarning);
                          });

namespace
{
using panel::PlaySFX;
using panel::SetShown;

// The grid has five columns and three row heights, so a count above 15 would index past kRowY.
constexpr int kShopItems = 15;

void SetText(SceneObject* anObject, const std::string& aText)
{
    if (anObject != nullptr)
        if (auto* text = anObject->GetComponent<platform::Text>())
            text->text = aText;
}

void ShowChild(SceneObject* anObject, const char* aChild, bool aState)
{
    // A missing child is passed over, but the parent itself must not be null.
    if (SceneObject* child = anObject->FindChild(aChild))
        child->SetActive(aState);
}

std::string CashText()
{
    return "$" + GenericFunctionsScript::AddSeparatorInInt(GameData::cash, ",");
}
} // namespace

void ShopPanel::Awake()
{
    drovik2ShopItemsAtlas = AtlasManager::drovik2ShopItemsAtlas;
}

void ShopPanel::OnEnable()
{
    // Everything is hidden first, so that the sequence can reveal the parts in order each time the
    // shop opens.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
    // Stopping by name first keeps a second activation from running two sequences at once.
    StopRoutine("ShopPanelSequence");
    StartRoutine(ShopPanelSequence(), "ShopPanelSequence");
}

platform::Routine ShopPanel::ShopPanelSequence()
{
    Log::Info("ShopPanelSequence started!");
    SetShown(background, true);
    SetShown(header, true);
    co_await platform::WaitForSeconds{0.1f};
    SetShown(shopItems, true);
    BuildShopItems();
    co_await platform::WaitForSeconds{0.1f};
    SetShown(information, true);
    // Each opening begins with the first item selected, so the buy button has an item to act on
    // from the moment it appears.
    UpdateInformation("ShopItem1");
    co_await platform::WaitForSeconds{0.1f};
    SetShown(cash, true);
    UpdateCash();
    co_await platform::WaitForSeconds{0.1f};
    // The way back appears last, after four waits of 0.1 seconds.
    SetShown(brandingButton, true);
    SetShown(shopBackButton, true);
    Log::Info("ShopPanelSequence done!");
}

void ShopPanel::Update()
{
    // Written every frame, so the display follows changes of the cash made outside this panel.
    SetText(cashValue.Get(), CashText());
    if (platform::Input::GetKeyUp(platform::KeyCode::Escape) && Scripts::interfaceScript)
        Scripts::interfaceScript->OnButton(shopBackButton.Get());
}

SceneObject* ShopPanel::Tile(const std::string& aName) const
{
    if (!shopItems)
        return nullptr;
    // After a rebuild an old and a new tile can share a name for a while; the pending test makes
    // sure that the new one is returned.
    for (const auto& child : shopItems->Children())
        if (child->name == aName && !child->IsPendingDestroy())
            return child.get();
    return nullptr;
}

void ShopPanel::BuildShopItems()
{
    SceneObject* holder = shopItems.Get();
    if (holder == nullptr || !shopItemTemplate)
        return;
    // Destroyed tiles can stay among the children for a time, still under their old names, which
    // is why Tile has to check for them.
    for (const auto& child : holder->Children())
        platform::Destroy(child.get());
    // The atlas is copied when the panel wakes; a panel made before the atlases takes them now.
    if (drovik2ShopItemsAtlas.names.empty())
        drovik2ShopItemsAtlas = AtlasManager::drovik2ShopItemsAtlas;
    static constexpr float kRowY[] = {146.0f, 42.0f, -58.0f};
    for (int k = 0; k < kShopItems; ++k)
    {
        const std::string item = "ShopItem" + std::to_string(k + 1);
        SceneObject* tile = platform::Instantiate(*shopItemTemplate, holder, false);
        tile->name = item;
        tile->SetActive(true);
        platform::Transform& placed = *tile->GetTransform();
        placed.localScale = platform::Vector3(1.0f, 1.0f, 1.0f);
        // Columns are 128 apart and centred on 0. For k = 7 the column is 2 and the row is 1, so
        // "ShopItem8" lands at x = 0, y = 42.
        const platform::Vector3 at(-256.0f + 128.0f * static_cast<float>(k % 5), kRowY[k / 5], 0.0f);
        // A template with a RectTransform is placed by its anchor; one without falls back to the
        // plain local position.
        if (auto* rect = tile->GetComponent<platform::RectTransform>())
            rect->SetAnchoredPosition(platform::Vector2(at.x, at.y));
        else
            placed.localPosition = at;
        if (auto* image = tile->GetComponent<platform::Image>())
            image->SetSprite(drovik2ShopItemsAtlas.Get(item));
        const bool bought = ShopItemManager::IsBought(item);
        ShowChild(tile, "Check", bought);
        // "New" marks an item that is not yet owned and that the player can pay for now, so it
        // depends on the cash at the time of building.
        ShowChild(tile, "New", !bought && ShopItemManager::CanAfford(item));
        ShowChild(tile, "Selector", false);
        if (SceneObject* price = tile->FindChild("Price"))
            SetText(price, ShopItemManager::PriceAsString(item));
    }
}

void ShopPanel::UpdateInformation(const std::string& aShopItem)
{
    // OnButton buys whatever is stored here, so it must change together with the texts below.
    informationShopItem = aShopItem;
    // The text keys are made from the item name, as in "ShopItem3HeaderText".
    SetText(informationHeader.Get(), XLocalization::Get(aShopItem + "HeaderText"));
    SetText(informationDescription.Get(), XLocalization::Get(aShopItem + "DescriptionText"));
    SetText(buyButtonText.Get(),
            XLocalization::Get("BuyText") + " " + ShopItemManager::PriceAsString(aShopItem));
    const bool bought = ShopItemManager::IsBought(aShopItem);
    // The vehicle generator needs the digit keys, which a touch device lacks.
    SetShown(buyButton, !bought && !(GameData::mobile && aShopItem == "ShopItem5"));
    SetShown(owned, bought);
    // A warning left from an earlier attempt must not appear beside another item.
    SetShown(notEnoughCash, false);
}

void ShopPanel::UpdateCash()
{
    SetText(cashValue.Get(), CashText());
}

void ShopPanel::DeactivateCashWarning()
{
    SetShown(notEnoughCash, false);
}

void ShopPanel::OnButton(const std::string& aButtonName)
{
    if (aButtonName == "BuyButton")
    {
        // The buy button is hidden where an item cannot be bought; a click that arrives anyway (a stale
        // event, a touch device and the vehicle generator) must not buy it.
        if (GameData::mobile && informationShopItem == "ShopItem5")
            return;
        // Buy both decides and carries out the purchase; a false result is shown to the player as
        // too little cash.
        if (ShopItemManager::Buy(informationShopItem))
        {
            PlaySFX("Interface/Buy");
            // All the tiles are rebuilt, because the purchase changes this item's check mark and
            // the smaller cash can remove "New" from others.
            BuildShopItems();
            UpdateInformation(informationShopItem);
            UpdateCash();
        }
        else
        {
            PlaySFX("Interface/Unavailable");
            SetShown(notEnoughCash, true);
            // Cancelling first restarts the full second: after failed clicks at 0 and 0.6 seconds
            // the warning goes at 1.6, not at 1.0.
            CancelInvoke("DeactivateCashWarning");
            Invoke("DeactivateCashWarning", 1.0f);
        }
        return;
    }
    // Only the tiles select; any other name that reaches the shop is not one of its own.
    SceneObject* tile = Tile(aButtonName);
    if (tile == nullptr)
        return;
    // All selectors are cleared before one is lit, so a single tile is marked however often the
    // player clicks.
    if (shopItems)
        for (const auto& child : shopItems->Children())
            ShowChild(child.get(), "Selector", false);
    ShowChild(tile, "Selector", true);
    // The mark goes once the item has been looked at, but only until the next rebuild works it out
    // again.
    ShowChild(tile, "New", false);
    UpdateInformation(aButtonName);
    PlaySFX("Interface/Equip");
}
