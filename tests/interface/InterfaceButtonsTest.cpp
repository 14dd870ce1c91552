// Every name of the button vocabulary, pressed in the state where it appears, reaches its action and
// leaves the panel the flow puts next.
#include "services/AdvertisingSample.h"
#include "tests/interface/InterfaceTestSupport.h"

#include <functional>

namespace
{
using interface_test::InterfaceTest;

// ButtonTest::Enter() brings each of these about. Paused and Results start from a booted level and
// go on from there, so a new state needs a branch there as well as a name here.
enum class Where
{
    Menu,    // main menu shown, intro seen
    Level,   // a mission running
    Paused,  // a mission paused
    Results, // the results panel after a completed mission
};

// One row is one press and what must follow from it. The same button may have several rows for
// different states, as SettingsButton has for the menu and the pause.
struct ButtonCase
{
    const char* button;
    Where where;
    float wait;             // seconds run after the press
    const char* shownPanel; // a panel shown afterwards; nullptr for none to check
    // Runs last, after the wait and the panel check, and may be left empty. It takes the base
    // fixture because ButtonTest is declared further down and itself depends on this type; a check
    // that needs Logged() casts back, which holds because ButtonTest passes itself.
    std::function<void(InterfaceTest&)> check;
};

// GoogleTest prints a parameter through this operator, so a failure names the button and not the
// raw bytes of the row.
std::ostream& operator<<(std::ostream& anOut, const ButtonCase& aCase)
{
    return anOut << aCase.button;
}

// InterfaceTest already brings the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would bring that base in a second time.
class ButtonTest : public InterfaceTest, public ::testing::WithParamInterface<ButtonCase>
{
public:
    void Enter(Where aWhere)
    {
        // More than one mission has to be unlocked before the menu starts, as with a single one
        // PlayButton skips the mission select and goes straight into the level.
        GameData::unlockedMissions = 3;
        // The advertising component comes with the start-up scene, which these tests skip.
        platform::DontDestroyOnLoad(platform::SceneObject::Create("Advertising"));
        platform::FindObject("Advertising")->AddComponent<AdvertisingSample>();
        if (aWhere == Where::Menu)
            return BootMenu();
        BootLevel();
        if (aWhere == Where::Paused)
            Scripts::levelScript->PauseGame();
        if (aWhere == Where::Results)
        {
            // The results come up about two seconds after the mission ends and then reveal their
            // lines one by one, with the buttons last. The twelve seconds cover all of it, and the
            // check on ContinueButton makes sure the rows press buttons that are really there.
            MissionManager::CompleteMission();
            world.Simulate(12.0f);
            ASSERT_TRUE(Shown("ResultsPanel/ContinueButton"));
        }
    }
    bool Logged(const std::string& aText) { return world.Log().Contains(aText); }
};

bool Held(const char* aButton)
{
    return platform::VirtualInput::IsButtonPressedOnScreen(aButton);
}

// The touch buttons' clicks release what their press held, or press what the next frame releases.
ButtonCase Release(const char* aButton, const char* aVirtual)
{
    // With a wait of 0 no frame runs after the press, so the click itself must release the button.
    // The test holds these virtual buttons down beforehand; otherwise finding them released would
    // prove nothing. The lambda keeps only the pointer to the name, which is why string literals
    // are passed.
    return {aButton, Where::Level, 0.0f, nullptr,
            [aVirtual](InterfaceTest&) { EXPECT_FALSE(Held(aVirtual)); }};
}

// The waits follow from what a press sets off: 1.6 seconds for a panel that opens behind a fade,
// 0.1 for one that changes at once, up to 1 where a scene is loaded, and 0 where the effect must
// be there before any frame runs. A row's position becomes part of its test's name, so inserting
// one renames those after it.
const ButtonCase kCases[] = {
    {"PlayButton", Where::Menu, 1.6f, "MissionSelectPanel",
     [](InterfaceTest&) { EXPECT_FALSE(GameData::skipMissionSelect); }},
    {"MissionSelectBackButton", Where::Menu, 0.1f, "MenuPanel", nullptr},
    {"QuitApplicationButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest&) { EXPECT_TRUE(platform::Application::QuitRequested()); }},
    {"MenuSkipButton", Where::Menu, 0.1f, "MenuPanel/PlayButton",
     [](InterfaceTest&) { EXPECT_TRUE(GameData::skipMenuPanelSequence); }},
    {"BrandingButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest& t)
     { EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("evaluate: window.open('https://")); }},
    {"MoreGamesButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest& t) { EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("example/games'")); }},
    {"SplashButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest& t)
     { EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("evaluate: window.open('https://")); }},
    {"PauseButton", Where::Level, 0.1f, "PausePanel",
     [](InterfaceTest&)
     {
         EXPECT_TRUE(Data::pause);
         EXPECT_FALSE(InterfaceTest::Shown("GamePanel"));
     }},
    {"PauseResumeButton", Where::Paused, 0.1f, "GamePanel",
     [](InterfaceTest&)
     {
         EXPECT_FALSE(Data::pause);
         EXPECT_FALSE(InterfaceTest::Shown("PausePanel"));
     }},
    {"PauseQuitButton", Where::Paused, 0.1f, "ConfirmationPanel",
     [](InterfaceTest&)
     {
         EXPECT_FALSE(InterfaceTest::Shown("PausePanel"));
         // The flag is already set while the question is still on screen, before it is answered.
         EXPECT_TRUE(Scripts::advertising->forceShowInterstitial) << "the menu owes an interstitial";
     }},
    {"ConfirmationYesButton", Where::Paused, 1.0f, nullptr,
     [](InterfaceTest& t)
     {
         auto& test = static_cast<ButtonTest&>(t);
         EXPECT_TRUE(test.Logged("[MissionManager] AbortMission()"));
         EXPECT_TRUE(test.Logged("Attempt to quit Level"));
         EXPECT_EQ(Data::scene, "Menu");
     }},
    {"ConfirmationNoButton", Where::Paused, 0.1f, "PausePanel",
     [](InterfaceTest&) { EXPECT_FALSE(InterfaceTest::Shown("ConfirmationPanel")); }},
    {"RetryButton", Where::Paused, 1.0f, nullptr,
     [](InterfaceTest& t)
     {
         EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("Attempt to retry Level"));
         EXPECT_EQ(Data::scene, "Level");
     }},
    {"ContinueButton", Where::Results, 1.0f, nullptr,
     [](InterfaceTest& t)
     {
         EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("Attempt to quit Level"));
         EXPECT_EQ(Data::scene, "Level"); // the reloaded scene goes on with the next mission
     }},
    {"QuitButton", Where::Results, 1.0f, nullptr,
     [](InterfaceTest& t)
     {
         EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("Attempt to quit Level"));
         EXPECT_EQ(Data::scene, "Menu");
     }},
    {"EndGameButton", Where::Results, 0.1f, nullptr,
     [](InterfaceTest&)
     {
         EXPECT_TRUE(GameData::skipToEndGame);
         EXPECT_EQ(Data::scene, "Menu");
     }},
    {"EndGameBackButton", Where::Menu, 0.1f, "MenuPanel",
     [](InterfaceTest&) { EXPECT_FALSE(GameData::skipToEndGame); }},
    {"ShopButton", Where::Menu, 1.6f, "ShopPanel",
     [](InterfaceTest&) { EXPECT_FALSE(InterfaceTest::Shown("MenuPanel")); }},
    {"ShopBackButton", Where::Menu, 0.1f, "MenuPanel", nullptr},
    {"AchievementsButton", Where::Menu, 1.6f, "AchievementsPanel", nullptr},
    {"AchievementsBackButton", Where::Menu, 0.1f, "MenuPanel", nullptr},
    {"CreditsButton", Where::Menu, 1.6f, "CreditsPanel", nullptr},
    {"CreditsBackButton", Where::Menu, 0.1f, "MenuPanel", nullptr},
    {"SettingsButton", Where::Menu, 1.6f, "SettingsPanel", nullptr},
    // From the pause the settings open at once (time stands still) and go back to the pause.
    {"SettingsButton", Where::Paused, 0.0f, "SettingsPanel",
     [](InterfaceTest& t)
     {
         // This looks through the whole log and not just the part after the press, so no white
         // flash may have come up while the level was booted either.
         EXPECT_FALSE(static_cast<ButtonTest&>(t).Logged("Fade received: FadeWhiteFlash"));
         // The way back is pressed here because the settings must still be open above the pause;
         // it has to lead to the pause and not to the menu.
         Scripts::interfaceScript->OnButton("SettingsBackButton");
         EXPECT_TRUE(InterfaceTest::Shown("PausePanel"));
     }},
    {"SettingsBackButton", Where::Menu, 0.1f, "MenuPanel", nullptr},
    {"HelpButton", Where::Menu, 1.6f, "HelpPanel", nullptr},
    {"HelpBackButton", Where::Paused, 0.1f, "PausePanel", nullptr},
    {"AudioToggleButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest& t)
     {
         // The first press must silence effects and music together and save the choice; the second
         // has to bring the sound back, so the button is a real toggle.
         EXPECT_TRUE(Data::muteAllSound);
         EXPECT_FALSE(Data::sfx);
         EXPECT_FALSE(Data::music);
         EXPECT_TRUE(static_cast<ButtonTest&>(t).Logged("[UserData] Saved string:"));
         Scripts::interfaceScript->OnButton("AudioToggleButton");
         EXPECT_FALSE(Data::muteAllSound);
         EXPECT_TRUE(Data::sfx);
     }},
    {"FullscreenToggleButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest&) { EXPECT_TRUE(platform::Screen::FullScreen()); }},
    {"EffectsQualityToggleButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest&)
     {
         EXPECT_EQ(Data::quality, "Fantastic"); // from "Simple"
         // The test starts from Simple, so one press gives Fantastic and the next goes round to
         // Fastest.
         Scripts::interfaceScript->OnButton("EffectsQualityToggleButton");
         EXPECT_EQ(Data::quality, "Fastest");
     }},
    {"LeaderboardsButton", Where::Menu, 0.0f, nullptr,
     [](InterfaceTest&) { EXPECT_FALSE(platform::Screen::FullScreen()); }},
    {"SubmitButton", Where::Results, 0.0f, nullptr,
     [](InterfaceTest& t)
     {
         EXPECT_FALSE(InterfaceTest::Shown("ResultsPanel/Cash"));
         EXPECT_TRUE(InterfaceTest::Shown("ResultsPanel/Score"));
         auto& test = static_cast<ButtonTest&>(t);
         EXPECT_TRUE(test.Logged("[AdvertisingSample] ShowVideo called"));
     }},
    Release("Weapon", "Fire1"),
    Release("PrimaryFireButton", "Fire1"),
    Release("Explosive", "Fire2"),
    Release("SecondaryFireButton", "Fire2"),
    Release("JumpButton", "Jump"),
    Release("DriftButton", "Jump"),
    Release("CrouchButton", "Crouch"),
    Release("DrovikTimeButton", "DrovikTime"),
    {"VehicleEnter", Where::Level, 0.0f, nullptr, [](InterfaceTest&) { EXPECT_TRUE(Held("Use")); }},
    {"VehicleExit", Where::Level, 0.0f, nullptr, [](InterfaceTest&) { EXPECT_TRUE(Held("Use")); }},
    {"CycleWeaponButton", Where::Level, 0.0f, nullptr,
     [](InterfaceTest&) { EXPECT_TRUE(Held("NextPrimaryWeapon")); }},
};

TEST_P(ButtonTest, ReachesItsActionAndThePanelThatFollows)
{
    const ButtonCase& c = GetParam();
    Enter(c.where);
    // A back button is pressed on the panel it leaves.
    const std::string name = c.button;
    // The panel and the button that opens it are worked out from the name: CreditsBackButton gives
    // Credits, so CreditsButton is pressed and CreditsPanel must show. The mission select is
    // opened by PlayButton instead. EndGameBackButton is left out, as no menu button opens the end
    // of the game.
    if (const size_t back = name.find("BackButton"); back != std::string::npos && name != "EndGameBackButton")
    {
        const std::string panel =
            name.substr(0, back) == "MissionSelect" ? "MissionSelect" : name.substr(0, back);
        Interface().OnButton(panel == "MissionSelect" ? std::string("PlayButton") : panel + "Button");
        world.Simulate(1.6f);
        ASSERT_TRUE(Shown(panel + "Panel")) << panel;
    }
    // Holds what the release rows expect to be let go. Use and NextPrimaryWeapon are not among
    // them, because their rows expect the click to press them.
    if (c.where == Where::Level)
        for (const char* held : {"Fire1", "Fire2", "Jump", "Crouch", "DrovikTime"})
            platform::VirtualInput::PressButton(held);
    // LeaderboardsButton is expected to leave full screen and so starts in it; the others start in
    // a window, which lets FullscreenToggleButton show that it enters full screen.
    platform::Screen::SetFullScreen(name == "LeaderboardsButton");
    Data::quality = "Simple";

    // Entries from here on belong to the press under test. Without this mark, a button pressed to
    // open a panel above could satisfy or spoil the log checks.
    const int from = static_cast<int>(world.Log().entries.size());
    Interface().OnButton(c.button);
    if (c.wait > 0.0f)
        world.Simulate(c.wait);

    EXPECT_GE(LogIndex(std::string("[InterfaceScript] OnButton received: ") + c.button, from), 0);
    EXPECT_EQ(LogIndex("[InterfaceScript] OnButton did not recognize it.", from), -1);
    if (c.shownPanel != nullptr)
    {
        EXPECT_TRUE(Shown(c.shownPanel)) << c.shownPanel;
    }
    // A row's nullptr becomes an empty function, and calling one of those would throw.
    if (c.check)
        c.check(*this);
}

// Test names must be unique, so the index is added to the button: the two rows of SettingsButton
// would otherwise collide.
INSTANTIATE_TEST_SUITE_P(Vocabulary, ButtonTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& anInfo)
                         { return std::string(anInfo.param.button) + "_" + std::to_string(anInfo.index); });

TEST_F(InterfaceTest, AnUnknownNameReachesTheMissionSelectOnlyWhileItIsShown)
{
    GameData::unlockedMissions = 3;
    BootMenu();
    Interface().OnButton("2");
    world.Simulate(1.5f);
    EXPECT_EQ(GameData::mission, 1) << "the mission select is hidden";
    EXPECT_TRUE(world.Log().Contains("[InterfaceScript] OnButton did not recognize it."));

    Interface().OnButton("PlayButton");
    world.Simulate(3.0f);
    ASSERT_TRUE(Shown("MissionSelectPanel"));
    // Picking a mission takes effect at once, while the game starts about a second later. The
    // press on 4 falls into that gap: with three missions unlocked it is refused and leaves the 3
    // in place, so mission 3 is the one that starts.
    Interface().OnButton("3");
    EXPECT_EQ(GameData::mission, 3);
    Interface().OnButton("4"); // locked
    EXPECT_EQ(GameData::mission, 3);
    world.Simulate(1.2f);
    EXPECT_TRUE(world.Log().Contains("[InterfaceScript] StartGame called. Mission: 3"));
}

TEST_F(InterfaceTest, WithOneMissionUnlockedPlayGoesStraightToIt)
{
    BootMenu();
    Interface().OnButton("PlayButton");
    EXPECT_TRUE(GameData::skipMissionSelect);
    world.Simulate(1.2f);
    EXPECT_FALSE(Shown("MissionSelectPanel"));
    EXPECT_TRUE(Shown("GamePanel"));
    // The second search begins where the first one ended, so this asks for the order of the two
    // entries and not just for their presence.
    EXPECT_GE(LogIndex("[MissionManager] SetupMission(1)", LogIndex("[InterfaceScript] EndMenu called.")), 0);
    EXPECT_EQ(Data::scene, "Level");
}

TEST_F(InterfaceTest, EscapeActsAsTheBackButtonOfCreditsAndHelpAndQuitsFromTheMenu)
{
    BootMenu();
    Interface().OnButton("CreditsButton");
    world.Simulate(1.6f);
    ASSERT_TRUE(Shown("CreditsPanel"));
    // Each press is a key going down, a frame, the key going up and another frame. Without the
    // release the second Escape would not count as a new press.
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::Escape, true));
    world.Step();
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::Escape, false));
    world.Step();
    EXPECT_FALSE(Shown("CreditsPanel"));
    EXPECT_TRUE(Shown("MenuPanel"));
    // The press that closes the credits must not also reach the menu it uncovers, where the same
    // key quits.
    EXPECT_FALSE(platform::Application::QuitRequested());
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::Escape, true));
    world.Step();
    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::Escape, false));
    world.Step();
    EXPECT_TRUE(platform::Application::QuitRequested());
}

} // namespace
