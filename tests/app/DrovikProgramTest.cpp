// Runs the real drovik program headless, as a player or a CI job would.
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using drovik::test::RunDrovik;
using RunResult = drovik::test::ProgramRun;

// Gives every test an empty folder for its dumps, damaged content and saves, removed again
// afterwards. The tests start the program as a separate process and judge it by its exit status,
// its printed output and the files it leaves.
class DrovikProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps runs of several build folders on one machine apart.
        std::string name = "drovik-program-";
        name += std::to_string(::getpid());
        name += '-';
        name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = fs::temp_directory_path() / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The same path on each call within a test: two runs that both pass it share one save, which
    // the second-launch tests depend on. Passing it also keeps the runs off any save outside the
    // scratch folder.
    std::string Saves() const { return "--save-dir " + (folder / "saves").string(); }
    fs::path folder;
};

const std::string kFixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/app/fixtures";
} // namespace

TEST_F(DrovikProgram, RunsASceneFileAndDumpsIt)
{
    const fs::path dump = folder / "dump.json";
    // No --fps is given, so the summary's 0.08 s for five frames also pins the default step, to
    // between 15 and 17 ms a frame.
    RunResult r = RunDrovik("--headless --scene " + kFixtures + "/placed.json --frames 5 --dump " +
                            dump.string() + " " + Saves());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("drovik: frames 5, simulated 0.08 s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("errors logged 0"), std::string::npos) << r.output;

    std::ifstream in(dump);
    const auto doc = nlohmann::json::parse(in);
    ASSERT_EQ(doc["objects"].size(), 3u);
    // Objects are taken by index, so the checks depend on the order in the dump as well as on the
    // fixture's content.
    const auto& marker = doc["objects"][1];
    EXPECT_EQ(marker["path"], "World/Marker");
    EXPECT_EQ(marker["layer"], 10);
    // The parent turns a quarter about y, so the local +z offset lands on world +x.
    EXPECT_NEAR(marker["position"][0].get<double>(), 2.0, 1e-4);
    EXPECT_NEAR(marker["position"][1].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(marker["position"][2].get<double>(), 10.0, 1e-4);
    EXPECT_NEAR(marker["rotation"][1].get<double>(), 90.0, 1e-3);
    // An inactive object must still appear in the dump, marked as such, rather than be left out.
    const auto& hidden = doc["objects"][2];
    EXPECT_FALSE(hidden["activeSelf"].get<bool>());
}

// Soak runs read the memory at known game times: one line per whole multiple of the interval passed, in
// simulated seconds, each with the resident set from the kernel and the heap in use from the allocator.
TEST_F(DrovikProgram, MemoryEveryPrintsTheResidentSetAndHeapAtSimulatedTimes)
{
    // 2.5 s at an interval of 1 s passes two whole multiples, 1 and 2; neither the start nor the
    // end at 2.5 s may add a line.
    RunResult r = RunDrovik("--headless --scene " + kFixtures +
                            "/placed.json --seconds 2.5 --memory-every 1 " + Saves());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> seconds;
    const std::regex line("drovik: memory at simulated (\\d+) s: resident (\\d+) kB, heap in use (\\d+) kB");
    // A default-constructed iterator marks the end of the matches, so the loop visits every memory
    // line in the order printed.
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), line); it != std::sregex_iterator();
         ++it)
    {
        seconds.push_back((*it)[1]);
        EXPECT_GT(std::stol((*it)[2]), 0) << r.output;
        EXPECT_GT(std::stol((*it)[3]), 0) << r.output;
    }
    // Comparing the whole list catches a missing, repeated or misplaced line, and also the case of
    // no match, where the loop above checks nothing.
    EXPECT_EQ(seconds, (std::vector<std::string>{"1", "2"})) << r.output;
}

// A run stopped from outside (a soak script's wall-time limit) still ends with its summary line.
TEST_F(DrovikProgram, ATerminateSignalEndsTheRunWithItsSummary)
{
    // Built by hand instead of through RunDrovik so that timeout can wrap the program. It sends
    // SIGTERM (15) after one second of real time, and the million simulated seconds keep the run
    // from ending by itself first. With --preserve-status timeout returns the program's own
    // status; otherwise it would return 124 and the check for 0 could not pass.
    RunResult r = drovik::test::RunProgram(
        "timeout --preserve-status -s TERM 1 " + std::string(DROVIK_BINARY_DIR) +
        "/app/drovik/drovik --headless --scene " + kFixtures + "/placed.json --seconds 1000000 " + Saves());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("drovik: stopped by signal 15"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("errors logged 0"), std::string::npos) << r.output;
}

TEST_F(DrovikProgram, FailuresEndWithAClearMessageAndNonZeroStatus)
{
    struct Case
    {
        std::string arguments;
        std::string expected;
    };
    const fs::path broken = folder / "broken.json";
    // Well-formed JSON with an unknown component type, so the failure comes from building the
    // scene and not from parsing it.
    std::ofstream(broken) << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    // Folders named like files: the path exists, so the message has to give the real reason, "Is a
    // directory", and not report a missing file.
    fs::create_directories(folder / "folder.json");
    fs::create_directories(folder / "content" / "project.json");
    // The bare --frames gets no number: the --save-dir appended below follows it directly. Most
    // other cases add --frames 1, which keeps the run short should the bad argument be accepted
    // after all.
    const Case cases[] = {
        {"--frames", "--frames"},
        {"--no-such-option", "no-such-option"},
        {"--fps 0", "--fps"},
        {"--content /nonexistent/content --frames 1", "content folder \"/nonexistent/content\" not found"},
        {"--scene /nonexistent/scene.json --frames 1", "/nonexistent/scene.json: cannot read the scene file"},
        {"--scene " + (folder / "folder.json").string() + " --frames 1",
         (folder / "folder.json").string() + ": cannot read the scene file: Is a directory"},
        {"--content " + (folder / "content").string() + " --frames 1",
         (folder / "content" / "project.json").string() +
             ": cannot read the project settings: Is a directory"},
        {"--scene " + broken.string() + " --frames 1", "A: component type \"NoSuchThing\" is not registered"},
        {"--scene NoSuchScene --frames 1", "Scene \"NoSuchScene\" not found"},
        {"--log /nonexistent/dir/log.txt --frames 1", "cannot open log file"},
    };
    for (const Case& c : cases)
    {
        RunResult r = RunDrovik("--headless " + c.arguments + " " + Saves());
        // Any non-zero status will do here; the message is what tells one failure from another.
        EXPECT_NE(r.status, 0) << c.arguments;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

TEST_F(DrovikProgram, ScriptedMKeyTogglesSoundAndSavesTwice)
{
    RunResult r = RunDrovik("--headless --frames 90 --input " + kFixtures + "/mute-twice.json " + Saves());
    ASSERT_EQ(r.status, 0) << r.output;
    // Both positions are kept because their order matters: the first press must turn the sound off
    // and the second turn it on again.
    const size_t off = r.output.find("[AudioManager] M: all sound off");
    const size_t on = r.output.find("[AudioManager] M: all sound on");
    ASSERT_NE(off, std::string::npos) << r.output;
    ASSERT_NE(on, std::string::npos) << r.output;
    EXPECT_LT(off, on);
    size_t saves = 0;
    // Counting starts at the first press, so saves logged during start-up are left out. Moving on
    // by one character after each hit keeps the search from finding the same line again.
    for (size_t at = r.output.find("[UserData] Saved string", off); at != std::string::npos;
         at = r.output.find("[UserData] Saved string", at + 1))
        ++saves;
    EXPECT_EQ(saves, 2u) << r.output;
}

TEST_F(DrovikProgram, MalformedTimelineIsRefusedBeforeTheRun)
{
    RunResult r = RunDrovik("--headless --frames 10 --input " + kFixtures + "/bad-timeline.json " + Saves());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("bad-timeline.json:3: unknown key name \"Mute\""), std::string::npos) << r.output;
    // The summary line starts with this text, so its absence shows that the run was refused and
    // not merely cut short.
    EXPECT_EQ(r.output.find("drovik: frames"), std::string::npos) << "no frame ran";
}

TEST_F(DrovikProgram, ScriptedClickReachesAButtonAndATweenEnds)
{
    // These fixtures belong to the interface tests, hence a path other than kFixtures.
    const std::string fixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/interface/fixtures";
    const fs::path dump = folder / "ui.json";
    RunResult r = RunDrovik("--headless --frames 60 --scene " + fixtures + "/ClickAndTween.json --input " +
                            fixtures + "/ClickAndTween.input.json --dump " + dump.string() + " " + Saves());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[UIEventLog] PlayButton clicked"), std::string::npos) << r.output;
    std::ifstream in(dump);
    const auto doc = nlohmann::json::parse(in);
    // Without this flag a dump that lacks the banner would skip both position checks and the test
    // would pass.
    bool found = false;
    for (const auto& o : doc["objects"])
        if (o["path"] == "Canvas/Banner")
        {
            found = true;
            // The dump is compared with the tween's end position, so the tween has to finish
            // within the 60 frames.
            EXPECT_NEAR(o["position"][0].get<double>(), 640.0, 1e-3);
            EXPECT_NEAR(o["position"][1].get<double>(), 510.0, 1e-3);
        }
    EXPECT_TRUE(found);
}

TEST_F(DrovikProgram, StartsThroughStartUpWhicheverSceneOpensFirst)
{
    for (const char* first : {"Loading", "Game"})
    {
        // Both passes use the same save folder, so the second can start from what the first one
        // saved.
        RunResult r = RunDrovik(std::string("--headless --seconds 8 --scene ") + first + " " + Saves());
        ASSERT_EQ(r.status, 0) << r.output;
        const size_t startUp = r.output.find("[StartUpCode] Awake() called.");
        // The search begins at the start-up message, so a "Game" load logged before it does not
        // count; that matters when Game itself is the scene asked for. If start-up never ran, the
        // search covers the whole output, because starting at npos would find nothing and hide
        // whether the game was reached.
        const size_t game =
            r.output.find("Loaded scene \"Game\"", startUp == std::string::npos ? 0 : startUp);
        EXPECT_NE(startUp, std::string::npos) << first << "\n" << r.output;
        EXPECT_NE(game, std::string::npos) << "reaches the game after start-up: " << first << "\n"
                                           << r.output;
        EXPECT_NE(r.output.find("errors logged 0"), std::string::npos) << r.output;
    }
}

TEST_F(DrovikProgram, FirstLaunchBootsToTheGameAndSavesThenASecondLoads)
{
    RunResult first = RunDrovik("--headless --seconds 10 " + Saves());
    ASSERT_EQ(first.status, 0) << first.output;
    // Each search starts where the previous line was found, so the list must appear in this order;
    // other output may lie between the entries.
    size_t at = 0;
    for (const char* line :
         {"[StartUpCode] Awake() called.", "[UserData] Loading: failed.", "[Scripts] Initialize()",
          "[Languages] Language set to: English (US)", "Loaded scene \"Loading\"",
          "[LoaderScript] LoadLevel...", "Loaded scene \"Game\""})
    {
        const size_t found = first.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << first.output;
        at = found;
    }
    EXPECT_NE(first.output.find("errors logged 0"), std::string::npos) << first.output;

    // The first run has ended by now, so this reads what it left on disk: a JSON document whose
    // "Save" entry holds the settings as one text.
    std::ifstream in(folder / "saves" / "preferences.json");
    const auto saved = nlohmann::json::parse(in);
    ASSERT_TRUE(saved.contains("Save"));
    EXPECT_NE(saved["Save"].get<std::string>().find("VersionNumber"), std::string::npos);

    // Same save folder as the first run: this launch must load the file just checked and not fall
    // back to the failed-loading path.
    RunResult second = RunDrovik("--headless --seconds 2 " + Saves());
    EXPECT_NE(second.output.find("[UserData] Loaded: "), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("[UserData] Loading: failed."), std::string::npos) << second.output;
}

namespace
{
// A copy of the game's content (without the sounds, which only warn when missing) for damaging.
fs::path CopyContent(const fs::path& aFolder)
{
    const fs::path source = std::string(DROVIK_SOURCE_DIR) + "/content";
    const fs::path copy = aFolder / "content";
    // The target must exist first, since single files such as project.json are copied straight
    // into it.
    fs::create_directories(copy);
    // Only top-level entries are compared with "Audio"; a folder of that name deeper down would be
    // copied.
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "Audio")
            fs::copy(entry.path(), copy / entry.path().filename(), fs::copy_options::recursive);
    return copy;
}

// Every line of aFile passed through aChange (which returns false to drop the line).
void EditLines(const fs::path& aFile, const std::function<bool(std::string&)>& aChange)
{
    // The file is read completely and closed before it is opened again for writing, since
    // truncating it earlier would lose the lines not yet read. Every line kept ends in "\n", even
    // if the last one had none, and a "\r" before the newline stays part of the string aChange
    // sees.
    std::ifstream in(aFile);
    std::string text, line;
    while (std::getline(in, line))
        if (aChange(line))
            text += line + "\n";
    in.close();
    std::ofstream(aFile, std::ios::trunc) << text;
}
} // namespace

TEST_F(DrovikProgram, AThrowingSaveFromTheMuteKeyIsLoggedAndTheGameGoesOn)
{
    // A globals document without "SaveList": the mute key's save throws inside the audio manager's frame
    // step (driven by the level script in the game scene), which once ended the program.
    const fs::path content = CopyContent(folder);
    EditLines(content / "Settings/Globals.txt",
              [](std::string& aLine)
              {
                  // Searching backwards from position 0 can match only at the start of the line,
                  // so this is a prefix test. The space after the key keeps longer keys with the
                  // same beginning out.
                  if (aLine.rfind("LoadUserData ", 0) == 0)
                      aLine = "LoadUserData false"; // reach the game without reading a save
                  return aLine.rfind("SaveList ", 0) != 0;
              });
    // The same two presses as in the plain mute test, so only the damaged globals differ.
    RunResult r = RunDrovik("--headless --frames 90 --content " + content.string() + " --input " + kFixtures +
                            "/mute-twice.json " + Saves());
    EXPECT_EQ(r.status, 0) << r.output;
    // This line is logged at the second press, which comes after the first press's save has
    // thrown: the audio manager must still work by then.
    EXPECT_NE(r.output.find("[AudioManager] M: all sound on"), std::string::npos) << "the second press ran\n"
                                                                                  << r.output;
    EXPECT_NE(r.output.find("error: [LevelScript] The given key 'SaveList' was not present"),
              std::string::npos)
        << r.output;
    // All 90 frames ran, so the error did not cut the run short.
    EXPECT_NE(r.output.find("drovik: frames 90"), std::string::npos) << r.output;
}

TEST_F(DrovikProgram, ProjectSettingsThatCannotStartAreRefusedWithTheirReason)
{
    // One copy serves all cases, as each of them overwrites project.json completely.
    const fs::path content = CopyContent(folder);
    struct Case
    {
        std::string projectText;
        std::string expected;
    };
    // The second text is 100000 opening brackets and as many closing ones. It is balanced, so the
    // depth limit has to refuse it, not a syntax error.
    const Case cases[] = {
        {R"({"scenes": []})", "project.json: scenes: the build list needs at least one scene"},
        {std::string(100'000, '[') + std::string(100'000, ']'), "project.json:1: nested deeper than"},
    };
    for (const Case& c : cases)
    {
        std::ofstream(content / "project.json", std::ios::trunc) << c.projectText;
        RunResult r = RunDrovik("--headless --frames 1 --content " + content.string() + " " + Saves());
        // Exactly 1, where the general failure test accepts any non-zero status: the program must
        // end by its own refusal.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}

TEST_F(DrovikProgram, HelpListsTheOptions)
{
    RunResult r = RunDrovik("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--content", "--save-dir", "--seed", "--fps", "--frames",
                               "--seconds", "--scene", "--dump", "--log", "--log-level"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

TEST_F(DrovikProgram, DumpWritesTextThatIsNotUtf8AsReplacementCharacters)
{
    // A language file saved in another encoding: its texts reach the interface, and the dump.
    const fs::path content = folder / "content";
    fs::copy(DROVIK_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path language = content / "Localization" / "English (US).txt";
    std::string table;
    {
        // The inner scope closes the file before it is truncated and rewritten below. Binary mode
        // leaves its line endings and other bytes as they are.
        std::ifstream in(language, std::ios::binary);
        table.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t ready = table.find("Ready!");
    // Must stop the test: with npos the + 6 below would wrap round to 5 and the table would be
    // pieced together wrongly.
    ASSERT_NE(ready, std::string::npos);
    // "Ready!" is 6 characters long and gives way to 4 bytes. The byte \xea is a circumflexed e in
    // Latin-1, but in UTF-8 it needs two continuation bytes, and "t" is not one.
    table = table.substr(0, ready) + "Pr\xeat" + table.substr(ready + 6);
    std::ofstream(language, std::ios::binary | std::ios::trunc) << table;
    const fs::path dump = folder / "dump.json";
    RunResult r = RunDrovik("--headless --seconds 3 --content " + content.string() + " --dump " +
                            dump.string() + " " + Saves());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dump);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The JSON parser also rejects strings with malformed UTF-8, so this fails if the raw byte
    // reaches the dump.
    EXPECT_TRUE(nlohmann::json::accept(text));
    // Searches the raw file text for the three bytes of U+FFFD between "Pr" and "t", so the
    // character must be written unescaped and the letters around it kept.
    EXPECT_NE(text.find("Pr\xef\xbf\xbd"
                        "t"),
              std::string::npos);
}

TEST_F(DrovikProgram, ASavedQualityThisBuildLacksIsReplacedAndTheGameStarts)
{
    // A real first launch writes the save, so that the edit below changes one value in an
    // otherwise complete file.
    RunResult first = RunDrovik("--headless --seconds 1 " + Saves());
    ASSERT_EQ(first.status, 0) << first.output;
    const fs::path file = folder / "saves" / "preferences.json";
    nlohmann::json saved;
    {
        std::ifstream in(file);
        saved = nlohmann::json::parse(in);
    }
    std::string text = saved["Save"].get<std::string>();
    const size_t at = text.find("Quality Simple");
    ASSERT_NE(at, std::string::npos) << text;
    // 14 is the length of "Quality Simple"; everything before and after that property stays as the
    // game wrote it.
    text = text.substr(0, at) + "Quality Ultra" + text.substr(at + 14);
    saved["Save"] = text;
    // The temporary stream closes at the end of this statement, so the edited save is on disk
    // before the second launch.
    std::ofstream(file, std::ios::trunc) << saved.dump();

    RunResult second = RunDrovik("--headless --seconds 3 " + Saves());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(
        second.output.find("Property Quality holds an unknown quality level \"Ultra\"; using \"Simple\""),
        std::string::npos)
        << second.output;
    // The value must be replaced before it reaches the code that logs this line; the warning alone
    // would not show that.
    EXPECT_EQ(second.output.find("Unknown quality setting!"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("Loaded scene \"Loading\""), std::string::npos) << second.output;
}
