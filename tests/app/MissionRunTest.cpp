// A mission played through the real program: cheats typed in the menus, mission 1 started and won with
// the cheat key, the progress saved, and a second run that goes on from it.
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
namespace fs = std::filesystem;

const std::string kTimeline =
    std::string(DROVIK_SOURCE_DIR) + "/tests/app/fixtures/cheat-and-complete-mission1.json";

std::string SavedText(const fs::path& aFolder)
{
    std::ifstream in(aFolder / "preferences.json");
    const auto saved = nlohmann::json::parse(in);
    return saved.value("Save", std::string());
}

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

TEST(MissionRun, CheatsInTheMenusThenMissionOneWonWithKIsSavedAndLoadedNextRun)
{
    const fs::path folder = fs::temp_directory_path() / "drovik-mission-run";
    fs::remove_all(folder);
    const std::string saves = " --save-dir " + (folder / "saves").string();

    const auto first = drovik::test::RunDrovik("--headless --seconds 10 --input " + kTimeline + saves);
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output, {"Loaded scene \"Game\"", "[CheatManager] Cheats ENABLED!",
                                 "[MissionManager] SetupMission(1)", "[MissionManager] StartMission()",
                                 "[CheatManager] K - Killed it! Victory!",
                                 "[MissionManager] CompleteMission()", "[UserData] Saved string:"});
    EXPECT_EQ(first.output.find("[Cheats] U - Unlock"), std::string::npos) << "typing is not a key press";
    const std::string saved = SavedText(folder / "saves");
    EXPECT_NE(saved.find("Mission 2\r\n"), std::string::npos) << saved;
    const size_t progress = saved.find("MissionProgress {\"Mission1\":{\"completed\":true.\"totalTime\":");
    ASSERT_NE(progress, std::string::npos) << saved;
    const std::string progressLine = saved.substr(progress, saved.find('\r', progress) - progress);
    EXPECT_EQ(progressLine.find(','), std::string::npos) << progressLine;

    // The second run reads the progress back and adds mission 2 to it (cheats are not saved: typed again).
    const auto second = drovik::test::RunDrovik("--headless --seconds 10 --input " + kTimeline + saves);
    ASSERT_EQ(second.status, 0) << second.output;
    ExpectInOrder(second.output,
                  {"[UserData] Loaded: ", "[MissionManager] LoadMissionProgress() missions stored: 1",
                   "[MissionManager] SetupMission(2)", "[MissionManager] CompleteMission()"});
    const std::string again = SavedText(folder / "saves");
    EXPECT_NE(again.find("MissionProgress {\"Mission1\":{\"completed\":true."), std::string::npos) << again;
    EXPECT_NE(again.find(".\"Mission2\":{\"completed\":true."), std::string::npos) << again;
    EXPECT_NE(again.find("Mission 3\r\n"), std::string::npos) << again;
    fs::remove_all(folder);
}
