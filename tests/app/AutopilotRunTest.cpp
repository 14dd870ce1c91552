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

// A save with every mission unlocked whose own mission is aSavedMission: the mission select opens on
// that one's page. Every property must be there, or the game starts over from a fresh save.
static void WriteSave(const fs::path& aFolder, int aSavedMission)
{
    nlohmann::json save;
    save["Save"] =
        "VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nSFXVolume 1.0\r\nMusicVolume 0.8\r\n"
        "Quality Simple\r\nFullScreenWidth 1280\r\nFullScreenHeight 720\r\nLanguage English\r\nCash 0\r\n"
        "InvertMouse false\r\nMouseSensitivity 1.0\r\nMission " +
        std::to_string(aSavedMission) +
        "\r\nMissionProgress Dynamic\r\nUnlockedMissions 30\r\nBoughtShopItems []\r\n"
        "Highscore 0\r\nMedalProgression [#Medal1:0,#Medal2:0,#Medal3:0,#Medal4:0,#Medal5:0,"
        "#Medal6:0,#Medal7:0,#Medal8:0,#Medal9:0,#Medal10:0]\r\n";
    fs::create_directories(aFolder / "saves");
    std::ofstream(aFolder / "saves" / "preferences.json") << save.dump(2);
}

// The list opens on the saved mission's page (the third); the mission asked for is on the first, so
// the autopilot pages back to it rather than on past the last page.
TEST(AutopilotRun, PagesBackToAMissionBeforeTheSavedOne)
{
    const fs::path folder = Folder("earlier-page");
    WriteSave(folder, 25);
    const auto run = drovik::test::RunDrovik("--headless --autoplay --missions 2 --save-dir " +
                                             (folder / "saves").string());
    ASSERT_TRUE(LineOf(run.output, 2).found) << run.output;
    EXPECT_EQ(LineOf(run.output, 2).result, "completed") << run.output;
    fs::remove_all(folder);
}

class EveryMission : public ::testing::TestWithParam<int>
{
};

// Each mission from a save with all of them unlocked, picked on the mission select; every one must be
// completed. One that is not is a fault in its layout, the autopilot or the game.
TEST_P(EveryMission, IsCompletedByTheAutopilot)
{
    const int mission = GetParam();
    const fs::path folder = Folder("mission-" + std::to_string(mission));
    WriteSave(folder, mission);
    const auto run = drovik::test::RunDrovik("--headless --autoplay --missions " + std::to_string(mission) +
                                             " --save-dir " + (folder / "saves").string());
    const MissionLine line = LineOf(run.output, mission);
    ASSERT_TRUE(line.found) << run.output;
    EXPECT_EQ(line.result, "completed") << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(AutopilotRun, EveryMission, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& anInfo)
                         { return "Mission" + std::to_string(anInfo.param); });
