/*
 * Flies and fires helicopters, jets and turrets in a simulated world with the real settings and
 * checks what they do over time. A test places vehicles through the fixture, steps the world and
 * reads positions, controller states and, where firing matters, the shots that FreshShots finds
 * after each frame. The managers keep static state, so the fixture clears it before and after
 * every test and initializes them again in between. Player-driven vehicles get queued input;
 * computer-driven ones get a target and are left to act.
 */
#include "camera/CameraManager.h"
#include "characters/Drovik.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"
#include "vehicles/Apache.h"
#include "vehicles/ApacheControllers.h"
#include "vehicles/F22.h"
#include "vehicles/F22Controllers.h"
#include "vehicles/Helicopter.h"
#include "vehicles/HelicopterControllers.h"
#include "vehicles/Turret.h"
#include "vehicles/TurretControllers.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/F22Missile.h"
#include "weapons/HitData.h"
#include "weapons/ImpactManager.h"
#include "weapons/Projectile.h"
#include "weapons/ProjectileData.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

using platform::InputEvent;
using platform::SceneObject;
using platform::Vector3;

namespace
{
std::string ReadFile(const std::string& aPath)
{
    // A missing file gives empty text, so the failure shows up later as missing settings.
    std::ifstream in(aPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// These managers, handles and flags are static and outlive a test's world. Without this, a later
// test could find earlier vehicles, pools or input. A new static used by these tests has to be
// reset here as well.
void ClearAll()
{
    platform::Input::Reset();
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
    CameraManager::activeCamera.Reset();
    Scripts::drovik.Reset();
    GameData::Reset();
    Data::Reset();
}

// Only a yaw in degrees can be given; pitch and roll stay 0.
SpawnData At(const Vector3& aPosition, float aYaw = 0.0f)
{
    SpawnData spawn;
    spawn.position = aPosition;
    spawn.rotation = platform::Quaternion::Euler(0.0f, aYaw, 0.0f);
    return spawn;
}

// A shot fired this frame: where it left from.
struct Shot
{
    Vector3 from;
    // Not owned: the projectile can be gone a few frames later, so follow it through a Ref.
    Projectile* projectile;
};

class AircraftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order counts: old state goes first, then the content folder and the shared settings
        // are put in place, and only then do the managers start.
        ClearAll();
        world.UseRealContent();
        // The dictionary has to exist first, because LoadText fills the one it is handed.
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(ReadFile(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt"),
                             *Data::Shared);
        PoolManager::Initialize();
        VehicleManager::Initialize();
        ProjectileManager::Initialize();
        ImpactManager::Initialize();
        ExplosionManager::Initialize();
        AreaDamageManager::Initialize();
        MissionManager::missionData = std::make_shared<MissionData>();
        // Matches none of the vehicle keys used here, although the mission counts as in progress.
        MissionManager::missionData->target = "Nothing";
        MissionManager::missionInProgress = true;
    }
    // The world is a member and is destroyed after this, so the engine is still alive while the
    // managers are cleared.
    void TearDown() override { ClearAll(); }

    // Adds a vehicle, activates it and returns it as T. An unknown key or another type records a
    // failure and returns null, but the test goes on, so a caller needs its own ASSERT_NE before
    // using the result.
    template <class T>
    T* Add(const std::string& aKey, VehicleManager::CONTROLLER aController, const Vector3& aPosition,
           float aYaw = 0.0f)
    {
        Vehicle* vehicle = VehicleManager::AddVehicle(aKey, aController, At(aPosition, aYaw));
        EXPECT_NE(dynamic_cast<T*>(vehicle), nullptr) << aKey;
        if (vehicle != nullptr)
            vehicle->SetVehicleActive(true);
        return dynamic_cast<T*>(vehicle);
    }

    // The computer drivers' target: the player, standing where the test puts him (his object is inactive,
    // so only his position counts).
    SceneObject* Target(const Vector3& aPosition)
    {
        SceneObject* player = SceneObject::Create("Drovik_Prefab");
        player->SetActive(false);
        player->GetTransform()->SetPosition(aPosition);
        // There is one such handle, so a second call replaces the player that the drivers aim at.
        Scripts::drovik = player->AddComponent<Drovik>();
        return player;
    }

    static SceneObject* Block(const Vector3& aCentre, const Vector3& aSize,
                              int aLayer = GameData::buildingsLayer)
    {
        SceneObject* block = SceneObject::Create("Building");
        block->layer = aLayer;
        block->GetTransform()->SetPosition(aCentre);
        block->AddComponent<platform::BoxCollider>()->SetSize(aSize);
        return block;
    }

    // Shots fired since the last frame.
    static std::vector<Shot> FreshShots()
    {
        // A projectile's age is its full lifetime minus what is left. An age below 0.005 s means
        // no frame has aged it yet, as one frame takes off about 0.0167 s. Call this exactly once
        // after each step: a second call in the same frame returns the same shots again, and
        // skipped frames lose theirs.
        std::vector<Shot> shots;
        for (Projectile* p : platform::FindObjectsOfType<Projectile>())
            if (p->projectileData.sourceLifeTime - p->projectileData.lifetime < 0.005f)
                shots.push_back({p->projectileData.startPosition, p});
        return shots;
    }

    // The value stays in force over later frames, so a test has to queue 0 to let go, just as a
    // button needs its release.
    static void Axis(const std::string& aName, float aValue)
    {
        platform::Input::Queue(InputEvent::Axis(aName, aValue));
    }
    static void Button(const std::string& aName, bool aDown)
    {
        platform::Input::Queue(InputEvent::Button(aName, aDown));
    }

    drovik::test::TestWorld world;
};

// Holds one input for 5 s, compares the speed after 3 s and 5 s with the computed balance, then
// lets go and gives drag 6 s to stop the craft. Each row gets its own helicopter, so no speed or
// tilt carries over.
TEST_F(AircraftTest, APlayerHelicopterReachesAndHoldsItsTopSpeedOnEachAxisAndStopsUnderDrag)
{
    struct Case
    {
        const char* input;
        bool button;
        // For a button only the sign is used, as the expected direction; the event itself is a
        // plain press.
        float value;
        int axis; // 0 x, 1 y, 2 z of the velocity in the helicopter's own axes
    };
    const Case cases[] = {
        {"Horizontal", false, 1.0f, 0}, {"Horizontal", false, -1.0f, 0}, {"Jump", true, 1.0f, 1},
        {"Crouch", true, -1.0f, 1},     {"Vertical", false, 1.0f, 2},    {"Vertical", false, -1.0f, 2},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.input) + (row.value > 0 ? " +" : " -"));
        // The yaw of 90 degrees sets the helicopter's own axes apart from the world's, so a push
        // along the wrong set of axes fails. The height of 300 leaves room to sink during the
        // crouch row.
        auto* helicopter =
            Add<Helicopter>("Helicopter", VehicleManager::CONTROLLER::Empty, {0, 300, 0}, 90.0f);
        ASSERT_NE(helicopter, nullptr);
        // Entering puts the user controller in place, so the controller is looked up only after
        // this call.
        helicopter->EnterVehicle(VehicleManager::CONTROLLER::User, nullptr);
        ASSERT_NE(dynamic_cast<HelicopterUserController*>(helicopter->controller.get()), nullptr);
        platform::Rigidbody* body = helicopter->rigidBody.Get();
        EXPECT_FALSE(body->GetUseGravity());

        // The push and the drag balance where a × (top − v) = drag × v.
        const float a = helicopter->accelerationMultiplier[row.axis];
        const float drag = helicopter->dragMultiplier[row.axis];
        // The balance solved for v. For example, a push of 3, a drag of 1 and a maximum of 40
        // would settle at 40 × 3 / 4 = 30, so the speed reached lies below maxSpeed whenever there
        // is drag.
        const float top = helicopter->maxSpeed * a / (a + drag) * (row.value > 0 ? 1.0f : -1.0f);
        auto along = [&]
        { return helicopter->GetTransform()->InverseTransformDirection(body->GetVelocity())[row.axis]; };

        if (row.button)
            Button(row.input, true);
        else
            Axis(row.input, row.value);
        world.Simulate(3.0f);
        EXPECT_NEAR(along(), top, std::abs(top) * 0.02f);
        world.Simulate(2.0f);
        EXPECT_NEAR(along(), top, std::abs(top) * 0.02f) << "held at the top speed";
        const Vector3 v = body->GetVelocity();
        // The length of the velocity equals its part along the driven axis only when the other two
        // parts are close to 0.
        EXPECT_NEAR(v.Magnitude(), std::abs(along()), 0.05f) << "the other axes stay still";
        if (row.axis == 2)
        {
            const float pitch = helicopter->helicopterData.body->GetTransform()->GetLocalEulerAngles().x;
            // DeltaAngle turns an angle such as 345 into -15, which the backward row needs. The
            // tilt is 25 degrees at maxSpeed and shrinks in proportion: 18.75 at three quarters of
            // it.
            EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, pitch), top / helicopter->maxSpeed * 25.0f, 0.5f)
                << "the body tilts with the forward speed";
        }

        if (row.button)
            Button(row.input, false);
        else
            Axis(row.input, 0.0f);
        world.Simulate(6.0f);
        EXPECT_LT(body->GetVelocity().Magnitude(), 0.1f) << "drag alone stops it";
        EXPECT_FLOAT_EQ(helicopter->helicopterData.rotorSpeed, 1200.0f);
        // Removed at once and followed by a frame without it, because the next row starts in the
        // same place.
        platform::DestroyImmediate(helicopter->GetSceneObject());
        world.Step();
    }
}

TEST_F(AircraftTest, AComputerHelicopterLiftsOffFiresTwoBurstsAndGlidesToTheNextClearCorner)
{
    struct Case
    {
        std::vector<int> blocked; // patrol corners with a building in the way
        int expectedCorner;       // 0: the hover point itself, the one way that is always clear
    };
    // With nothing in the way corner 1 is taken; with 1 blocked the choice passes to 2; with all
    // four blocked only index 0 is left and the helicopter stays where it hovers.
    const Case cases[] = {{{}, 1}, {{1}, 2}, {{1, 2, 3, 4}, 0}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.expectedCorner);
        const Vector3 spawn{0, 2, 0};
        SceneObject* target = Target({0, 0, 40});
        auto* helicopter = Add<Helicopter>("Helicopter", VehicleManager::CONTROLLER::AI, spawn);
        ASSERT_NE(helicopter, nullptr);
        auto* pilot = dynamic_cast<HelicopterAIController*>(helicopter->controller.get());
        ASSERT_NE(pilot, nullptr);
        // Corners 1 to 4: +x, +z, -x, -z, 25 away from the hover point.
        const Vector3 hover = spawn + Vector3(0, 25, 0);
        // The hover point takes index 0 so that a corner's number is also its index. From the
        // spawn at y 2 the hover point is (0, 27, 0) and corner 1 is (25, 27, 0).
        const Vector3 corners[] = {hover, hover + Vector3(25, 0, 0), hover + Vector3(0, 0, 25),
                                   hover + Vector3(-25, 0, 0), hover + Vector3(0, 0, -25)};
        std::vector<SceneObject*> blocks;
        // The building stands halfway, at (12.5, 27, 0) for corner 1, so it cuts the way there
        // without filling the corner itself.
        for (int c : row.blocked)
            blocks.push_back(Block((hover + corners[c]) * 0.5f, {3, 3, 3}));

        // Up: spun up on the spot, then risen 25 and hovering before any shot.
        world.Simulate(3.0f);
        EXPECT_EQ(pilot->state, HelicopterAIController::State::LIFTOFF);
        EXPECT_NEAR(helicopter->GetTransform()->GetPosition().y, spawn.y, 0.01f)
            << "spinning up on the ground";
        int shots = 0;
        // Negative until the state first leaves LIFTOFF, which makes the check below run once.
        float liftedAt = -1.0f;
        // The 3 s simulated above are already counted.
        float time = 3.0f;
        // The limit of 30 s ends the loop if the pilot never moves on; the assertion after it then
        // reports the state.
        for (; time < 30.0f && pilot->state != HelicopterAIController::State::MOVING; time += world.frameTime)
        {
            world.Step();
            if (liftedAt < 0 && pilot->state != HelicopterAIController::State::LIFTOFF)
            {
                liftedAt = time;
                // The shots of this frame are added further down, so this covers the frames before
                // the lift-off ended.
                EXPECT_EQ(shots, 0);
                EXPECT_NEAR(helicopter->GetTransform()->GetPosition().y, hover.y, 0.2f);
            }
            shots += static_cast<int>(FreshShots().size());
        }
        ASSERT_EQ(pilot->state, HelicopterAIController::State::MOVING);
        EXPECT_EQ(shots, 2 * 5 * 2) << "two bursts of five shots from both guns";
        // Counts bursts, whereas the 20 above counts single projectiles.
        EXPECT_EQ(pilot->fired, 2);

        const Vector3 before = helicopter->GetTransform()->GetPosition();
        // Long enough to cover the 25 units to a corner and to leave MOVING again, which the
        // checks below rely on.
        world.Simulate(3.0f);
        const Vector3 after = helicopter->GetTransform()->GetPosition();
        EXPECT_EQ(pilot->currentPosition, row.expectedCorner);
        EXPECT_LT(Vector3::Distance(after, corners[row.expectedCorner]), 1.0f);
        // At index 0 there is nowhere to go. Elsewhere 20 of the 25 units are asked for, which
        // leaves room for the arrival tolerance of 1 and for bobbing.
        if (row.expectedCorner != 0)
        {
            EXPECT_GT(Vector3::Distance(before, after), 20.0f) << "it glided there";
        }
        EXPECT_NE(pilot->state, HelicopterAIController::State::MOVING) << "arrived and back to its cycle";
        platform::DestroyImmediate(helicopter->GetSceneObject());
        platform::DestroyImmediate(target);
        for (SceneObject* b : blocks)
            platform::DestroyImmediate(b);
        world.Step();
    }
}

// Records every shot as one character in a string, so that the number, the source and the order of
// the shots are checked in a single comparison.
TEST_F(AircraftTest, AComputerApacheFiresTwoGunBurstsThenRocketPairsFromItsPodsBeforeItMoves)
{
    SceneObject* target = Target({0, 0, 50});
    auto* apache = Add<Apache>("Apache", VehicleManager::CONTROLLER::AI, {0, 2, 0});
    ASSERT_NE(apache, nullptr);
    auto* pilot = dynamic_cast<ApacheAIController*>(apache->controller.get());
    ASSERT_NE(pilot, nullptr);
    const ApacheData& d = apache->apacheData;
    // 0: the nose gun, 1 to 4: the pods.
    SceneObject* muzzles[] = {d.muzzleFlash5.Get(), d.launchers[0].Get(), d.launchers[1].Get(),
                              d.launchers[2].Get(), d.launchers[3].Get()};
    for (SceneObject* muzzle : muzzles)
        ASSERT_NE(muzzle, nullptr);
    std::string order; // "G" for a gun shot, the pod's number for a rocket
    // Gives up after 2400 frames, which is 40 s.
    for (int frame = 0; frame < 60 * 40 && pilot->state != ApacheAIController::State::MOVING; ++frame)
    {
        world.Step();
        for (const Shot& shot : FreshShots())
        {
            // The source is the muzzle nearest to the starting point. The nose gun stands unless a
            // pod is strictly nearer, so a tie goes to the lower index.
            int best = 0;
            for (int i = 1; i < 5; ++i)
                if (Vector3::Distance(shot.from, muzzles[i]->GetTransform()->GetPosition()) <
                    Vector3::Distance(shot.from, muzzles[best]->GetTransform()->GetPosition()))
                    best = i;
            order += best == 0 ? std::string("G") : std::to_string(best);
            if (best != 0)
            {
                EXPECT_EQ(shot.projectile->projectileData.sender.Get(), apache->GetSceneObject())
                    << "its own rockets' blasts spare it";
            }
        }
    }
    EXPECT_EQ(pilot->state, ApacheAIController::State::MOVING);
    // Ten gun shots are 2 × 5 from a single gun. Rockets that leave in the same frame are written
    // in the order in which FindObjectsOfType returns them, so this also depends on that order.
    EXPECT_EQ(order, "GGGGGGGGGG1234") << "two bursts of five, then pods 1 and 2, then 3 and 4";
    EXPECT_NEAR(apache->GetTransform()->GetPosition().y, d.baseHeight, 0.5f) << "hovering, bobbing a little";
    platform::DestroyImmediate(target);
}

// Fires in two presses, assigns each missile to its nearest launch point and then follows the
// first one to the target.
TEST_F(AircraftTest, TheJetsMissilesLeaveTheFourLaunchPointsInTurnAndHomeOnWhatIsUnderTheCrosshair)
{
    auto* jet = Add<F22>("F22", VehicleManager::CONTROLLER::Empty, {0, 100, 0});
    ASSERT_NE(jet, nullptr);
    jet->EnterVehicle(VehicleManager::CONTROLLER::User, nullptr);
    auto* pilot = dynamic_cast<F22UserController*>(jet->controller.get());
    ASSERT_NE(pilot, nullptr);
    // A vehicle off to one side, under the camera's line of sight (the camera looks past the jet).
    SceneObject* target = Block({40, 110, 250}, {6, 6, 6}, GameData::vehiclesLayer);
    SceneObject* camera = SceneObject::Create("Camera1");
    camera->GetTransform()->SetPosition({0, 106, -20});
    camera->GetTransform()->LookAt(target->GetTransform()->GetPosition());
    // Set before the first press, because the missiles are expected to home on what this camera
    // looks at.
    CameraManager::activeCamera = camera;

    SceneObject* points[] = {jet->f22Data.muzzleFlash1.Get(), jet->f22Data.muzzleFlash2.Get(),
                             jet->f22Data.muzzleFlash3.Get(), jet->f22Data.muzzleFlash4.Get()};
    for (SceneObject* point : points)
        ASSERT_NE(point, nullptr);
    std::vector<int> order;
    std::vector<F22Missile*> missiles;
    float closest = 1e9f;
    // Held for a while, released, pressed again: the cycle goes on where it was.
    for (int press = 0; press < 2; ++press)
    {
        Button("Fire1", true);
        // 70 frames are about 1.2 s of firing for each press. If the first press ended on point 3,
        // the second has to begin with 4.
        for (int frame = 0; frame < 70; ++frame)
        {
            world.Step();
            for (const Shot& shot : FreshShots())
            {
                auto* missile = dynamic_cast<F22Missile*>(shot.projectile);
                ASSERT_NE(missile, nullptr);
                missiles.push_back(missile);
                // Launch points are numbered from 1, and -1 stays if none is found.
                int index = -1;
                float best = 1e9f;
                for (int i = 0; i < 4; ++i)
                {
                    const float d = Vector3::Distance(shot.from, points[i]->GetTransform()->GetPosition());
                    if (d < best)
                        best = d, index = i + 1;
                }
                EXPECT_LT(best, 2.0f) << "leaves from a launch point";
                order.push_back(index);
                EXPECT_EQ(missile->projectileData.target.Get(), target);
                EXPECT_EQ(missile->projectileData.sender.Get(), jet->GetSceneObject());
            }
        }
        Button("Fire1", false);
        // Lets the release take effect before the next press. Shots are not collected in these
        // frames, so one fired here would leave a gap in the order.
        world.Step(5);
    }
    // Five shots are the fewest that show the cycle wrap: the fifth has i = 4, and 4 % 4 + 1 is
    // point 1 again.
    ASSERT_GE(order.size(), 5u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(i % 4) + 1) << "shot " << i;
    // Homing: the first missile, launched tilted, turns onto the target and reaches it.
    platform::Ref<F22Missile> first = missiles.front();
    // The Ref becomes null once the missile is destroyed, which ends the loop at the impact;
    // otherwise it stops after 400 frames, about 6.7 s.
    for (int frame = 0; frame < 400 && first.Get() != nullptr; ++frame)
    {
        // Measured before the step, because the missile may no longer exist after it.
        closest = std::min(closest, Vector3::Distance(first->GetTransform()->GetPosition(),
                                                      target->GetTransform()->GetPosition()));
        world.Step();
    }
    // The surface of the box lies between 3 and 5.2 from its centre, so a limit of 6 accepts a hit
    // on any side or corner.
    EXPECT_LT(closest, 6.0f) << "it reached the target";
}

// Watches the state from frame to frame and counts a run when FIRE gives way to PATROL. A second
// jet is then sent against a tower while the first is still flying.
TEST_F(AircraftTest, AComputerJetClimbsPatrolsBombsItsTargetInRunsOfAtMostFourAndCrashesIntoBuildings)
{
    // The target well to one side: the jet levels out, patrols, and turns in for its runs.
    SceneObject* target = Target({250, 0, 350});
    auto* jet = Add<F22>("F22", VehicleManager::CONTROLLER::AI, {0, 0, 0});
    ASSERT_NE(jet, nullptr);
    auto* pilot = dynamic_cast<F22AIController*>(jet->controller.get());
    ASSERT_NE(pilot, nullptr);
    EXPECT_NEAR(jet->GetTransform()->GetPosition().y, 10.0f, 1e-4f) << "starts 10 above its spot";
    ASSERT_NE(platform::FindObject("F22PatrolObject"), nullptr);
    EXPECT_TRUE(jet->rigidBody->IsKinematic());

    bool patrolled = false;
    float patrolHeight = 0.0f;
    int runs = 0;
    int bombsThisRun = 0;
    int maxBombs = 0;
    float worstBombDistance = 0.0f;
    F22AIController::State last = pilot->state;
    // Stops after two complete runs, or after 3600 frames, which is one minute.
    for (int frame = 0; frame < 60 * 60 && runs < 2; ++frame)
    {
        world.Step();
        const F22AIController::State now = pilot->state;
        // Takes the height in the first patrol frame only, since the runs that follow may change
        // it.
        if (now == F22AIController::State::PATROL && !patrolled)
        {
            patrolled = true;
            patrolHeight = jet->GetTransform()->GetPosition().y;
        }
        // Reset on entering FIRE and before this frame's shots are added, so a bomb dropped in the
        // first frame counts for the new run.
        if (now == F22AIController::State::FIRE && last != now)
            bombsThisRun = 0;
        for (const Shot& shot : FreshShots())
        {
            EXPECT_EQ(now, F22AIController::State::FIRE);
            ++bombsThisRun;
            // Setting the height to 0 makes this the horizontal distance between the release point
            // and the target, whose own height is 0.
            const Vector3 ground(shot.from.x, 0.0f, shot.from.z);
            worstBombDistance =
                std::max(worstBombDistance, Vector3::Distance(ground, target->GetTransform()->GetPosition()));
        }
        maxBombs = std::max(maxBombs, bombsThisRun);
        if (last == F22AIController::State::FIRE && now == F22AIController::State::PATROL)
        {
            ++runs;
            EXPECT_GE(bombsThisRun, 1);
        }
        // Updated at the end, because both transition checks above compare with the state of the
        // previous frame.
        last = now;
    }
    EXPECT_TRUE(patrolled);
    EXPECT_NEAR(patrolHeight, jet->f22Data.baseHeight, 1.5f) << "climbed to cruising height";
    EXPECT_EQ(runs, 2) << "bombing runs, each ending back on patrol";
    EXPECT_LE(maxBombs, 4);
    // Makes sure the upper limit was tested by at least one run of several bombs.
    EXPECT_GE(maxBombs, 2);
    EXPECT_LT(worstBombDistance, 40.0f) << "bombs drop only over the target";
    EXPECT_FALSE(jet->vehicleData.destroyed);

    // Another one climbing out toward a tower: its nose probe hits it and it is destroyed, reported once.
    Block({500, 100, 80}, {60, 400, 4});
    // Starts at z 0 in front of a tower whose near face is at z 78 and which reaches from y -100
    // to 300, so it stands across the climb.
    auto* doomed = Add<F22>("F22", VehicleManager::CONTROLLER::AI, {500, 0, 0});
    ASSERT_NE(doomed, nullptr);
    // Taken now because the component that leads to the marker is gone after the crash.
    platform::Ref<SceneObject> marker = doomed->f22Data.patrolObject;
    ASSERT_NE(marker.Get(), nullptr);
    platform::Ref<F22> alive = doomed;
    for (int frame = 0; frame < 180 && alive.Get() != nullptr; ++frame)
        world.Step();
    EXPECT_EQ(alive.Get(), nullptr) << "destroyed: the wreck keeps no vehicle component";
    // Ten further frames give a second report the chance to appear.
    world.Step(10);
    // The first jet has the same key and is still flying, so 1 stands for the crashed one alone.
    EXPECT_EQ(MissionManager::targetProgress["F22"], 1);
    EXPECT_EQ(marker.Get(), nullptr) << "its marker goes with it";
    EXPECT_FALSE(jet->vehicleData.destroyed) << "the other one flies on";
}

// Logs the time and the muzzle of each shot, then checks the gaps between neighbours: short inside
// a burst, long between bursts. A manned turret is checked for its order at the end.
TEST_F(AircraftTest, TurretsFireFromAlternatingMuzzlesInBurstsWithRestsBetween)
{
    struct Case
    {
        const char* key;
        // One pair is a shot from each muzzle, so 3 pairs make a burst of 6 and 4 pairs a burst of
        // 8.
        int pairs;
        float rest;
        float seconds;
        int bursts; // whole bursts seen within the time, the next one started
    };
    for (const Case& row : {Case{"Turret", 3, 1.0f, 12.0f, 2}, Case{"MissileTurret", 4, 2.0f, 20.0f, 1}})
    {
        SCOPED_TRACE(row.key);
        SceneObject* target = Target({0, 0, 30});
        auto* turret = Add<Turret>(row.key, VehicleManager::CONTROLLER::AI, {0, 0, 0}, 180.0f);
        ASSERT_NE(turret, nullptr);
        SceneObject* muzzles[] = {turret->turretData.muzzleFlash1.Get(),
                                  turret->turretData.muzzleFlash2.Get()};
        ASSERT_NE(muzzles[0], nullptr);
        ASSERT_NE(muzzles[1], nullptr);
        struct Fired
        {
            float time;
            int muzzle;
        };
        std::vector<Fired> fired;
        float time = 0.0f;
        for (; time < row.seconds; time += world.frameTime)
        {
            world.Step();
            for (const Shot& shot : FreshShots())
            {
                const float d1 = Vector3::Distance(shot.from, muzzles[0]->GetTransform()->GetPosition());
                const float d2 = Vector3::Distance(shot.from, muzzles[1]->GetTransform()->GetPosition());
                EXPECT_LT(std::min(d1, d2), 0.5f);
                // The muzzle is the nearer of the two; the check above makes sure that it is also
                // within 0.5.
                fired.push_back({time, d1 < d2 ? 1 : 2});
            }
        }
        const size_t burst = static_cast<size_t>(row.pairs * 2);
        // Strictly more than the whole bursts: two bursts of 6 need a 13th shot, which proves that
        // the rest after the second one ended.
        ASSERT_GT(fired.size(), burst * static_cast<size_t>(row.bursts));
        const float rof = turret->turretData.rof;
        for (size_t i = 0; i < fired.size(); ++i)
        {
            // Even positions belong to the first muzzle. This holds across rests too, because a
            // burst has an even number of shots.
            EXPECT_EQ(fired[i].muzzle, i % 2 == 0 ? 1 : 2) << "shot " << i;
            if (i == 0)
                continue;
            const float gap = fired[i].time - fired[i - 1].time;
            // Here i is the first shot of a new burst. For bursts of 6, shot 6 must come at least
            // the rest time after shot 5.
            if (i % burst == 0)
                EXPECT_GE(gap, row.rest) << "a rest after every " << burst << " shots";
            else
            {
                // The tolerance is for times added up from frame lengths in floating point.
                EXPECT_GE(gap, rof - 1e-3f);
                EXPECT_LT(gap, row.rest) << "shot " << i << " is inside a burst";
            }
        }
        platform::DestroyImmediate(turret->GetSceneObject());
        platform::DestroyImmediate(target);
        world.Step();
    }

    // Manned: the first shot of a press leaves from the second muzzle, then they alternate.
    auto* manned = Add<Turret>("Turret", VehicleManager::CONTROLLER::Empty, {0, 0, 0});
    manned->EnterVehicle(VehicleManager::CONTROLLER::User, nullptr);
    SceneObject* m2 = manned->turretData.muzzleFlash2.Get();
    Button("Fire1", true);
    std::vector<int> order;
    for (int frame = 0; frame < 30; ++frame)
    {
        world.Step();
        // Only the second muzzle is measured: a start within 0.3 of it counts as 2, anything else
        // as 1.
        for (const Shot& shot : FreshShots())
            order.push_back(Vector3::Distance(shot.from, m2->GetTransform()->GetPosition()) < 0.3f ? 2 : 1);
    }
    // Three shots show the change to the other muzzle and back: 2, 1, 2.
    ASSERT_GE(order.size(), 3u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i % 2 == 0 ? 2 : 1);
}

// Hits each kind harder than it can bear, twice, and then kills it, to show that the destruction
// is carried out and counted a single time.
TEST_F(AircraftTest, EachKindIsDestroyedIntoDebrisAndReportedOnceWithItsTypeName)
{
    for (const char* key : {"Helicopter", "Hind", "Apache", "F22", "Turret", "MissileTurret"})
    {
        SCOPED_TRACE(key);
        // Emptied so that each row counts from 0.
        MissionManager::targetProgress.clear();
        Vehicle* vehicle = VehicleManager::AddVehicle(key, VehicleManager::CONTROLLER::AI, At({0, 0, 0}));
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->GetTypeInfo().name, std::string(key)) << "the class named by the key";
        vehicle->SetVehicleActive(true);
        world.Step(2);
        // The model and the root are fetched now, because the vehicle component that leads to them
        // is removed by the destruction.
        SceneObject* model = vehicle->vehicle.Get();
        ASSERT_NE(model, nullptr);
        SceneObject* root = vehicle->GetSceneObject();
        ProjectileData shot;
        shot.damage = 10000.0f;
        vehicle->Damage(shot, HitData());
        // The same pointer is used after a deadly hit, so the component has to last until the
        // frames that follow.
        vehicle->Damage(shot, HitData());
        vehicle->Kill();
        world.Step(3);
        EXPECT_EQ(MissionManager::targetProgress[key], 1);
        // The root must have left the manager's list, otherwise the wreck would still be treated
        // as a vehicle.
        EXPECT_TRUE(std::none_of(VehicleManager::vehicles.begin(), VehicleManager::vehicles.end(),
                                 [&](const auto& v) { return v.Get() == root; }));
        EXPECT_EQ(root->GetComponent<Vehicle>(), nullptr);
        bool hull = false;
        // Debris of earlier rows may still be lying about, so the root's name is not enough: it
        // must have a child named after this key.
        for (const auto& top : platform::WorldRoots())
            if (top->name == "Debris" && top->FindChild(key) != nullptr)
                hull = true;
        EXPECT_TRUE(hull) << "the hull lies among the debris";
        EXPECT_NE(model->GetComponent<platform::Rigidbody>(), nullptr);
    }
}

// Collects the kinds from the scene file, builds one of each from a bare marker object and lets
// them run, so a kind newly placed in the scene is covered if it belongs to the family.
TEST_F(AircraftTest, TheMissionsAircraftAndEmplacementsAreBuiltFromTheirMarkersWithAllTheirParts)
{
    // Every kind of this family that a mission of the scene "Game" places, once each.
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Scenes/Game.json");
    const auto scene = nlohmann::json::parse(in);
    const std::set<std::string> family = {"Helicopter", "Hind", "Apache", "F22", "Turret", "MissileTurret"};
    std::set<std::string> placed;
    // Held in a std::function so that it can call itself. aUnder tells whether the direct parent
    // is one of the two group objects.
    std::function<void(const nlohmann::json&, bool)> visit = [&](const nlohmann::json& anObject, bool aUnder)
    {
        const std::string name = anObject.value("name", "");
        const bool group = name == "Units" || name == "Traffic";
        // The suffix _Prefab has 7 characters, so Hind_Prefab gives Hind. Requiring a longer name
        // keeps the unsigned subtraction from wrapping round.
        if (aUnder && name.size() > 7 && family.count(name.substr(0, name.size() - 7)) != 0)
            placed.insert(name.substr(0, name.size() - 7));
        // Passes on whether this object is a group, not aUnder, so deeper descendants of a group
        // are not counted.
        if (anObject.contains("children"))
            for (const auto& child : anObject["children"])
                visit(child, group);
    };
    for (const auto& root : scene["objects"])
        visit(root, false);
    // Keeps the loops below from passing with nothing to check.
    EXPECT_GE(placed.size(), 5u) << "the missions place aircraft and emplacements";

    // A centre at -0.5 and a height of 1 put the top face at y 0, just below the markers at 0.1.
    SceneObject* ground = Block({0, -0.5f, 0}, {2000, 1, 2000}, 0);
    world.Step();
    SceneObject* units = SceneObject::Create("Units");
    float x = 0.0f;
    for (const std::string& key : placed)
    {
        SceneObject* marker = SceneObject::Create(key + "_Prefab");
        marker->SetParent(units, false);
        // The markers stand 40 apart, at x 40, 80, 120 and so on, so that the vehicles do not
        // overlap.
        marker->GetTransform()->SetPosition({x += 40.0f, 0.1f, 0.0f});
    }
    // From here on the log holds only what building and running the vehicles writes.
    world.Log().Clear();
    VehicleManager::AddVehiclesFromChildren(units, VehicleManager::CONTROLLER::AI);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
    EXPECT_FALSE(world.Log().Contains("Part not found"));
    for (const std::string& key : placed)
    {
        SCOPED_TRACE(key);
        // The vehicle component is added to the marker itself, so the object is still found by the
        // marker's name.
        SceneObject* marker = platform::FindObject(key + "_Prefab");
        ASSERT_NE(marker, nullptr);
        auto* vehicle = marker->GetComponent<Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->GetTypeInfo().name, key);
        EXPECT_EQ(vehicle->controllerType, "AI");
        EXPECT_NE(vehicle->vehicle.Get(), nullptr) << "the model came from the template";
        if (key == "Turret" || key == "MissileTurret")
        {
            // The marker began as a child of units, so this shows that it was moved to the ground.
            EXPECT_EQ(marker->GetParent(), ground) << "an emplacement stands on what is below it";
        }
    }
    // Play runs without errors for a while.
    for (const std::string& key : placed)
        platform::FindObject(key + "_Prefab")->GetComponent<Vehicle>()->SetVehicleActive(true);
    Target({0, 0, 60});
    world.Simulate(5.0f);
    // The log was not cleared again, so this covers building as well as the 5 s of play.
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
}
} // namespace
