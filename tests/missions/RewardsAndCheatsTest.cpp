/*
 * Tests medals, the shop and the cheat keys on the small level of MissionTest. Medal targets live
 * in Data::Shared and progress in GameData::medalProgression; the tests set both and let
 * UpdateMedal bring them together, with banners collecting what is announced. Cheats are driven as
 * a player would, by queued input followed by a world step, and judged by static state and the
 * log. Whatever a mission start reads, such as bought items, has to be set before Play.
 */
#include "characters/Drovik.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "missions/CheatManager.h"
#include "missions/MedalsManager.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Preferences.h"
#include "tests/missions/MissionTestSupport.h"

#include <gtest/gtest.h>

using missions_test::MissionTest;
using platform::Input;
using platform::InputEvent;
using platform::KeyCode;

namespace
{
class RewardsTest : public MissionTest
{
protected:
    MedalsBaseManager& medals() { return *Scripts::medalsManager; }
    // Changes the loaded settings in place; the fixture loads them anew for each test, so the
    // change does not outlast it.
    static void SetTarget(int aMedal, int aTarget)
    {
        Data::Shared->At("Medals")
            .d()
            ->At("Medal" + std::to_string(aMedal))
            .d()
            ->Set("Data", DicEntry(aTarget));
    }
    // Writes the stored value directly, past the cap and the banner of UpdateMedal, so it can also
    // set a progress above the target.
    static void SetProgress(int aMedal, int aValue)
    {
        GameData::medalProgression->At("Medal" + std::to_string(aMedal)).i(aValue);
    }
    // Sends the text in the same frame as a press of A, then releases the key in a frame of its
    // own, so the next call makes a new press.
    void Type(const std::string& aText)
    {
        Input::Queue(InputEvent::TypedText(aText));
        Input::Queue(InputEvent::KeyChange(KeyCode::A, true));
        world.Step();
        Input::Queue(InputEvent::KeyChange(KeyCode::A, false));
        world.Step();
    }
    // All keys go down in one frame, so the order of the list does not decide which cheat acts
    // first.
    void Tap(std::initializer_list<KeyCode> aKeys)
    {
        for (KeyCode key : aKeys)
            Input::Queue(InputEvent::KeyChange(key, true));
        world.Step();
        for (KeyCode key : aKeys)
            Input::Queue(InputEvent::KeyChange(key, false));
        world.Step();
    }
};
} // namespace

TEST_F(RewardsTest, MedalsCapAtTheirTargetAndAnnounceOnce)
{
    SetTarget(MedalsManager::THEBUTCHER, 10);
    SetProgress(MedalsManager::THEBUTCHER, 8);
    medals().UpdateMedal(MedalsManager::THEBUTCHER, 5);
    // 8 + 5 = 13 is cut to the target of 10.
    EXPECT_EQ(Medal(MedalsManager::THEBUTCHER), 10);
    EXPECT_TRUE(medals().IsMedalObtained(MedalsManager::THEBUTCHER));
    medals().UpdateMedal(MedalsManager::THEBUTCHER, 1);
    EXPECT_EQ(banners, std::vector<int>{MedalsManager::THEBUTCHER});
    EXPECT_EQ(medals().GetMedalProgression(MedalsManager::THEBUTCHER), "10/10");

    // A stored progress above a lowered target reads as not obtained until the next report caps it.
    SetTarget(MedalsManager::TANKBUSTER, 3);
    SetProgress(MedalsManager::TANKBUSTER, 5);
    EXPECT_FALSE(medals().IsMedalObtained(MedalsManager::TANKBUSTER));
    medals().UpdateMedal(MedalsManager::TANKBUSTER, 1);
    EXPECT_EQ(Medal(MedalsManager::TANKBUSTER), 3);
    // 5 did not count as obtained, so reaching 3 through the cap is announced like a first award.
    EXPECT_EQ(banners.size(), 2u);

    EXPECT_THROW(medals().UpdateMedal(MedalsManager::POSTMAN, "text"), GameError);
}

TEST_F(RewardsTest, MoneymanKeepsTheHighestBalance)
{
    SetTarget(MedalsManager::MONEYMAN, 100000);
    // Added up these would be 135000 and pass the target; keeping the highest leaves 70000, and
    // the lower 25000 changes nothing.
    for (int balance : {40000, 25000, 70000})
        medals().UpdateMedal(MedalsManager::MONEYMAN, balance);
    EXPECT_EQ(Medal(MedalsManager::MONEYMAN), 70000);
    EXPECT_TRUE(banners.empty());
    medals().UpdateMedal(MedalsManager::MONEYMAN, 120000);
    EXPECT_EQ(Medal(MedalsManager::MONEYMAN), 100000);
    EXPECT_EQ(banners, std::vector<int>{MedalsManager::MONEYMAN});
}

TEST_F(RewardsTest, WithoutAnInterfaceAnObtainedMedalStillCountsAndTheMissedBannerIsLogged)
{
    // The fixture installed a banner callback; without it the award must still be stored.
    MedalsBaseManager::displayAchievement = nullptr;
    medals().CheatNearlyGetAllMedals();
    // Every medal now stands one short of its target, so a single report completes it.
    for (int m = 1; m <= 10; ++m)
        EXPECT_EQ(Medal(m),
                  Data::Shared->At("Medals").d()->At("Medal" + std::to_string(m)).d()->At("Data").i() - 1);
    medals().UpdateMedal(MedalsManager::POSTMAN, 1);
    EXPECT_TRUE(medals().IsMedalObtained(MedalsManager::POSTMAN));
    EXPECT_TRUE(
        world.Log().Contains("[MedalsBaseManager] InterfaceScript not existent while awarding medal"));
}

TEST_F(RewardsTest, BuyingPaysOnceAndIsSaved)
{
    const int price = ShopItemManager::Price("ShopItem6");
    // Exactly the price, the smallest balance that must be enough.
    GameData::cash = price;
    EXPECT_TRUE(ShopItemManager::Buy("ShopItem6"));
    EXPECT_EQ(GameData::cash, 0);
    EXPECT_NE(platform::Preferences::GetString("Save").find("BoughtShopItems [ShopItem6]"),
              std::string::npos);
    // Plenty of money, so the refusal can only come from the item being owned already.
    GameData::cash = 10 * price;
    EXPECT_FALSE(ShopItemManager::Buy("ShopItem6"));
    EXPECT_EQ(GameData::cash, 10 * price);
    // One short of the price: the other side of the limit.
    GameData::cash = ShopItemManager::Price("ShopItem15") - 1;
    EXPECT_FALSE(ShopItemManager::CanAfford("ShopItem15"));
    EXPECT_FALSE(ShopItemManager::Buy("ShopItem15"));
    EXPECT_TRUE(world.Log().Contains("[ShopItems] NOT bought. ShopItem15 Price is: "));

    Data::Shared->At("ShopItems").d()->At("ShopItem10").d()->Set("CashPrice", DicEntry(1500));
    EXPECT_EQ(ShopItemManager::PriceAsString("ShopItem10"), "$1,500");
    Data::Shared->At("ShopItems").d()->At("ShopItem10").d()->Set("CashPrice", DicEntry(0));
    GameData::cash = 0;
    EXPECT_TRUE(ShopItemManager::Buy("ShopItem10")) << "a free item is always affordable";
}

TEST_F(RewardsTest, BoughtSignsAreShownAtMissionStart)
{
    platform::SceneObject* signs = platform::SceneObject::Create("OutfitSigns");
    platform::SceneObject* sign = platform::SceneObject::Create("OutfitSign");
    sign->SetParent(signs);
    sign->SetActive(false);
    // Set before Play, since the signs are switched on during the mission start.
    GameData::boughtShopItems = {"ShopItem6"};
    Play(1);
    EXPECT_TRUE(sign->ActiveSelf());
}

TEST_F(RewardsTest, CheatTextTypedInTheMenusSwitchesTheKeysOn)
{
    // A text of the test's own, so it does not depend on the one in the settings.
    GameData::cheatText = "drovikrules";
    Type("xdrovikrules\n");
    EXPECT_FALSE(Data::cheats) << "a wrong character first spoils the entry";
    // The entry is split over two calls to show that typed characters add up across frames until
    // Enter.
    Type("drovik");
    Type("rules\n");
    EXPECT_TRUE(Data::cheats);
    EXPECT_TRUE(world.Log().Contains("[CheatManager] Cheats ENABLED!"));

    // Letters of the cheat text still coming up after a quick Enter are typing, not the cheats of those keys.
    Data::cheats = false;
    Input::Queue(InputEvent::KeyChange(KeyCode::U, true));
    Input::Queue(InputEvent::KeyChange(KeyCode::I, true));
    Input::Queue(InputEvent::TypedText("drovikrules\n"));
    world.Step();
    Input::Queue(InputEvent::KeyChange(KeyCode::U, false));
    Input::Queue(InputEvent::KeyChange(KeyCode::I, false));
    world.Step();
    EXPECT_TRUE(Data::cheats);
    // U would have unlocked all 30 missions had its press been taken as a cheat.
    EXPECT_NE(GameData::unlockedMissions, 30);
    EXPECT_FALSE(world.Log().Contains("[CheatManager] I - Interface toggle"));

    // Menu keys in the menus; the game keys are not looked at there.
    Tap({KeyCode::K, KeyCode::U, KeyCode::C});
    EXPECT_EQ(GameData::unlockedMissions, 30);
    EXPECT_EQ(GameData::cash, 100000);
    EXPECT_FALSE(world.Log().Contains("[CheatManager] K - Killed it! Victory!"));
}

TEST_F(RewardsTest, GameKeysActInTheLevelInTableOrder)
{
    Data::cheats = true;
    Data::scene = "Level";
    Play(1);
    // Drops the lines of the level start, so the positions compared below come from the key
    // presses.
    world.Log().Clear();
    Tap({KeyCode::L, KeyCode::K, KeyCode::U});
    const auto& entries = world.Log().entries;
    // Index of the first log entry containing the text, or -1 if there is none.
    auto at = [&](const std::string& aLine)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].line.find(aLine) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    // Checked first, because a missing line gives -1 and would pass the order check below.
    ASSERT_GE(at("[CheatManager] K - Killed it! Victory!"), 0);
    EXPECT_LT(at("[CheatManager] K - Killed it! Victory!"), at("[CheatManager] L - Lose mission"));
    EXPECT_GE(at("[MissionManager] CompleteMission()"), 0);
    EXPECT_EQ(at("[MissionManager] FailMission()"), -1) << "the mission had already ended";
    // Completing mission 1 unlocked the second; U would have made it 30.
    EXPECT_EQ(GameData::unlockedMissions, 2) << "U does nothing during a mission";

    // The cheat text is not read in a level.
    Data::cheats = false;
    Type(GameData::cheatText + "\n");
    EXPECT_FALSE(Data::cheats);
}

TEST_F(RewardsTest, RDoublesTheRateOfTheGunInHandOnlyAndOHidesAndShowsThePlayersBody)
{
    Data::cheats = true;
    Data::scene = "Level";
    GameData::boughtShopItems = {"ShopItem14"}; // the rifle, taken in hand at the start
    Play(1);
    Drovik* player = Scripts::drovik.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->currentWeapon, "AK47");
    // Holds fire for one second and returns the shots added. The extra frame after the release
    // lets it take effect before the next measurement.
    auto shotsInASecond = [&]
    {
        const int before = player->shotsFired;
        Input::Queue(InputEvent::KeyChange(KeyCode::LeftControl, true));
        world.Simulate(1.0f);
        Input::Queue(InputEvent::KeyChange(KeyCode::LeftControl, false));
        world.Step();
        return player->shotsFired - before;
    };
    Tap({KeyCode::Q});
    ASSERT_EQ(player->currentWeapon, "DesertEagle");
    const int pistol = shotsInASecond();
    Tap({KeyCode::E});
    ASSERT_EQ(player->currentWeapon, "AK47");
    const int rifle = shotsInASecond();
    EXPECT_GE(rifle, 8) << "a shot every 0.1 s, on whole frames";

    // Pressed twice: twice the rate (frames round the rests up), not four times.
    Tap({KeyCode::R});
    Tap({KeyCode::R});
    EXPECT_EQ(Count("[CheatManager] R - Double rate of fire"), 2);
    const int doubled = shotsInASecond();
    // With 8 shots as the plain rate the limits are 12 and 24: twice the rate gives about 16, four
    // times about 32.
    EXPECT_GE(doubled, rifle * 3 / 2);
    EXPECT_LT(doubled, rifle * 3);
    Tap({KeyCode::Q});
    EXPECT_EQ(shotsInASecond(), pistol) << "the gun in the other slot keeps its rate";

    platform::SceneObject* root = player->GetSceneObject();
    platform::SceneObject* body = root->FindChild("Drovik");
    platform::SceneObject* skeleton = root->FindChild("Drovik Bip");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(skeleton, nullptr);
    auto* mesh = body->GetComponent<platform::Renderer>();
    ASSERT_NE(mesh, nullptr);
    Tap({KeyCode::O});
    EXPECT_TRUE(world.Log().Contains("[CheatManager] O - Oh my! Where is the Drovik?"));
    // The body is hidden through its renderer but the skeleton by deactivating its object, so the
    // two are checked differently.
    EXPECT_FALSE(mesh->IsEnabled());
    EXPECT_FALSE(skeleton->ActiveSelf());
    EXPECT_TRUE(root->ActiveSelf()) << "only the body goes; the player stays in play";
    Tap({KeyCode::O});
    EXPECT_TRUE(mesh->IsEnabled());
    EXPECT_TRUE(skeleton->ActiveSelf());
}

TEST_F(RewardsTest, PickUpsAreDroppedFiveUnitsInFrontOfThePlayerOrAtTheOriginWithoutHim)
{
    EXPECT_EQ(CheatManager::DropPoint(), platform::Vector3::zero);
    Data::scene = "Level";
    Play(1);
    Drovik* player = Scripts::drovik.Get();
    ASSERT_NE(player, nullptr);
    const platform::Transform* transform = player->GetTransform();
    EXPECT_LT(platform::Vector3::Distance(CheatManager::DropPoint(),
                                          transform->GetPosition() + transform->Forward() * 5.0f),
              1e-4f);
    // The player object still exists; the flag alone makes him count as absent.
    player->characterData.playerDead = true;
    EXPECT_EQ(CheatManager::DropPoint(), platform::Vector3::zero);
}
