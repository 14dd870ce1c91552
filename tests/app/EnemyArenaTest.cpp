// Enemies through the real program: the Game scene with its interface, its city replaced by a walled
// yard (fixtures/EnemyArena.json) whose spawner brings in five enemies. Standing still, the player is
// chased, shot and killed and the mission fails; firing along a scripted timeline he kills all five and
// walks over what they left.
#include "tests/support/RunProgram.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using nlohmann::ordered_json;

const fs::path kContent = DROVIK_CONTENT_DIR;
const fs::path kFixtures = fs::path(DROVIK_SOURCE_DIR) / "tests/app/fixtures";

std::string ReadText(const fs::path& aFile)
{
    std::ifstream in(aFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arena's spawner entry: five of the close-range kind, one every 2 seconds, each appearing at the
// spawner and walking straight at the player.
const char* kArenaSpawner =
    "    ArenaSuits [#type:Enemy, #subType:EnemySuit, #interval:2.0, #amount:5, #range:100.0, "
    "#minMaxOffset:[0.0, 0.0], #rotation:Spawner]\r\n";

// A content folder that is the real one but for the "Game" scene (its city roots swapped for the arena),
// one more "Spawners" entry and the enemies mission 1 asks for. Copied (a few megabytes), since the game
// refuses paths that lead out of its content folder.
fs::path MakeArenaContent(const fs::path& aFolder, int aTargetAmount)
{
    const fs::path content = aFolder / "content";
    fs::create_directories(content / "Scenes");
    fs::create_directories(content / "Settings");
    for (const auto& entry : fs::directory_iterator(kContent))
    {
        const std::string name = entry.path().filename().string();
        if (name != "Scenes" && name != "Settings")
            fs::copy(entry.path(), content / name, fs::copy_options::recursive);
    }
    for (const auto& entry : fs::directory_iterator(kContent / "Scenes"))
        if (entry.path().filename() != "Game.json")
            fs::copy(entry.path(), content / "Scenes" / entry.path().filename());
    fs::copy(kContent / "Settings/Globals.txt", content / "Settings/Globals.txt");

    std::string shared = ReadText(kContent / "Settings/SharedData.txt");
    const size_t end = shared.find("Spawners_End");
    EXPECT_NE(end, std::string::npos);
    shared.insert(end, kArenaSpawner);
    const std::string mission = "Mission1 [#target:Enemy, #targetAmount:5,";
    const size_t at = shared.find(mission);
    EXPECT_NE(at, std::string::npos);
    shared.replace(at, mission.size(),
                   "Mission1 [#target:Enemy, #targetAmount:" + std::to_string(aTargetAmount) + ",");
    std::ofstream(content / "Settings/SharedData.txt", std::ios::binary) << shared;

    static const std::set<std::string> kCity = {
        "Street",      "Buildings",    "Misc",        "PlayerUnitsMain", "PlayerUnits",
        "OutfitSigns", "ParkingSigns", "WorldBounds", "Mission",         "DrovikSpawnDefault"};
    ordered_json game = ordered_json::parse(ReadText(kContent / "Scenes/Game.json"));
    ordered_json roots = ordered_json::array();
    for (const auto& root : game["objects"])
        if (!kCity.count(root.value("name", std::string())))
            roots.push_back(root);
    const ordered_json arena = ordered_json::parse(ReadText(kFixtures / "EnemyArena.json"));
    for (const auto& root : arena["objects"])
        roots.push_back(root);
    game["objects"] = roots;
    std::ofstream(content / "Scenes/Game.json", std::ios::binary) << game.dump(1);
    return content;
}

struct ArenaState
{
    int enemies = 0;         // enemy components alive under "Characters"
    int enemiesFired = 0;    // of those, how many fired
    float farthest = 0.0f;   // the greatest horizontal distance of an enemy from the centre
    int pickUps = 0;         // lying under "PickUps"
    std::string targetsLeft; // the heads-up display's count of the targets still to go
    std::string cash;        // ... and of the cash
    bool playerAlive = false;
    int playerShots = 0;
};

ArenaState ReadArena(const fs::path& aDump)
{
    std::ifstream in(aDump);
    const auto doc = nlohmann::json::parse(in);
    ArenaState state;
    for (const auto& object : doc["objects"])
    {
        const std::string path = object["path"].get<std::string>();
        if (path.rfind("PickUps/", 0) == 0 && path.find('/', 8) == std::string::npos)
            ++state.pickUps;
        for (const auto& component : object["components"])
            if (component["type"] == "Text" && path == "Interface/GamePanel/Target/TargetValue")
                state.targetsLeft = component["fields"]["text"].get<std::string>();
            else if (component["type"] == "Text" && path == "Interface/GamePanel/Cash/CashValue")
                state.cash = component["fields"]["text"].get<std::string>();
        for (const auto& component : object["components"])
        {
            if (component["type"] == "Enemy")
            {
                ++state.enemies;
                const auto& p = object["position"];
                state.farthest = std::max(state.farthest, std::hypot(p[0].get<float>(), p[2].get<float>()));
                state.enemiesFired += component["fields"]["shotsFired"].get<int>() > 0 ? 1 : 0;
            }
            if (component["type"] == "Drovik")
            {
                state.playerAlive = true;
                state.playerShots = component["fields"]["shotsFired"].get<int>();
            }
        }
    }
    return state;
}

class EnemyArena : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("drovik-enemy-arena-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(folder);
    }

    drovik::test::ProgramRun Run(const std::string& aTimeline, const std::string& aSeconds,
                                 const fs::path& aDump, int aTargetAmount)
    {
        content = MakeArenaContent(folder, aTargetAmount);
        return drovik::test::RunDrovik("--headless --content " + content.string() + " --input " +
                                       (kFixtures / aTimeline).string() + " --seconds " + aSeconds +
                                       " --dump " + aDump.string() + " --save-dir " +
                                       (folder / "saves").string());
    }

    fs::path folder;
    fs::path content;
};
} // namespace

TEST_F(EnemyArena, FiveEnemiesChaseAndShootThePlayerStandingStillUntilHeDiesAndTheMissionFails)
{
    const fs::path dump = folder / "stand.json";
    const auto run = Run("enemy-arena-stand.json", "80", dump, 5);
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t started = run.output.find("[MissionManager] StartMission()");
    ASSERT_NE(started, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[MissionManager] FailMission()", started), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[CharacterEnemyInput]"), std::string::npos) << "every brain has its entry";
    const ArenaState state = ReadArena(dump);
    EXPECT_FALSE(state.playerAlive);
    EXPECT_EQ(state.enemies, 5) << "all five came in and none of them died";
    EXPECT_GE(state.enemiesFired, 2) << "the ones in front fired; the rest queue behind them";
    EXPECT_LT(state.farthest, 15.0f) << "every one closed in from the spawner 24 units out";
}

// Mission 1 asks for one more enemy than the arena brings, so the player can still walk over the drops
// once all five are down.
TEST_F(EnemyArena, FiringAlongAScriptedTimelineThePlayerKillsAllFiveAndCollectsTheirDrops)
{
    const fs::path dump = folder / "fire.json";
    const auto run = Run("enemy-arena-fire.json", "56", dump, 6);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("[MissionManager] StartMission()"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[MissionManager] FailMission()"), std::string::npos);
    const ArenaState state = ReadArena(dump);
    EXPECT_TRUE(state.playerAlive);
    EXPECT_GT(state.playerShots, 10);
    EXPECT_EQ(state.enemies, 0) << "no enemy is left";
    EXPECT_EQ(state.targetsLeft, "x 1") << "all five kills were counted";
    EXPECT_EQ(state.pickUps, 0) << "every drop was picked up";
    EXPECT_NE(state.cash, "$0") << "cash among them";
}
