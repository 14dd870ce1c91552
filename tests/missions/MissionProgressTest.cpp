/*
 * Takes mission progress to its saved text and back, and shows that unreadable text costs only the
 * progress. SaveMissionProgress writes the records into GameData and the "Save" preference, and
 * LoadMissionProgress rebuilds them, taking the rest of a mission's values from the shipped
 * settings. A malformed text is refused as a whole and replaced by "Dynamic", the text that stands
 * for no progress. The last test runs the real start-up twice over the same preferences to see
 * this in the full sequence.
 */
#include "core/GameData.h"
#include "core/StartUpCode.h"
#include "core/UserData.h"
#include "missions/MissionManager.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "tests/missions/MissionTestSupport.h"

#include <gtest/gtest.h>

using missions_test::MissionTest;

namespace
{
// Only the mission number and the four saved values are set. The other members keep their
// defaults, because loading fills them from elsewhere.
std::shared_ptr<MissionData> Record(int aMission, bool aCompleted, int aTime, int aScore, bool aPackage)
{
    auto record = std::make_shared<MissionData>();
    record->mission = aMission;
    record->completed = aCompleted;
    record->totalTime = aTime;
    record->totalScore = aScore;
    record->hiddenPackage = aPackage;
    return record;
}
} // namespace

// The text is JSON with a full stop where a comma would separate members, so a comma anywhere in
// it is a failure.
TEST_F(MissionTest, ProgressTextRoundTripsWithoutAComma)
{
    struct Case
    {
        const char* name;
        std::vector<std::shared_ptr<MissionData>> records;
    };
    // The records run from 30 down to 1 and are compared by index later, so a load that sorted
    // them would fail. Mission 21, for example, is not completed, has time 21000 and score 5250,
    // and has its package.
    std::vector<std::shared_ptr<MissionData>> thirty;
    for (int i = 30; i >= 1; --i)
        thirty.push_back(Record(i, i % 3 != 0, 1000 * i, 250 * i, i % 7 == 0));
    // The last case keeps a package found in a mission that was never completed, and a time of
    // 2147483647, the largest 32-bit int, which must load without overflowing.
    const Case cases[] = {
        {"no progress", {}},
        {"one mission", {Record(1, true, 61000, 1200, false)}},
        {"thirty", thirty},
        {"a found package", {Record(4, false, 0, 0, true), Record(2, true, 2147483647, 0, false)}},
    };
    for (const Case& c : cases)
    {
        MissionManager::missionProgress = c.records;
        MissionManager::SaveMissionProgress();
        const std::string stored = GameData::missionProgress;
        EXPECT_EQ(stored.find(','), std::string::npos) << c.name << ": " << stored;
        // Including the line end in the search proves that the saved line stops right after the
        // text.
        EXPECT_NE(platform::Preferences::GetString("Save").find("MissionProgress " + stored + "\r\n"),
                  std::string::npos)
            << c.name;

        // Clearing first makes sure that the records compared below come from the text and are not
        // the ones just saved.
        MissionManager::missionProgress.clear();
        ASSERT_TRUE(MissionManager::LoadMissionProgress(stored)) << c.name;
        ASSERT_EQ(MissionManager::missionProgress.size(), c.records.size()) << c.name;
        for (size_t i = 0; i < c.records.size(); ++i)
        {
            const MissionData& a = *c.records[i];
            const MissionData& b = *MissionManager::missionProgress[i];
            EXPECT_EQ(b.mission, a.mission) << c.name;
            EXPECT_EQ(b.completed, a.completed) << c.name;
            EXPECT_EQ(b.totalTime, a.totalTime) << c.name;
            EXPECT_EQ(b.totalScore, a.totalScore) << c.name;
            EXPECT_EQ(b.hiddenPackage, a.hiddenPackage) << c.name;
            EXPECT_EQ(b.targetsLeft, 0) << c.name;
            const auto entry =
                Data::Shared->At("Missions").d()->At("Mission" + std::to_string(a.mission)).d();
            EXPECT_EQ(b.target, entry->At("target").s()) << "bound from its Missions entry";
        }
        EXPECT_EQ(MissionManager::MissionProgressText(), stored) << c.name;
    }
    MissionManager::missionProgress = {Record(1, true, 61000, 1200, false)};
    // A round trip would also pass if writer and reader changed together. This literal pins the
    // names, their order and the separators that existing saves rely on.
    EXPECT_EQ(MissionManager::MissionProgressText(),
              R"({"Mission1":{"completed":true."totalTime":61000."totalScore":1200."hiddenPackage":false}})");
}

TEST_F(MissionTest, MalformedProgressTextsGiveOneErrorAndNoProgress)
{
    // A valid body, so that a text built on it is wrong only in the part around it, such as the
    // mission name or the trailing characters.
    const std::string good = R"("completed":true."totalTime":1."totalScore":2."hiddenPackage":false)";
    // Among these are 99999999999, too large for a 32-bit int, and a valid Mission2 followed by a
    // broken Mission1, which must not leave Mission2 loaded. The 100000 open brackets must give an
    // error and not exhaust the stack.
    const std::string malformed[] = {
        "{",
        "not json",
        "{\"Mission1\":{" + good + "}}trailing",
        "[]",
        "\"Mission1\"",
        "{\"Mission31\":{" + good + "}}",
        "{\"MissionX\":{" + good + "}}",
        "{\"Mission01\":{" + good + "}}",
        "{\"Misc\":{" + good + "}}",
        "{\"Mission1\":5}",
        "{\"Mission1\":{\"completed\":true}}",
        R"({"Mission1":{"completed":1."totalTime":1."totalScore":2."hiddenPackage":false}})",
        R"({"Mission1":{"completed":true."totalTime":1.5."totalScore":2."hiddenPackage":false}})",
        R"({"Mission1":{"completed":true."totalTime":99999999999."totalScore":2."hiddenPackage":false}})",
        "{\"Mission2\":{" + good + "}.\"Mission1\":{\"completed\":[[[[]]]]}}",
        std::string(100000, '['),
    };
    for (const std::string& text : malformed)
    {
        world.Log().Clear();
        // One record is present beforehand, so the empty list afterwards proves that a failed load
        // discards old progress.
        MissionManager::missionProgress = {Record(9, true, 1, 1, false)};
        GameData::missionProgress = text;
        EXPECT_FALSE(MissionManager::LoadMissionProgress(text)) << text.substr(0, 80);
        EXPECT_TRUE(MissionManager::missionProgress.empty()) << text.substr(0, 80);
        int errors = 0;
        for (const auto& entry : world.Log().entries)
            errors += entry.level == platform::LogLevel::Error &&
                      entry.line.find("[MissionManager] LoadMissionProgress: ") != std::string::npos;
        EXPECT_EQ(errors, 1) << text.substr(0, 80);
        // The total is checked too, so no warning or other line may accompany the single error.
        EXPECT_EQ(static_cast<int>(world.Log().entries.size()), 1) << text.substr(0, 80);
        EXPECT_EQ(GameData::missionProgress, "Dynamic") << "the next save writes a readable text";
    }
    EXPECT_TRUE(MissionManager::LoadMissionProgress("Dynamic"));
    EXPECT_TRUE(MissionManager::missionProgress.empty());
}

namespace
{
class StartUpProgressTest : public ::testing::Test
{
protected:
    // The member world already exists when this body runs and still exists in the destructor body,
    // so the state is reset with a live world at both ends.
    StartUpProgressTest()
    {
        missions_test::ResetMissionState();
        world.UseRealContent();
    }
    ~StartUpProgressTest() override { missions_test::ResetMissionState(); }
    // Acts as a relaunch: the mission state and the log are cleared, but the preferences are not,
    // so a second call reads what the test stored in between. A failed ASSERT here leaves only
    // this helper, not the calling test.
    void Boot()
    {
        missions_test::ResetMissionState();
        world.Log().Clear();
        ASSERT_TRUE(world.LoadScene("StartUp"));
        world.Step(10);
    }
    drovik::test::TestWorld world;
};

std::string Replaced(std::string aText, const std::string& aLine, const std::string& aNew)
{
    const size_t at = aText.find(aLine);
    EXPECT_NE(at, std::string::npos) << aLine;
    // A missing line is reported as a failure and the text is returned unchanged, because replace
    // would throw on npos.
    return at == std::string::npos ? aText : aText.replace(at, aLine.size(), aNew);
}
} // namespace

TEST_F(StartUpProgressTest, ACorruptStoredProgressStillStartsWithEveryOtherSavedValue)
{
    // The first start writes a save with default values, which gives the two replacements below
    // their exact lines to find.
    Boot();
    std::string save = platform::Preferences::GetString("Save");
    // The JSON is cut off inside a key, but the line end stays, so the saved lines after it can
    // still be read.
    save = Replaced(save, "MissionProgress Dynamic\r\n", "MissionProgress {\"Mission1\":{\"completed\r\n");
    save = Replaced(save, "Cash 0\r\n", "Cash 777\r\n");
    platform::Preferences::SetString("Save", save);

    Boot();
    int errors = 0;
    for (const auto& entry : world.Log().entries)
        errors += entry.level == platform::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(world.Log().Contains("[MissionManager] LoadMissionProgress: the text is not valid JSON"));
    EXPECT_EQ(GameData::cash, 777);
    EXPECT_TRUE(MissionManager::missionProgress.empty());
    EXPECT_TRUE(world.Log().Contains("[Scripts] Initialize()")) << "the start-up went on";
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, "Loading");

    // The refused text was replaced in memory, so saving overwrites the corrupt line and the next
    // start finds a readable one.
    UserData::Save();
    EXPECT_NE(platform::Preferences::GetString("Save").find("MissionProgress Dynamic\r\n"),
              std::string::npos);
}
