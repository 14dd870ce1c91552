#pragma once

#include "interface/AtlasManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace platform
{
class SceneObject;
}

// The shop screen: the fifteen items in a grid of five by three, the selected item's name, text, price
// and ownership, buying with the player's cash through the shop item manager, and the cash display.
// A tile's name ("ShopItem" + n) is the button name its click carries.
class ShopPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(ShopPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> background;
    platform::Ref<platform::SceneObject> brandingButton;
    platform::Ref<platform::SceneObject> header;
    platform::Ref<platform::SceneObject> shopItemTemplate; // a UI image with "Check", "New", "Selector"
    platform::Ref<platform::SceneObject> shopItems;        // holder of the tiles
    platform::Ref<platform::SceneObject> shopBackButton;
    platform::Ref<platform::SceneObject> information;
    platform::Ref<platform::SceneObject> informationHeader;
    platform::Ref<platform::SceneObject> informationDescription;
    std::string informationShopItem; // the selected item
    platform::Ref<platform::SceneObject> buyButton;
    platform::Ref<platform::SceneObject> buyButtonText;
    platform::Ref<platform::SceneObject> owned;
    platform::Ref<platform::SceneObject> notEnoughCash;
    platform::Ref<platform::SceneObject> cash;
    platform::Ref<platform::SceneObject> cashValue;
    Atlas drovik2ShopItemsAtlas;

    void OnButton(const std::string& aButtonName);
    void BuildShopItems();
    void UpdateInformation(const std::string& aShopItem);
    void UpdateCash();
    void DeactivateCashWarning();
    // The live tile of that name (tiles being replaced are passed over), or none.
    platform::SceneObject* Tile(const std::string& aName) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    platform::Routine ShopPanelSequence();
};
