// A mission started through the real program: its placed spawners come on with it and bring in what they
// hold while the player is near, seen in the log and in the final dump.
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
} // namespace

TEST(SpawnerRun, AStartedMissionsSpawnersBringInWhatTheyHoldNearThePlayer)
{
    const fs::path folder = fs::temp_directory_path() / ("drovik-spawner-run-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path dump = folder / "dump.json";
    const auto run =
        drovik::test::RunDrovik("--headless --seconds 36 --input " + std::string(DROVIK_SOURCE_DIR) +
                                "/tests/app/fixtures/start-mission-one.json --save-dir " +
                                (folder / "saves").string() + " --dump " + dump.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t start = run.output.find("[MissionManager] StartMission()");
    ASSERT_NE(start, std::string::npos) << run.output;
    // Nothing comes before the mission starts.
    EXPECT_EQ(run.output.rfind("[Spawner] ", start), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[Spawner] HealthDrop_001 spawned HealthBig (0 left)", start),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("[Spawner] No such spawner"), std::string::npos) << run.output;

    // The enemies walk in from the groups near the spawn, one every three seconds from each.
    int spawned = 0;
    for (size_t at = run.output.find("[Spawner] EnemySuitGroup_", start); at != std::string::npos;
         at = run.output.find("[Spawner] EnemySuitGroup_", at + 1))
        ++spawned;
    EXPECT_GE(spawned, 5) << run.output;
    EXPECT_EQ(run.output.find("No character class"), std::string::npos) << run.output;

    std::ifstream in(dump);
    const auto state = nlohmann::json::parse(in);
    int kits = 0, enemies = 0;
    bool drop = false;
    for (const auto& object : state["objects"])
    {
        const std::string path = object["path"];
        kits += path == "PickUps/PickUpHealthBig_Prefab" ? 1 : 0;
        enemies += path == "Characters/EnemySuit_Prefab" ? 1 : 0;
        drop = drop || path == "Mission/Mission1/HealthDrop_001";
        for (const auto& component : object["components"])
            EXPECT_TRUE(component["type"] != "Spawner" || path.rfind("Mission/Mission1/", 0) != 0 ||
                        component["fields"]["spawnerActive"].get<bool>())
                << path;
    }
    EXPECT_EQ(kits, 1);
    EXPECT_FALSE(drop) << "a spawner that has given all it holds is gone";
    // Nobody shoots them: every one brought in is still there.
    EXPECT_EQ(enemies, spawned);
    fs::remove_all(folder);
}
