// The player character through the real program: a small scene with ground and a spawn point, the mission
// started without an interface, then a scripted walk, jump, mouse turn and bullet time.
#include "tests/support/RunProgram.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const std::string kFixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/app/fixtures";

struct PlayerState
{
    double x = 0, y = 0, z = 0, yaw = 0;
    std::string animationState;
    bool inBulletTime = true;
    bool found = false;
};

PlayerState ReadPlayer(const fs::path& aDump)
{
    std::ifstream in(aDump);
    const auto doc = nlohmann::json::parse(in);
    PlayerState state;
    for (const auto& object : doc["objects"])
    {
        if (object["path"] != "Characters/Drovik_Prefab")
            continue;
        state.found = true;
        state.x = object["position"][0].get<double>();
        state.y = object["position"][1].get<double>();
        state.z = object["position"][2].get<double>();
        state.yaw = object["rotation"][1].get<double>();
        for (const auto& component : object["components"])
            if (component["type"] == "Drovik")
            {
                state.animationState = component["fields"]["animationState"].get<std::string>();
                state.inBulletTime = component["fields"]["isInBulletTime"].get<bool>();
            }
    }
    return state;
}

class PlayerWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("drovik-player-walk-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    drovik::test::ProgramRun Run(int aFrames, const fs::path& aDump) const
    {
        return drovik::test::RunDrovik("--headless --scene " + kFixtures + "/player-walk.json --input " +
                                       kFixtures + "/player-walk-input.json --frames " +
                                       std::to_string(aFrames) + " --dump " + aDump.string() +
                                       " --save-dir " + (folder / "saves").string());
    }

    fs::path folder;
};

TEST_F(PlayerWalk, WalksJumpsTurnsAndSlowsTheWorldWhileShiftIsHeld)
{
    // Mid-jump: the player is in the air, in the jump state.
    const fs::path air = folder / "air.json";
    const auto jumping = Run(185, air);
    ASSERT_EQ(jumping.status, 0) << jumping.output;
    const PlayerState inAir = ReadPlayer(air);
    ASSERT_TRUE(inAir.found) << jumping.output;
    EXPECT_GT(inAir.y, 3.0f);
    EXPECT_EQ(inAir.animationState, "Jump");

    const fs::path end = folder / "end.json";
    const auto run = Run(420, end);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("errors logged 0"), std::string::npos) << run.output;
    const std::string& out = run.output;
    const size_t setup = out.find("[MissionManager] BuildUser() at location:");
    const size_t start = out.find("[MissionManager] StartMission()");
    const size_t enter = out.find("[Drovik] EnterBulletTime() time scale 0.1, physics step 0.002");
    const size_t exit = out.find("[Drovik] ExitBulletTime() time scale 1, physics step 0.02");
    ASSERT_NE(setup, std::string::npos) << out;
    ASSERT_NE(start, std::string::npos) << out;
    ASSERT_NE(enter, std::string::npos) << out;
    ASSERT_NE(exit, std::string::npos) << out;
    EXPECT_LT(setup, start);
    EXPECT_LT(start, enter);
    EXPECT_LT(enter, exit);
    EXPECT_EQ(out.find("EnterBulletTime", exit), std::string::npos) << "one hold, one bullet time";

    // Spawned facing +z and turned a quarter left, it walked 2 s at 13 units per second along -x, then
    // the mouse turned it a quarter back; it stands on the ground, out of bullet time, idle.
    const PlayerState ended = ReadPlayer(end);
    ASSERT_TRUE(ended.found);
    EXPECT_NEAR(ended.x, -26.0, 0.5);
    EXPECT_NEAR(ended.z, 0.0, 0.05);
    EXPECT_NEAR(ended.y, 0.0, 0.05);
    const double turn = std::fmod(ended.yaw + 360.0, 360.0);
    EXPECT_NEAR(std::min(turn, 360.0 - turn), 0.0, 0.5) << ended.yaw;
    EXPECT_FALSE(ended.inBulletTime);
    EXPECT_EQ(ended.animationState, "Idle");
}

} // namespace
