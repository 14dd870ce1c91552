/*
 * Checks how UserData lays a saved text over the globals document and what it stores when that
 * text cannot be used. A test puts a text into Preferences or lets an earlier save do it, then
 * calls Start() to read the document and UserData::Load() to apply the saved values. Start() has
 * to come first, since the document supplies the save list, the expected version and the values to
 * fall back on. ResetGameState() plays the end of a run: the game data goes, while the preferences
 * stay.
 */
#include "core/UserData.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/TextLoader.h"
#include "platform/storage/Preferences.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using platform::Preferences;

namespace
{
// What the globals document of the tests saves on a first launch.
const std::string kFreshSave =
    "VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nMusicVolume 0.8\r\nCash 0\r\n"
    "MouseSensitivity 1.0\r\nBoughtShopItems []\r\nMedalProgression [#Medal1:0,#Medal2:0]\r\n";
} // namespace

class UserDataTest : public core_test::CoreTest
{
protected:
    // The overrides replace values of the test document, such as its SaveList. The log is cleared
    // afterwards, so the checks see only what loading and saving write.
    void Start(const std::map<std::string, std::string>& anOverrides = {})
    {
        Data::Initialize(core_test::GlobalsText(anOverrides), "");
        world.Log().Clear();
    }
};

TEST_F(UserDataTest, FirstLaunchStoresTheSaveListKeysOfTheGlobals)
{
    Start();
    // With nothing stored, loading reports a failure and then saves the document's values, so the
    // next launch finds a text.
    UserData::Load();
    EXPECT_TRUE(world.Log().Contains("[UserData] Loading: failed."));
    EXPECT_EQ(Preferences::GetString("Save"), kFreshSave);
    EXPECT_TRUE(world.Log().Contains("[UserData] Saved string:\n" + kFreshSave));
}

TEST_F(UserDataTest, ASecondLaunchGetsTheSavedValuesBack)
{
    Start();
    UserData::Load();
    // The values are changed in three places, GameData, Data and the globals dictionary itself,
    // and Save() has to collect them from all three.
    GameData::cash = 1234;
    GameData::boughtShopItems = {"ShopItem1", "ShopItem7", "ShopItem12"};
    Data::musicVolume = 0.3f;
    Data::Globals->At("MedalProgression").d()->At("Medal2").i(5);
    UserData::Save();
    const std::string saved = Preferences::GetString("Save");
    EXPECT_NE(saved.find("BoughtShopItems [ShopItem1,ShopItem7,ShopItem12]\r\n"), std::string::npos);
    EXPECT_NE(saved.find("MedalProgression [#Medal1:0,#Medal2:5]\r\n"), std::string::npos);

    // A new run: the globals document again, then the saved text over it.
    core_test::ResetGameState();
    Start();
    UserData::Load();
    // The text from before the reset must be the one that is loaded, which shows that it came from
    // the preferences and not from leftover game data.
    EXPECT_TRUE(world.Log().Contains("[UserData] Loaded: \n" + saved));
    EXPECT_EQ(GameData::cash, 1234);
    EXPECT_EQ(GameData::boughtShopItems, (std::vector<std::string>{"ShopItem1", "ShopItem7", "ShopItem12"}));
    EXPECT_FLOAT_EQ(Data::musicVolume, 0.3f);
    EXPECT_EQ(Data::Globals->At("MedalProgression").d()->At("Medal2").i(), 5);
    // Saving again without a change gives the same text.
    UserData::Save();
    EXPECT_EQ(Preferences::GetString("Save"), saved);
}

TEST_F(UserDataTest, UnusableSavedTextsResetToTheGlobalsDocument)
{
    struct Case
    {
        std::string stored;
        std::string logLine;
    };
    // Some rows fail less obviously. "VersionNumber 1" reads as an INT, so it counts as having no
    // version string. The second row has the right version but lacks MouseSensitivity. "[1,2]" is
    // a LIST as expected, and fails only when its items are read as strings.
    const Case cases[] = {
        {"VersionNumber 0.9.0\r\nCash 500\r\n",
         "[UserData] Loading: Version number did not match. Should be 1.0.0 but is 0.9.0"},
        {"VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nMusicVolume 0.8\r\nCash 500\r\n",
         "[UserData] Loading: Property MouseSensitivity not found in loaded text"},
        {"Cash 500\r\n", "[UserData] Loading: failed. The saved text has no VersionNumber."},
        {"VersionNumber 1\r\nCash 500\r\n",
         "[UserData] Loading: failed. The saved text has no VersionNumber."},
        {"VersionNumber 1.0.0\r\nCash [500\r\n",
         "[UserData] Loading: failed. The saved text cannot be read: Did not read ]"},
        {"VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nMusicVolume 0.8\r\nCash lots\r\nMouseSensitivity "
         "1.0\r\n"
         "BoughtShopItems []\r\nMedalProgression [#Medal1:0]\r\n",
         "[UserData] Loading: Property Cash has the wrong type in loaded text"},
        {"VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nMusicVolume 0.8\r\nCash 500\r\nMouseSensitivity "
         "1.0\r\n"
         "BoughtShopItems [1,2]\r\nMedalProgression [#Medal1:0]\r\n",
         "[UserData] Loading: failed. The saved text holds a wrong value: Got uninitialized string"},
    };
    for (const Case& c : cases)
    {
        core_test::ResetGameState();
        // Stored after the reset and before Load(), which would otherwise find the text that the
        // previous row left behind.
        Preferences::SetString("Save", c.stored);
        Start();
        UserData::Load();
        EXPECT_TRUE(world.Log().Contains(c.logLine)) << c.logLine;
        // The stored texts carry 500 or an unreadable amount, so 0 shows that nothing of them was
        // kept.
        EXPECT_EQ(GameData::cash, 0) << c.logLine;
        EXPECT_EQ(Preferences::GetString("Save"), kFreshSave) << c.logLine;
    }
}

TEST_F(UserDataTest, ANewSavedKeyMakesOlderSavesFailAndRemovingOneIsHarmless)
{
    Start();
    UserData::Load();
    GameData::cash = 70;
    UserData::Save();

    core_test::ResetGameState();
    // The stored text still has keys that this shorter list does not name; they are ignored, and
    // the cash of 70 is loaded.
    Start({{"SaveList", "[VersionNumber, Cash]"}});
    UserData::Load();
    EXPECT_EQ(GameData::cash, 70);

    core_test::ResetGameState();
    // Highscore is in the list but not in the stored text, so the whole save is refused. The cash
    // returns to 0, although its own value could be read.
    Start({{"SaveList", "[VersionNumber, Cash, Highscore]"}});
    UserData::Load();
    EXPECT_TRUE(world.Log().Contains("[UserData] Loading: Property Highscore not found in loaded text"));
    // The reset keeps the globals document's values, not the half-loaded ones.
    EXPECT_EQ(Preferences::GetString("Save"), "VersionNumber 1.0.0\r\nCash 0\r\nHighscore 0\r\n");
}

TEST_F(UserDataTest, ARejectedLoadPutsBackTheEntriesItHadAlreadyTaken)
{
    // The medal progress is held by nothing but the globals, so a half-done load would stay in them and
    // be saved; the value of the wrong type comes after it in the save list.
    const std::string wrongInside = "VersionNumber 1.0.0\r\nMedalProgression [#Medal1:7,#Medal2:9]\r\n"
                                    "BoughtShopItems [1,2]\r\n";
    struct Case
    {
        std::string list;
        std::string stored;
        std::string fresh;
    };
    // In both rows MedalProgression stands before the bad value, so it has been taken over by the
    // time the load fails. The first row fails on a STRING where Cash needs an INT, the second on
    // numbers inside a list of strings.
    const Case table[] = {
        // The top-level type differs.
        {"[VersionNumber, MedalProgression, Cash]",
         "VersionNumber 1.0.0\r\nMedalProgression [#Medal1:7,#Medal2:9]\r\nCash lots\r\n",
         "VersionNumber 1.0.0\r\nMedalProgression [#Medal1:0,#Medal2:0]\r\nCash 0\r\n"},
        // The same type at the top, a wrong one inside.
        {"[VersionNumber, MedalProgression, BoughtShopItems]", wrongInside,
         "VersionNumber 1.0.0\r\nMedalProgression [#Medal1:0,#Medal2:0]\r\nBoughtShopItems []\r\n"},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.list);
        core_test::ResetGameState();
        Preferences::SetString("Save", c.stored);
        Start({{"SaveList", c.list}});
        UserData::Load();
        // The stored text had 7 here. Reading the globals directly shows that the entry itself was
        // put back, and the stored text below shows that the old value was saved again.
        EXPECT_EQ(Data::Globals->At("MedalProgression").d()->At("Medal1").i(), 0);
        EXPECT_EQ(Preferences::GetString("Save"), c.fresh);
    }
}

TEST_F(UserDataTest, ASavedQualityThisBuildLacksFallsBackToTheDocumentsAndKeepsTheProgress)
{
    const std::map<std::string, std::string> globals{{"SaveList", "[VersionNumber, Quality, Cash]"}};
    // "Fantastic" is the counterpart that must pass through unchanged and without a message, while
    // "Ultra" must be replaced by "Simple".
    for (const char* quality : {"Fantastic", "Ultra"})
    {
        core_test::ResetGameState();
        Preferences::SetString("Save",
                               std::string("VersionNumber 1.0.0\r\nQuality ") + quality + "\r\nCash 500\r\n");
        Start(globals);
        UserData::Load();
        const bool known = std::string(quality) == "Fantastic";
        EXPECT_EQ(Data::quality, known ? "Fantastic" : "Simple") << quality;
        // Cash comes after Quality in the save list, so a load that stopped at the unknown quality
        // would not give 500.
        EXPECT_EQ(GameData::cash, 500) << quality;
        EXPECT_EQ(world.Log().Contains("[UserData] Loading: Property Quality holds an unknown quality level "
                                       "\"Ultra\"; using \"Simple\""),
                  !known)
            << quality;
        // The corrected value is stored, so the next start reads a sound text.
        EXPECT_EQ(Preferences::GetString("Save"), std::string("VersionNumber 1.0.0\r\nQuality ") +
                                                      (known ? "Fantastic" : "Simple") + "\r\nCash 500\r\n")
            << quality;
    }
}
