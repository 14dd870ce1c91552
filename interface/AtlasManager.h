#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Sprite;
}

// One sprite sheet of the interface, looked up by sprite name. Entry i of `names` names entry i of
// `sprites`; the sprites themselves belong to the resource system.
class Atlas
{
public:
    Atlas() = default;
    // Every sprite of the sheet at that resource path ("Sprites/Drovik2Icons"), in the sheet's order.
    explicit Atlas(const std::string& aSpritesheet);

    std::vector<std::shared_ptr<const platform::Sprite>> sprites;
    std::vector<std::string> names;

    // The first sprite of exactly that name (case counts); none, with a warning, when the sheet lacks it.
    std::shared_ptr<const platform::Sprite> Get(const std::string& aName) const;
};

// The interface's sprite sheets, created by the interface controller when it wakes.
class AtlasManager
{
public:
    static inline Atlas drovik2IconsAtlas;        // weapon and explosive icons
    static inline Atlas drovik2InterfaceAtlas;    // hit frames, kill-streak and pick-up icons
    static inline Atlas drovik2OptionsAtlas;      // settings icons
    static inline Atlas drovik2TargetsAtlas;      // mission target, player and vehicle icons
    static inline Atlas drovik2CrosshairsAtlas;   // crosshairs
    static inline Atlas drovik2AchievementsAtlas; // medal icons
    static inline Atlas drovik2ShopItemsAtlas;    // shop item pictures
    static inline Atlas drovik2MinimapIconsAtlas; // minimap icons

    // Creates all eight atlases anew.
    static void Initialize();
    // Empties them all (as before the first Initialize).
    static void Reset();

private:
    static void Clear();
};
