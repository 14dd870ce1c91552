// Missions played through the real program and its interface: the main menu's "PlayButton", the mission
// select, the intro, the pause and resume, a win with the cheat key, the results and on to the next
// mission, with the progress saved and read back by the next run.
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

// Ends with a slash, so a fixture's file name is appended to it directly.
const std::string kFixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/app/fixtures/";

// Takes the game's save text out of preferences.json, where it is one string under "Save". Without
// that key the result is empty, and the checks on the text then fail. A missing or malformed file
// makes parse throw, which gtest reports as a failure of the running test.
std::string SavedText(const fs::path& aFolder)
{
    std::ifstream in(aFolder / "preferences.json");
    const auto saved = nlohmann::json::parse(in);
    return saved.value("Save", std::string());
}

// Walks through the log with one cursor, so each text has to turn up at or after the place of the
// one before it; other output may lie between them. The ASSERT leaves only this function: the
// calling test records the failure and goes on.
void ExpectInOrder(const std::string& anOutput, std::initializer_list<const char*> aLines)
{
    size_t at = 0;
    for (const char* line : aLines)
    {
        const size_t found = anOutput.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << anOutput;
        // The cursor stays on the match, not behind it. Two equal texts in a row would therefore
        // be satisfied by one occurrence, while the second "Loaded scene \"Game\"" in the mission
        // list has to come after the ContinueButton line that stands between the two.
        at = found;
    }
}
} // namespace

// Two runs share one save folder, and the second depends on what the first wrote: winning mission
// 1 unlocks mission 2, and only with two unlocked does PlayButton lead to the mission select.
TEST(MissionRun, PlayPauseWinAndGoOnThroughTheInterfaceThenPickMissionOneFromTheMissionSelect)
{
    // The process id keeps test processes that run side by side out of each other's saves.
    const fs::path folder = fs::temp_directory_path() / ("drovik-mission-run-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string saves = " --save-dir " + (folder / "saves").string();

    // A fresh save has one mission unlocked: "PlayButton" goes straight to it.
    const auto first = drovik::test::RunDrovik("--headless --seconds 37 --input " + kFixtures +
                                               "play-through-the-interface.json" + saves);
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output,
                  {"Loaded scene \"Game\"", "[InterfaceScript] StartMenu called.",
                   "[CheatManager] Cheats ENABLED!", "[InterfaceScript] OnButton received: PlayButton",
                   "[InterfaceScript] EndMenu called.", "[InterfaceScript] StartGame called. Mission: 1",
                   "[MissionManager] SetupMission(1)", "[GamePanel] GamePanelSequence started.",
                   "[MissionManager] StartMission()", "[LevelScript] Game paused",
                   "[InterfaceScript] OnButton received: PauseResumeButton",
                   "[CheatManager] K - Killed it! Victory!", "[MissionManager] CompleteMission()",
                   "[InterfaceScript] Results called.", "[ResultsPanel] ResultsPanelSequence ended",
                   "[InterfaceScript] OnButton received: ContinueButton", "Loaded scene \"Game\"",
                   "[InterfaceScript] StartGame called. Mission: 2", "[MissionManager] SetupMission(2)"});
    EXPECT_EQ(first.output.find("[Cheats] U - Unlock"), std::string::npos) << "typing is not a key press";
    // The level's map finds the minimap the HUD holds.
    EXPECT_EQ(first.output.find("[Map] Minimap not found!"), std::string::npos);
    EXPECT_EQ(first.output.find("[Minimap] Map script not assigned!"), std::string::npos);
    const std::string saved = SavedText(folder / "saves");
    // The line end stops "Mission 20" from matching, and "UnlockedMissions 2" can't stand in for
    // this line because of its "s" before the space.
    EXPECT_NE(saved.find("Mission 2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("UnlockedMissions 2\r\n"), std::string::npos) << saved;
    // A full stop stands between the JSON fields where a comma would be, and the search text has
    // it too.
    const size_t progress = saved.find("MissionProgress {\"Mission1\":{\"completed\":true.\"totalTime\":");
    ASSERT_NE(progress, std::string::npos) << saved;
    // Cuts out this one line up to its '\r', so that commas elsewhere in the save don't matter to
    // the check below.
    const std::string progressLine = saved.substr(progress, saved.find('\r', progress) - progress);
    EXPECT_EQ(progressLine.find(','), std::string::npos) << progressLine;

    // With two unlocked the mission select opens; mission 1 is picked there and played again.
    const auto second = drovik::test::RunDrovik("--headless --seconds 40 --input " + kFixtures +
                                                "play-mission-one-from-mission-select.json" + saves);
    ASSERT_EQ(second.status, 0) << second.output;
    ExpectInOrder(second.output,
                  {"[UserData] Loaded: ", "[MissionManager] LoadMissionProgress() missions stored: 1",
                   "[InterfaceScript] OnButton received: PlayButton",
                   "MissionSelectPanelSequence started on page: 1", "MissionSelectPanelSequence done!",
                   "[InterfaceScript] OnButton received: 1", "[InterfaceScript] EndMenu called.",
                   "[MissionManager] SetupMission(1)", "[MissionManager] StartMission()",
                   "[LevelScript] Game paused", "[InterfaceScript] OnButton received: PauseResumeButton",
                   "[MissionManager] CompleteMission()", "[InterfaceScript] Results called.",
                   "[InterfaceScript] OnButton received: ContinueButton",
                   "[MissionManager] SetupMission(2)"});
    const std::string again = SavedText(folder / "saves");
    // Winning mission 1 a second time leaves the count at 2, and ContinueButton has moved the
    // current mission from 1 back to 2.
    EXPECT_NE(again.find("UnlockedMissions 2\r\n"), std::string::npos) << again;
    EXPECT_NE(again.find("Mission 2\r\n"), std::string::npos) << again;
    fs::remove_all(folder);
}
