// The model test scene through the real program, headless: the player's and a soldier's models come in
// from their templates and their controllers pose them mid-run, the same as the window shows.
#include "tests/support/RunProgram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

TEST(RunningCharacters, ThePlayerAndASoldierRunWithTheirLimbsPosed)
{
    const fs::path dump =
        fs::temp_directory_path() / ("drovik-running-" + std::to_string(::getpid()) + ".json");
    const auto r = drovik::test::RunDrovik(
        "--headless --scene " + std::string(DROVIK_SOURCE_DIR) +
        "/tests/app/fixtures/RunningCharacters.json --seconds 1.3 --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("errors logged 0"), std::string::npos) << r.output;
    std::ifstream in(dump);
    const auto doc = nlohmann::json::parse(in);
    fs::remove(dump);
    std::map<std::string, nlohmann::json> byName;
    for (const auto& object : doc["objects"])
    {
        const std::string path = object["path"];
        byName[path.substr(0, path.find('/')) + ":" + path.substr(path.rfind('/') + 1)] = object;
    }
    auto pitch = [&byName](const std::string& aKey)
    {
        EXPECT_EQ(byName.count(aKey), 1u) << aKey;
        const double x = byName[aKey]["rotation"][0].get<double>();
        return x > 180.0 ? x - 360.0 : x;
    };
    for (const char* who : {"Player:Drovik", "Soldier:EnemySoldier"})
    {
        SCOPED_TRACE(who);
        const std::string prefix = who;
        EXPECT_GT(std::fabs(pitch(prefix + " L Thigh") - pitch(prefix + " R Thigh")), 30.0)
            << "mid-stride the legs are apart";
        // The gun arm is held forward: the hand is well in front of the body.
        const auto& hand = byName[prefix + " R Hand"]["position"];
        const auto& pelvis = byName[prefix + " Pelvis"]["position"];
        EXPECT_GT(hand[2].get<double>() - pelvis[2].get<double>(), 0.3);
    }
    EXPECT_EQ(byName.count("Soldier:EnemySoldierWeaponFire1_Dummy"), 1u)
        << "the soldier's rifle is in its hand";
}

} // namespace
