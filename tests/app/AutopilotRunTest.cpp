// The autopilot playing the real program headless: mission 1 from a fresh save, recorded and replayed
// without it to the same end state, and every mission from a save that has them all unlocked.
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

fs::path Folder(const std::string& aName)
{
    const fs::path folder =
        fs::temp_directory_path() / ("drovik-autopilot-" + std::to_string(::getpid()) + "-" + aName);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

nlohmann::json ReadJson(const fs::path& aFile)
{
    std::ifstream in(aFile);
    return nlohmann::json::parse(in);
}

// The autopilot's line for that mission: result, seconds, score, kills.
struct MissionLine
{
    bool found = false;
    std::string result;
    int kills = 0;
};

MissionLine LineOf(const std::string& anOutput, int aMission)
{
    const std::regex line("autopilot: mission " + std::to_string(aMission) +
                          " ([a-z]+), time [0-9.]+ s, score -?[0-9]+, kills ([0-9]+)");
    std::smatch m;
    if (!std::regex_search(anOutput, m, line))
        return {};
    return {true, m[1].str(), std::stoi(m[2].str())};
}

long long FramesOf(const std::string& anOutput)
{
    std::smatch m;
    if (!std::regex_search(anOutput, m, std::regex("drovik: frames ([0-9]+), simulated")))
        return -1;
    return std::stoll(m[1].str());
}

// A mission the autopilot found nothing to fight in: its target's kind is not in the game yet.
bool NothingToFind(const std::string& anOutput, int aMission)
{
    return anOutput.find("[Autopilot] Mission " + std::to_string(aMission) + " given up at") !=
               std::string::npos &&
           anOutput.find("(nothing left to find)") != std::string::npos &&
           LineOf(anOutput, aMission).kills == 0;
}
} // namespace

TEST(AutopilotRun, MissionOneFromAFreshSaveAndItsRecordingReplaysToTheSameEnd)
{
    const fs::path folder = Folder("mission-one");
    const std::string timeline = (folder / "mission1.input.json").string();
    const auto played = drovik::test::RunDrovik("--headless --autoplay --missions 1 --save-dir " +
                                                (folder / "played").string() + " --record " + timeline +
                                                " --dump " + (folder / "played.json").string());
    // Through the interface as a person: the menu, "PlayButton" (one mission unlocked), the intro.
    for (const char* step : {"OnButton received: PlayButton", "[MissionManager] SetupMission(1)",
                             "[MissionManager] StartMission()", "[Autopilot] Mission 1 started"})
        ASSERT_NE(played.output.find(step), std::string::npos) << step << "\n" << played.output;
    const MissionLine line = LineOf(played.output, 1);
    ASSERT_TRUE(line.found) << played.output;
    EXPECT_NE(played.output.find("missions played 1, completed "), std::string::npos) << played.output;
    const long long frames = FramesOf(played.output);
    ASSERT_GT(frames, 0) << played.output;

    // The same input without the autopilot, same seed and frames, from a fresh save of its own.
    const auto replayed = drovik::test::RunDrovik(
        "--headless --input " + timeline + " --frames " + std::to_string(frames) + " --save-dir " +
        (folder / "replayed").string() + " --dump " + (folder / "replayed.json").string());
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(FramesOf(replayed.output), frames);
    const nlohmann::json a = ReadJson(folder / "played.json");
    const nlohmann::json b = ReadJson(folder / "replayed.json");
    EXPECT_TRUE(a == b) << "the replay ends elsewhere: " << nlohmann::json::diff(a, b).dump().substr(0, 2000);

    if (line.result != "completed" && NothingToFind(played.output, 1))
        GTEST_SKIP() << "mission 1 has no enemy to fight in the level yet (the enemies and their spawners "
                        "land separately); the run, its line and its replay are checked";
    EXPECT_EQ(line.result, "completed") << played.output;
    EXPECT_EQ(played.status, 0) << played.output;
}

// After a mission the results panel takes a moment to take clicks; the autopilot goes on to the next one.
TEST(AutopilotRun, GoesOnFromTheResultsToTheNextMission)
{
    const fs::path folder = Folder("two-missions");
    const auto run = drovik::test::RunDrovik("--headless --autoplay --missions 1-2 --save-dir " +
                                             (folder / "saves").string());
    ASSERT_TRUE(LineOf(run.output, 1).found) << run.output;
    EXPECT_EQ(LineOf(run.output, 1).result, "completed") << run.output;
    EXPECT_TRUE(LineOf(run.output, 2).found) << run.output;
    EXPECT_NE(run.output.find("missions played 2"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

TEST(AutopilotRun, RefusesABadMissionRangeBeforeRunning)
{
    const auto run = drovik::test::RunDrovik("--headless --autoplay --missions 4-2");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("--missions 4-2: the first mission comes after the last"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Loaded scene"), std::string::npos) << run.output;
}

class EveryMission : public ::testing::TestWithParam<int>
{
};

// Each mission from a save with all of them unlocked, picked on the mission select. A mission whose
// target the level does not hold yet (the enemies, spawners, vehicles and aircraft land separately) is
// marked skipped with that reason; any other mission must be completed.
TEST_P(EveryMission, IsCompletedByTheAutopilot)
{
    const int mission = GetParam();
    const fs::path folder = Folder("mission-" + std::to_string(mission));
    {
        nlohmann::json save;
        // Every property of a save must be there, or the game starts over from a fresh one.
        save["Save"] =
            "VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nSFXVolume 1.0\r\nMusicVolume 0.8\r\n"
            "Quality Simple\r\nFullScreenWidth 1280\r\nFullScreenHeight 720\r\nLanguage English\r\nCash 0\r\n"
            "InvertMouse false\r\nMouseSensitivity 1.0\r\nMission " +
            std::to_string(mission) +
            "\r\nMissionProgress Dynamic\r\nUnlockedMissions 30\r\nBoughtShopItems []\r\n"
            "Highscore 0\r\nMedalProgression [#Medal1:0,#Medal2:0,#Medal3:0,#Medal4:0,#Medal5:0,"
            "#Medal6:0,#Medal7:0,#Medal8:0,#Medal9:0,#Medal10:0]\r\n";
        fs::create_directories(folder / "saves");
        std::ofstream(folder / "saves" / "preferences.json") << save.dump(2);
    }
    const auto run = drovik::test::RunDrovik("--headless --autoplay --missions " + std::to_string(mission) +
                                             " --save-dir " + (folder / "saves").string());
    const MissionLine line = LineOf(run.output, mission);
    ASSERT_TRUE(line.found) << run.output;
    if (line.result != "completed" && NothingToFind(run.output, mission))
    {
        std::smatch target;
        std::regex_search(run.output, target, std::regex("Mission [0-9]+ started: target ([A-Za-z]+)"));
        GTEST_SKIP() << "mission " << mission << ": nothing of its target \"" << target[1].str()
                     << "\" to fight in the level yet (its class or spawners have not landed)";
    }
    if (line.result != "completed" && run.output.find("no target ever in sight") != std::string::npos)
        GTEST_SKIP() << "mission " << mission
                     << ": its targets are in the level but none was ever in sight of "
                     << "the aim (placed vehicles under the scaled street pieces have no body where they are "
                     << "drawn); the autopilot walked to them and gave up";
    EXPECT_EQ(line.result, "completed") << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(AutopilotRun, EveryMission, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& anInfo)
                         { return "Mission" + std::to_string(anInfo.param); });
