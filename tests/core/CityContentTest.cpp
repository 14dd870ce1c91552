// The generated city in the "Game" scene against what the mission set-up looks for in it: the level groups
// the destructibles are made from, the parked vehicles, the spawn points, and each mission's own objects
// matching what its settings entry asks for.
#include "core/SettingsDocument.h"
#include "core/TextLoader.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/core/CoreTestSupport.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using nlohmann::ordered_json;
using platform::SceneObject;

namespace
{

// Reads in binary so the bytes reach the caller unchanged. A path that cannot be opened gives an
// empty string and no error here.
std::string ReadFile(const std::string& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every object below anObject (itself excluded), depth first.
void Walk(const SceneObject& anObject, const std::function<void(const SceneObject&)>& aVisit)
{
    for (const auto& child : anObject.Children())
    {
        // The visitor sees a child before that child's own subtree, and an early return inside it
        // ends only that one visit: the children below are still walked.
        aVisit(*child);
        Walk(*child, aVisit);
    }
}

// The name up to its first "_", as the destructible set-up reads it.
std::string KeyOf(const std::string& aName)
{
    // With no underscore, find gives npos and substr keeps the whole name: "Bench_012" becomes
    // "Bench", while "Bench" stays as it is.
    return aName.substr(0, aName.find('_'));
}

// A rectangle on the ground plane, smaller corner first. It is filled by position in a braced
// list, so the order of the fields matters.
struct Footprint
{
    float x0, z0, x1, z1;
};

// Loads the scene and the shared settings anew for each test, since GoogleTest builds a fresh
// fixture every time. The tests then only read: root objects are found by name through Root and
// settings through Section.
class CityContent : public core_test::CoreTest
{
protected:
    void SetUp() override
    {
        world.UseRealContent();
        const std::string file = std::string(DROVIK_CONTENT_DIR) + "/Scenes/Game.json";
        roots = platform::SceneReader::ReadScene(ReadFile(file), file);
        // The map borrows pointers to objects that roots owns, so roots must not be changed after
        // this loop. If two roots shared a name, the later one would be kept.
        for (const auto& root : roots)
            byName[root->name] = root.get();

        Dictionary document;
        TextLoader::LoadText(ReadFile(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt"),
                             document);
        shared = SettingsDocument::ToJson(document);
    }

    // Searches the top level of the scene only, not the objects below it. An unknown name gives
    // nullptr, which a test can turn into a readable failure before it dereferences.
    const SceneObject* Root(const std::string& aName)
    {
        const auto it = byName.find(aName);
        return it == byName.end() ? nullptr : it->second;
    }
    // The entries sit one level down, under "value". A missing section makes at() throw, which
    // ends the test as a failure instead of comparing against nothing.
    const ordered_json& Section(const std::string& aName) { return shared.at(aName).at("value"); }

    std::vector<std::unique_ptr<SceneObject>> roots;
    std::map<std::string, const SceneObject*> byName;
    ordered_json shared;
};

TEST_F(CityContent, LevelGroupsHoldWhatTheDestructiblesAreMadeFrom)
{
    for (const char* name :
         {"Street", "Buildings", "Misc", "PlayerUnitsMain", "PlayerUnits", "DrovikSpawnDefault",
          "OutfitSigns", "ParkingSigns", "Map", "WorldBounds", "Mission"})
        EXPECT_NE(Root(name), nullptr) << name;
    ASSERT_NE(Root("Street"), nullptr);
    ASSERT_NE(Root("Buildings"), nullptr);
    ASSERT_NE(Root("Misc"), nullptr);

    // Street pieces must all carry "Street" in their name: any other would become a destructible that a
    // stray bullet removes from under the player's feet.
    int streetPieces = 0;
    Walk(*Root("Street"),
         [&](const SceneObject& o)
         {
             // Objects without a renderer are passed over but their children are still visited, so
             // pieces may be nested under plain grouping objects.
             if (o.GetComponent<platform::MeshRenderer>() == nullptr)
                 return;
             ++streetPieces;
             EXPECT_NE(o.name.find("Street"), std::string::npos) << o.name;
             EXPECT_NE(o.GetComponent<platform::Collider>(), nullptr) << o.name;
         });
    // The checks above run only on pieces that were found; without this count an empty group would
    // pass.
    EXPECT_GT(streetPieces, 500);

    // Buildings: named as buildings, on their layer, with a collider and a mesh whose own bounds give the
    // height a collapse sinks by (a scaled unit box would sink one metre and vanish).
    const int buildingLayer = platform::LayerMask::NameToLayer("Buildings");
    ASSERT_GE(buildingLayer, 0);
    // Heights are cut to whole numbers, so 12.2 and 12.9 count as one; eight different entries are
    // needed at the end.
    std::set<int> heights;
    int buildings = 0;
    for (const auto& child : Root("Buildings")->Children())
    {
        const SceneObject& b = *child;
        SCOPED_TRACE(b.name);
        ++buildings;
        EXPECT_NE(b.name.find("Building"), std::string::npos);
        EXPECT_EQ(b.layer, buildingLayer);
        EXPECT_NE(b.GetComponent<platform::Collider>(), nullptr);
        EXPECT_NE(b.GetComponent<platform::MeshRenderer>(), nullptr);
        const auto* filter = b.GetComponent<platform::MeshFilter>();
        // An ASSERT in the test body leaves the whole test, so the first building without a mesh
        // stops it before the pointer is used.
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->GetSharedMesh(), nullptr) << filter->mesh;
        const float height = filter->GetSharedMesh()->GetBounds().Size().y;
        EXPECT_GE(height, 6.0f);
        heights.insert(static_cast<int>(height));
        EXPECT_EQ(b.GetTransform()->localScale->y, 1.0f);
    }
    EXPECT_GT(buildings, 1000);
    EXPECT_GE(heights.size(), 8u) << "buildings of varied height";

    // Props: "<Key>_<nnn>" on the destructibles layer, each with a collider; the keys with settings of
    // their own are all there.
    const int destructibleLayer = platform::LayerMask::NameToLayer("Destructibles");
    ASSERT_GE(destructibleLayer, 0);
    std::map<std::string, int> keys;
    std::set<std::string> names;
    Walk(*Root("Misc"),
         [&](const SceneObject& o)
         {
             if (o.GetComponent<platform::MeshRenderer>() == nullptr)
                 return;
             SCOPED_TRACE(o.name);
             EXPECT_EQ(o.layer, destructibleLayer);
             EXPECT_NE(o.GetComponent<platform::Collider>(), nullptr);
             // In this lambda ASSERT returns from the visit only: a prop without an underscore is
             // reported, left out of the counts, and the walk goes on.
             ASSERT_NE(o.name.find('_'), std::string::npos);
             EXPECT_TRUE(names.insert(o.name).second) << "names twice";
             ++keys[KeyOf(o.name)];
         });
    for (const auto& [entry, value] : Section("Destructibles").items())
    {
        if (entry != "Default" && entry != "Dynamic" && entry != "Building")
        {
            // Indexing the map adds an unseen key with a count of zero, so a missing prop fails
            // the comparison instead of throwing.
            EXPECT_GT(keys[entry], 0) << "no prop uses the \"" << entry << "\" entry";
        }
    }
    for (const char* key : {"Lamp", "Bench", "Hydrant", "Bin"})
        EXPECT_GT(keys[key], 0) << key;
}

TEST_F(CityContent, ParkedVehiclesAndSpawnsStandOnOpenGround)
{
    const ordered_json& vehicles = Section("Vehicles");
    ASSERT_NE(Root("Buildings"), nullptr);
    std::vector<Footprint> footprints;
    for (const auto& child : Root("Buildings")->Children())
    {
        const auto* filter = child->GetComponent<platform::MeshFilter>();
        if (filter == nullptr || filter->GetSharedMesh() == nullptr)
            continue;
        const platform::Vector3 p = child->GetTransform()->localPosition;
        const platform::Bounds& b = filter->GetSharedMesh()->GetBounds();
        // Shifts the mesh bounds by the building's position: at x 100 with bounds from -8 to 8,
        // the footprint runs from 92 to 108. This holds while the buildings are unrotated and
        // unscaled on the ground plane and their parent group adds no transform.
        footprints.push_back({p.x + b.Min().x, p.z + b.Min().z, p.x + b.Max().x, p.z + b.Max().z});
    }
    // Somewhere a character or a vehicle can be put: above the ground, inside the walls, in no building.
    auto open = [&](const SceneObject& anObject)
    {
        const platform::Vector3 p = anObject.GetTransform()->GetPosition();
        EXPECT_GE(p.y, 0.0f) << anObject.name;
        EXPECT_LT(p.y, 2.0f) << anObject.name;
        EXPECT_LT(std::abs(p.x), 660.0f) << anObject.name;
        EXPECT_LT(std::abs(p.z), 660.0f) << anObject.name;
        // Only the object's position is tested, not its size, and the comparisons are strict, so a
        // point exactly on a wall line counts as outside.
        for (const Footprint& f : footprints)
            if (p.x > f.x0 && p.x < f.x1 && p.z > f.z0 && p.z < f.z1)
            {
                ADD_FAILURE() << anObject.name << " stands inside a building at " << p.x << ", " << p.z;
                return;
            }
    };
    auto parked = [&](const SceneObject& aGroup)
    {
        for (const auto& child : aGroup.Children())
        {
            const std::string& name = child->name;
            const std::string suffix = "_Prefab";
            // The length test keeps the subtraction from wrapping below zero and drops a bare
            // suffix. "Tank_Prefab" has 11 characters, less 7 for the suffix, which leaves "Tank"
            // to look up; names with another ending are ignored.
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            EXPECT_TRUE(vehicles.contains(name.substr(0, name.size() - suffix.size())))
                << name << " names no \"Vehicles\" entry";
            open(*child);
        }
    };
    ASSERT_NE(Root("PlayerUnitsMain"), nullptr);
    EXPECT_GT(Root("PlayerUnitsMain")->ChildCount(), 0);
    parked(*Root("PlayerUnitsMain"));
    parked(*Root("PlayerUnits"));
    ASSERT_NE(Root("DrovikSpawnDefault"), nullptr);
    open(*Root("DrovikSpawnDefault"));
    for (const char* path : {"OutfitSigns/OutfitSign", "ParkingSigns/ParkingSign"})
    {
        const std::string whole(path);
        const std::string rootName = whole.substr(0, whole.find('/'));
        ASSERT_NE(Root(rootName), nullptr);
        const SceneObject* sign = Root(rootName)->FindChild(whole.substr(rootName.size() + 1));
        ASSERT_NE(sign, nullptr) << path;
        EXPECT_FALSE(sign->ActiveSelf()) << path << " is shown by its shop item only";
    }
    parked(*Root("ParkingSigns")->FindChild("ParkingSign"));
    const SceneObject* plane = Root("Map")->FindChild("MapPlane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->layer, platform::LayerMask::NameToLayer("Map"));

    // Every mission: the set-up's required groups, a spawn and a package, and enough of its target placed.
    const SceneObject* missions = Root("Mission");
    ASSERT_NE(missions, nullptr);
    const std::set<std::string> unitKeys = {
        "Apache",      "ArmyTruck",     "ArmyTruckCloth", "F22",  "Helicopter", "Hind", "Limousine",
        "MammothTank", "MissileTurret", "SwatVan",        "Tank", "Turret",     "Van"};
    for (const auto& [entry, value] : Section("Missions").items())
    {
        SCOPED_TRACE(entry);
        const SceneObject* mission = missions->FindChild(entry);
        ASSERT_NE(mission, nullptr);
        EXPECT_FALSE(mission->ActiveSelf());
        for (const char* child : {"Units", "Misc", "DrovikSpawn", "HiddenPackage"})
            EXPECT_NE(mission->FindChild(child), nullptr) << child;
        for (const char* placed : {"DrovikSpawn", "HiddenPackage"})
            if (const SceneObject* o = mission->FindChild(placed))
                open(*o);
        const std::string target = value.at("value").at("target").at("value").get<std::string>();
        const int amount = value.at("value").at("targetAmount").at("value").get<int>();
        // Counts the group's children whose key passes the predicate, and gives 0 for a missing
        // group. Each call also runs the parked checks on that group, so the counting and the
        // placement rules are covered together.
        auto count = [&](const char* aGroup, const std::function<bool(const std::string&)>& aCounts)
        {
            int n = 0;
            if (const SceneObject* group = mission->FindChild(aGroup))
            {
                parked(*group);
                for (const auto& child : group->Children())
                    n += aCounts(KeyOf(child->name)) ? 1 : 0;
            }
            return n;
        };
        if (target == "Traffic")
        {
            // rfind with position 0 can match only at the start, so this is a begins-with test on
            // the key.
            EXPECT_GE(count("Traffic", [](const std::string& k) { return k.rfind("Traffic", 0) == 0; }),
                      amount);
        }
        else if (target == "Unit")
        {
            EXPECT_GE(count("Units", [&](const std::string& k) { return unitKeys.count(k) > 0; }), amount);
            // Units that fly are out of a tank gun's reach: a helicopter of the player's own is parked.
            if (count("Units", [](const std::string& k) { return k == "Helicopter" || k == "Apache"; }) > 0)
            {
                EXPECT_GE(count("Traffic", [](const std::string& k) { return k == "Helicopter"; }), 1);
            }
        }
        else if (vehicles.contains(target))
        {
            // A target that names one vehicle counts only that exact key. Targets matching none of
            // these branches get the common group and placement checks above and no count.
            EXPECT_GE(count("Units", [&](const std::string& k) { return k == target; }), amount);
        }
    }
}

} // namespace
