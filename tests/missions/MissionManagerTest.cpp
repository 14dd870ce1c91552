/*
 * Plays missions through the shared MissionManager state and checks what is left behind in the
 * mission data, the stored progress, the medal counts and the log. A test usually adjusts the
 * settings first, then calls Play, then reports kills with ProcessTarget or lets simulated time
 * pass. The order matters, because Play sets up new mission data from the settings as they stand
 * at that moment. The later tests turn to the level around the mission: set-up order, pausing,
 * retrying, the pause key and focus changes.
 */
#include "missions/MissionManager.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/StartUpCode.h"
#include "missions/MedalsManager.h"
#include "platform/core/Time.h"
#include "tests/missions/MissionTestSupport.h"

#include <gtest/gtest.h>

using missions_test::MissionTest;

// A category mission checks the kind of enemy, while score and medals follow rules of their own,
// so the three are compared separately.
TEST_F(MissionTest, EnemyMissionCountsTheFiveKindsOnlyAndIgnoresReportsAfterTheEnd)
{
    SetMission(1, "Enemy", 5);
    Play(1);
    ASSERT_TRUE(MissionManager::missionInProgress);
    // Suit, Swat, Soldier and Armored count, so 5 - 4 leaves one target. All six reports score, 6
    // x 100 = 600, and the kill medal takes the four plus the boss, which makes 5.
    for (const char* kill :
         {"EnemySuit", "EnemyBigBoss", "EnemySwat", "EnemySoldier", "EnemyArmored", "TrafficTaxi"})
        MissionManager::ProcessTarget(kill, 100);
    EXPECT_TRUE(MissionManager::missionInProgress) << "the boss and the taxi are not counted";
    EXPECT_EQ(MissionManager::missionData->targetsLeft, 1);
    EXPECT_EQ(MissionManager::missionData->score, 600) << "every report scores";
    EXPECT_EQ(Medal(MedalsManager::THEBUTCHER), 5) << "the boss counts for the kill medal";

    MissionManager::ProcessTarget("EnemyKatie", 100);
    EXPECT_FALSE(MissionManager::missionInProgress);
    EXPECT_TRUE(MissionManager::missionData->completed);
    EXPECT_EQ(Count("[MissionManager] CompleteMission()"), 1);

    // The mission is already over, so this report and the extra completion must change nothing.
    // The score stays at 600 + 100 from EnemyKatie, the medal at 5 + 1, and completion is logged
    // once.
    MissionManager::ProcessTarget("EnemySuit", 100);
    MissionManager::CompleteMission();
    EXPECT_EQ(MissionManager::missionData->score, 700);
    EXPECT_EQ(Medal(MedalsManager::THEBUTCHER), 6);
    EXPECT_EQ(Count("[MissionManager] CompleteMission()"), 1);
}

// The name must match as a whole. "MammothTank" contains "Tank", so a substring match would finish
// the two-tank mission on the second report instead of leaving one target.
TEST_F(MissionTest, NamedTargetCountsThatNameOnly)
{
    SetMission(8, "Tank", 2);
    Play(8);
    for (const char* kill : {"Tank", "MammothTank", "MammothTank", "EnemySuit"})
        MissionManager::ProcessTarget(kill, 10);
    EXPECT_TRUE(MissionManager::missionInProgress);
    EXPECT_EQ(MissionManager::missionData->targetsLeft, 1);
    EXPECT_EQ(Medal(MedalsManager::TANKBUSTER), 1);
    MissionManager::ProcessTarget("Tank", 10);
    EXPECT_FALSE(MissionManager::missionInProgress);
    EXPECT_TRUE(MissionManager::missionData->completed);
}

TEST_F(MissionTest, MissionsThatNeverEndCountPastTheTarget)
{
    // With missionEnds off, neither reaching the target nor FailMission ends the mission. The
    // per-name tally therefore reaches 2 although the target amount is 1.
    GameData::missionEnds = false;
    SetMission(1, "Enemy", 1);
    Play(1);
    MissionManager::ProcessTarget("EnemySuit", 10);
    MissionManager::ProcessTarget("EnemySuit", 10);
    MissionManager::FailMission();
    EXPECT_TRUE(MissionManager::missionInProgress);
    EXPECT_EQ(MissionManager::targetProgress["EnemySuit"], 2);
}

// Three runs of mission 2 share one stored record, so each block depends on the results of the one
// before it.
TEST_F(MissionTest, BestResultsAndFirstCompletionMedalsAcrossRuns)
{
    SetMission(2, "Enemy", 1);
    GameData::unlockedMissions = 2;

    // Killed first: stored with zero totals, the death medal counts.
    Play(2);
    world.Simulate(0.5f);
    // EnemyJuggernaut is not a counted kind. If it were, this single report would complete the
    // mission, as the target amount is 1, and the failure below would come too late. Its 700
    // points are not kept as a best score.
    MissionManager::ProcessTarget("EnemyJuggernaut", 700);
    MissionManager::FailMission();
    auto stored = MissionManager::GetMissionByID(2);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->completed);
    EXPECT_EQ(stored->totalTime, 0);
    EXPECT_EQ(stored->totalScore, 0);
    EXPECT_EQ(Medal(MedalsManager::MANDOWN), 1);
    EXPECT_EQ(Medal(MedalsManager::FIRSTBLOOD), 0);

    // Then completed: this run's time and score are the best, the first-completion medals count once.
    Play(2);
    world.Simulate(1.0f);
    // The time is read before the report that completes the mission, and no frame runs in between,
    // so the stored total must equal it exactly. One simulated second gives more than 900, which
    // shows that the clock counts milliseconds.
    const int firstTime = MissionManager::missionData->time;
    EXPECT_GT(firstTime, 900);
    MissionManager::ProcessTarget("EnemySuit", 300);
    stored = MissionManager::GetMissionByID(2);
    EXPECT_TRUE(stored->completed);
    EXPECT_EQ(stored->totalTime, firstTime);
    EXPECT_EQ(stored->totalScore, 300);
    EXPECT_EQ(Medal(MedalsManager::FIRSTBLOOD), 1);
    EXPECT_EQ(Medal(MedalsManager::MISSIONMASTER), 1);
    // Both medals went up, but only FIRSTBLOOD shows a banner.
    EXPECT_EQ(banners, std::vector<int>{MedalsManager::FIRSTBLOOD});
    EXPECT_EQ(GameData::mission, 3);
    EXPECT_EQ(GameData::unlockedMissions, 3);

    // A slower run with a higher score keeps the best time and takes the best score; no medal again.
    Play(2);
    // Two seconds against one is the worse time, and 900 against 300 the better score, so the two
    // bests must be kept independently of each other.
    world.Simulate(2.0f);
    MissionManager::ProcessTarget("EnemySuit", 900);
    stored = MissionManager::GetMissionByID(2);
    EXPECT_EQ(stored->totalTime, firstTime);
    EXPECT_EQ(stored->totalScore, 900);
    EXPECT_EQ(Medal(MedalsManager::MISSIONMASTER), 1);
    // Replaying a mission updates its record and does not append a second one.
    EXPECT_EQ(MissionManager::missionProgress.size(), 1u);
    EXPECT_EQ(Medal(MedalsManager::MANDOWN), 1) << "only deaths count";
}

// The current mission wraps from 30 to 1, while the unlocked count still moves on to 31.
TEST_F(MissionTest, CompletingTheLastMissionWrapsToTheFirst)
{
    GameData::loopMissionsAt = 30;
    GameData::unlockedMissions = 30;
    Play(30);
    MissionManager::CompleteMission();
    EXPECT_EQ(GameData::mission, 1);
    EXPECT_EQ(GameData::unlockedMissions, 31);
}

TEST_F(MissionTest, TouchDevicesGetTwiceTheTimeGoal)
{
    Play(3);
    // The desktop goal has to be copied before the second Play, which replaces the mission data.
    // Comparing it with the settings entry at the end also shows that the doubling was not written
    // back there.
    const int desk = MissionManager::missionData->targetTime;
    GameData::mobile = true;
    Play(3);
    EXPECT_EQ(MissionManager::missionData->targetTime, 2 * desk);
    EXPECT_EQ(desk, Data::Shared->At("Missions").d()->At("Mission3").d()->At("targetTime").i());
}

TEST_F(MissionTest, SetUpActivatesOnlyItsMissionAndStartsTheManagersInOrder)
{
    Play(4);
    platform::SceneObject* holder = platform::FindObject("Mission");
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(holder->FindChild("Mission" + std::to_string(i))->ActiveSelf(), i == 4) << i;
    const char* order[] = {"[MissionManager] SetupMission(4)",
                           "[MissionManager] InitalizeManagers()",
                           "[MissionManager] BuildUser() at location:Default",
                           "[MissionManager] SetupDestructibles()",
                           "[MissionManager] SetupUnits()",
                           "[MissionManager] SetupTraffic()",
                           "[MissionManager] StartMission()"};
    // The index only moves forward. A line logged before its predecessor has already been passed,
    // so the search runs to the end of the log and the assertion names that line.
    int at = 0;
    for (const char* line : order)
    {
        const auto& entries = world.Log().entries;
        while (at < static_cast<int>(entries.size()) &&
               entries[static_cast<size_t>(at)].line.find(line) == std::string::npos)
            ++at;
        ASSERT_LT(at, static_cast<int>(entries.size())) << "missing or out of order: " << line;
    }
    EXPECT_FALSE(Data::pause);
    EXPECT_TRUE(Data::pausingAllowed);
}

TEST_F(MissionTest, AMissionWithoutItsContentStopsTheSetUpWithAnError)
{
    // The object is destroyed immediately, so it is already gone when StartLevel looks for the
    // mission's content.
    platform::DestroyImmediate(platform::FindObject("Mission")->FindChild("Mission5/Units"));
    GameData::mission = 5;
    EXPECT_THROW(level->StartLevel(), GameError);
    EXPECT_FALSE(level->acceptUserInput);
    // 31 is one past the last entry, so the set-up fails on the settings, with a different error
    // type from that for missing scene content.
    GameData::mission = 31;
    EXPECT_THROW(level->StartLevel(), SettingsError) << "no Missions entry";
}

TEST_F(MissionTest, PauseNeverFreezesTimeAndRetryStartsRunning)
{
    Play(1);
    world.Simulate(0.5f);
    const int before = MissionManager::missionData->time;
    level->PauseGame();
    level->PauseGame();
    EXPECT_EQ(Count("[LevelScript] Game paused"), 1) << "a second pause changes nothing";
    world.Simulate(0.5f);
    EXPECT_EQ(MissionManager::missionData->time, before) << "a paused mission's clock stands";
    level->UnPauseGame();
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Data::pause);
    world.Simulate(0.5f);
    // Half a second should add about 500 milliseconds. The limit of 400 leaves room for frame
    // rounding, and the paused half second must not be included.
    EXPECT_GT(MissionManager::missionData->time, before + 400);

    // Retry from the pause menu: the reloaded scene runs at time scale 1, not paused.
    level->PauseGame();
    level->RetryGame();
    EXPECT_FALSE(Data::pause);
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(world.Log().Contains("Attempt to retry Level"));
}

TEST_F(MissionTest, ThePauseKeyWorksOnceTheLevelHasStarted)
{
    // Press and release are queued in separate frames, so the key is up again before the next tap
    // and that tap counts as a new press.
    auto tapP = [this]
    {
        platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::P, true));
        world.Step();
        platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::P, false));
        world.Step();
    };
    tapP();
    EXPECT_FALSE(Data::pause) << "the menus are not paused";
    Play(1);
    tapP();
    EXPECT_TRUE(Data::pause);
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.0f);
    tapP();
    EXPECT_FALSE(Data::pause);
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
}

TEST_F(MissionTest, OpenedWithoutStartUpTheLevelGoesThere)
{
    platform::DestroyImmediate(platform::FindObject("StartUp"));
    platform::SceneObject* other = platform::SceneObject::Create("OtherLevel");
    // Adding the component is enough to trigger the check for the StartUp object: the log line and
    // the inactive object are expected without stepping a frame.
    LevelScript* second = other->AddComponent<LevelScript>();
    EXPECT_TRUE(world.Log().Contains("[LevelScript] Switching to StartUp scene!"));
    EXPECT_FALSE(other->ActiveSelf());
    EXPECT_EQ(Scripts::levelScript.Get(), level) << "the running level keeps its slot";
    (void)second;
}

TEST_F(MissionTest, FocusChangesPauseARunningMissionOnce)
{
    auto startUpObject = platform::SceneObject::CreateDetached("StartUpNotifications");
    StartUpCode* startUp = startUpObject->AddComponent<StartUpCode>();
    startUp->OnApplicationFocus(false);
    EXPECT_FALSE(Data::pause) << "the menus do not pause";

    // The focus handler was ignored before this point. A pause needs the level scene and a mission
    // in play, which the next call provides.
    Data::scene = "Level";
    Play(1);
    startUp->OnApplicationFocus(false);
    // Regaining focus neither resumes the game nor pauses it a second time; the player has to
    // unpause.
    startUp->OnApplicationFocus(true);
    EXPECT_TRUE(Data::pause);
    EXPECT_EQ(Count("[LevelScript] Game paused"), 1);
    level->UnPauseGame();
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
}
