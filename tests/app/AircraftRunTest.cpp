// Aircraft and gun emplacements through the real program: mission 1 of a copy of the content, its mission
// replaced by a small fixture, played from the menus with a scripted timeline and read back from the dump.
#include "tests/support/RunProgram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const std::string kFixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/app/fixtures/";

// One object's entry copied from the dump. When found is false the other members hold their
// defaults, so a test must assert found before it trusts them.
struct Found
{
    bool found = false;
    bool active = false;
    double x = 0, y = 0, z = 0;
    nlohmann::json components;
    // Gives the first component of that type, or null when there is none. The pointer leads into
    // this Found, which must therefore outlive it.
    const nlohmann::json* Component(const std::string& aType) const
    {
        for (const auto& c : components)
            if (c["type"] == aType)
                return &c;
        return nullptr;
    }
};

// Gives each test a folder of its own for the edited content, the saves and the dump. A test calls
// Play once, checks the exit status, and then reads the end state through Object.
class AircraftRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs at the same time from sharing a folder.
        folder =
            fs::temp_directory_path() / ("drovik-aircraft-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left,
        // since the content is copied into this folder afterwards.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The game's content with "Mission1" of the scene "Game" replaced by the fixture's object, then a run of
    // the program on it with the timeline, dumping the end state.
    drovik::test::ProgramRun Play(const std::string& aMission, const std::string& anInput,
                                  const std::string& aSeconds)
    {
        const fs::path content = folder / "content";
        // The scene is edited in a copy, so the content other tests use stays unchanged.
        fs::copy(DROVIK_CONTENT_DIR, content, fs::copy_options::recursive);
        std::ifstream fixture(kFixtures + aMission);
        std::string mission((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
        // Trailing line ends and spaces are cut so that the comma added below follows the object
        // directly.
        while (!mission.empty() && (mission.back() == '\n' || mission.back() == ' '))
            mission.pop_back();
        std::ifstream in(content / "Scenes/Game.json");
        std::stringstream out;
        std::string line;
        bool replaced = false;
        while (std::getline(in, line))
        {
            // The scene is edited as text, line by line. This needs the whole Mission1 object on
            // one line, with name as its first key and exactly this spacing.
            const size_t at = line.find("{\"name\": \"Mission1\",");
            if (at != std::string::npos && !replaced)
            {
                // Keeps what stands before the object, such as the indentation, and drops the rest
                // of the line. The added comma means another element must follow Mission1 for the
                // file to stay valid JSON.
                line = line.substr(0, at) + mission + ",";
                replaced = true;
            }
            out << line << "\n";
        }
        // Without this check a change in the scene file's layout would leave the game's own
        // mission in place, and the later failures would point to the wrong cause.
        EXPECT_TRUE(replaced);
        // Closed before the same file is opened for writing in the next statement.
        in.close();
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the program starts.
        std::ofstream(content / "Scenes/Game.json") << out.str();
        // The saves go to the test's own folder too, so a run does not pick up progress from
        // another one, and TearDown removes them together with the dump.
        return drovik::test::RunDrovik("--headless --content " + content.string() + " --save-dir " +
                                       (folder / "saves").string() + " --input " + kFixtures + anInput +
                                       " --seconds " + aSeconds + " --dump " +
                                       (folder / "dump.json").string());
    }

    Found Object(const std::string& aPath) const
    {
        // The dump is read and parsed anew on each call. Parsing throws if the file is missing or
        // incomplete, which is why the tests assert the exit status first.
        std::ifstream in(folder / "dump.json");
        const auto doc = nlohmann::json::parse(in);
        Found found;
        // The path must match in full. The search does not stop at a match, so if several objects
        // share a path the last one is returned.
        for (const auto& object : doc["objects"])
            if (object["path"] == aPath)
            {
                found.found = true;
                found.active = object["activeSelf"].get<bool>();
                found.x = object["position"][0].get<double>();
                found.y = object["position"][1].get<double>();
                found.z = object["position"][2].get<double>();
                found.components = object["components"];
            }
        return found;
    }

    static void ExpectNoAircraftErrors(const std::string& anOutput)
    {
        // Names without a closing bracket match as prefixes: "[Turret" also finds an error from a
        // source such as "[TurretX]". "[Vehicle]" is closed and matches that one source only.
        for (const char* source : {"[Helicopter", "[Apache", "[F22", "[Turret", "[MissileTurret", "[Vehicle]",
                                   "[VehicleParts", "[Drovik]"})
            EXPECT_EQ(anOutput.find(std::string("error: ") + source), std::string::npos) << source << "\n"
                                                                                         << anOutput;
        // Searched without "error: ", so the message counts at whatever level it was logged.
        EXPECT_EQ(anOutput.find("Part not found"), std::string::npos) << anOutput;
    }

    fs::path folder;
};

TEST_F(AircraftRun, ThePlayerWalksToAHelicopterTakesOffFliesToTheMarkAndShootsTheTargetThere)
{
    const auto run = Play("helicopter-ride-mission.json", "helicopter-ride-input.json", "28");
    // The run's output is printed on failure, as the program runs apart from the test and its log
    // is the main clue.
    ASSERT_EQ(run.status, 0) << run.output;
    // Shows that the scripted menu input reached the mission; otherwise the checks on positions
    // below would fail without telling why.
    ASSERT_NE(run.output.find("[MissionManager] StartMission()"), std::string::npos) << run.output;
    ExpectNoAircraftErrors(run.output);

    const Found player = Object("Characters/Drovik_Prefab");
    ASSERT_TRUE(player.found);
    EXPECT_FALSE(player.active) << "he is inside";
    const Found helicopter = Object("Mission/Mission1/Traffic/Helicopter_Prefab");
    ASSERT_TRUE(helicopter.found);
    const auto* vehicle = helicopter.Component("Helicopter");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ((*vehicle)["fields"]["controllerType"], "User");
    const Found mark = Object("Mission/Mission1/HelicopterMark");
    ASSERT_TRUE(mark.found);
    // Measures the ground distance alone: 3 off in x and 4 off in z gives 5, which passes. The
    // height is checked apart, up to 6 either way.
    EXPECT_LT(std::hypot(helicopter.x - mark.x, helicopter.z - mark.z), 6.0) << "flown to the mark";
    EXPECT_NEAR(helicopter.y, mark.y, 6.0) << "at the mark's height, from the ground";

    // The vending machine under the guns: shot to pieces.
    const Found target = Object("Debris/BeverageMachine_Target");
    // The path is part of the proof: the target is looked up under Debris and not in the mission,
    // and the destroyed flag then confirms it.
    ASSERT_TRUE(target.found) << "the target is not among the debris";
    const auto* destructible = target.Component("Destructible");
    ASSERT_NE(destructible, nullptr);
    EXPECT_TRUE((*destructible)["fields"]["destructibleData"]["destroyed"].get<bool>());
}

TEST_F(AircraftRun, ThePlayerMansAGunEmplacementAndShootsDownAComputerHelicopter)
{
    // The dump holds only the state at the end of the run, so the checks below describe how things
    // stand after 33 seconds, not the fight itself.
    const auto run = Play("turret-defence-mission.json", "turret-defence-input.json", "33");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectNoAircraftErrors(run.output);

    EXPECT_FALSE(Object("Characters/Drovik_Prefab").active) << "he mans the emplacement";
    const Found turret = Object("Mission/Mission1/Rooftop/Turret_Prefab");
    ASSERT_TRUE(turret.found) << "set on the rooftop it stands on";
    const auto* gun = turret.Component("Turret");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ((*gun)["fields"]["controllerType"], "User");
    // Only an upper limit is tested, so the number of hits taken may vary.
    EXPECT_LT((*gun)["fields"]["vehicleData"]["health"].get<double>(), 300.0) << "the helicopter fired back";

    // Shot down: the placed helicopter keeps no vehicle component and its hull lies among the debris.
    const Found wreck = Object("Mission/Mission1/Units/Helicopter_Prefab");
    // Must come before the next check: a Found that was not found has no components either, so a
    // missing object would pass it.
    ASSERT_TRUE(wreck.found);
    EXPECT_EQ(wreck.Component("Helicopter"), nullptr);
    const Found hull = Object("Debris/Helicopter");
    ASSERT_TRUE(hull.found);
    // The body is looked for on the hull under Debris, a separate object from the placed
    // helicopter checked above.
    EXPECT_NE(hull.Component("Rigidbody"), nullptr);
}
} // namespace
