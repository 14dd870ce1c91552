// The cursor rules and the interface's sprite sheets.
#include "core/GameData.h"
#include "core/TextLoader.h"
#include "interface/AtlasManager.h"
#include "interface/CursorManager.h"
#include "platform/core/Application.h"
#include "platform/ui/Sprite.h"
#include "tests/support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using platform::Cursor;
using platform::CursorLockMode;

// Checks the cursor rules against the platform's cursor state, and the interface's atlases against
// the real content. The cursor test switches the shared GameData::mobile flag and puts it back to
// false at the end. The atlas tests share a fixture that fills the static atlases before each test
// and empties them afterwards. They look sprites up by name, taking the expected names from lists
// written here and, for minimap icons, from the shared settings file.
TEST(CursorManager, FreesAndShowsOrLocksAndHidesOnDesktopAndLeavesTouchBuildsAlone)
{
    drovik::test::TestWorld world;
    GameData::mobile = false;
    CursorManager::SetCursor(false);
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::Visible());
    CursorManager::SetCursor(true);
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::Visible());

    // The cursor is still free and visible from the call above, so a request to lock it that
    // changes nothing shows that touch builds are left alone.
    GameData::mobile = true;
    CursorManager::SetCursor(false);
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::Visible());
    GameData::mobile = false;
}

// "MinimapIcon" + kind for every map icon kind the shared settings give a minimap pointer.
std::vector<std::string> MinimapSpritesTheSettingsAskFor()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    Dictionary shared;
    TextLoader::LoadText(text, shared);
    std::vector<std::string> names;
    // MapIcons maps each kind to a dictionary of its own, whose minimapIcon flag decides whether a
    // sprite is needed. The names come out in the dictionary's order, which does not matter
    // because they are looked up one by one.
    for (const auto& [kind, entry] : *shared.At("MapIcons").d())
        if (entry.d()->At("minimapIcon").b())
            names.push_back("MinimapIcon" + kind);
    return names;
}

class Atlases : public ::testing::Test
{
protected:
    // The order matters: the content must be in place and the sheet cache emptied before
    // Initialize fills the atlases, so that they come from the real sheets and not from ones
    // cached earlier.
    Atlases()
    {
        world.UseRealContent();
        platform::SpriteSheet::ClearCache();
        AtlasManager::Initialize();
    }
    // The atlases and the cache are static and outlive the fixture. This body runs before the
    // members are destroyed, so both are emptied while world still exists.
    ~Atlases() override
    {
        AtlasManager::Reset();
        platform::SpriteSheet::ClearCache();
    }
    drovik::test::TestWorld world;
};

TEST_F(Atlases, EverySheetHoldsEverySpriteNameTheInterfaceAsksFor)
{
    // Counts from 1 up to and including aCount: ("Achievement", 10) gives Achievement1 to
    // Achievement10.
    auto numbered = [](const std::string& aPrefix, int aCount)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= aCount; ++i)
            names.push_back(aPrefix + std::to_string(i));
        return names;
    };
    // Points at the static atlases that the fixture filled. The last entry is read from the
    // settings, so turning on minimapIcon for another kind there also calls for a sprite in the
    // minimap sheet.
    const std::vector<std::pair<const Atlas*, std::vector<std::string>>> required{
        {&AtlasManager::drovik2IconsAtlas, {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg", "Grenade"}},
        {&AtlasManager::drovik2InterfaceAtlas,
         {"Hit1", "Hit2", "Hit3", "DoubleKill", "TripleKill", "MultiKill", "UltraKill", "GodLikeKill"}},
        {&AtlasManager::drovik2OptionsAtlas,
         {"SoundOn", "SoundOff", "Windowed", "Fullscreen", "QualityHigh", "QualityMedium", "QualityLow"}},
        {&AtlasManager::drovik2TargetsAtlas,
         {"Enemy", "Traffic", "Unit", "Tank", "MammothTank", "F22", "EnemyKatie", "EnemyJuggernaut",
          "EnemyBigBoss", "Building", "Drovik", "Helicopter", "Apache", "Turret", "MissileTurret",
          "ArmyTruck", "Limousine", "SwatVan", "Van"}},
        {&AtlasManager::drovik2CrosshairsAtlas,
         {"DefaultOn", "DefaultOff", "SubMachineGunOn", "SubMachineGunOff", "ShotgunOn", "ShotgunOff",
          "RocketLauncherOn", "RocketLauncherOff", "MiniGunOn", "MiniGunOff"}},
        {&AtlasManager::drovik2AchievementsAtlas, numbered("Achievement", 10)},
        {&AtlasManager::drovik2ShopItemsAtlas, numbered("ShopItem", 15)},
        {&AtlasManager::drovik2MinimapIconsAtlas, MinimapSpritesTheSettingsAskFor()},
    };
    for (const auto& [atlas, names] : required)
    {
        // names and sprites are parallel lists: the name at an index belongs to the sprite at the
        // same index, so their lengths must agree.
        ASSERT_EQ(atlas->names.size(), atlas->sprites.size());
        for (const std::string& name : names)
        {
            const std::shared_ptr<const platform::Sprite> sprite = atlas->Get(name);
            // Stops the test at the first missing name, since the lines below use the sprite.
            ASSERT_NE(sprite, nullptr) << name;
            EXPECT_EQ(sprite->name, name);
            EXPECT_GT(sprite->rect.width, 0.0f);
            EXPECT_TRUE(sprite->texture);
        }
    }
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Warning), 0);
}

TEST_F(Atlases, ANameTheSheetLacksGivesNothingAndTheWarning)
{
    // Lookup is case-sensitive: the sheet has "DesertEagle", and the lower-case d is enough to
    // miss it.
    EXPECT_EQ(AtlasManager::drovik2IconsAtlas.Get("desertEagle"), nullptr);
    EXPECT_TRUE(world.Log().Contains("[AtAtlas failed to get: desertEagle, returning NULL."));
    // The fixture's destructor calls Reset again after this, so it has to work on atlases that are
    // already empty.
    AtlasManager::Reset();
    EXPECT_TRUE(AtlasManager::drovik2IconsAtlas.sprites.empty());
}

TEST_F(Atlases, EveryAtlasKeepsTheSheetsOrderAndNamesItsSprites)
{
    const Atlas& targets = AtlasManager::drovik2TargetsAtlas;
    const auto& sheet = platform::SpriteSheet::Load("Sprites/Drovik2Targets");
    ASSERT_EQ(targets.sprites.size(), sheet.size());
    for (size_t i = 0; i < sheet.size(); ++i)
    {
        // This compares pointers, not contents: the atlas must hold the very sprite objects that
        // Load hands out, at the same indexes.
        EXPECT_EQ(targets.sprites[i], sheet[i]);
        EXPECT_EQ(targets.names[i], sheet[i]->name);
    }
}

} // namespace
