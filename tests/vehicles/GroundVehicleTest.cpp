// Tanks and cars on their spring wheels, on the real settings and templates: the hover height, the
// drive, turning, steering and drift, the engine's gears, getting in and out, and the computer's tank.
#include "characters/CharacterManager.h"
#include "characters/Drovik.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "interface/MobileJoystick.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "tests/support/TestWorld.h"
#include "vehicles/Car.h"
#include "vehicles/Tank.h"
#include "vehicles/TankControllers.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

namespace
{
// Used only to work out how far the springs should sag, so it has to agree with the gravity the
// physics applies.
constexpr float kGravity = 9.81f;

// Managers, scripts and settings are static and survive a test, so the fixture runs this both
// before and after each one. The map icon hook and the joystick's vehicle are set back by hand
// beside the resets.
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
    VehicleManager::createMapIcon = nullptr;
    MissionManager::Reset();
    MobileJoystick::playerInVehicle = nullptr;
    Scripts::Reset();
    GameData::Reset();
    Data::Reset();
}

// A spawn point turned about the vertical axis only, in degrees: 0 faces along +z and 90 along +x.
SpawnData At(const Vector3& aPosition, float aYaw = 0.0f)
{
    SpawnData spawn;
    spawn.position = aPosition;
    spawn.rotation = Quaternion::Euler(0.0f, aYaw, 0.0f);
    return spawn;
}

// Heading in degrees, between -180 and 180. It jumps at the ends, so callers pass differences
// through std::remainder: from 179 to -179 is -358 as it stands, but 2 once wrapped.
float Yaw(const platform::Transform* aTransform)
{
    const Vector3 f = aTransform->Forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// Runs vehicles on the shipped settings, so expected values are mostly computed from the loaded
// data and not written as numbers. The fixture supplies no ground and no vehicle; a test adds
// both, and activates the vehicle itself.
class GroundVehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearAll();
        world.UseRealContent();
        // A file that cannot be opened yields an empty text here; the failure then shows up later,
        // where an entry is wanted.
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
        std::stringstream text;
        text << in.rdbuf();
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(text.str(), *Data::Shared);
        // The same 0.02 s as the world's own step below, so 50 steps make a second. Tests that
        // count steps rely on it.
        platform::Time::SetFixedDeltaTime(0.02f);
        PoolManager::Initialize();
        // The managers start after the settings have been loaded, so any entry they look up is
        // already there.
        VehicleManager::Initialize();
        ProjectileManager::Initialize();
        ImpactManager::Initialize();
        ExplosionManager::Initialize();
        AreaDamageManager::Initialize();
        MissionManager::missionData = std::make_shared<MissionData>();
        MissionManager::missionData->target = "Nothing";
        MissionManager::missionInProgress = true;
    }
    void TearDown() override { ClearAll(); }

    // A slab whose top face is at height 0 (tilted about x by aSlope degrees around the origin).
    static SceneObject* Ground(float aSlope = 0.0f)
    {
        SceneObject* ground = SceneObject::Create("Street");
        ground->GetTransform()->SetRotation(Quaternion::Euler(aSlope, 0.0f, 0.0f));
        // The rotation has to be set first, since Up() is then the slab's normal. Moving half of
        // the 1 unit thickness against it keeps the top face passing through the origin at any
        // slope.
        ground->GetTransform()->SetPosition(ground->GetTransform()->Up() * -0.5f);
        ground->AddComponent<platform::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
        return ground;
    }

    // The vehicle comes with an empty controller, so the test can set its axes directly. The
    // result is null when the entry is not built as a T, which is why callers check it.
    template <class T> T* Add(const std::string& aKey, const Vector3& aPosition, float aYaw = 0.0f)
    {
        return dynamic_cast<T*>(
            VehicleManager::AddVehicle(aKey, VehicleManager::CONTROLLER::Empty, At(aPosition, aYaw), false));
    }

    // Height of the root above the ground along the hull's own down axis.
    static float Clearance(Vehicle* aVehicle)
    {
        platform::Transform* t = aVehicle->GetTransform();
        platform::RaycastHit hit;
        // The ray starts 0.15 above the root, so a root resting on the surface or just under it
        // still finds the ground. The mask 1u limits it to layer 0, and nothing within 10 units
        // gives -1.
        if (!platform::Physics::Raycast(t->GetPosition() + t->Up() * 0.15f, -t->Up(), hit, 10.0f, 1u))
            return -1.0f;
        // Takes the raised start off again: a hit at 0.55 means a clearance of 0.40.
        return hit.distance - 0.15f;
    }

    drovik::test::TestWorld world{0.02f};
};

TEST_F(GroundVehicleTest, ATankAtRestHoversAtItsSpringHeightOnFlatGroundAndOnARamp)
{
    for (const float slope : {0.0f, 12.0f})
    {
        SCOPED_TRACE(slope);
        SceneObject* ground = Ground(slope);
        world.Step();
        Tank* tank = Add<Tank>("Tank", {0.0f, 0.6f, 0.0f});
        ASSERT_NE(tank, nullptr);
        // Laid parallel to the slab before it is activated, so the springs begin evenly loaded
        // instead of having to right the hull first.
        tank->GetTransform()->SetRotation(Quaternion::Euler(slope, 0.0f, 0.0f));
        tank->SetVehicleActive(true);
        ASSERT_EQ(tank->wheels.Count(), 10);
        world.Simulate(4.0f);

        const TankCarData& drive = *tank->tankCarData;
        // At rest the springs together carry the part of the weight that presses on the slab, mass
        // * g * cos(slope); dividing by the wheel count and the force per unit of travel gives the
        // sag. On the 12 degree ramp cos is 0.978, so the sag is about 2 % less than on the flat.
        const float sag = kGravity * tank->rigidBody->GetMass() * std::cos(slope * 0.0174533f) /
                          (static_cast<float>(tank->wheels.Count()) * drive.strength * drive.mass);
        // What remains of the hover offset once the sag and the wheel radius are taken off is the
        // height Clearance measures.
        const float rest = drive.hoverOffset - sag - tank->wheels.FirstRadius();
        EXPECT_GT(rest, 0.0f) << "the hull floats clear of the ground";
        EXPECT_NEAR(Clearance(tank), rest, 0.02f);
        EXPECT_TRUE(tank->hovering);
        EXPECT_FLOAT_EQ(tank->groundFactor, 1.0f);
        // A dot product of 0.999 allows a tilt of about 2.6 degrees between hull and slab.
        EXPECT_GT(Vector3::Dot(tank->GetTransform()->Up(), ground->GetTransform()->Up()), 0.999f)
            << "level on it";
        // On the flat it must have all but stopped; on the ramp it may still creep downhill.
        EXPECT_LT(tank->rigidBody->GetVelocity().Magnitude(), slope == 0.0f ? 0.05f : 2.5f);
        // Tank and slab are removed at once, so the next slope starts with neither of them in the
        // way, and the vehicle list is emptied to match.
        platform::DestroyImmediate(tank->GetSceneObject());
        platform::DestroyImmediate(ground);
        VehicleManager::vehicles.clear();
    }
}

// Parked and at rest, a tank sleeps where its springs held it instead of feeling for the ground every
// step; a push or a driver wakes it and it hovers again.
TEST_F(GroundVehicleTest, AParkedTankAtRestSleepsWhereItHoversAndWakesWhenPushedOrDriven)
{
    Ground();
    world.Step();
    Tank* tank = Add<Tank>("Tank", {0.0f, 0.6f, 0.0f});
    ASSERT_NE(tank, nullptr);
    tank->SetVehicleActive(true);
    platform::Rigidbody* body = tank->rigidBody.Get();
    // Sleep must not come too early: one second after the drop the springs are still working, and
    // only the three further seconds let it settle.
    world.Simulate(1.0f);
    EXPECT_FALSE(body->IsSleeping()) << "still settling on its springs";
    world.Simulate(3.0f);
    ASSERT_TRUE(body->IsSleeping());
    const float clearance = Clearance(tank);
    const Vector3 parked = tank->GetTransform()->GetPosition();
    world.Simulate(2.0f);
    // Compared exactly, with no tolerance: a sleeping body is not moved at all, so even the
    // smallest drift would fail.
    EXPECT_EQ(tank->GetTransform()->GetPosition(), parked) << "asleep, it stays put";
    EXPECT_NEAR(clearance, Clearance(tank), 1e-4f);

    // A velocity change ignores the mass, so the heavy tank gets the full 3 units per second along
    // z.
    body->AddForce({0.0f, 0.0f, 3.0f}, platform::ForceMode::VelocityChange);
    world.Simulate(0.5f);
    EXPECT_FALSE(body->IsSleeping());
    // Unbraked, half a second at 3 units per second would carry it 1.5 units; asking for 0.3
    // leaves room for the tank's own slowing.
    EXPECT_GT(tank->GetTransform()->GetPosition().z, parked.z + 0.3f);
    EXPECT_NEAR(Clearance(tank), clearance, 0.05f) << "held on its springs as it rolls";
    world.Simulate(6.0f);
    EXPECT_TRUE(body->IsSleeping()) << "at rest again";

    // The new driver gives no input, so it is the change of controller alone that has to wake the
    // body.
    tank->AddController(VehicleManager::CONTROLLER::User);
    world.Simulate(0.1f);
    EXPECT_FALSE(body->IsSleeping()) << "a driver wakes it";
    EXPECT_TRUE(tank->hovering);
}

TEST_F(GroundVehicleTest, ATankDrivesToItsTopSpeedsAndTurnsOnTheSpotButNotInTheAir)
{
    Ground();
    world.Step();
    struct Case
    {
        float throttle, steer;
    };
    // Forward, backward and turning on the spot, each with a new tank so that no speed or heading
    // carries over.
    for (const Case row : {Case{1.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{0.0f, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << row.throttle << " " << row.steer);
        Tank* tank = Add<Tank>("Tank", {0.0f, 0.1f, 0.0f});
        tank->SetVehicleActive(true);
        // Lets the tank settle on its springs before the axes are set and the starting heading and
        // position are taken.
        world.Simulate(1.0f);
        tank->controller->verAxis = row.throttle;
        tank->controller->horAxis = row.steer;
        const float startYaw = Yaw(tank->GetTransform());
        const Vector3 start = tank->GetTransform()->GetPosition();
        float travelled = 0.0f;
        float lastYaw = startYaw;
        for (int second = 0; second < 16; ++second)
        {
            world.Simulate(1.0f);
            const float yaw = Yaw(tank->GetTransform());
            // Adds up the turn second by second, because the heading alone cannot show a full
            // circle. A step from 170 to -170 counts as 20 degrees; this holds as long as the tank
            // turns less than 180 degrees in a second.
            travelled += std::abs(std::remainder(yaw - lastYaw, 360.0f));
            lastYaw = yaw;
            // Looked at after 12 and after 16 seconds, so the top speed must be reached and also
            // held.
            if (row.throttle != 0.0f && (second == 11 || second == 15))
            {
                const float top =
                    row.throttle > 0.0f ? tank->tankCarData->maxSpeed : tank->tankCarData->maxSpeedInverse;
                // The margin is 3 % of the size of the speed, kept positive by std::abs even where
                // the top speed is below zero.
                EXPECT_NEAR(tank->tankCarData->currentSpeed, top, std::abs(top) * 0.03f)
                    << "second " << second;
            }
        }
        if (row.steer != 0.0f)
        {
            EXPECT_GT(travelled, 360.0f) << "a full turn on the spot in 16 s";
            EXPECT_LT(Vector3::Distance(tank->GetTransform()->GetPosition(), start), 1.0f);
        }
        else
            EXPECT_LT(std::abs(std::remainder(Yaw(tank->GetTransform()) - startYaw, 360.0f)), 2.0f)
                << "straight";
        platform::DestroyImmediate(tank->GetSceneObject());
        VehicleManager::vehicles.clear();
    }

    // Far above the ground no wheel touches: full throttle and lock push nothing.
    Tank* falling = Add<Tank>("Tank", {50.0f, 60.0f, 0.0f});
    // Released at height 60, it drops only about 5 units in the second that follows, so it stays
    // clear of the ground throughout.
    falling->SetVehicleActive(true);
    falling->controller->verAxis = 1.0f;
    falling->controller->horAxis = 1.0f;
    world.Simulate(1.0f);
    EXPECT_FALSE(falling->hovering);
    const Vector3 v = falling->rigidBody->GetVelocity();
    // Only the level part of the velocity is checked, since the fall itself is expected.
    EXPECT_LT(std::abs(v.x) + std::abs(v.z), 0.01f);
    EXPECT_LT(falling->rigidBody->GetAngularVelocity().Magnitude(), 0.01f);
}

TEST_F(GroundVehicleTest, ACarIsFrozenUntilEnteredSteersMoreWithSpeedDriftsOnLessGripAndFreezesAgainAtRest)
{
    Ground();
    world.Step();
    Car* car = Add<Car>("TrafficSportsCar", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(car, nullptr);
    car->SetVehicleActive(true);
    EXPECT_TRUE(car->frozen);
    EXPECT_TRUE(car->rigidBody->IsKinematic()) << "parked cars are not pushed about";
    EXPECT_EQ(car->wheels.Count(), 4);

    // Steering gain: in proportion to speed up to 22.5 % of the top speed, cut off below 5 % of that.
    const CarData& drive = *car->carData;
    // The speed at which the steering gain is full. With a top speed of 40 it would be 9: half the
    // gain at 4.5 and none below 0.45.
    const float full = drive.maxSpeed * 0.225f;
    struct Gain
    {
        float speed, gain;
    };
    // In order: standing still, just under the cut-off, half way, half way in reverse, and past
    // the limit. Reversing gives the same positive gain, and beyond the limit the gain stays at
    // turnGain instead of growing.
    for (const Gain row :
         {Gain{0.0f, 0.0f}, Gain{full * 0.04f, 0.0f}, Gain{full * 0.5f, drive.turnGain * 0.5f},
          Gain{-full * 0.5f, drive.turnGain * 0.5f}, Gain{full * 2.0f, drive.turnGain}})
        EXPECT_NEAR(car->SteeringGain(row.speed), row.gain, 1e-4f) << row.speed;

    SceneObject* driver = world.Spawn("Drovik_Prefab");
    ASSERT_TRUE(car->EnterVehicle(VehicleManager::CONTROLLER::User, driver));
    EXPECT_FALSE(car->frozen);
    EXPECT_FALSE(car->rigidBody->IsKinematic());
    ASSERT_NE(dynamic_cast<CarUserController*>(car->controller.get()), nullptr);
    // One skid mark object for each of the four wheels, created on entering.
    EXPECT_EQ(car->pSkidMarkObject.size(), 4u);
    EXPECT_NE(car->GetSceneObject()->GetComponent<CarSound>(), nullptr) << "the engine comes with the driver";
    // The test drives from here on, not the devices.
    car->AddController(VehicleManager::CONTROLLER::Empty);
    // Fetched only after AddController, because that call puts another controller in place of the
    // one EnterVehicle made.
    VehicleInputController* input = car->controller.get();

    // Full lock at rest does not turn it; at speed it does.
    world.Simulate(1.0f);
    // Steering without throttle: the gain is 0 at rest, so a second of full lock should leave the
    // heading as it was.
    input->horAxis = 1.0f;
    const float restYaw = Yaw(car->GetTransform());
    world.Simulate(1.0f);
    EXPECT_LT(std::abs(std::remainder(Yaw(car->GetTransform()) - restYaw, 360.0f)), 1.0f);
    input->horAxis = 0.0f;
    input->verAxis = 1.0f;
    world.Simulate(3.0f);
    const float speed = car->carData->currentSpeed;
    // Makes sure the turn that follows is driven with the full steering gain.
    EXPECT_GT(speed, full);
    // Squared, so that either direction of spin passes.
    EXPECT_GT(car->vehicleWheelSpin * car->vehicleWheelSpin, 0.0f) << "the wheels roll";
    input->horAxis = 1.0f;
    const float movingYaw = Yaw(car->GetTransform());
    world.Simulate(0.5f);
    EXPECT_GT(std::abs(std::remainder(Yaw(car->GetTransform()) - movingYaw, 360.0f)), 10.0f);
    EXPECT_GT(car->vehicleWheelTurn, 0.9f) << "the front wheels turn";

    // Drift: the side grip drops to driftGrip while held and comes back at 0.1 a step.
    input->drift = true;
    world.Step(2);
    EXPECT_FLOAT_EQ(car->vehicleAdjGrip, drive.driftGrip + 0.1f);
    EXPECT_TRUE(car->vehicleSlip);
    EXPECT_TRUE(car->pDriftSmokeObject.front()->ActiveSelf());
    EXPECT_GT(car->pSkidMarkScript.front()->numMarks, 0);
    input->drift = false;
    // Three steps after letting go, the grip has gained 3 * 0.1 on the 0.1 it had, which makes the
    // 0.4 expected below.
    world.Step(3);
    EXPECT_NEAR(car->vehicleAdjGrip, drive.driftGrip + 0.4f, 1e-4f);
    world.Simulate(2.0f);
    // The recovery ends at the car's normal grip and does not climb past it, however long it runs.
    EXPECT_FLOAT_EQ(car->vehicleAdjGrip, drive.grip);
    EXPECT_FALSE(car->vehicleSlip);

    // Out, it coasts to rest and freezes again; the marks and smoke go with the driver.
    input->verAxis = 0.0f;
    input->horAxis = 0.0f;
    car->ExitVehicle();
    EXPECT_TRUE(car->pSkidMarkObject.empty());
    EXPECT_TRUE(car->pDriftSmokeObject.empty());
    // Still rolling when the driver leaves, it must not freeze yet, or it would stop dead instead
    // of coasting.
    EXPECT_FALSE(car->frozen);
    world.Simulate(20.0f);
    EXPECT_TRUE(car->frozen);
    EXPECT_TRUE(car->rigidBody->IsKinematic());
}

TEST_F(GroundVehicleTest, SidewaysSlideDiesAwaySlowerWhileDrifting)
{
    Ground();
    world.Step();
    // Sideways speed left after the slide: index 0 with normal grip, index 1 while drifting.
    float slides[2] = {};
    for (int drifting = 0; drifting < 2; ++drifting)
    {
        // The second car starts 20 units to the side, because the first is still in the world.
        Car* car = Add<Car>("TrafficSportsCar", {drifting * 20.0f, 0.0f, 0.0f});
        car->SetVehicleActive(true);
        // Entering is what releases the car from its frozen state; a kinematic body would not
        // respond to the velocity set below.
        car->EnterVehicle(VehicleManager::CONTROLLER::Empty, world.Spawn("Drovik_Prefab"));
        world.Simulate(0.5f);
        car->controller->drift = drifting == 1;
        // Equal parts sideways and forward, so the car slides at 45 degrees to its heading.
        car->rigidBody->SetVelocity(car->GetTransform()->Right() * 10.0f +
                                    car->GetTransform()->Forward() * 10.0f);
        world.Simulate(0.3f);
        // Only the part along the car's own right axis counts, so forward rolling does not disturb
        // the comparison.
        slides[drifting] =
            std::abs(Vector3::Dot(car->rigidBody->GetVelocity(), car->GetTransform()->Right()));
    }
    // Normal grip has to take the 10 units per second of slide below 3 within 0.3 s; drifting must
    // keep more than double what is left.
    EXPECT_LT(slides[0], 3.0f);
    EXPECT_GT(slides[1], slides[0] * 2.0f);
}

TEST_F(GroundVehicleTest, TheEngineClimbsThroughFiveGearsOnTheWayToTopSpeedAndBackDownWhenSlowing)
{
    SceneObject* object = world.Spawn("Engine");
    auto data = std::make_shared<CarData>();
    data->maxSpeed = 40.0f;
    // The sound is given a plain pointer to this local object, so it has to stay alive for as long
    // as the world is stepped.
    EmptyVehicleController driver;
    driver.verAxis = 1.0f;
    auto* sound = object->AddComponent<CarSound>();
    sound->Initialize(data, &driver);
    // Holds only the changes of gear, starting from the gear the engine is in, so a skipped gear
    // or one hunted back and forth shows up in the list.
    std::vector<int> gears{1};
    // Moves the speed evenly from one share of the top speed to another in 201 frames. No car is
    // driven: the shared data is written directly, and the sound reads it on the next step.
    auto run = [&](float aFrom, float aTo)
    {
        for (int frame = 0; frame <= 200; ++frame)
        {
            data->currentSpeedPerc = aFrom + (aTo - aFrom) * static_cast<float>(frame) / 200.0f;
            data->currentSpeed = data->currentSpeedPerc * data->maxSpeed;
            world.Step();
            const int gear = static_cast<int>(sound->currentGear);
            if (gear != gears.back())
                gears.push_back(gear);
            // Each gear covers a fifth of the speed range, with 0.02 or four frames to make the
            // change. At a share of 0.25 first gear would allow only 0.22, so the engine must be
            // in second by then.
            EXPECT_LE(data->currentSpeedPerc, gear / 5.0f + 0.02f) << "gear " << gear << " past its top";
        }
    };
    run(0.0f, 1.0f);
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_GT(sound->rpm, 1.0f);
    driver.verAxis = 0.0f;
    // Starts the record again from fifth, so the way down is compared on its own.
    gears = {5};
    run(1.0f, 0.0f);
    EXPECT_EQ(gears, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(GroundVehicleTest, SkidMarkStripsJoinTheirMarksAndEndWhereARecordStartsOver)
{
    SceneObject* object = world.Spawn("Skidmark");
    object->AddComponent<platform::MeshFilter>();
    auto* marks = object->AddComponent<Skidmarks>();
    // A ring this small can be filled and written over within the test.
    marks->maxMarks = 8;
    int last = -1;
    for (int i = 0; i < 5; ++i)
        last = marks->AddSkidMark({0.0f, 0.0f, static_cast<float>(i)}, Vector3::up, 0.5f, last);
    // A refused mark uses no slot, so the next one accepted takes index 5, right after the five
    // made above.
    EXPECT_EQ(marks->AddSkidMark({}, Vector3::up, -0.1f, last), -1) << "no mark below 0";
    marks->AddSkidMark({5.0f, 0.0f, 0.0f}, Vector3::up, 2.0f, -1); // a new strip, intensity capped at 1
    EXPECT_FLOAT_EQ(marks->skidmarks[5].intensity, 1.0f);
    marks->Rebuild();
    auto mesh = object->GetComponent<platform::MeshFilter>()->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 16) << "four quads for five marks; the lone mark draws nothing";
    // The first two vertices are the left and right edges of one mark, so they lie a mark's width
    // apart.
    EXPECT_NEAR(Vector3::Distance(mesh->Vertices()[0], mesh->Vertices()[1]), marks->markWidth, 1e-4f);
    EXPECT_NEAR(mesh->Vertices()[0].y, marks->groundOffset, 1e-5f);
    // The mark's intensity is carried in the alpha of the vertex colours.
    EXPECT_FLOAT_EQ(mesh->Colors()[2].a, 0.5f);

    // Eight more marks write over the whole ring: only quads whose both ends are recent remain.
    for (int i = 0; i < 8; ++i)
        last =
            marks->AddSkidMark({10.0f, 0.0f, static_cast<float>(i)}, Vector3::up, 0.5f, i == 0 ? -1 : last);
    marks->Rebuild();
    // The new marks fill all eight slots. The first of them begins a strip and has nothing to join
    // to, which leaves seven quads of four vertices, 28 in all.
    EXPECT_EQ(object->GetComponent<platform::MeshFilter>()->GetSharedMesh()->VertexCount(), 7 * 4);
}

TEST_F(GroundVehicleTest, AComputerTankAimsAtAndFiresOnAMovingPlayer)
{
    Ground();
    GameData::godMode = true; // the shells find him
    CharacterManager::Initialize();
    CharacterManager::playerClassName = "Drovik";
    ASSERT_TRUE(
        CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, At({0, 0.1f, 40})));
    // Held through a Ref, so the check in the loop can tell if the player has been destroyed in
    // the meantime.
    platform::Ref<Drovik> player = Scripts::drovik.Get();
    ASSERT_NE(player.Get(), nullptr);
    world.Step();
    // Turned to face +x while the player is out along +z, so the turret has to swing round before
    // it can fire.
    Tank* tank = dynamic_cast<Tank*>(
        VehicleManager::AddVehicle("Tank", VehicleManager::CONTROLLER::AI, At({0, 0.1f, 0}, 90.0f), false));
    ASSERT_NE(tank, nullptr);
    tank->SetVehicleActive(true);
    auto* brain = dynamic_cast<TankAIController*>(tank->controller.get());
    ASSERT_NE(brain, nullptr) << "the Tank + AI + Controller class";
    EXPECT_EQ(brain->state, TankAIController::State::IDLE);

    // The player walks across in front of the tank, 40 units out; the turret follows and fires.
    int maxShots = 0;
    float worstAimWhenFiring = 0.0f;
    // Ends with the burst, when the tank goes into its cooldown; 1200 frames, or 24 s, is the
    // limit if it never does.
    for (int frame = 0; frame < 1200 && brain->state != TankAIController::State::COOLDOWN; ++frame)
    {
        // 0.04 a frame is 2 units per second; the player passes straight in front of the starting
        // point at frame 500.
        const float x = -20.0f + 0.04f * static_cast<float>(frame);
        ASSERT_NE(player.Get(), nullptr) << "frame " << frame;
        player->GetTransform()->SetPosition({x, 0.1f, 40.0f});
        // Taken before the step, so a rise afterwards means the shot left in this very frame and
        // the aim can be measured on the spot.
        const int before = brain->shotsFired;
        world.Step();
        if (brain->shotsFired > before)
        {
            platform::Transform* turret = tank->tankData->turret->GetTransform();
            const Vector3 to = player->GetTransform()->GetPosition() - turret->GetPosition();
            // Height is dropped from both directions, so the angle is the error in heading alone
            // and the turret's height above the player does not count.
            const Vector3 level(to.x, 0.0f, to.z);
            const float off = Vector3::Angle(Vector3(turret->Forward().x, 0.0f, turret->Forward().z), level);
            worstAimWhenFiring = std::max(worstAimWhenFiring, off);
        }
        maxShots = brain->shotsFired;
    }
    EXPECT_EQ(maxShots, 5) << "a burst of five";
    // Two degrees are allowed on top of the firing angle, as player and tank are measured after
    // the step in which the shot was made.
    EXPECT_LT(worstAimWhenFiring, tank->tankData->aimToFireAngle + 2.0f);
    EXPECT_EQ(brain->state, TankAIController::State::COOLDOWN);
    EXPECT_GE(ProjectileManager::projectileCounter, 5);

    // Cooling down it drives forward for 5 s, then takes the player on again; the next drive is
    // backward and longer.
    const Vector3 start = tank->GetTransform()->GetPosition();
    // A little longer than the 5 s drive, so the change of state has happened but the next
    // cooldown has not begun.
    world.Simulate(5.2f);
    EXPECT_NE(brain->state, TankAIController::State::COOLDOWN);
    EXPECT_EQ(brain->cooldown, 5);
    EXPECT_EQ(brain->driveDirection, -1);
    EXPECT_FLOAT_EQ(brain->driveTimer, 10.0f);
    // Movement is measured along the hull's own forward axis, so driving backward would give a
    // negative value.
    EXPECT_GT(Vector3::Dot(tank->GetTransform()->GetPosition() - start, tank->GetTransform()->Forward()),
              5.0f);
}

TEST_F(GroundVehicleTest, TheHeavyTanksComputerFiresItsCannonsThenItsGrenadesInTurnThenRests)
{
    Ground();
    GameData::godMode = true;
    CharacterManager::Initialize();
    CharacterManager::playerClassName = "Drovik";
    ASSERT_TRUE(
        CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, At({0, 0.1f, 40})));
    world.Step();
    auto* tank = dynamic_cast<MammothTank*>(
        VehicleManager::AddVehicle("MammothTank", VehicleManager::CONTROLLER::AI, At({0, 0.1f, 0}), false));
    ASSERT_NE(tank, nullptr);
    // The grenades need the launcher, so its presence is settled before the firing order is looked
    // at.
    ASSERT_NE(tank->MammothData()->launcher.Get(), nullptr);
    tank->SetVehicleActive(true);
    auto* brain = dynamic_cast<MammothTankAIController*>(tank->controller.get());
    ASSERT_NE(brain, nullptr);

    // Both kinds of shot are counted at the moment they leave; the order is what the counters show.
    std::vector<char> shots;
    // Allows up to 60 s for the whole sequence and stops as soon as the tank rests.
    for (int frame = 0; frame < 3000 && brain->state != MammothTankAIController::State::COOLDOWN; ++frame)
    {
        const int cannon = brain->shotsFired;
        const int grenades = brain->grenadesFired;
        world.Step();
        // One letter for each frame in which a counter rose. Two shots of the same kind in one
        // frame would leave a single letter, so the comparison below also demands that they leave
        // one at a time.
        if (brain->shotsFired > cannon)
            shots.push_back('C');
        if (brain->grenadesFired > grenades)
            shots.push_back('G');
    }
    EXPECT_EQ(std::string(shots.begin(), shots.end()), "CCCCCGGGGGG") << "five cannon shots, six grenades";
    ASSERT_EQ(brain->state, MammothTankAIController::State::COOLDOWN);
    world.Simulate(5.1f);
    EXPECT_NE(brain->state, MammothTankAIController::State::COOLDOWN);
    EXPECT_EQ(brain->cooldown, 6);

    // The player's driver keeps the point the grenades fly to.
    tank->AddController(VehicleManager::CONTROLLER::User);
    auto* user = dynamic_cast<MammothTankUserController*>(tank->controller.get());
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->grenadeTarget.Get(), nullptr);
    EXPECT_EQ(user->grenadeTarget->name, "MammothTankGrenadeTarget");
}

} // namespace

// Covers both outcomes of adding a tank above some ground: left unattached over a scaled slab, and
// parented to ground of unit scale.
TEST_F(GroundVehicleTest, AParkedTankStaysOnAStretchedStreetSlabAndRidesOnAnUnscaledGround)
{
    // The city's streets are boxes stretched and turned; a body under such a parent would be sheared and
    // thrown off, so the tank is not attached to it and rests where it was parked.
    SceneObject* slab = SceneObject::Create("Street_230");
    // With a thickness of 0.2 and its centre at -0.1, the slab has its top face at height 0.
    slab->GetTransform()->SetPositionAndRotation({0.0f, -0.1f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    slab->GetTransform()->localScale = Vector3{70.0f, 0.2f, 10.0f};
    // Keeps its default size, so the stretch comes entirely from the object's scale, which is the
    // case being tested.
    slab->AddComponent<platform::BoxCollider>();
    world.Step();
    Tank* tank = Add<Tank>("Tank", {0.0f, 0.1f, 0.0f});
    ASSERT_NE(tank, nullptr);
    tank->SetVehicleActive(true);
    world.Simulate(4.0f);
    EXPECT_NE(tank->GetTransform()->GetParent(), slab->GetTransform());
    // An upper limit on the height catches a tank thrown upward; the checks after it ask that it
    // is level and at rest.
    EXPECT_LT(tank->GetTransform()->GetPosition().y, 1.5f);
    EXPECT_GT(tank->GetTransform()->Up().y, 0.99f);
    EXPECT_LT(tank->rigidBody->GetVelocity().Magnitude(), 0.05f);
    // The slab has to go before the second half, or the tank would find it at the same height as
    // the new ground.
    platform::DestroyImmediate(tank->GetSceneObject());
    platform::DestroyImmediate(slab);
    VehicleManager::vehicles.clear();

    // On ground of unit scale (a building's roof) the tank still goes into its tree.
    SceneObject* roof = Ground();
    world.Step();
    tank = Add<Tank>("Tank", {0.0f, 0.6f, 0.0f});
    ASSERT_NE(tank, nullptr);
    // Checked straight after adding, with no step or activation between, so the parent must be set
    // by AddVehicle itself.
    EXPECT_EQ(tank->GetTransform()->GetParent(), roof->GetTransform());
}
