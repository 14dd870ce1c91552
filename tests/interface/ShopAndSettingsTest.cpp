// The shop and the settings screens on the real "Game" scene: buying with and without the cash, a purchase
// kept through a save and a load, every settings option applied and saved, and the intro texts.
#include "core/GenericFunctionsScript.h"
#include "core/Languages.h"
#include "core/UserData.h"
#include "interface/SettingsPanel.h"
#include "interface/ShopPanel.h"
#include "missions/ShopItemManager.h"
#include "platform/core/Mathf.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/interface/InterfaceTestSupport.h"

#include <functional>

using interface_test::InterfaceTest;

namespace
{
// Reads the stored save text itself, so the checks see what was written to the preferences and not
// the values in memory. With nothing stored it is empty.
std::string SavedText()
{
    return platform::Preferences::GetString(UserData::kSaveKey, "");
}

// An option counts as chosen when its button is disabled, since the chosen one cannot be pressed
// again. A null option or one without a Button counts as not chosen, so a false result does not
// show that the option exists.
bool Chosen(platform::SceneObject* anOption)
{
    auto* button = anOption != nullptr ? anOption->GetComponent<platform::Button>() : nullptr;
    return button != nullptr && !button->IsEnabled();
}
} // namespace

// Adds the shop's opening and its lookups to the shared interface fixture. Tests set cash and
// device flags before OpenShop, so the panel is opened with those values.
class ShopTest : public InterfaceTest
{
public:
    // The ASSERT ends just this helper when the panel is not shown; the calling test carries on
    // after it.
    void OpenShop()
    {
        BootMenu();
        Interface().OnButton("ShopButton");
        world.Simulate(2.2f); // the delayed open and the panel's own sequence
        ASSERT_TRUE(Shown("ShopPanel/Information"));
    }
    ShopPanel& Shop() { return *Panel("ShopPanel")->GetComponent<ShopPanel>(); }
    // Looks the tile up by item name on every call, because a purchase replaces the tiles and a
    // kept pointer would go stale. A missing tile or mark reads as not shown.
    bool TileShows(const std::string& anItem, const char* aMark)
    {
        platform::SceneObject* tile = Shop().Tile(anItem);
        platform::SceneObject* mark = tile != nullptr ? tile->FindChild(aMark) : nullptr;
        return mark != nullptr && mark->ActiveInHierarchy();
    }
};

// One purchase of ShopItem1: the cash at the start, whether the purchase goes through, and the
// cash left. A refused purchase leaves the cash as it was.
struct BuyCase
{
    int cash;
    bool bought;
    int cashAfter;
};

class ShopBuyTest : public ShopTest, public ::testing::WithParamInterface<BuyCase>
{
};

TEST_P(ShopBuyTest, BuyingTakesTheCashWhenThereIsEnoughAndWarnsForASecondWhenNot)
{
    const BuyCase c = GetParam();
    GameData::cash = c.cash;
    OpenShop();
    EXPECT_EQ(TextOf("ShopPanel/Information/InformationHeader"), "Jetpack");
    EXPECT_EQ(TextOf("ShopPanel/Information/BuyButton/Label"), "Buy $50,000");
    EXPECT_EQ(Shop().Tile("ShopItem1")->FindChild("Price")->GetComponent<platform::Text>()->text, "$50,000");
    // The New mark stands for an unbought item the cash can pay for: at 50000 it shows on
    // ShopItem1, at 49999 it does not.
    EXPECT_EQ(TileShows("ShopItem1", "New"), c.cash >= 50000);
    EXPECT_TRUE(TileShows("ShopItem10", "New")) << "$1,000 is within reach in every case";

    Interface().OnButton("ShopItem1"); // reaches the shop through the controller
    EXPECT_TRUE(TileShows("ShopItem1", "Selector"));
    Interface().OnButton("BuyButton");
    world.Step(2); // the replaced tiles go at the end of the frame
    EXPECT_EQ(ShopItemManager::IsBought("ShopItem1"), c.bought);
    EXPECT_EQ(GameData::cash, c.cashAfter);
    EXPECT_EQ(TileShows("ShopItem1", "Check"), c.bought);
    EXPECT_EQ(Shown("ShopPanel/Information/Owned"), c.bought);
    EXPECT_EQ(Shown("ShopPanel/Information/BuyButton"), !c.bought);
    EXPECT_EQ(Shown("ShopPanel/Information/NotEnoughCash"), !c.bought);
    EXPECT_EQ(TextOf("ShopPanel/Cash/CashValue"),
              "$" + GenericFunctionsScript::AddSeparatorInInt(c.cashAfter, ","));
    // With the cash spent, a tile no longer offers itself as affordable.
    EXPECT_EQ(TileShows("ShopItem10", "New"), c.cashAfter >= 1000);
    EXPECT_EQ(SavedText().find("BoughtShopItems [ShopItem1]") != std::string::npos, c.bought);
    // 1.1 seconds outlast the one-second warning. After a purchase it was not shown to begin with.
    world.Simulate(1.1f);
    EXPECT_FALSE(Shown("ShopPanel/Information/NotEnoughCash"));
}

// ShopItem1 costs $50,000; exactly the price is enough.
INSTANTIATE_TEST_SUITE_P(Cash, ShopBuyTest,
                         ::testing::Values(BuyCase{60000, true, 10000}, BuyCase{50000, true, 0},
                                           BuyCase{49999, false, 49999}));

TEST_F(ShopTest, ABoughtItemStaysBoughtAfterASaveAndALoadAndTheCashCheatRebuildsTheTiles)
{
    Data::cheats = true;
    GameData::cash = 0;
    OpenShop();
    EXPECT_FALSE(TileShows("ShopItem13", "New"));
    // The cheat key in the menus: the shown shop offers what the new cash affords at once.
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::C, true));
    // A frame runs between key down and key up, so the press is seen before the release arrives.
    world.Step();
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::C, false));
    world.Step(2);
    ASSERT_EQ(GameData::cash, 100000);
    EXPECT_TRUE(TileShows("ShopItem13", "New"));

    Interface().OnButton("ShopItem13");
    Interface().OnButton("BuyButton");
    ASSERT_TRUE(ShopItemManager::IsBought("ShopItem13"));

    // What the next start finds: the stored text read back over the document's values.
    GameData::boughtShopItems.clear();
    // A value that differs from the saved one, so the check after the load can pass only if the
    // cash was read back.
    GameData::cash = 5;
    UserData::Load();
    EXPECT_TRUE(ShopItemManager::IsBought("ShopItem13"));
    // 100000 from the cheat less 12000 for ShopItem13.
    EXPECT_EQ(GameData::cash, 88000);
    // Closing and opening the shop makes it show the loaded state instead of the tiles left from
    // the purchase.
    Interface().OnButton("ShopBackButton");
    Interface().OnButton("ShopButton");
    world.Simulate(2.2f);
    world.Step();
    EXPECT_TRUE(TileShows("ShopItem13", "Check"));
    Interface().OnButton("ShopItem13");
    EXPECT_TRUE(Shown("ShopPanel/Information/Owned"));
    EXPECT_FALSE(Shown("ShopPanel/Information/BuyButton"));
}

TEST_F(ShopTest, OnATouchDeviceTheVehicleGeneratorCanBeReadButNotBought)
{
    GameData::mobile = true;
    // More than enough cash, so a refusal cannot come from the price.
    GameData::cash = 1000000;
    OpenShop();
    Interface().OnButton("ShopItem5");
    EXPECT_EQ(TextOf("ShopPanel/Information/InformationHeader"), "Vehicle Generator");
    EXPECT_FALSE(Shown("ShopPanel/Information/BuyButton"));
    Interface().OnButton("BuyButton"); // a click that reaches the panel anyway
    EXPECT_FALSE(ShopItemManager::IsBought("ShopItem5"));
    EXPECT_EQ(GameData::cash, 1000000);
    // Another item on the same device still offers its button, so the block belongs to the item
    // and not to the whole shop.
    Interface().OnButton("ShopItem4");
    EXPECT_TRUE(Shown("ShopPanel/Information/BuyButton"));
}

class SettingsTest : public InterfaceTest
{
public:
    // Boots the menu and lets 1.7 seconds pass for the panel to appear. Values set before this
    // call decide which buttons start out chosen.
    void OpenSettings()
    {
        BootMenu();
        Interface().OnButton("SettingsButton");
        world.Simulate(1.7f);
        ASSERT_TRUE(Shown("SettingsPanel"));
    }
    platform::SceneObject* Option(const std::string& aName)
    {
        return Panel("SettingsPanel")->GetComponent<SettingsPanel>()->FindOption(aName);
    }
};

// Runs the rows one after another on a single open screen, so each row starts from what the
// earlier rows left behind. The language row comes last because the label check after the loop
// expects German.
TEST_F(SettingsTest, EachOptionChangesItsValueAppliesItAndSavesIt)
{
    struct Case
    {
        const char* button;
        const char* previouslyChosen; // chosen before, free again after
        std::function<bool()> applied;
        // Text looked for in the save. Rows with a fractional number leave off the line end, so
        // further digits after the ones given still match.
        const char* savedLine;
    };
    const Case cases[] = {
        {"MusicOffButton", "MusicOnButton", [] { return !Data::music; }, "Music false\r\n"},
        {"SoundOffButton", "SoundOnButton", [] { return !Data::sfx; }, "SFX false\r\n"},
        {"MusicVolume3Button", "MusicVolume8Button",
         [] { return platform::Mathf::Approximately(Data::musicVolume, 0.3f); }, "MusicVolume 0.3"},
        {"SoundVolume6Button", "SoundVolume10Button",
         [] { return platform::Mathf::Approximately(Data::sfxVolume, 0.6f); }, "SFXVolume 0.6"},
        {"FullscreenOnButton", "FullscreenOffButton", [] { return platform::Screen::FullScreen(); },
         "FullScreenWidth 1280\r\n"},
        {"FullscreenResolution4Button", "FullscreenResolution1Button",
         [] { return platform::Screen::Width() == 1680 && platform::Screen::Height() == 1050; },
         "FullScreenHeight 1050\r\n"},
        {"EffectsQualityHighButton", "EffectsQualityMediumButton",
         []
         {
             // Both the stored name and the level in force must change; either one alone would
             // leave the choice half applied.
             return Data::quality == "Fantastic" && platform::QualitySettings::GetQualityLevel() ==
                                                        platform::QualitySettings::IndexOf("Fantastic");
         },
         "Quality Fantastic\r\n"},
        {"InvertMouseOnButton", "InvertMouseOffButton", [] { return GameData::invertMouse; },
         "InvertMouse true\r\n"},
        // The lowest sensitivity still moves the camera.
        {"MouseSensitivity0Button", "MouseSensitivity10Button",
         [] { return platform::Mathf::Approximately(GameData::mouseSensitivity, 0.05f); },
         "MouseSensitivity 0.05"},
        {"LanguageDeutschButton", "LanguageEnglishButton",
         [] {
             return XLocalization::language() == "Deutsch" &&
                    XLocalization::Get("BackButtonText") == "ZURÜCK";
         },
         "Language Deutsch\r\n"},
    };
    OpenSettings();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // Stops before the Chosen checks, which would treat a missing option as a free one.
        ASSERT_NE(Option(c.button), nullptr);
        EXPECT_TRUE(Chosen(Option(c.previouslyChosen)));
        EXPECT_FALSE(Chosen(Option(c.button)));
        // With the old save gone, a match below can come only from a save made by this press.
        platform::Preferences::DeleteKey(UserData::kSaveKey);
        Interface().OnButton(c.button); // forwarded by the controller while the settings are shown
        EXPECT_TRUE(c.applied());
        EXPECT_TRUE(Chosen(Option(c.button))) << "the chosen option cannot be pressed again";
        EXPECT_FALSE(Chosen(Option(c.previouslyChosen)));
        EXPECT_NE(SavedText().find(c.savedLine), std::string::npos) << SavedText();
    }
    // The screen's labels follow the language at once.
    EXPECT_EQ(TextOf("SettingsPanel/SettingsBackButton/Label"), "ZURÜCK");
}

// Works the other way round from pressing: the values are set first and opening has to find the
// matching buttons. 0.35 times ten is 3.5, rounded down to button 3, and a sensitivity past the
// range falls to button 10.
TEST_F(SettingsTest, OpeningChoosesTheButtonsOfTheCurrentValues)
{
    Data::musicVolume = 0.35f;            // floor of 3.5
    GameData::mouseSensitivity = 2.5f;    // beyond the last button: the last one
    platform::Screen::SetSize(1000, 700); // none of the six sizes
    OpenSettings();
    EXPECT_TRUE(Chosen(Option("MusicVolume3Button")));
    EXPECT_TRUE(Chosen(Option("MouseSensitivity10Button")));
    EXPECT_EQ(Data::fullScreenWidth, 1000);
    for (int j = 0; j < 6; ++j)
        EXPECT_FALSE(Chosen(Option("FullscreenResolution" + std::to_string(j) + "Button"))) << j;
    EXPECT_TRUE(Chosen(Option("LanguageEnglishButton")));
}

TEST_F(SettingsTest, TheIntroTextsAreFilledOnceAndKeepTheirLanguage)
{
    BootMenu();
    world.Simulate(0.2f);
    const std::string smallPrint = TextOf("MenuPanel/SmallPrint");
    EXPECT_EQ(smallPrint.back(), '*');
    EXPECT_EQ(TextOf("MenuPanel/QuellanPresents"), "VELMORA GAMES PRESENTS");
    // The language is switched by hand here: the name first, then Init to take it up, then one
    // frame for the labels to follow.
    Data::language = "Deutsch";
    Languages::Init();
    world.Step();
    EXPECT_EQ(TextOf("MenuPanel/SmallPrint"), smallPrint);
    EXPECT_EQ(TextOf("MenuPanel/PlayButton/Label"), "SPIELEN") << "ordinary texts do follow";
    Interface().OnButton("CreditsButton");
    world.Simulate(1.7f);
    EXPECT_EQ(TextOf("CreditsPanel/Body"), "DROVIK (c) 2026 Velmora Games. \n Lizenziert an Velmora Games "
                                           "Publishing. \n Alle Rechte vorbehalten.");
}

// Runs without a world or a scene. The second argument picks a variant of the English file when it
// is a known one; an unknown one falls back to the US file, and German ignores it.
TEST(Languages, EnglishFollowsTheBrandingAndOtherLanguagesHaveOneFile)
{
    EXPECT_EQ(Languages::FileFor("English", "None"), "English (US)");
    EXPECT_EQ(Languages::FileFor("English", "QuellanMobile"), "English (US) QuellanMobile");
    EXPECT_EQ(Languages::FileFor("English", "Unknown"), "English (US)");
    EXPECT_EQ(Languages::FileFor("Deutsch", "Quellan"), "Deutsch");
}

// No button is pressed: the settings are changed directly and one frame later the icons must agree
// with them. Sound shows as on when effects or music is on and mute-all is clear, as in the first
// row with effects alone.
TEST_F(SettingsTest, TheOptionTogglesShowWhatTheSettingsAre)
{
    struct Case
    {
        bool sfx, music, muteAll, fullScreen;
        const char* quality;
        const char* audioIcon;
        const char* fullscreenIcon;
        const char* qualityIcon;
    };
    // The fullscreen icon is named after the opposite state: Fullscreen while windowed, Windowed
    // while in full screen.
    const Case cases[] = {
        {true, false, false, false, "Fantastic", "SoundOn", "Fullscreen", "QualityHigh"},
        // Both off is silence even with the mute-all flag clear.
        {false, false, false, true, "Fastest", "SoundOff", "Windowed", "QualityLow"},
        {true, true, true, false, "Simple", "SoundOff", "Fullscreen", "QualityMedium"},
    };
    BootMenu();
    auto icon = [](const char* aButton)
    {
        return Panel("OptionsPanel")
            ->FindChild(aButton)
            ->FindChild("Icon")
            ->GetComponent<platform::Image>()
            ->spriteName;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        Data::sfx = c.sfx;
        Data::music = c.music;
        Data::muteAllSound = c.muteAll;
        Data::quality = c.quality;
        platform::Screen::SetFullScreen(c.fullScreen);
        world.Step();
        EXPECT_EQ(icon("AudioToggleButton"), std::string("Drovik2Options/") + c.audioIcon);
        EXPECT_EQ(icon("FullscreenToggleButton"), std::string("Drovik2Options/") + c.fullscreenIcon);
        EXPECT_EQ(icon("EffectsQualityToggleButton"), std::string("Drovik2Options/") + c.qualityIcon);
        EXPECT_FALSE(Shown("OptionsPanel/LeaderboardsButton"));
    }
}
