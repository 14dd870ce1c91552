/*
 * Runs the game's start-up in a simulated world and checks what it leaves behind: log lines,
 * active scene, globals, live managers and the stored "Save" text. A test picks its content, puts
 * a saved text into Preferences if it needs one, loads a scene and then advances frames, because
 * the scene changes happen while frames run. Content is either the real folder or a ContentCopy, a
 * temporary folder whose globals document has some lines replaced. The managers, game data,
 * preferences and input are static state, so a second start within one test needs the first one
 * cleared away.
 */
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/StartUpCode.h"
#include "core/TextLoader.h"
#include "platform/core/Application.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/storage/Preferences.h"
#include "tests/core/CoreTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using platform::Preferences;
using platform::SceneManager;

namespace
{
using Globals = std::map<std::string, std::string>;

std::string ReadFile(const fs::path& aPath)
{
    // Binary mode keeps "\r\n" as it is in the file. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the content the start-up needs, with some values of the globals document changed.
class ContentCopy
{
public:
    // Copies the needed folders first and then writes a changed Globals.txt over the copied one,
    // so the source content stays untouched. A key in aGlobals that matches no line changes
    // nothing, since lines are replaced and not added.
    explicit ContentCopy(const Globals& aGlobals)
    {
        // mkdtemp writes the final name over the six X characters, so it needs this writable
        // string and not a temporary one.
        std::string pattern = (fs::temp_directory_path() / "drovik-core-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        pFolder = pattern;
        const fs::path source = DROVIK_CONTENT_DIR;
        fs::copy_file(source / "project.json", pFolder / "project.json");
        // The "Game" scene builds its city from templates and meshes.
        for (const char* folder : {"Scenes", "Settings", "Localization", "Prefabs", "Meshes"})
            fs::copy(source / folder, pFolder / folder, fs::copy_options::recursive);
        // Reads from the source folder, not the copy, which is about to be overwritten.
        std::istringstream lines(ReadFile(source / "Settings/Globals.txt"));
        std::string text;
        for (std::string line; std::getline(lines, line);)
        {
            // The key is the text before the first space, or the whole line if there is none. With
            // {"Cash", "250"} a line "Cash 0" becomes "Cash 250". An indented line has an empty
            // key, so entries indented inside a set cannot be replaced by name.
            const std::string key = line.substr(0, line.find(' '));
            auto it = aGlobals.find(key);
            text += (it != aGlobals.end() ? key + " " + it->second : line) + "\n";
        }
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the constructor returns.
        std::ofstream(pFolder / "Settings/Globals.txt", std::ios::binary | std::ios::trunc) << text;
    }
    ~ContentCopy()
    {
        // The overload with an error code reports a failed removal without throwing, as an
        // exception leaving a destructor would end the program.
        std::error_code error;
        fs::remove_all(pFolder, error);
    }
    // Each object removes its folder when destroyed, so a copy would delete the folder while the
    // other object still refers to it.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const fs::path& Folder() const { return pFolder; }

private:
    fs::path pFolder;
};
} // namespace

namespace
{
// A saved text of the real globals document's save list, as an earlier run wrote it.
std::string LaterSave(const std::string& aQuality)
{
    // The layout has to be just what the writer produces, with "\r\n" line ends, lists without
    // blanks and floats as "0.5", because one test compares this text with the stored one in full.
    return "VersionNumber 1.0.0\r\nSFX false\r\nMusic true\r\nSFXVolume 0.5\r\nMusicVolume 0.8\r\nQuality " +
           aQuality +
           "\r\nFullScreenWidth 1920\r\nFullScreenHeight 1080\r\nLanguage English\r\nCash 777\r\nInvertMouse "
           "true\r\n"
           "MouseSensitivity 2.5\r\nMission 4\r\nMissionProgress Dynamic\r\nUnlockedMissions 4\r\n"
           "BoughtShopItems [ShopItem2]\r\nHighscore 31000\r\nMedalProgression [#Medal1:3,#Medal2:0]\r\n";
}
} // namespace

class StartUpTest : public core_test::CoreTest
{
protected:
    // The copy must live as long as the world reads from it, since its folder goes with it. The
    // project settings are loaded separately, from the same folder.
    void UseContent(const ContentCopy& aCopy)
    {
        world.UseContent(aCopy.Folder().string());
        platform::ProjectSettings::Load((aCopy.Folder() / "project.json").string());
    }

    // Frames until the active scene is aScene; the seconds it took, or -1 after aLimit seconds.
    float RunUntilScene(const std::string& aScene, float aLimit = 10.0f)
    {
        // The scene is checked before a frame is run, so a scene that is already active returns 0
        // and costs no frame. Callers test for a result of at least 0.
        for (float t = 0.0f; t < aLimit; t += world.frameTime)
        {
            if (SceneManager::GetActiveScene().name == aScene)
                return t;
            world.Step();
        }
        // Catches a scene that became active in the very last frame of the loop.
        return SceneManager::GetActiveScene().name == aScene ? aLimit : -1.0f;
    }

    int Count(const std::string& aText) { return world.Log().Count(aText); }
};

// Follows a launch with nothing saved from "StartUp" over "Loading" to "Game", first by the clock
// and then by the order of the log.
TEST_F(StartUpTest, FirstLaunchGoesThroughTheLoadingSceneToGame)
{
    world.UseRealContent();
    ASSERT_TRUE(world.LoadScene("StartUp"));
    ASSERT_GE(RunUntilScene("Loading"), 0.0f);
    world.Step(); // the loader starts its sequence before its first frame
    ASSERT_GE(LogIndex("[LoaderScript] LoadLevelSequence started"), 0);

    // The preloader: its fade-in for the first second, the full bar after two, the fade-out after three.
    platform::SceneObject* panel = platform::FindObject("Loading/PreloaderPanel");
    ASSERT_NE(panel, nullptr);
    platform::SceneObject* fadeIn = panel->FindChild("FadeIn");
    platform::SceneObject* fadeOut = panel->FindChild("FadeOut");
    platform::Transform* fill = panel->FindChild("LoadingBar/Fill")->GetTransform();
    EXPECT_TRUE(fadeIn->ActiveSelf());
    EXPECT_FLOAT_EQ(fill->localScale->x, 0.0f);
    // The three steps stop at 1.5, 2.5 and 3.5 seconds, half a second away from each change of the
    // preloader, so the rounding of frame times cannot tip a check.
    world.Simulate(1.5f);
    EXPECT_FALSE(fadeIn->ActiveSelf());
    EXPECT_FLOAT_EQ(fill->localScale->x, 0.0f);
    world.Simulate(1.0f);
    EXPECT_FLOAT_EQ(fill->localScale->x, 1.0f);
    EXPECT_FALSE(fadeOut->ActiveSelf());
    world.Simulate(1.0f);
    EXPECT_TRUE(fadeOut->ActiveSelf());

    const float remaining = RunUntilScene("Game");
    ASSERT_GE(remaining, 0.0f);
    // 3.5 seconds have been simulated by hand, so about 0.5 should remain until "Game" at 4
    // seconds. The tolerance covers the single extra frame above and the frame rounding.
    EXPECT_NEAR(3.5f + remaining, 4.0f, 0.1f);

    const char* order[] = {"[StartUpCode] Awake() called.",
                           "[StartUpCode] Initialize() called.",
                           "[UserData] Loading: failed.",
                           "[Scripts] Initialize()",
                           "[Options] SetVisuals quality: Simple",
                           "[Languages] Language set to: English (US)",
                           "[LoaderScript] Awake called",
                           "[LoaderScript] Start called",
                           "[LoaderScript] LoadLevelSequence started",
                           "[LoaderScript] WaitForLevelStreamed....",
                           "[LoaderScript] LoadLevel..."};
    int previous = -1;
    for (const char* line : order)
    {
        // Each search begins behind the previous match, so a line that was only logged too early
        // does not count.
        const int index = LogIndex(line, previous + 1);
        EXPECT_GT(index, previous) << line;
        previous = index;
    }
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);

    // The start-up object lives on; the saved text is the save-list keys of the globals document.
    EXPECT_NE(platform::FindObject("StartUp"), nullptr);
    EXPECT_NE(Scripts::audioManager, nullptr);
    EXPECT_NE(Scripts::inputManager, nullptr);
    EXPECT_NE(Scripts::cheatManager, nullptr);
    EXPECT_NE(Scripts::medalsManager, nullptr);
    // Reads the document a second time, apart from the running game, so the stored text is
    // compared with what the document itself would save.
    Dictionary globals;
    TextLoader::LoadText(ReadFile(fs::path(DROVIK_CONTENT_DIR) / "Settings/Globals.txt"), globals);
    EXPECT_EQ(Preferences::GetString("Save"), TextLoader::SaveText(globals));
    // Compares the pointers, not the contents: both names must lead to the same dictionary, or
    // progress made through one would be missing from the other.
    EXPECT_EQ(GameData::medalProgression, Data::Globals->At("MedalProgression").d());
}

TEST_F(StartUpTest, ALaterLaunchLoadsTheSavedValues)
{
    world.UseRealContent();
    // The saved text has to be in place before the scene is loaded, because the start-up reads it
    // on its way.
    Preferences::SetString("Save", LaterSave("Fantastic"));
    ASSERT_TRUE(world.LoadScene("StartUp"));
    world.Step(2);
    EXPECT_TRUE(world.Log().Contains("[UserData] Loaded: \nVersionNumber 1.0.0"));
    EXPECT_FALSE(world.Log().Contains("[UserData] Loading: failed."));
    EXPECT_EQ(GameData::cash, 777);
    EXPECT_EQ(GameData::mission, 4);
    EXPECT_FALSE(Data::sfx);
    EXPECT_EQ(Data::quality, "Fantastic");
    EXPECT_TRUE(world.Log().Contains("[Options] SetVisuals quality: Fantastic"));
    // The level is an index into the build's list of quality names, so the expected number is
    // looked up by name.
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), platform::QualitySettings::IndexOf("Fantastic"));
    // The medal progress is the loaded dictionary, shared with the globals.
    EXPECT_EQ(GameData::medalProgression->At("Medal1").i(), 3);
    EXPECT_EQ(GameData::medalProgression, Data::Globals->At("MedalProgression").d());
}

// Only the unusable quality is replaced, by the document's "Simple"; the rest of the save, such as
// the cash of 777, is kept. A wrong version number, by contrast, discards the whole save.
TEST_F(StartUpTest, ASavedQualityThisBuildLacksDoesNotStopTheStartUp)
{
    world.UseRealContent();
    Preferences::SetString("Save", LaterSave("Ultra"));
    ASSERT_TRUE(world.LoadScene("StartUp"));
    ASSERT_GE(RunUntilScene("Loading"), 0.0f);
    EXPECT_TRUE(world.Log().Contains("[UserData] Loading: Property Quality holds an unknown quality level"));
    // This message belongs to a start-up that stops on its quality setting. It must not appear
    // here, since the value is corrected before the setting is applied.
    EXPECT_FALSE(world.Log().Contains("Unknown quality setting!"));
    EXPECT_EQ(Data::quality, "Simple");
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), platform::QualitySettings::IndexOf("Simple"));
    EXPECT_EQ(GameData::cash, 777);
    // The correction is written back, and no other line of the saved text changes.
    EXPECT_EQ(Preferences::GetString("Save"), LaterSave("Simple"));
}

TEST_F(StartUpTest, AChangedVersionNumberDiscardsTheSave)
{
    world.UseRealContent();
    Preferences::SetString("Save", "VersionNumber 0.9.9\r\nCash 5000\r\n");
    ASSERT_TRUE(world.LoadScene("StartUp"));
    world.Step(2);
    EXPECT_TRUE(world.Log().Contains(
        "[UserData] Loading: Version number did not match. Should be 1.0.0 but is 0.9.9"));
    EXPECT_EQ(GameData::cash, 0);
    // The line end belongs to the search, so a longer number that begins with 0 would not match.
    EXPECT_EQ(Preferences::GetString("Save").find("Cash 0\r\n") != std::string::npos, true);
}

TEST_F(StartUpTest, OpeningTheLoadingSceneFirstGoesBackThroughStartUp)
{
    world.UseRealContent();
    ASSERT_TRUE(world.LoadScene("Loading"));
    // No frame has been run yet: the loader asks for the switch while its scene is being loaded.
    EXPECT_TRUE(world.Log().Contains("[LoaderScript] Switching to StartUp scene!"));
    ASSERT_GE(RunUntilScene("Game"), 0.0f);
    const int bounce = LogIndex("[LoaderScript] Switching to StartUp scene!");
    const int startUp = LogIndex("[StartUpCode] Awake() called.", bounce);
    // Searching from the start-up's line finds the loader's second awakening and skips one logged
    // before the switch.
    const int loading = LogIndex("[LoaderScript] Awake called", startUp);
    EXPECT_LT(bounce, startUp);
    EXPECT_LT(startUp, loading);
    EXPECT_GT(LogIndex("[LoaderScript] LoadLevel...", loading), loading);
    // A second switch would mean that the loader did not notice the finished start-up and sent the
    // game round in a circle.
    EXPECT_EQ(Count("[LoaderScript] Switching to StartUp scene!"), 1);
}

TEST_F(StartUpTest, ReenteringTheFirstSceneLeavesTheRunningStartUpAlone)
{
    world.UseRealContent();
    ASSERT_TRUE(world.LoadScene("StartUp"));
    ASSERT_GE(RunUntilScene("Game"), 0.0f);
    AudioManager* audio = Scripts::audioManager.get();
    // Serves as a marker: the first launch ends with "Simple", so running the initialization again
    // would overwrite this value. It is not saved, so the stored text must stay the same as well.
    Data::quality = "Fantastic";
    const std::string saved = Preferences::GetString("Save");

    ASSERT_TRUE(world.LoadScene("StartUp"));
    world.Step(3);
    // The scene brings a second start-up object whose Awake() runs, but it must neither initialize
    // again nor remain among the roots next to the first.
    EXPECT_EQ(Count("[StartUpCode] Awake() called."), 2);
    EXPECT_EQ(Count("[StartUpCode] Initialize() called."), 1);
    int startUps = 0;
    for (auto& root : world.GetEngine().Roots())
        startUps += root->name == "StartUp" ? 1 : 0;
    EXPECT_EQ(startUps, 1);
    // The same address means that the manager was kept and not built anew.
    EXPECT_EQ(Scripts::audioManager.get(), audio);
    EXPECT_EQ(Data::quality, "Fantastic");
    EXPECT_EQ(Preferences::GetString("Save"), saved);
}

TEST_F(StartUpTest, TheLoadingScreensBrandingButtonAnswersAClick)
{
    world.UseRealContent();
    ASSERT_TRUE(world.LoadScene("StartUp"));
    ASSERT_GE(RunUntilScene("Loading"), 0.0f);
    world.Simulate(1.5f); // past the fade-in, which covers the screen
    // Bottom right, 20 from the edges, 160 x 60 on the 1280 x 720 reference screen.
    platform::Input::Queue(platform::InputEvent::PointerMove({1180.0f, 50.0f}));
    // The pointer stands on the middle of the button: 1280 - 20 - 160 / 2 = 1180 across and 20 +
    // 60 / 2 = 50 up from the bottom. Move, press and release are queued in that order and handled
    // within one frame.
    platform::Input::Queue(platform::InputEvent::PointerButton(0, true));
    platform::Input::Queue(platform::InputEvent::PointerButton(0, false));
    world.Step();
    EXPECT_TRUE(world.Log().Contains("[LoaderScript] OnButton received: BrandingButton"));
    // The input state is static, so it is reset here to keep the pointer out of later tests.
    platform::Input::Reset();
}

TEST_F(StartUpTest, TheHostsFirstPauseNotificationIsSwallowed)
{
    world.UseRealContent();
    ASSERT_TRUE(world.LoadScene("StartUp"));
    platform::SceneObject* object = platform::FindObject("StartUp");
    ASSERT_NE(object, nullptr);
    auto* startUp = object->GetComponent<StartUpCode>();
    ASSERT_NE(startUp, nullptr);
    // The flag is still set after loading, before the first frame has brought the host's
    // notification.
    ASSERT_TRUE(startUp->avoidStartUpPause);
    // The host sends one "not paused" right after the first scene starts: that one is only taken, so the
    // launch itself never counts as coming back to the game.
    world.Step();
    EXPECT_FALSE(startUp->avoidStartUpPause);
    // Later notifications are the real ones.
    world.GetEngine().NotifyPause(true);
    world.GetEngine().NotifyPause(false);
    EXPECT_FALSE(startUp->avoidStartUpPause);
}

TEST_F(StartUpTest, GlobalsDecideWhatTheStartUpDoes)
{
    {
        // No preloader: "Game" follows in the first frame of "Loading".
        ContentCopy content(Globals{{"Preloader", "false"}});
        UseContent(content);
        ASSERT_TRUE(world.LoadScene("StartUp"));
        ASSERT_GE(RunUntilScene("Loading"), 0.0f);
        world.Step(2);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Game");
        EXPECT_FALSE(world.Log().Contains("[LoaderScript] LoadLevelSequence started"));
    }
    // The second half checks that certain log lines are absent, so the objects, the game state and
    // the log of the first run all have to go first.
    world.GetEngine().Clear();
    core_test::ResetGameState();
    world.Log().Clear();
    {
        // No saved data read; the stored text is still written by later saves only.
        ContentCopy content(Globals{{"LoadUserData", "false"}, {"Cash", "250"}, {"Platform", "Android"}});
        UseContent(content);
        // The stored 9999 differs from the document's 250, so the cash shows which source was
        // used. As nothing is loaded, nothing is written back either.
        Preferences::SetString("Save", "VersionNumber 1.0.0\r\nCash 9999\r\n");
        ASSERT_TRUE(world.LoadScene("StartUp"));
        world.Step(2);
        EXPECT_FALSE(world.Log().Contains("[UserData]"));
        EXPECT_EQ(GameData::cash, 250);
        EXPECT_EQ(Preferences::GetString("Save"), "VersionNumber 1.0.0\r\nCash 9999\r\n");
        // "Android" in the globals means touch controls on any machine.
        EXPECT_FALSE(platform::Application::IsMobile());
        EXPECT_TRUE(GameData::mobile);
    }
}

TEST_F(StartUpTest, AnUnknownQualityStopsTheStartUpOnce)
{
    // Here the document itself holds the unknown quality, so there is no sound value to fall back
    // on, unlike a bad value in a saved text.
    ContentCopy content(Globals{{"Quality", "Ultra"}});
    UseContent(content);
    ASSERT_TRUE(world.LoadScene("StartUp"));
    // A second of frames gives a repeated initialization the time to show up in the counts below.
    world.Simulate(1.0f);
    EXPECT_TRUE(world.Log().Contains("[StartUpCode] Unknown quality setting!"));
    EXPECT_FALSE(world.Log().Contains("[Languages]"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "StartUp");
    // Reported once, not re-run every frame.
    EXPECT_EQ(Count("[StartUpCode] Initialize() called."), 1);
    EXPECT_EQ(Count("[Scripts] Initialize()"), 1);
}
