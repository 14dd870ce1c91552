/*
 * These tests run vehicles through their whole life: creation from settings, choice of controller,
 * damage and wreck, getting in and out, switching off, and collisions. The fixture resets the
 * managers' static state, loads the shipped settings, adds two small test entries and then
 * initializes the managers, so each test starts from the same state. Vehicles come from
 * VehicleManager, which builds the class named by the entry's key and lists the result. Tests then
 * act on the vehicle directly and step the world where an effect needs a frame or a physics
 * contact. Results are read from the vehicle, the manager's list and the running mission's
 * counters.
 */
#include "vehicles/Vehicle.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/TextLoader.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestWorld.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileData.h"
#include "weapons/ProjectileManager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using platform::SceneObject;
using platform::Vector3;

// A vehicle kind of the tests' own: it counts its hooks. Its entries borrow the sports car's template, and
// the controllers below are the ones that template's name builds.
class Probe : public Vehicle
{
    DROVIK_COMPONENT(Probe, Vehicle)
    int updates = 0;
    // Counts how often the kill hook ran, which lets a test tell one destruction from two.
    int kills = 0;
    void UpdateSpecific() override { ++updates; }
    void KillSpecific(const ProjectileData&, const HitData&) override { ++kills; }
};
DROVIK_REGISTER_COMPONENT(Probe, DROVIK_NO_FIELDS);
// The same kind under the second entry's key.
class Unpiloted : public Probe
{
    // AddVehicle builds the class that bears the entry's key, so the second entry needs a class of
    // its own even though it adds nothing to Probe.
    DROVIK_COMPONENT(Unpiloted, Probe)
};
DROVIK_REGISTER_COMPONENT(Unpiloted, DROVIK_NO_FIELDS);

// The class name is part of the test: it is the template name followed by "User" and "Controller".
// Renaming it would leave the sports car without a user controller.
class TrafficSportsCarUserController : public VehicleInputController
{
public:
    // Counting the calls shows whether the controller is being run in each frame.
    void Update() override { ++updates; }
    int updates = 0;
};
// It has no body of its own because the tests only ask which class was built.
class TrafficSportsCarAIController : public VehicleInputController
{
};
DROVIK_REGISTER_CLASS(TrafficSportsCarUserController, VehicleInputController);
DROVIK_REGISTER_CLASS(TrafficSportsCarAIController, VehicleInputController);

namespace
{
// Probe: health 30 so the wreck stages are a few hits away. Unpiloted: a model with no controller classes.
const char* kVehicles = R"(Vehicles_Begin
    Probe [#type:Unkown, #templateName:TrafficSportsCar, #cameraSetting:Car, #score:200, #health:30.0, #mass:1200, #impact:VehicleCollision, #explosion:DefaultMedium, #lifeTime:10.0]
    Unpiloted [#type:Unkown, #templateName:Van, #cameraSetting:Car, #score:50, #health:30.0, #mass:1200, #dynamic:true]
Vehicles_End
)";

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& aPath)
{
    std::ifstream in(aPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The state cleared here is static and would otherwise pass from one test to the next. It runs
// both before and after each test.
void ClearAll()
{
    PoolManager::Reset();
    PoolManager::poolHolder.Reset();
    PoolManager::poolVisualizer.Reset();
    ProjectileManager::Reset();
    ExplosionManager::Reset();
    ImpactManager::Reset();
    AreaDamageManager::Reset();
    VehicleManager::Reset();
    // A test sets this hook to a lambda that holds a local vector by reference, so it must be
    // dropped before a later test creates vehicles.
    VehicleManager::createMapIcon = nullptr;
    MissionManager::Reset();
    GameData::Reset();
    Data::Reset();
}

// The yaw is in degrees around the vertical axis; a spot without one faces the default way.
SpawnData At(const Vector3& aPosition, float aYaw = 0.0f)
{
    SpawnData spawn;
    spawn.position = aPosition;
    spawn.rotation = platform::Quaternion::Euler(0.0f, aYaw, 0.0f);
    return spawn;
}

// Only the damage is set. The other fields keep their defaults, so the tests' hits differ in
// strength alone.
ProjectileData Shot(float aDamage)
{
    ProjectileData shot;
    shot.damage = aDamage;
    return shot;
}

class VehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearAll();
        world.UseRealContent();
        // The settings are loaded and extended before the managers are initialized below, so the
        // test entries are in place by then.
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(ReadFile(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt"),
                             *Data::Shared);
        Dictionary own;
        TextLoader::LoadText(kVehicles, own);
        Dictionary& vehicles = *Data::Shared->At("Vehicles").d();
        // The two test entries join the shipped ones in the same table. An entry with the same key
        // would be replaced.
        for (const auto& [key, entry] : *own.At("Vehicles").d())
            vehicles.Set(key, entry);
        PoolManager::Initialize();
        VehicleManager::Initialize();
        ProjectileManager::Initialize();
        ImpactManager::Initialize();
        ExplosionManager::Initialize();
        AreaDamageManager::Initialize();
        // A running mission that no vehicle completes, so every report is counted.
        MissionManager::missionData = std::make_shared<MissionData>();
        // Reports are counted under the template's name, "TrafficSportsCar" for a Probe, which
        // does not match this target.
        MissionManager::missionData->target = "Nothing";
        MissionManager::missionInProgress = true;
    }
    void TearDown() override { ClearAll(); }

    // Gives null if the entry built some other class, since the result is cast to Probe.
    Probe* AddProbe(const Vector3& aPosition,
                    VehicleManager::CONTROLLER aController = VehicleManager::CONTROLLER::Empty)
    {
        Vehicle* vehicle = VehicleManager::AddVehicle("Probe", aController, At(aPosition));
        return dynamic_cast<Probe*>(vehicle);
    }

    static SceneObject* Ground(const Vector3& aPosition)
    {
        SceneObject* ground = SceneObject::Create("Street");
        // The box is 1 high and its centre is lowered by 0.5, so its top lies exactly at the given
        // height. At 40 wide it reaches 20 to each side.
        ground->GetTransform()->SetPosition(aPosition + Vector3(0.0f, -0.5f, 0.0f));
        ground->AddComponent<platform::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        return ground;
    }

    // As a member it is destroyed after TearDown, so the managers are cleared while the world
    // still exists.
    drovik::test::TestWorld world;
};

TEST_F(VehicleTest, CreatedFromItsEntryAtASpotUnderTheHolderOrOnTheObjectBelow)
{
    std::vector<std::string> icons;
    // The hook gets the entry's key, not the template's name, and the list keeps the order in
    // which the vehicles were made.
    VehicleManager::createMapIcon = [&](SceneObject*, const std::string& aKind) { icons.push_back(aKind); };

    Vehicle* vehicle =
        VehicleManager::AddVehicle("Probe", VehicleManager::CONTROLLER::AI, At({10, 0, 5}, 90));
    ASSERT_NE(dynamic_cast<Probe*>(vehicle), nullptr) << "the class named by the key";
    SceneObject* root = vehicle->GetSceneObject();
    EXPECT_EQ(root->name, "TrafficSportsCar_Prefab");
    EXPECT_EQ(root->GetParent(), VehicleManager::vehicleHolder.Get()) << "nothing below it";
    EXPECT_TRUE(Vector3::Distance(root->GetTransform()->GetPosition(), {10, 0, 5}) < 1e-4f);
    EXPECT_NEAR(root->GetTransform()->GetEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(vehicle->vehicleData.health, 30.0f);
    EXPECT_EQ(vehicle->vehicle.Get(), root->FindChild("TrafficSportsCar"));
    EXPECT_NE(vehicle->rigidBody.Get(), nullptr);
    EXPECT_EQ(vehicle->rigidBody.Get(), root->GetComponent<platform::Rigidbody>());
    EXPECT_EQ(vehicle->controllerType, "AI");
    // The whole tree is checked, inactive children included, because the layer has to be set on
    // every part and not just on the root.
    for (auto* transform : root->GetComponentsInChildren<platform::Transform>(true))
        EXPECT_EQ(transform->GetSceneObject()->layer, VehicleManager::vehicleLayer)
            << transform->GetSceneObject()->Path();

    // Not dynamic: it becomes part of what it stands on; a dynamic one stays free.
    SceneObject* street = Ground({40, 0, 0});
    // A frame passes between adding the street's collider and putting a vehicle on it, since the
    // parent is found from what lies below the spot.
    world.Step();
    Vehicle* parked = VehicleManager::AddVehicle("Probe", VehicleManager::CONTROLLER::Empty, At({40, 0, 0}));
    EXPECT_EQ(parked->GetSceneObject()->GetParent(), street);
    // The street reaches from x = 20 to x = 60, so this spot is above it as well. What sets this
    // vehicle apart is "#dynamic:true" in its entry, which keeps it under the holder.
    Vehicle* free =
        VehicleManager::AddVehicle("Unpiloted", VehicleManager::CONTROLLER::Empty, At({42, 0, 0}));
    EXPECT_EQ(free->GetSceneObject()->GetParent(), VehicleManager::vehicleHolder.Get());

    EXPECT_EQ(VehicleManager::vehicleCounter, 3);
    ASSERT_EQ(VehicleManager::vehicles.size(), 3u);
    EXPECT_EQ(VehicleManager::vehicles[0].Get(), root);
    EXPECT_EQ(icons, (std::vector<std::string>{"Probe", "Probe", "Unpiloted"}));
}

TEST_F(VehicleTest, AnUnknownKeyRaisesTheLookupErrorAndBuildsNothing)
{
    try
    {
        // The lookup must fail before anything is made: the checks after the catch find no child
        // under the holder, no listed vehicle and an unchanged counter.
        VehicleManager::AddVehicle("Hovercraft", VehicleManager::CONTROLLER::Empty, At({}));
        FAIL() << "no error";
    }
    catch (const SettingsError& anError)
    {
        // The message has to name the missing key, so a wrong entry can be traced from the error
        // alone.
        EXPECT_NE(std::string(anError.what()).find("Hovercraft"), std::string::npos) << anError.what();
    }
    EXPECT_EQ(VehicleManager::vehicleHolder->ChildCount(), 0);
    EXPECT_TRUE(VehicleManager::vehicles.empty());
    EXPECT_EQ(VehicleManager::vehicleCounter, 0);
}

TEST_F(VehicleTest, PlacedChildrenNamedAfterAKeyBecomeVehiclesInPlaceLastFirst)
{
    SceneObject* units = SceneObject::Create("Units");
    // The lambda holds units by reference, so giving units a new value later changes where the
    // next objects are placed.
    auto place = [&](const std::string& aName, const Vector3& aPosition)
    {
        SceneObject* object = Loader::LoadTemplateObject("Vehicles/TrafficSportsCar_Prefab");
        object->name = aName;
        object->SetParent(units, false);
        // The position is set after the parent, so it is the final place in the world whatever the
        // parent's own transform is.
        object->GetTransform()->SetPosition(aPosition);
        return object;
    };
    SceneObject* street = Ground({0, 0, 0});
    world.Step();
    SceneObject* first = place("Probe_Prefab", {0, 0, 0});
    SceneObject* lamp = place("Lamp_Prefab", {5, 0, 0}); // not a "Vehicles" key
    SceneObject* shortName = place("Probe", {8, 0, 0});  // no template suffix to take off
    SceneObject* second = place("Probe_Prefab", {10, 0, 3});

    VehicleManager::AddVehiclesFromChildren(units, VehicleManager::CONTROLLER::AI);
    ASSERT_EQ(VehicleManager::vehicles.size(), 2u);
    // Children are handled from the last to the first. One that moves to the street leaves the
    // parent's list, and going backwards keeps that from shifting those still to come.
    EXPECT_EQ(VehicleManager::vehicles[0].Get(), second);
    EXPECT_EQ(VehicleManager::vehicles[1].Get(), first);
    EXPECT_EQ(first->GetParent(), street) << "set on what it stands on";
    EXPECT_EQ(lamp->GetComponent<Vehicle>(), nullptr);
    EXPECT_EQ(shortName->GetComponent<Vehicle>(), nullptr);
    auto* vehicle = second->GetComponent<Probe>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->controllerType, "AI");
    // The vehicle remembers the object it was placed under, even if it then moves to what it
    // stands on.
    EXPECT_EQ(vehicle->spawnData.gameObject.Get(), units);
    EXPECT_TRUE(Vector3::Distance(second->GetTransform()->GetPosition(), {10, 0, 3}) < 1e-4f)
        << "left in place";

    // Without computer drivers units are parked; with vehicles switched off nothing is built.
    SceneObject* more = SceneObject::Create("Traffic");
    // Later calls to place now put their objects under the new parent, so the first group is not
    // handled again.
    units = more;
    SceneObject* parked = place("Probe_Prefab", {20, 0, 0});
    // With this flag off a request for AI is turned into Empty: the vehicle is still built but has
    // no driver.
    GameData::AIController = false;
    VehicleManager::AddVehiclesFromChildren(more, VehicleManager::CONTROLLER::AI);
    ASSERT_NE(parked->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(parked->GetComponent<Probe>()->controllerType, "Empty");
    SceneObject* ignored = place("Probe_Prefab", {30, 0, 0});
    GameData::createVehicles = false;
    VehicleManager::AddVehiclesFromChildren(more, VehicleManager::CONTROLLER::Empty);
    EXPECT_EQ(ignored->GetComponent<Vehicle>(), nullptr);
    // Two from the first group and one parked make three; the ignored object added nothing.
    EXPECT_EQ(VehicleManager::vehicles.size(), 3u);
}

TEST_F(VehicleTest, ControllersAreChosenByNameAndSwappedOnlyOnAChangeOfKind)
{
    Probe* vehicle = AddProbe({0, 0, 0});
    EXPECT_EQ(vehicle->controllerType, "Empty");
    EXPECT_NE(dynamic_cast<EmptyVehicleController*>(vehicle->controller.get()), nullptr);

    vehicle->AddController(VehicleManager::CONTROLLER::User);
    auto* user = dynamic_cast<TrafficSportsCarUserController*>(vehicle->controller.get());
    ASSERT_NE(user, nullptr) << "templateName + User + Controller";
    EXPECT_EQ(user->type, "User");
    EXPECT_EQ(user->vehicle.Get(), vehicle);
    EXPECT_TRUE(vehicle->allowInput);
    vehicle->AddController(VehicleManager::CONTROLLER::User);
    // Comparing the pointers shows that the controller itself stayed, along with any state it
    // holds, and was not replaced by an equal one.
    EXPECT_EQ(vehicle->controller.get(), user) << "the same kind is not made again";

    vehicle->AddController(VehicleManager::CONTROLLER::AI);
    EXPECT_NE(dynamic_cast<TrafficSportsCarAIController*>(vehicle->controller.get()), nullptr);
    vehicle->AddController(VehicleManager::CONTROLLER::Empty);
    EXPECT_NE(dynamic_cast<EmptyVehicleController*>(vehicle->controller.get()), nullptr);

    // A model without controller classes is simply not driven.
    Vehicle* van = VehicleManager::AddVehicle("Unpiloted", VehicleManager::CONTROLLER::User, At({8, 0, 0}));
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->controllerType, "Empty");
    EXPECT_NE(dynamic_cast<EmptyVehicleController*>(van->controller.get()), nullptr);
}

TEST_F(VehicleTest, DamageSmokesThenBurnsToDestructionReportedOnceWithTheTypeName)
{
    Probe* vehicle = AddProbe({0, 0, 0});
    SceneObject* root = vehicle->GetSceneObject();
    SceneObject* anchor = root->FindChild("TrafficSportsCar/TrafficSportsCarSmoke");
    ASSERT_NE(anchor, nullptr);
    vehicle->SetVehicleActive(true);

    // The hits walk the health of 30 down through the stages: 30 - 18 = 12 shows nothing, 12 - 4 =
    // 8 smokes and 8 - 4 = 4 burns. The smoke limit therefore lies between 12 and 8, and the fire
    // limit between 8 and 4.
    vehicle->Damage(Shot(18.0f), HitData()); // 12 left
    EXPECT_FLOAT_EQ(vehicle->vehicleData.health, 12.0f);
    EXPECT_FALSE(vehicle->vehicleData.damageEffect);

    vehicle->Damage(Shot(4.0f), HitData()); // 8: smoke
    VehicleDamageEffect* effect = vehicle->vehicleData.vehicleDamageEffect.Get();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->smoke.Get(), nullptr);
    EXPECT_EQ(effect->smoke->GetParent(), anchor);
    EXPECT_EQ(effect->smoke->name, "VehicleSmoke_prefab");
    world.Step(3);
    EXPECT_FALSE(effect->onFire);
    EXPECT_FLOAT_EQ(vehicle->vehicleData.health, 8.0f) << "smoke alone does not burn";

    vehicle->Damage(Shot(4.0f), HitData()); // 4: fire on the effect's next frame
    // Damage only lowers the health; the effect notices it and lights the fire in its own update,
    // so a frame is needed before checking.
    world.Step();
    EXPECT_TRUE(effect->onFire);
    ASSERT_NE(effect->fire.Get(), nullptr);
    EXPECT_EQ(effect->fire->GetParent(), anchor);

    // One point a second: 4 left, so it is still there after 3.5 seconds and gone after 4.5.
    world.Simulate(3.5f);
    EXPECT_FALSE(vehicle->vehicleData.destroyed);
    // Fire takes whole points. After 3.5 seconds three are gone and 4 - 3 = 1 is left, where a
    // steady drain would leave about 0.5.
    EXPECT_NEAR(vehicle->vehicleData.health, 1.0f, 1e-4f);
    EXPECT_EQ(vehicle->kills, 0);
    // This brings the burn to about 4.5 seconds, past the fourth point, which destroys the
    // vehicle. Its component is gone afterwards, so the checks below use the manager, the mission
    // and the root instead of the vehicle pointer.
    world.Simulate(1.0f);
    EXPECT_TRUE(VehicleManager::vehicles.empty());
    // Progress is counted under the template's name, not under the key "Probe".
    EXPECT_EQ(MissionManager::targetProgress["TrafficSportsCar"], 1);
    EXPECT_EQ(MissionManager::missionData->score, 200);
    EXPECT_EQ(root->GetComponent<Vehicle>(), nullptr) << "the wreck keeps no vehicle component";
    SceneObject* debris = nullptr;
    // The wreck's parts are moved out of the vehicle to a top-level object named "Debris", so they
    // are looked for among the world's roots.
    for (const auto& top : platform::WorldRoots())
        if (top->name == "Debris")
            debris = top.get();
    ASSERT_NE(debris, nullptr);
    EXPECT_NE(debris->FindChild("TrafficSportsCar"), nullptr) << "the hull is debris";
    EXPECT_NE(debris->FindChild("TrafficSportsCarBody"), nullptr);
    EXPECT_NE(debris->FindChild("TrafficSportsCar")->GetComponent<platform::Rigidbody>(), nullptr);
}

TEST_F(VehicleTest, AWreckIsDestroyedOnceWhateverHitsItInTheSameFrame)
{
    Probe* vehicle = AddProbe({0, 0, 0});
    // One hit of 100 against a health of 30 skips the smoke and fire stages and destroys the
    // vehicle inside the call.
    vehicle->Damage(Shot(100.0f), HitData());
    ASSERT_TRUE(vehicle->vehicleData.destroyed);
    // Still found until the frame ends: later hits, kills and blasts change nothing.
    const float health = vehicle->vehicleData.health;
    vehicle->Damage(Shot(100.0f), HitData());
    vehicle->Kill();
    EXPECT_EQ(vehicle->vehicleData.health, health);
    EXPECT_EQ(vehicle->kills, 1);
    EXPECT_EQ(MissionManager::targetProgress["TrafficSportsCar"], 1);
    EXPECT_EQ(MissionManager::missionData->score, 200);
    // These frames let the removal finish and show that it does not report the kill again. The
    // vehicle pointer is not used after this.
    world.Step(2);
    EXPECT_EQ(MissionManager::targetProgress["TrafficSportsCar"], 1);
}

TEST_F(VehicleTest, ThePlayerGetsInShieldedAndOutOnTopWithTheRecordKeptUpToDate)
{
    Probe* vehicle = AddProbe({0, 0, 0}, VehicleManager::CONTROLLER::Empty);
    SceneObject* driver = world.Spawn("Drovik_Prefab");
    // The record is shared with the vehicle, which fills it on entry and clears it on exit, so the
    // caller sees the change without asking.
    auto data = std::make_shared<CharacterVehicleData>();

    EXPECT_TRUE(vehicle->EnterVehicle(VehicleManager::CONTROLLER::User, driver, data));
    EXPECT_FALSE(driver->ActiveSelf());
    EXPECT_TRUE(vehicle->InUse());
    EXPECT_TRUE(data->isInVehicle);
    EXPECT_EQ(data->vehicle.Get(), vehicle->GetSceneObject());
    EXPECT_EQ(vehicle->controllerType, "User");

    vehicle->Damage(Shot(50.0f), HitData());
    // A tenth of 50 is 5, and 30 - 5 = 25. At full strength the same hit would have destroyed the
    // vehicle.
    EXPECT_FLOAT_EQ(vehicle->vehicleData.health, 25.0f) << "a tenth with the player inside";

    // Turning the vehicle while the driver is inside shows that he gets out facing its present
    // direction, not the one he had on entry.
    vehicle->GetTransform()->SetEulerAngles({0, 30, 0});
    vehicle->ExitVehicle();
    EXPECT_TRUE(driver->ActiveSelf());
    EXPECT_FALSE(vehicle->InUse());
    EXPECT_FALSE(data->isInVehicle);
    EXPECT_EQ(data->vehicle.Get(), nullptr);
    EXPECT_EQ(vehicle->controllerType, "Empty");
    platform::Bounds bounds;
    ASSERT_TRUE(platform::Renderer::RenderBoundsOf(*vehicle->boundsObject.Get(), bounds));
    const Vector3 exit = driver->GetTransform()->GetPosition();
    // He is put above the model: its own height, plus the height of its render bounds, plus a gap
    // of 0.1.
    EXPECT_NEAR(exit.y, vehicle->boundsObject->GetTransform()->GetPosition().y + bounds.Size().y + 0.1f,
                1e-3f);
    EXPECT_NEAR(driver->GetTransform()->GetEulerAngles().y, 30.0f, 1e-2f);

    // Destroyed with the player inside: he is put out first.
    vehicle->EnterVehicle(VehicleManager::CONTROLLER::User, driver, data);
    // Kill has to put the driver out before the wreck is removed; otherwise he would stay inactive
    // and his record would still say he is inside.
    vehicle->Kill();
    EXPECT_TRUE(driver->ActiveSelf());
    EXPECT_FALSE(data->isInVehicle);
}

TEST_F(VehicleTest, TheGetInTestFindsTheNearestVehicleWithinReach)
{
    Probe* near = AddProbe({0, 0, 0});
    AddProbe({0, 0, 30});
    world.Step();
    struct Case
    {
        Vector3 player;
        bool canEnter;
    };
    // The spots are 2.5, 6 and about 2.24 away from the near vehicle's origin, so the reach ends
    // somewhere between 2.5 and 6.
    for (const Case& row : {Case{{2.5f, 0, 0}, true}, Case{{6.0f, 0, 0}, false}, Case{{-2.0f, 0, 1}, true}})
    {
        CharacterVehicleData data;
        EXPECT_EQ(VehicleManager::UpdateCanEnterVehicle(data, row.player), row.canEnter) << row.player.x;
        // The nearest vehicle is written to the record even when it is too far to enter, so a
        // filled record alone does not mean the player can get in.
        EXPECT_EQ(data.vehicle.Get(), near->GetSceneObject());
        EXPECT_EQ(data.name, "TrafficSportsCar");
        EXPECT_EQ(data.type, "Probe");
    }
    // Only the manager's list is emptied. The objects still stand in the world, which shows that
    // the search goes by the list.
    VehicleManager::vehicles.clear();
    CharacterVehicleData none;
    EXPECT_FALSE(VehicleManager::UpdateCanEnterVehicle(none, {}));
    EXPECT_EQ(none.vehicle.Get(), nullptr);
}

TEST_F(VehicleTest, OnlyADrivenVehicleThatFellOutOfTheWorldIsPutBack)
{
    for (bool driven : {true, false})
    {
        Probe* vehicle = AddProbe({5, 0, 5});
        vehicle->SetVehicleActive(true);
        // No record is passed here, so entering works without one.
        if (driven)
            vehicle->EnterVehicle(VehicleManager::CONTROLLER::User, world.Spawn("Drovik_Prefab"));
        vehicle->GetTransform()->SetPosition({5, -30, 5});
        // The fall speed is set so that being put back must also stop the vehicle, not merely move
        // it.
        vehicle->rigidBody->SetVelocity({0, -40, 0});
        world.Step();
        const Vector3 position = vehicle->GetTransform()->GetPosition();
        if (driven)
        {
            EXPECT_GT(position.y, -1.0f);
            EXPECT_LT(vehicle->rigidBody->GetVelocity().Magnitude(), 1.0f) << "put back at rest";
        }
        else
            EXPECT_LT(position.y, -25.0f) << "an empty vehicle is left to fall";
    }
}

TEST_F(VehicleTest, SwitchingVehiclesOffStopsParkedOnesAndParksTheDriversInput)
{
    Probe* parked = AddProbe({0, 0, 0});
    Probe* driven = AddProbe({20, 0, 0});
    driven->EnterVehicle(VehicleManager::CONTROLLER::User, world.Spawn("Drovik_Prefab"));

    VehicleManager::SetVehiclesActive(true);
    world.Step(2);
    EXPECT_EQ(parked->updates, 2);
    EXPECT_EQ(driven->controllerType, "User");
    auto* user = dynamic_cast<TrafficSportsCarUserController*>(driven->controller.get());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->updates, 2);

    // Switching off treats the two differently. The parked vehicle becomes inactive, while the
    // driven one stays active and has its controller swapped for the empty one, so the user
    // pointer taken above must not be used again.
    VehicleManager::SetVehiclesActive(false);
    world.Step(2);
    EXPECT_FALSE(parked->vehicleActive);
    EXPECT_EQ(parked->updates, 2) << "no specific update while off";
    EXPECT_TRUE(driven->vehicleActive) << "the driven one keeps running";
    EXPECT_EQ(driven->controllerType, "Empty");

    VehicleManager::SetVehiclesActive(true);
    world.Step();
    EXPECT_EQ(parked->updates, 3);
    // The kind of controller from before is restored, so the driver does not have to get in again.
    EXPECT_EQ(driven->controllerType, "User");

    // The pause flag holds every controller and update whatever the vehicles' state.
    Data::pause = true;
    world.Step(2);
    EXPECT_EQ(parked->updates, 3);
    // The pause disables the controller, unlike the switch above, which replaced it.
    EXPECT_FALSE(driven->controller->enabled);
    Data::pause = false;
}

} // namespace

namespace
{
// An enemy standing in the road: it keeps what it was dealt.
class RammedEnemy : public platform::Behaviour, public CharacterDamageReceiver
{
    DROVIK_COMPONENT(RammedEnemy, platform::Behaviour)
    float damage = 0.0f;
    bool Damage(const ProjectileData& aProjectileData, const HitData&) override
    {
        // Damage is added up, not overwritten, so a second blow from the same contact would show
        // as 10 instead of 5.
        damage += aProjectileData.damage;
        return false;
    }
    std::string GetImpactType(float) const override { return "EnemyHitLarge"; }
};
} // namespace
DROVIK_REGISTER_COMPONENT(RammedEnemy, DROVIK_NO_FIELDS);

namespace
{
TEST_F(VehicleTest, RammingAnEnemyHurtsItWithoutSlowingTheVehicleAndAWallCostsAQuarterOfTheBlow)
{
    // Free vehicles driven head on at 20 units a second into an enemy and into a wall.
    auto drive = [&](const Vector3& aStart)
    {
        // This entry is dynamic, so the vehicle is free to move, and with gravity off below it
        // needs no ground to drive on.
        Vehicle* vehicle =
            VehicleManager::AddVehicle("Unpiloted", VehicleManager::CONTROLLER::Empty, At(aStart));
        vehicle->rigidBody->SetUseGravity(false);
        vehicle->rigidBody->SetVelocity({0, 0, 20});
        return vehicle;
    };
    auto block = [&](const std::string& aLayer, const Vector3& aPosition)
    {
        SceneObject* object = SceneObject::Create(aLayer);
        // The layer decides how the vehicle treats what it hits. The same name serves for the
        // object, which makes it easy to recognise.
        object->layer = platform::LayerMask::NameToLayer(aLayer);
        object->GetTransform()->SetPosition(aPosition);
        // The box is 1 deep, so with its centre at z = 6 the face that meets the vehicle is at
        // 5.5.
        object->AddComponent<platform::BoxCollider>()->SetSize({4, 4, 1});
        return object;
    };
    Vehicle* rammer = drive({0, 0, 0});
    RammedEnemy* enemy = block("Enemies", {0, 1, 6})->AddComponent<RammedEnemy>();
    // The second run is 30 units to the side, so both collisions can happen in the same world
    // without touching each other.
    Vehicle* crasher = drive({30, 0, 0});
    block("Default", {30, 1, 6});

    // Steps until both have hit, with 60 frames as the limit if one of them misses. Comparing with
    // exactly 30 works because the health is untouched before the first contact.
    for (int frame = 0; frame < 60 && (enemy->damage == 0.0f || crasher->vehicleData.health == 30.0f);
         ++frame)
        world.Step();
    EXPECT_FLOAT_EQ(enemy->damage, 5.0f);
    // The rammer takes a quarter of the 5 it dealt, which is 1.25.
    EXPECT_FLOAT_EQ(rammer->vehicleData.health, 30.0f - 1.25f);
    // The enemy gives no push back, so the speed stays near 20. For the wall the full blow is 20 x
    // 1.2 / 100 = 0.24, of which the vehicle pays a quarter.
    EXPECT_NEAR(rammer->rigidBody->GetVelocity().z, 20.0f, 0.5f) << "not slowed by the enemy";
    // A quarter of |n.v| x (mass / 1000) / 100 for 1200 kg at 20: 0.06.
    EXPECT_NEAR(30.0f - crasher->vehicleData.health, 0.06f, 0.015f);
}
} // namespace
