/*
 * Loads sprite sheets into atlases that pair sprites with names by index, and finds a sprite by
 * searching the names in order. The manager holds its atlases in static storage: Initialize loads
 * them and Reset puts empty ones in their place. An atlas copied elsewhere has its own vectors, so
 * neither call changes it.
 */
#include "interface/AtlasManager.h"

#include "platform/core/Log.h"
#include "platform/ui/Sprite.h"

Atlas::Atlas(const std::string& aSpritesheet) : sprites(platform::SpriteSheet::Load(aSpritesheet))
{
    names.reserve(sprites.size());
    for (const auto& sprite : sprites)
        names.push_back(sprite->name);
}

std::shared_ptr<const platform::Sprite> Atlas::Get(const std::string& aName) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == aName)
            return sprites[i];
    // An empty atlas ends up here for any name.
    platform::Log::Warning("[AtAtlas failed to get: " + aName + ", returning NULL.");
    return nullptr;
}

void AtlasManager::Clear()
{
    drovik2IconsAtlas = Atlas();
    drovik2InterfaceAtlas = Atlas();
    drovik2OptionsAtlas = Atlas();
    drovik2TargetsAtlas = Atlas();
    drovik2CrosshairsAtlas = Atlas();
    drovik2AchievementsAtlas = Atlas();
    drovik2ShopItemsAtlas = Atlas();
    drovik2MinimapIconsAtlas = Atlas();
}

void AtlasManager::Initialize()
{
    // Drops all the old atlases before loading; assignment alone would release each one only after
    // its replacement had loaded.
    Clear();
    drovik2IconsAtlas = Atlas("Sprites/Drovik2Icons");
    drovik2InterfaceAtlas = Atlas("Sprites/Drovik2Interface");
    drovik2OptionsAtlas = Atlas("Sprites/Drovik2Options");
    drovik2TargetsAtlas = Atlas("Sprites/Drovik2Targets");
    drovik2CrosshairsAtlas = Atlas("Sprites/Drovik2Crosshairs");
    drovik2AchievementsAtlas = Atlas("Sprites/Drovik2Achievements");
    drovik2ShopItemsAtlas = Atlas("Sprites/Drovik2ShopItems");
    drovik2MinimapIconsAtlas = Atlas("Sprites/Drovik2MinimapIcons");
}

void AtlasManager::Reset()
{
    Clear();
}
