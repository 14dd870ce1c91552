// Vehicles through the real program, headless: mission 1 of a small level (a street slab, a parked car, a
// tank and one building) started from the menus, then scripted input walks the player to a vehicle, takes
// it and uses it. The level is the real "Game" scene with its city swapped for that small one, in a copy
// of the content folder (copied, not linked: the game refuses files that resolve outside its folder).
#include "tests/support/RunProgram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The real content, only ever read here; the changed level goes into a copy under the test's own
// folder.
const fs::path kContent = DROVIK_CONTENT_DIR;
const std::string kFixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/app/fixtures";

// The size goes in as the object's scale and the collider has none of its own, so one set of
// numbers serves both the collider and the picture.
Json Box(const std::string& aName, const std::string& aLayer, const Json& aPosition, const Json& aSize,
         const std::string& aMaterial)
{
    return {{"name", aName},
            {"layer", aLayer},
            {"position", aPosition},
            {"scale", aSize},
            {"components", Json::array({{{"type", "BoxCollider"}},
                                        {{"type", "MeshFilter"}, {"mesh", "Box"}},
                                        {{"type", "MeshRenderer"}, {"material", aMaterial}}})}};
}

// The ground: the collider on an unscaled object, the picture on a scaled child, since vehicles set down
// on it must not inherit a scale.
Json Ground()
{
    // With boxes centred on their position, a thickness of 1 at y -0.5 puts the surface at y 0,
    // the height at which the vehicles are placed. The collider's size and the child's scale must
    // stay equal, or the ground seen and the ground driven on differ. Json::array keeps the
    // one-element lists arrays.
    return {
        {"name", "Ground"},
        {"position", {0, -0.5, 0}},
        {"components", Json::array({{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}})},
        {"children",
         Json::array({{{"name", "GroundMesh"},
                       {"scale", {400, 1, 400}},
                       {"components", Json::array({{{"type", "MeshFilter"}, {"mesh", "Box"}},
                                                   {{"type", "MeshRenderer"},
                                                    {"material", "Materials/City/Ground_Material"}}})}}})}};
}

// The object is named after its template, and that name, such as "Tank_Prefab", is what the tests
// later look for in the dump. The yaw is in degrees: 0 faces +z and 270 faces -x.
Json Placed(const std::string& aKey, const Json& aPosition, float aYaw)
{
    return {{"name", aKey + "_Prefab"},
            {"template", "Vehicles/" + aKey + "_Prefab"},
            {"position", aPosition},
            {"rotation", {0, aYaw, 0}}};
}

// The content folder with a small level in "Game" and buildings that fall to a few shells. The player
// starts facing -x: straight ahead stands the car facing away from him, or with aTankAhead the tank,
// side on, facing the building along +z (the way the vehicle camera starts looking). The car's round
// goes about the building.
fs::path MakeContent(const fs::path& aFolder, bool aTankAhead)
{
    const fs::path content = aFolder / "content";
    // These two folders are made by hand and left out of the copy below, because each holds a file
    // that is written anew: Game.json and SharedData.txt.
    fs::create_directories(content / "Scenes");
    fs::create_directories(content / "Settings");
    for (const auto& entry : fs::directory_iterator(kContent))
        if (entry.path().filename() != "Scenes" && entry.path().filename() != "Settings")
            fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive);
    for (const char* scene : {"StartUp.json", "Loading.json"})
        fs::copy(kContent / "Scenes" / scene, content / "Scenes" / scene);
    for (const auto& entry : fs::directory_iterator(kContent / "Settings"))
        if (entry.path().filename() != "SharedData.txt")
            fs::copy(entry.path(), content / "Settings" / entry.path().filename());
    {
        // Swaps the health inside the text and leaves the rest of the file as it is. The search
        // text has to match the real file exactly: if the number there changes, nothing is found,
        // the file is written unaltered and the building keeps its full health.
        std::ifstream in(kContent / "Settings" / "SharedData.txt");
        std::string shared((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "Building [#health:2000.0";
        const size_t at = shared.find(from);
        if (at != std::string::npos)
            shared.replace(at, from.size(), "Building [#health:150.0");
        std::ofstream(content / "Settings" / "SharedData.txt") << shared;
    }

    std::ifstream in(kContent / "Scenes" / "Game.json");
    const Json game = Json::parse(in);
    Json objects = Json::array();
    // Keeps just the named top-level objects of the real scene. Whatever else the game comes to
    // need from "Game" has to be added to this list, or it will be absent from the test level.
    for (const auto& object : game["objects"])
    {
        const std::string name = object["name"];
        if (name == "Level" || name == "SunLight" || name == "Skybox_Prefab" || name == "SkyboxCamera" ||
            name == "EventSystem" || name == "MenuObjects" || name == "CinematicCameras" ||
            name == "Interface")
            objects.push_back(object);
    }
    objects.push_back({{"name", "WorldBounds"}, {"children", Json::array({Ground()})}});
    // The building is 10 units each way, so y 5 rests it on the ground. For the tank its near face
    // is at z 10.5 - 5 = 5.5, straight along +z from the tank at z 0; for the car it covers x 10
    // to 20 and z 27 to 37.
    objects.push_back(
        {{"name", "Buildings"},
         {"children",
          Json::array({Box("Building_Test", "Buildings", aTankAhead ? Json{-5, 5, 10.5} : Json{15, 5, 32},
                           {10, 10, 10}, "Materials/City/FacadeBrick_Material")})}});
    // Both vehicles are there in either layout, with the one not under test set well aside. The
    // car's start at x -5.5, z 0 is repeated in the car test, which measures the distance driven
    // from it.
    objects.push_back(
        {{"name", "PlayerUnitsMain"},
         {"children",
          Json::array({Placed("TrafficSportsCar", aTankAhead ? Json{30, 0, -20} : Json{-5.5, 0, 0}, 270),
                       Placed("Tank", aTankAhead ? Json{-5, 0, 0} : Json{60, 0, -40}, 0)})}});
    // The spawn is the origin the other places are measured from: the car waits 5.5 units ahead of
    // it, the tank 5. Units and Misc are left empty.
    Json mission = {{"name", "Mission1"},
                    {"active", false},
                    {"children", Json::array({{{"name", "Units"}},
                                              {{"name", "Misc"}},
                                              {{"name", "DrovikSpawn"}, {"position", {0, 0.1, 0}}}})}};
    objects.push_back({{"name", "Mission"}, {"children", Json::array({mission})}});
    // The stream is a temporary, closed at the end of this statement, so the scene is complete on
    // disk before the program is started.
    std::ofstream(content / "Scenes" / "Game.json") << Json{{"objects", objects}}.dump(1);
    return content;
}

// Holds its own copy of the components, so it stays usable without the dump. The defaults describe
// an object that was not found.
struct ObjectState
{
    bool found = false;
    bool active = false;
    double x = 0, y = 0, z = 0;
    Json components;
};

// Returns the first object whose path is the name or ends in a slash and the name. For
// "Units/Tank_Prefab" the last 12 characters are "/Tank_Prefab", a match; "Units/BigTank_Prefab"
// is not one. The length is compared first, since the unsigned subtraction would wrap round on a
// shorter path.
ObjectState Find(const Json& aDump, const std::string& aName)
{
    ObjectState state;
    for (const auto& object : aDump["objects"])
    {
        const std::string path = object["path"];
        if (path != aName &&
            (path.size() <= aName.size() || path.substr(path.size() - aName.size() - 1) != "/" + aName))
            continue;
        state.found = true;
        state.active = object.value("activeSelf", true);
        state.x = object["position"][0].get<double>();
        state.y = object["position"][1].get<double>();
        state.z = object["position"][2].get<double>();
        state.components = object["components"];
        return state;
    }
    return state;
}

// Gives the fields of the first component of that type, or nullptr if there is none. The pointer
// leads into anObject, so the caller has to keep that object in a variable for as long as it reads
// the fields.
const Json* Component(const ObjectState& anObject, const std::string& aType)
{
    for (const auto& component : anObject.components)
        if (component["type"] == aType)
            return &component["fields"];
    return nullptr;
}

class VehicleDrive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from an empty folder. MakeContent relies on this, as fs::copy throws
        // when a target file already exists, so a test can call Run once.
        folder = fs::temp_directory_path() / ("drovik-vehicle-drive-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Builds the level, plays the timeline and returns the final dump, with the log in anOutput
    // for the failure messages. No dump file gives a null Json, which the tests check for first.
    // The exit status is an EXPECT because ASSERT can't be used in a function that returns a
    // value.
    Json Run(bool aTankAhead, const std::string& aTimeline, const std::string& aSeconds,
             std::string& anOutput)
    {
        const fs::path content = MakeContent(folder, aTankAhead);
        const fs::path dump = folder / "dump.json";
        const auto run =
            drovik::test::RunDrovik("--headless --content " + content.string() + " --input " + kFixtures +
                                    "/" + aTimeline + " --seconds " + aSeconds + " --dump " + dump.string() +
                                    " --save-dir " + (folder / "saves").string());
        anOutput = run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        std::ifstream in(dump);
        return in ? Json::parse(in) : Json();
    }

    static void ExpectNoVehicleErrors(const std::string& anOutput)
    {
        // Most names have no closing bracket, so "[Car" also covers every source that begins that
        // way. Errors from other sources are let through.
        for (const char* source : {"[Vehicle", "[Car", "[Tank", "[Skidmarks", "[AudioManager]", "[Loader"})
            EXPECT_EQ(anOutput.find(std::string("error: ") + source), std::string::npos) << source << "\n"
                                                                                         << anOutput;
    }

    fs::path folder;
};

TEST_F(VehicleDrive, ThePlayerTakesTheParkedCarRoundTheBlockAndGetsOut)
{
    std::string out;
    const Json dump = Run(false, "car-drive-input.json", "36", out);
    ASSERT_FALSE(dump.is_null()) << out;
    ExpectNoVehicleErrors(out);
    ASSERT_NE(out.find("[MissionManager] StartMission()"), std::string::npos) << out;

    const ObjectState car = Find(dump, "TrafficSportsCar_Prefab");
    ASSERT_TRUE(car.found) << out;
    // Straight-line distance from the starting spot at x -5.5, z 0, not the length of the drive: a
    // car ending at x 6.5, z 16 has moved hypot(12, 16) = 20. A round that closed fully would come
    // out near 0.
    const double moved = std::hypot(car.x + 5.5, car.z);
    EXPECT_GT(moved, 15.0) << "the car was driven away from its spot";
    const Json* vehicle = Component(car, "Car");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FALSE((*vehicle)["vehicleInUseData"]["inUse"].get<bool>());
    EXPECT_TRUE((*vehicle)["frozen"].get<bool>()) << "left at rest, parked again";

    const ObjectState player = Find(dump, "Drovik_Prefab");
    ASSERT_TRUE(player.found);
    EXPECT_TRUE(player.active) << "out of the car";
    // Height is left out; only the distance over the ground counts.
    EXPECT_LT(std::hypot(player.x - car.x, player.z - car.z), 4.0) << "got out where the car stopped";
}

// The timeline ends with the player still in the tank, so unlike in the car test the vehicle is in
// use and the player's object inactive.
TEST_F(VehicleDrive, ThePlayerTakesTheTankAndBringsTheBuildingDownWithItsCannon)
{
    std::string out;
    const Json dump = Run(true, "tank-fire-input.json", "31", out);
    ASSERT_FALSE(dump.is_null()) << out;
    ExpectNoVehicleErrors(out);

    const ObjectState tank = Find(dump, "Tank_Prefab");
    ASSERT_TRUE(tank.found) << out;
    const Json* vehicle = Component(tank, "Tank");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE((*vehicle)["vehicleInUseData"]["inUse"].get<bool>()) << "still driving it";
    const ObjectState player = Find(dump, "Drovik_Prefab");
    ASSERT_TRUE(player.found);
    EXPECT_FALSE(player.active) << "inside";

    // Brought down: sunk and gone, or still sinking.
    const ObjectState building = Find(dump, "Building_Test");
    // An absent building counts as brought down, so the name looked up has to stay the one
    // MakeContent gives it. One still in the dump must carry the destroyed flag.
    if (building.found)
    {
        const Json* destructible = Component(building, "DestructibleBuilding");
        ASSERT_NE(destructible, nullptr) << building.components.dump();
        EXPECT_TRUE((*destructible)["destructibleData"]["destroyed"].get<bool>()) << destructible->dump();
    }
}

} // namespace
