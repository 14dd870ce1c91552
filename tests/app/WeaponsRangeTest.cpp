// The player's arms through the real program, on a small range: the game's own content with the city
// replaced by a wall and three props, the level started straight away with two guns bought, and a scripted
// timeline that fires the pistol at the wall, the rifle at a safe, throws a grenade at a hydrant and fires
// the rocket launcher at a lamp. Read back from the log and the dump.
#include "tests/support/RunProgram.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kFixtures = fs::path(DROVIK_SOURCE_DIR) / "tests/app/fixtures";

std::string ReadFile(const fs::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the shipped content (the game keeps to its content folder, so links will not do) in which the
// globals start a level at once with the rifle and the rocket launcher bought, and the game scene keeps
// its interface, level script, cameras and sky while the range's roots take the place of the city's.
void MakeRangeContent(const fs::path& aFolder)
{
    fs::copy(DROVIK_CONTENT_DIR, aFolder, fs::copy_options::recursive);

    std::string globals = ReadFile(aFolder / "Settings/Globals.txt");
    const std::pair<const char*, const char*> overrides[] = {
        {"Scene", "Level"},        {"SkipGetReady", "true"}, {"BoughtShopItems", "[ShopItem15, ShopItem14]"},
        {"LoadUserData", "false"}, {"Preloader", "false"},
    };
    for (const auto& [key, value] : overrides)
    {
        const std::regex line("^" + std::string(key) + " .*$", std::regex::multiline);
        ASSERT_TRUE(std::regex_search(globals, line)) << key;
        globals = std::regex_replace(globals, line, std::string(key) + " " + value);
    }
    std::ofstream(aFolder / "Settings/Globals.txt", std::ios::trunc) << globals;

    json game = json::parse(ReadFile(aFolder / "Scenes/Game.json"));
    const json range = json::parse(ReadFile(kFixtures / "ShootingRange.json"));
    json objects = json::array();
    for (const json& root : game["objects"])
    {
        // The map stays: the HUD's minimap draws it and reports an error without one.
        const bool city =
            root.value("template", "").rfind("Level/", 0) == 0 && root.value("name", "") != "Map";
        bool replaced = false;
        for (const json& own : range["objects"])
            replaced = replaced || own["name"] == root["name"];
        if (!city && !replaced)
            objects.push_back(root);
    }
    for (const json& own : range["objects"])
        objects.push_back(own);
    game["objects"] = objects;
    std::ofstream(aFolder / "Scenes/Game.json", std::ios::trunc) << game.dump();
}

// The first component of that type on the object at aPath in the dump, or null.
json Component(const json& aDump, const std::string& aPath, const std::string& aType)
{
    for (const json& object : aDump["objects"])
        if (object["path"] == aPath)
            for (const json& component : object["components"])
                if (component["type"] == aType)
                    return component["fields"];
    return nullptr;
}

std::vector<std::string> Lines(const std::string& anOutput, const std::string& aSource)
{
    std::vector<std::string> lines;
    std::istringstream in(anOutput);
    for (std::string line; std::getline(in, line);)
        if (line.find(aSource) != std::string::npos)
            lines.push_back(line.substr(line.find(aSource)));
    return lines;
}

class WeaponsRange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("drovik-weapons-range-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(WeaponsRange, PistolRifleGrenadeAndRocketHitDamageAndExplode)
{
    MakeRangeContent(folder / "content");
    if (HasFatalFailure())
        return;
    const fs::path dumpFile = folder / "dump.json";
    const auto run = drovik::test::RunDrovik(
        "--headless --seconds 11 --content " + (folder / "content").string() + " --save-dir " +
        (folder / "saves").string() + " --input " + (kFixtures / "weapons-range-input.json").string() +
        " --dump " + dumpFile.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_NE(out.find("errors logged 0"), std::string::npos) << out;
    ASSERT_NE(out.find("[MissionManager] StartMission()"), std::string::npos) << out;

    // Shots: the pistol's four in its second, all on the wall; the rifle's six in 0.6 s, all on the safe.
    const std::vector<std::string> shots = Lines(out, "[ProjectileManager] Hit ");
    const std::vector<std::string> expected = {
        "[ProjectileManager] Hit Wall on Default: RicochetConcrete",
        "[ProjectileManager] Hit Wall on Default: RicochetConcrete",
        "[ProjectileManager] Hit Wall on Default: RicochetConcrete",
        "[ProjectileManager] Hit Wall on Default: RicochetConcrete",
        "[ProjectileManager] Hit BankSafe_Rifle on Destructibles: 20 damage",
        "[ProjectileManager] Hit BankSafe_Rifle on Destructibles: 20 damage",
        "[ProjectileManager] Hit BankSafe_Rifle on Destructibles: 20 damage",
        "[ProjectileManager] Hit BankSafe_Rifle on Destructibles: 20 damage",
        "[ProjectileManager] Hit BankSafe_Rifle on Destructibles: 20 damage",
        "[ProjectileManager] Hit BankSafe_Rifle on Destructibles: 20 damage",
    };
    EXPECT_EQ(shots, expected) << out;

    // Blasts: the grenade goes off on the hydrant, the rocket on the lamp, which breaks with its own.
    const std::vector<std::string> explosions = Lines(out, "[ExplosionManager] ");
    ASSERT_EQ(explosions.size(), 3u) << out;
    EXPECT_EQ(explosions[0].rfind("[ExplosionManager] Default at (-0.", 0), 0u) << explosions[0];
    EXPECT_EQ(explosions[1].rfind("[ExplosionManager] Default at (-", 0), 0u) << explosions[1];
    EXPECT_EQ(explosions[2], "[ExplosionManager] DefaultSmall at (-6.0, 2.0, 0.6)");
    const std::vector<std::string> blasts = Lines(out, "[AreaDamageManager] Hit ");
    ASSERT_GE(blasts.size(), 2u) << out;
    EXPECT_EQ(blasts[0], "[AreaDamageManager] Hit Hydrant_Grenade on Destructibles: 40 damage");
    EXPECT_NE(std::find(blasts.begin(), blasts.end(),
                        "[AreaDamageManager] Hit Lamp_Rocket on Destructibles: 40 damage"),
              blasts.end());
    EXPECT_LT(out.find("Hit Hydrant_Grenade"), out.find("Hit Lamp_Rocket"));

    const json dump = json::parse(ReadFile(dumpFile));
    const json safe = Component(dump, "Range/Ground/BankSafe_Rifle", "Destructible");
    const json hydrant = Component(dump, "Range/Ground/Hydrant_Grenade", "Destructible");
    const json lamp = Component(dump, "Debris/Lamp_Rocket", "Destructible");
    ASSERT_FALSE(safe.is_null());
    ASSERT_FALSE(hydrant.is_null());
    ASSERT_FALSE(lamp.is_null()) << "the broken lamp flies as debris";
    EXPECT_FLOAT_EQ(safe["destructibleData"]["health"].get<float>(), 200.0f - 6 * 20.0f);
    EXPECT_FALSE(safe["destructibleData"]["destroyed"].get<bool>());
    EXPECT_FLOAT_EQ(hydrant["destructibleData"]["health"].get<float>(), 50.0f - 40.0f);
    EXPECT_TRUE(lamp["destructibleData"]["destroyed"].get<bool>());

    const json player = Component(dump, "Characters/Drovik_Prefab", "Drovik");
    ASSERT_FALSE(player.is_null());
    EXPECT_EQ(player["shotsFired"], 4 + 6 + 1);
    EXPECT_EQ(player["throws"], 1);
    EXPECT_EQ(player["explosiveAmmo"], 4);
    EXPECT_EQ(player["currentWeapon"], "Rpg");
    EXPECT_EQ(player["weaponAmmo"], 9);
    // Standing 6 units from his own grenade and the lamp, the player is grazed by both blasts.
    const float health = player["characterData"]["health"].get<float>();
    EXPECT_LT(health, 100.0f);
    EXPECT_GT(health, 50.0f);
}

} // namespace
