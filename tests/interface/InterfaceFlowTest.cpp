// The timed flow of the interface: fades, delayed opens, the heads-up display's intro, the pause, the
// selection kept for controllers, the mission select's pages and the results.
#include "interface/GamePanel.h"
#include "interface/OverlayPanel.h"
#include "interface/XTweenAlpha.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "tests/interface/InterfaceTestSupport.h"

namespace
{
using interface_test::InterfaceTest;
using platform::SceneObject;

// The lengths are read from the tweens themselves, so the test keeps working when a fade is made
// longer or shorter.
TEST_F(InterfaceTest, AFadeEndsAfterItsTweensDurationAndANewFadeIsNotCutByTheOldOnesEnd)
{
    BootMenu();
    world.Simulate(2.0f); // the menu's own fade is over
    SceneObject* flash = Panel("FadePanel/FadeWhiteFlash");
    ASSERT_NE(flash, nullptr);
    const float duration = flash->GetComponent<XTweenAlpha>()->duration;
    // The steps below are cut from this length, the first being the duration less 0.1, so it must
    // be long enough to leave something of them.
    ASSERT_GT(duration, 0.2f);

    Interface().Fade("FadeWhiteFlash");
    EXPECT_TRUE(flash->ActiveSelf());
    world.Simulate(duration - 0.1f);
    EXPECT_TRUE(flash->ActiveSelf());
    world.Simulate(0.15f);
    EXPECT_FALSE(flash->ActiveSelf());

    // A second fade started half-way keeps its whole length.
    SceneObject* back = Panel("FadePanel/FadeInBack");
    const float backDuration = back->GetComponent<XTweenAlpha>()->duration;
    Interface().Fade("FadeWhiteFlash");
    world.Simulate(duration * 0.5f);
    // Half of the first fade is left at this point. Were its end still pending, it would fall due
    // in the middle of the new fade and switch that off early; the check just before the new
    // fade's own end would find it gone.
    Interface().Fade("FadeInBack");
    EXPECT_FALSE(flash->ActiveSelf());
    world.Simulate(backDuration - 0.05f);
    EXPECT_TRUE(back->ActiveSelf());
    world.Simulate(0.1f);
    EXPECT_FALSE(back->ActiveSelf());

    Interface().Fade("NoSuchFade");
    EXPECT_TRUE(world.Log().Contains("Fade FadeObject not found!"));
}

TEST_F(InterfaceTest, DelayedOpensAreLostWhenTheControllerIsDeactivatedFirst)
{
    GameData::unlockedMissions = 3;
    BootMenu();
    Interface().OnButton("ShopButton");
    // The open is still waiting behind its fade when the object goes inactive. Activating it again
    // must not take the wait up where it stopped, so the panel stays closed for two more seconds,
    // longer than the usual 1.6.
    Interface().GetSceneObject()->SetActive(false);
    world.Simulate(2.0f);
    Interface().GetSceneObject()->SetActive(true);
    world.Simulate(2.0f);
    EXPECT_FALSE(Shown("ShopPanel"));

    GameData::mission = 2;
    Interface().EndMenu();
    // The same holds for the start of a game: with the controller inactive, neither the start nor
    // the mission's setup may come through.
    Interface().GetSceneObject()->SetActive(false);
    world.Simulate(1.5f);
    EXPECT_FALSE(world.Log().Contains("[InterfaceScript] StartGame called."));
    EXPECT_FALSE(world.Log().Contains("[MissionManager] SetupMission("));
}

TEST_F(InterfaceTest, TheIntroShowsGetReadyAndTheMissionCardThenStartsTheMission)
{
    // Boots the scene directly, since BootLevel() leaves off with the mission already running and
    // the intro over.
    Boot("Level");
    world.Step(); // the display, shown by the game's start, begins its intro on its first frame
    EXPECT_TRUE(Shown("GamePanel"));
    EXPECT_FALSE(MissionManager::missionInProgress);
    EXPECT_FALSE(Data::pausingAllowed);
    EXPECT_EQ(TextOf("GamePanel/GetReady"), "GET READY !");

    // From the first frame on, the checks fall at 1.5 seconds for the mission card, 5.3 for the
    // gap before the start, 7.4 for the running mission and 10.5 for the end of the sequence.
    // Changing a pause in the intro moves all the later ones.
    world.Simulate(1.5f);
    ASSERT_TRUE(Shown("GamePanel/Mission"));
    EXPECT_EQ(TextOf("GamePanel/Mission/Header"), "Mission 1: Street Sweep");
    EXPECT_TRUE(Shown("GamePanel/Progress/TargetScore/Circle"));
    EXPECT_EQ(TextOf("GamePanel/Progress/TargetScore/Text"), "Beat the score 500");
    EXPECT_EQ(TextOf("GamePanel/Progress/TargetTime/Text"), "Beat the time 2:00");

    world.Simulate(3.8f); // card gone, "GET READY !" on screen
    EXPECT_FALSE(Shown("GamePanel/Mission"));
    EXPECT_TRUE(Shown("GamePanel/GetReady"));
    EXPECT_FALSE(MissionManager::missionInProgress);

    world.Simulate(2.1f);
    EXPECT_TRUE(Shown("GamePanel/Go"));
    EXPECT_TRUE(MissionManager::missionInProgress);
    EXPECT_TRUE(Data::pausingAllowed);
    const int started = LogIndex("[GamePanel] GamePanelSequence started.");
    const int mission = LogIndex("[MissionManager] StartMission()");
    ASSERT_GE(started, 0);
    EXPECT_GT(mission, started);
    // The mission starts in the middle of the sequence and not at its end: the start is already
    // logged here, while the closing entry does not exist yet.
    EXPECT_EQ(LogIndex("[GamePanel] GamePanelSequence ended."), -1);

    world.Simulate(3.1f);
    EXPECT_GT(LogIndex("[GamePanel] GamePanelSequence ended."), mission);
    EXPECT_FALSE(Shown("GamePanel/Go"));
    EXPECT_TRUE(Shown("GamePanel/Score"));
    EXPECT_EQ(TextOf("GamePanel/Target/TargetValue"), "x 5");
}

TEST_F(InterfaceTest, KillsReachTheDisplayOnceEachAndTheStreakIsCashedIn)
{
    BootLevel();
    GamePanel& display = *Interface().gamePanelScript;
    // The bonus is read from the shared data, so a change of its value there does not break the
    // sums below.
    const int doubleKill = Data::Shared->At("PickUps").d()->At("DoubleKill").d()->At("value").i();
    MissionManager::ProcessTarget("EnemySuit", 100);
    MissionManager::ProcessTarget("EnemySuit", 100);
    EXPECT_EQ(MissionManager::missionData->score, 200) << "a kill's score is counted once";
    EXPECT_EQ(display.killStreakAmount, 2);
    world.Step();
    EXPECT_EQ(TextOf("GamePanel/KillStreak/Text"), "x2");
    // Mission 1 begins with five targets, so two kills leave three.
    EXPECT_EQ(TextOf("GamePanel/Target/TargetValue"), "x 3");
    // The streak stays open for further kills and is cashed in once none has come for a while. The
    // score then is the two kills at 100 each plus the bonus for a double.
    world.Simulate(3.2f);
    EXPECT_EQ(display.killStreakAmount, 0);
    EXPECT_FALSE(Shown("GamePanel/KillStreak"));
    EXPECT_EQ(MissionManager::missionData->score, 200 + doubleKill);
    const auto popUps = platform::FindObjectsWithTag("PickUpDynamic");
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0]->FindChild("Header")->GetComponent<platform::Text>()->text, "DOUBLE KILL");

    const int cash = GameData::cash;
    display.PickUp("Gold");
    EXPECT_EQ(GameData::cash, cash + Data::Shared->At("PickUps").d()->At("Gold").d()->At("value").i());
    EXPECT_EQ(MissionManager::missionData->score, 200 + doubleKill) << "cash does not score";
    world.Step(2);
    const auto gold = platform::FindObjectsWithTag("PickUpDynamic");
    // The gold's pop-up takes the place of the one for the double kill, so the count stays at one.
    ASSERT_EQ(gold.size(), 1u) << "one pop-up at a time";
    // It fades a moment after rising, rather than staying on screen until the next one.
    const auto* description = gold[0]->FindChild("Description")->GetComponent<platform::Text>();
    // The same text is read again three seconds later, so the pop-up object must outlive its fade:
    // it turns transparent but is still there.
    EXPECT_GT(description->color.a, 0.9f);
    world.Simulate(3.0f);
    EXPECT_LT(description->color.a, 0.05f);
}

TEST_F(InterfaceTest, PauseAndResumeGoThroughTheLevelScript)
{
    BootLevel();
    Scripts::levelScript->PauseGame();
    EXPECT_TRUE(Data::pause);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_TRUE(Shown("OptionsPanel"));
    EXPECT_FALSE(Shown("GamePanel"));

    // Time goes on for the world while the game's own time stands still, so the resume is tried
    // after a real pause and not in the same frame.
    world.Simulate(0.5f);
    Interface().OnButton("PauseResumeButton");
    EXPECT_FALSE(Data::pause);
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_FALSE(Shown("OptionsPanel"));
    EXPECT_TRUE(Shown("GamePanel"));
    EXPECT_TRUE(MissionManager::missionInProgress);
}

// Whatever the flow shows, a controller always has a button to act on.
TEST_F(InterfaceTest, NavigationHoldsASelectedButtonAfterEveryPanelChange)
{
    Data::controllerUseDetected = true;
    GameData::unlockedMissions = 3;
    BootMenu();
    // Two frames let the interface settle its selection after a change. A selected object is not
    // enough: it must be visible, be a button and belong to the interface, or a controller would
    // have nothing it could press.
    auto expectSelection = [this](const char* aStep)
    {
        world.Step(2);
        auto* events = platform::EventSystem::Current();
        ASSERT_NE(events, nullptr);
        SceneObject* selected = events->GetCurrentSelectedGameObject();
        ASSERT_NE(selected, nullptr) << aStep;
        EXPECT_TRUE(selected->ActiveInHierarchy()) << aStep << ": " << selected->name;
        EXPECT_NE(selected->GetComponent<platform::Button>(), nullptr) << aStep << ": " << selected->name;
        EXPECT_TRUE(selected->IsDescendantOf(Interface().GetSceneObject())) << aStep;
    };
    expectSelection("menu");
    Interface().OnButton("PlayButton");
    world.Simulate(3.0f);
    expectSelection("mission select");
    Interface().OnButton("NextPageButton");
    world.Simulate(1.5f);
    expectSelection("page 2");
    Interface().OnButton("MissionSelectBackButton");
    expectSelection("back in the menu");
    Interface().OnButton("CreditsButton");
    world.Simulate(1.6f);
    expectSelection("credits");
    Interface().OnButton("CreditsBackButton");
    Interface().OnButton("PlayButton");
    world.Simulate(3.0f);
    Interface().OnButton("1");
    // The wait covers the delay before the game starts and the intro up to the mission's start,
    // about 1.2 and 7.4 seconds. Pausing is not allowed before that.
    world.Simulate(9.2f); // the mission's intro shows no buttons
    Scripts::levelScript->PauseGame();
    expectSelection("pause");
    Interface().OnButton("PauseQuitButton");
    expectSelection("confirmation");
    Interface().OnButton("ConfirmationNoButton");
    expectSelection("back to the pause");
    Interface().OnButton("PauseResumeButton");
    MissionManager::CompleteMission();
    world.Simulate(12.0f);
    expectSelection("results");
}

// Without a controller, the first arrow key in the menus gives the keyboard a selected button to move.
TEST_F(InterfaceTest, AnArrowKeyInTheMenusSelectsAButtonForTheKeyboard)
{
    BootMenu();
    auto* events = platform::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    // Without a controller nothing is selected at first, which is what makes the selection after
    // the key press the key's own doing.
    EXPECT_EQ(events->GetCurrentSelectedGameObject(), nullptr);
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::DownArrow, true));
    world.Step();
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::DownArrow, false));
    world.Step(2);
    SceneObject* selected = events->GetCurrentSelectedGameObject();
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(selected->GetComponent<platform::Button>(), nullptr) << selected->name;
    EXPECT_TRUE(selected->ActiveInHierarchy()) << selected->name;
}

TEST_F(InterfaceTest, MissionSelectShowsTheRememberedPageLockedMissionsAndBestResults)
{
    GameData::unlockedMissions = 7;
    GameData::mission = 3;
    // The members are parted by full stops where JSON would have commas; this is the form the
    // progress is read in, and the ASSERT makes sure it was taken. The score of 10 lies below the
    // mission's target, so the mission counts as completed but earns no trophy.
    ASSERT_TRUE(MissionManager::LoadMissionProgress(
        "{\"Mission3\":{\"completed\":true.\"totalTime\":1000.\"totalScore\":10.\"hiddenPackage\":true}}"));
    BootMenu();
    Interface().OnButton("PlayButton");
    world.Simulate(3.0f);
    ASSERT_TRUE(world.Log().Contains("MissionSelectPanelSequence started on page: 1"));
    ASSERT_TRUE(world.Log().Contains("MissionSelectPanelSequence done!"));
    const std::string list = "MissionSelectPanel/MissionList/";
    EXPECT_TRUE(Shown(list + "3/Check")) << "completed below the target score";
    EXPECT_FALSE(Shown(list + "3/Trophy"));
    EXPECT_TRUE(Shown(list + "3/Timer"));
    EXPECT_TRUE(Shown(list + "3/HiddenPackage"));
    // Only the latest unlocked mission is marked as new: with seven unlocked, 7 has the mark and 6
    // does not.
    EXPECT_TRUE(Shown(list + "7/New"));
    EXPECT_FALSE(Shown(list + "6/New"));
    // A locked mission has no button component at all, so it can be neither pressed nor selected
    // by a controller.
    for (const char* locked : {"8", "9", "10"})
    {
        EXPECT_EQ(Panel(list + locked)->GetComponent<platform::Button>(), nullptr) << locked;
        EXPECT_EQ(TextOf(list + locked + "/Description"), XLocalization::Get("MissionLockedDescriptionText"));
    }
    EXPECT_NE(Panel(list + "7")->GetComponent<platform::Button>(), nullptr);
    EXPECT_FALSE(Shown("MissionSelectPanel/PreviousPageButton"));
    EXPECT_TRUE(Shown("MissionSelectPanel/NextPageButton"));

    Interface().OnButton("PreviousPageButton"); // stays on page 1, rebuilt
    world.Simulate(1.5f);
    // There is no page before the first, so the press builds page 1 again instead of moving to a
    // page 0, and its opening entry appears twice.
    EXPECT_EQ(world.Log().Count("MissionSelectPanelSequence started on page: 1"), 2);
}

TEST_F(InterfaceTest, MissionTwentyOneOpensTheThirdPage)
{
    GameData::unlockedMissions = 30;
    // With ten missions a page, 21 is the first of the third: pages 1 and 2 hold 1 to 10 and 11 to
    // 20. It is the number at which an error of one in the division would show. Mission 30 ends
    // the list, so there is no next page.
    GameData::mission = 21;
    BootMenu();
    Interface().OnButton("PlayButton");
    world.Simulate(3.0f);
    EXPECT_TRUE(world.Log().Contains("MissionSelectPanelSequence started on page: 3"));
    EXPECT_TRUE(Shown("MissionSelectPanel/MissionList/30"));
    EXPECT_FALSE(Shown("MissionSelectPanel/NextPageButton"));
}

TEST_F(InterfaceTest, ResultsRevealTheMissionsScoreTimeGoalsAndCashThenSave)
{
    // An amount of seven digits shows both thousands separators in the cash line.
    GameData::cash = 1234567;
    // Set below the mission's score, so the result has to count as a new high score.
    GameData::highscore = 100;
    BootLevel();
    MissionManager::missionData->score = 2500; // above mission 1's target of 500
    MissionManager::CompleteMission();
    EXPECT_FALSE(Shown("GamePanel"));
    world.Simulate(1.9f);
    EXPECT_FALSE(Shown("ResultsPanel"));
    // The two checks stand on either side of the two-second delay, at 1.9 and 2.1 seconds.
    world.Simulate(0.2f);
    ASSERT_TRUE(Shown("ResultsPanel"));
    EXPECT_TRUE(world.Log().Contains("[InterfaceScript] Results called."));

    // Revealed one by one: the score, then the time, the goals and last the cash.
    world.Simulate(3.0f);
    EXPECT_EQ(TextOf("ResultsPanel/Score/ScoreValue"), "2500");
    EXPECT_FALSE(Shown("ResultsPanel/Time"));
    EXPECT_FALSE(Shown("ResultsPanel/Cash"));
    // This brings the panel to about 5.8 seconds: the time and the goals are up, while the single
    // goals and the cash are still to come.
    world.Simulate(2.8f);
    EXPECT_TRUE(Shown("ResultsPanel/Time"));
    EXPECT_TRUE(Shown("ResultsPanel/Progress"));
    EXPECT_FALSE(Shown("ResultsPanel/Progress/TargetScore")) << "a met goal shows after a pause";
    EXPECT_FALSE(Shown("ResultsPanel/Cash"));
    // The search for a save starts at the sequence's own entry, so a save made earlier does not
    // count.
    const int started = LogIndex("[ResultsPanel] ResultsPanelSequence started");
    EXPECT_EQ(LogIndex("[UserData] Saved string:", started), -1) << "saved only at the end";
    world.Simulate(4.0f);
    EXPECT_TRUE(world.Log().Contains("[ResultsPanel] ResultsPanelSequence ended"));
    EXPECT_TRUE(Shown("ResultsPanel/NewHighscore"));
    EXPECT_EQ(GameData::highscore, 2500);
    EXPECT_EQ(TextOf("ResultsPanel/Cash/CashValue"), "$1,234,567");
    EXPECT_EQ(TextOf("ResultsPanel/Progress/TargetScore/Text"), XLocalization::Get("BeatScoreSuccesText"));
    EXPECT_TRUE(Shown("ResultsPanel/Progress/TargetScore/Icon"));
    // Goals are listed whether they were met or not; the package was not picked up, so its line
    // carries the failure text.
    EXPECT_EQ(TextOf("ResultsPanel/Progress/HiddenPackage/Text"),
              XLocalization::Get("FindPackageFailureText"));
    EXPECT_TRUE(Shown("ResultsPanel/ContinueButton"));
    // Mission 1 is followed by others, so the way on is offered and not the end of the game.
    EXPECT_FALSE(Shown("ResultsPanel/EndGameButton"));
    EXPECT_GT(LogIndex("[UserData] Saved string:", started), started);
}

TEST_F(InterfaceTest, AFailedMissionLeadsToTheGameOverPanelTwoSecondsLater)
{
    BootLevel();
    MissionManager::FailMission();
    EXPECT_FALSE(Shown("GamePanel"));
    world.Simulate(1.9f);
    EXPECT_FALSE(Shown("GameOverPanel"));
    world.Simulate(3.0f);
    EXPECT_TRUE(Shown("GameOverPanel"));
    EXPECT_TRUE(world.Log().Contains("GameOverPanelSequence ended"));
    EXPECT_TRUE(Shown("GameOverPanel/RetryButton"));
}

TEST_F(InterfaceTest, AfterTheLastMissionTheMenusOpenOnTheEndOfGameUntilItsBackButton)
{
    // Set before the scene starts, because the menus decide on this flag which panel they open
    // with.
    GameData::skipToEndGame = true;
    Boot("Menu");
    world.Step();
    EXPECT_TRUE(Shown("EndGamePanel"));
    EXPECT_FALSE(Shown("MenuPanel"));
    // The comments change while the panel stays open: the first is up at 9.5 seconds, the back
    // button has come by 15.5, and the second comment stands at 22.5.
    world.Simulate(9.5f);
    EXPECT_EQ(TextOf("EndGamePanel/Comment"), XLocalization::Get("EndGameComment1Text"));
    EXPECT_FALSE(Shown("EndGamePanel/EndGameBackButton"));
    world.Simulate(6.0f);
    ASSERT_TRUE(Shown("EndGamePanel/EndGameBackButton"));
    world.Simulate(7.0f);
    EXPECT_EQ(TextOf("EndGamePanel/Comment"), XLocalization::Get("EndGameComment2Text"));
    Interface().OnButton("EndGameBackButton");
    // The flag has to go with the panel, or the menus would open on the end of the game the next
    // time too.
    EXPECT_FALSE(GameData::skipToEndGame);
    EXPECT_TRUE(Shown("MenuPanel"));
}

TEST_F(InterfaceTest, TheUnlockCheatRebuildsAShownMissionSelect)
{
    GameData::unlockedMissions = 2;
    BootMenu();
    Interface().OnButton("PlayButton");
    world.Simulate(3.0f);
    ASSERT_EQ(Panel("MissionSelectPanel/MissionList/5")->GetComponent<platform::Button>(), nullptr);
    // The key works as a cheat with this switch on. It has to rebuild the shown page, as mission 5
    // was put up without a button and would otherwise stay locked to the eye.
    Data::cheats = true;
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::U, true));
    world.Step();
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::U, false));
    world.Simulate(1.5f);
    EXPECT_EQ(world.Log().Count("MissionSelectPanelSequence started on page: 1"), 2);
    EXPECT_NE(Panel("MissionSelectPanel/MissionList/5")->GetComponent<platform::Button>(), nullptr);
}

TEST_F(InterfaceTest, ACinematicShotRunsThreeSecondsInSlowMotionBehindBarsThenGivesTheGameBack)
{
    BootLevel();
    Interface().Trigger("Katie");
    EXPECT_TRUE(world.Log().Contains("[InterfaceScript] ActivateCinematicShot received: Katie"));
    EXPECT_FALSE(world.Log().Contains("Trigger not recognized"));
    EXPECT_TRUE(Interface().cinematicInProgress);
    EXPECT_FALSE(Shown("GamePanel"));
    EXPECT_TRUE(Shown("OverlayPanel/BarsIn"));
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.1f);
    EXPECT_FALSE(Data::pausingAllowed);

    // The three seconds are counted in real time. At a time scale of 0.1 they would take thirty if
    // the shot counted in game time, and it would still be running at the second check, 3.2
    // seconds in.
    world.Simulate(2.8f);
    EXPECT_TRUE(Interface().cinematicInProgress);
    world.Simulate(0.4f);
    EXPECT_FALSE(Interface().cinematicInProgress);
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
    // The physics step has to return to its normal length together with the time scale.
    EXPECT_FLOAT_EQ(platform::Time::FixedDeltaTime(), 0.02f);
    EXPECT_FALSE(Shown("OverlayPanel/BarsIn"));
    EXPECT_TRUE(Shown("OverlayPanel/BarsOut"));
    EXPECT_TRUE(Data::pausingAllowed);
    // The display waits until the bars have moved out, so it is still hidden here and comes back
    // about a second later.
    EXPECT_FALSE(Shown("GamePanel"));
    world.Simulate(1.1f);
    EXPECT_TRUE(Shown("GamePanel"));

    Interface().Trigger("Bridge");
    EXPECT_TRUE(world.Log().Contains(
        "[InterfaceScript] Trigger not recognized, trying to activate cinematic: Bridge"));
    Panel("OverlayPanel")->GetComponent<OverlayPanel>()->ActivateOverlay("Sideways");
    EXPECT_TRUE(world.Log().Contains("ActivateOverlay with unknown type called: Sideways"));
}

TEST_F(InterfaceTest, AHitFlashesItsFramesOnceWhileTheLowHealthFlashRepeatsUntilStopped)
{
    BootLevel();
    GamePanel& display = *Interface().gamePanelScript;
    auto* image = Panel("GamePanel/Hit")->GetComponent<platform::Image>();
    ASSERT_FALSE(image->IsEnabled());
    // The strength is the number of frames shown, counted from the end: 3 runs through Hit1, Hit2
    // and Hit3, while 1 begins at Hit3.
    display.ActivateHit(3);
    EXPECT_TRUE(image->IsEnabled());
    EXPECT_EQ(image->spriteName, "Drovik2Interface/Hit1");
    world.Simulate(0.3f);
    EXPECT_EQ(image->spriteName, "Drovik2Interface/Hit2");
    world.Simulate(0.5f);
    EXPECT_FALSE(image->IsEnabled());
    world.Simulate(0.3f);
    EXPECT_TRUE(world.Log().Contains("HitSequence ended!"));

    display.ActivateHit(1);
    EXPECT_EQ(image->spriteName, "Drovik2Interface/Hit3") << "strength 1 shows the last frame only";

    // Negative starts the repeating flash and 0 stops it; a hit with a positive strength does not
    // take its place while it runs.
    display.ActivateHit(-1);
    EXPECT_TRUE(display.hitLooping);
    display.ActivateHit(3); // only sounds while the loop runs
    EXPECT_TRUE(display.hitLooping);
    world.Simulate(5.0f);
    // The one entry comes from the first hit. The hit of strength 1 was replaced by the loop
    // before it ended, and the loop does not end by itself.
    EXPECT_EQ(world.Log().Count("HitSequence ended!"), 1);
    display.ActivateHit(0);
    EXPECT_FALSE(display.hitLooping);
    EXPECT_FALSE(image->IsEnabled());
}

} // namespace
