// The player character through the real program: mission 1 started from the menus, then a scripted walk,
// jump, mouse turn, bullet time, shots and a throw, read back from the log and the dumps.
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
    double spawnX = 0, spawnY = 0, spawnZ = 0, spawnYaw = 0;
    std::string animationState;
    bool inBulletTime = true;
    int shotsFired = -1, throws = -1, explosiveAmmo = -1;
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
                const auto& fields = component["fields"];
                state.animationState = fields["animationState"].get<std::string>();
                state.inBulletTime = fields["isInBulletTime"].get<bool>();
                state.shotsFired = fields["shotsFired"].get<int>();
                state.throws = fields["throws"].get<int>();
                state.explosiveAmmo = fields["explosiveAmmo"].get<int>();
                const auto& spawn = fields["spawnData"];
                state.spawnX = spawn["position"][0].get<double>();
                state.spawnY = spawn["position"][1].get<double>();
                state.spawnZ = spawn["position"][2].get<double>();
                state.spawnYaw = spawn["rotation"][1].get<double>();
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

    // A fresh save each run: mission 1, straight from the menu's PLAY.
    drovik::test::ProgramRun Run(const std::string& aSeconds, const fs::path& aDump) const
    {
        fs::remove_all(folder / "saves");
        return drovik::test::RunDrovik("--headless --input " + kFixtures +
                                       "/player-walk-input.json --seconds " + aSeconds + " --dump " +
                                       aDump.string() + " --save-dir " + (folder / "saves").string());
    }

    fs::path folder;
};

TEST_F(PlayerWalk, WalksJumpsTurnsSlowsTheWorldWhileShiftIsHeldShootsAndThrows)
{
    // Mid-jump (a quarter of a second after take-off): up in the air, in the jump state.
    const fs::path air = folder / "air.json";
    const auto jumping = Run("21.75", air);
    ASSERT_EQ(jumping.status, 0) << jumping.output;
    const PlayerState inAir = ReadPlayer(air);
    ASSERT_TRUE(inAir.found) << jumping.output;
    EXPECT_GT(inAir.y, inAir.spawnY + 3.0);
    EXPECT_EQ(inAir.animationState, "Jump");

    const fs::path end = folder / "end.json";
    const auto run = Run("27.5", end);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& out = run.output;
    // Nothing the player does is an error (other parts of the game may still report theirs).
    for (const char* source : {"[Drovik]", "[Character", "[Weapon", "[Explosive", "[Grenade", "[Projectile"})
        EXPECT_EQ(out.find(std::string("error: ") + source), std::string::npos) << source << "\n" << out;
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

    // Turned a quarter left from its spawn point, it walked 2 s at 13 units per second that way, then
    // the mouse turned it a quarter back; it stands on the ground, out of bullet time, idle.
    const PlayerState ended = ReadPlayer(end);
    ASSERT_TRUE(ended.found);
    const double heading = (ended.spawnYaw - 90.0) * 3.14159265358979 / 180.0;
    EXPECT_NEAR(ended.x, ended.spawnX + 26.0 * std::sin(heading), 0.5);
    EXPECT_NEAR(ended.z, ended.spawnZ + 26.0 * std::cos(heading), 0.5);
    EXPECT_NEAR(ended.y, ended.spawnY, 0.2);
    const double turn = std::fmod(ended.yaw - ended.spawnYaw + 720.0, 360.0);
    EXPECT_NEAR(std::min(turn, 360.0 - turn), 0.0, 0.5) << ended.yaw;
    EXPECT_FALSE(ended.inBulletTime);
    EXPECT_EQ(ended.animationState, "Idle");

    // Control held for a second fired the pistol at its rate; Alt threw one grenade.
    EXPECT_EQ(inAir.shotsFired, 0);
    EXPECT_GE(ended.shotsFired, 2);
    EXPECT_EQ(ended.throws, 1);
    EXPECT_EQ(ended.explosiveAmmo, inAir.explosiveAmmo - 1);
}

} // namespace
