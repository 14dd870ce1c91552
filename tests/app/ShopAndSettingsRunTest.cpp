// The shop and the settings through the real program and its interface: cash from the cheat key, a purchase,
// the music volume and the language changed by clicks, and all of it found again by the next run.
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Returns the text stored under "Save", or an empty string when the key is absent. The program has
// to have ended before this is called, since the file is read once, as it stands.
std::string SavedText(const fs::path& aFolder)
{
    std::ifstream in(aFolder / "preferences.json");
    const auto saved = nlohmann::json::parse(in);
    return saved.value("Save", std::string());
}

// Checks order, not adjacency: each search starts where the last one matched, and the first text
// not found from there ends the check with the whole log in the message.
void ExpectInOrder(const std::string& anOutput, std::initializer_list<const char*> aLines)
{
    size_t at = 0;
    for (const char* line : aLines)
    {
        const size_t found = anOutput.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << anOutput;
        at = found;
    }
}
} // namespace

// The first run makes every change by scripted input; the second gets no input at all, so whatever
// it shows of them can only come from the save folder.
TEST(ShopAndSettingsRun, APurchaseTheMusicVolumeAndTheLanguageAreKeptByTheNextRun)
{
    // The name is the same each time, so leftovers are removed before the start. Otherwise the
    // first run would load the shotgun and the cash of an earlier one.
    const fs::path folder = fs::temp_directory_path() / "drovik-shop-and-settings-run";
    fs::remove_all(folder);
    const std::string saves = " --save-dir " + (folder / "saves").string();

    const auto first =
        drovik::test::RunDrovik("--headless --seconds 20 --input " + std::string(DROVIK_SOURCE_DIR) +
                                "/tests/app/fixtures/shop-and-settings.json" + saves);
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output,
                  {"[InterfaceScript] StartMenu called.", "[CheatManager] Cheats ENABLED!",
                   "[InterfaceScript] OnButton received: ShopButton", "ShopPanelSequence done!",
                   "[Cheats] C - Give 100000 cash", "[InterfaceScript] OnButton received: ShopItem13",
                   "[InterfaceScript] OnButton received: BuyButton", "[ShopItems] Bought: ShopItem13",
                   "[InterfaceScript] OnButton received: ShopBackButton",
                   "[InterfaceScript] OnButton received: SettingsButton",
                   "[InterfaceScript] OnButton received: MusicVolume3Button", "MusicVolume received:3",
                   "[InterfaceScript] OnButton received: LanguageDeutschButton",
                   "[Languages] Language set to: Deutsch",
                   "[InterfaceScript] OnButton received: SettingsBackButton"});
    // Button 3 is stored as 0.3, matched without a line end so that further digits are accepted.
    // Cash 88000 is 12000 below the 100000 of the cheat key, so it checks gift and purchase
    // together; another price or starting cash changes this number.
    const std::string saved = SavedText(folder / "saves");
    for (const char* line :
         {"MusicVolume 0.3", "Language Deutsch\r\n", "BoughtShopItems [ShopItem13]\r\n", "Cash 88000\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;

    // The next start reads them back: the German texts, the music at its volume, the shotgun owned.
    const auto second = drovik::test::RunDrovik("--headless --seconds 8" + saves);
    ASSERT_EQ(second.status, 0) << second.output;
    ExpectInOrder(second.output, {"[UserData] Loaded: ", "[Languages] Language set to: Deutsch",
                                  "[InterfaceScript] StartMenu called."});
    EXPECT_EQ(second.output.find("[UserData] Loading: failed."), std::string::npos) << second.output;
    // Keeps the log from the loaded save onwards, so nothing printed earlier can satisfy the
    // checks. If the marker is absent, ExpectInOrder has already recorded a failure and substr
    // throws, which ends the test.
    const std::string loaded = second.output.substr(second.output.find("[UserData] Loaded: "));
    for (const char* line : {"MusicVolume 0.3", "Language Deutsch", "BoughtShopItems [ShopItem13]"})
        EXPECT_NE(loaded.find(line), std::string::npos) << line;
    fs::remove_all(folder);
}
