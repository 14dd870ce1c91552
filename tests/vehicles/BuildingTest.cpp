// A building's end: what stands on it killed the frame its collapse starts, the sink with its jitter
// and small explosions, the dust, and the report, once, however many hits brought it down.
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/vehicles/DestructiblesTestSupport.h"
#include "vehicles/DestructibleBuilding.h"
#include "vehicles/DestructibleManager.h"
#include "weapons/ExplosionManager.h"

#include <algorithm>
#include <cmath>

using platform::SceneObject;
using platform::Vector3;

namespace
{
using BuildingTest = DestructiblesWorld;

// MeshBox shapes here rest on their position and Block shapes are centred on theirs, so with the
// building at y 0 its roof lies at y 15: the bench is placed at 15, while a figure 2 units tall is
// placed at 16 to have its feet there.
constexpr float kHeight = 15.0f;
} // namespace

TEST_F(BuildingTest, ACollapsingBuildingKillsWhatStandsOnItThenSinksAFullHeightAndIsGone)
{
    Block("Ground", "Default", {0, -0.5f, 0}, {200, 1, 200});
    SceneObject* buildings = SceneObject::Create("Buildings");
    SceneObject* building = MeshBox("Building_001", {0, 0, 0}, {10, kHeight, 8}, buildings);
    SceneObject* misc = SceneObject::Create("Misc");
    SceneObject* bench = MeshBox("Bench_1", {2, kHeight, 2}, {2, 1, 1}, misc);
    // An enemy on the roof, one in the street beside it; a vehicle on the roof that arrived there on its
    // own, and one attached to the building as parked vehicles are.
    SceneObject* roofEnemy = Block("EnemyOnRoof", "Enemies", {-3, kHeight + 1.0f, 0}, {1, 2, 1});
    auto* onRoof = roofEnemy->AddComponent<StandingCharacter>();
    // Stands at x 9, clear of the building's side at x 5, so a kill that reached beyond the roof
    // would show up as a hit here.
    SceneObject* streetEnemy = Block("EnemyInStreet", "Enemies", {9, 1.0f, 0}, {1, 2, 1});
    auto* inStreet = streetEnemy->AddComponent<StandingCharacter>();
    SceneObject* tank = SceneObject::Create("Tank_Prefab");
    tank->GetTransform()->SetPosition({3, kHeight, -2});
    auto* driven = tank->AddComponent<ParkedVehicle>();
    Block("Hull", "Vehicles", {3, kHeight + 1.0f, -2}, {2, 2, 3})->SetParent(tank, true);
    SceneObject* car = SceneObject::Create("Car_Prefab");
    auto* parked = car->AddComponent<ParkedVehicle>();
    car->SetParent(building, false);

    // Registration walks the children of each holder, so everything must be built and parented
    // before these calls. The bench starts under misc and is moved under the building by them,
    // which the assertion below needs.
    DestructibleManager::AddDestructiblesFromChildren(buildings, "Building", "None", "DestructibleBuilding");
    DestructibleManager::AddDestructiblesFromChildren(misc, "Dynamic", "None", "Destructible", true);
    auto* collapse = building->GetComponent<DestructibleBuilding>();
    ASSERT_NE(collapse, nullptr);
    ASSERT_EQ(bench->GetParent(), building) << "the bench stands on the roof";
    EXPECT_FLOAT_EQ(collapse->height, kHeight);

    // Two killing hits in one frame bring it down once.
    Shoot(building, 300.0f, "TankShell");
    Shoot(building, 300.0f, "TankShell");
    // The shots only mark the building; the collapse itself waits for the next step.
    EXPECT_EQ(collapse->state, DestructibleBuilding::State::HIT_DESTROY);
    world.Step();

    // The frame the collapse starts: everything on it is finished, before it has moved down at all.
    EXPECT_EQ(collapse->state, DestructibleBuilding::State::DESTROY);
    EXPECT_FLOAT_EQ(building->GetTransform()->GetPosition().y, 0.0f);
    // Must be an ASSERT, since the next line indexes the list. A size of exactly 1 also rules out
    // a second kill from the second shot.
    ASSERT_EQ(onRoof->hits.size(), 1u);
    EXPECT_GE(onRoof->hits[0], 1.0e6f) << "enough to kill anything";
    EXPECT_TRUE(inStreet->hits.empty()) << "only what stands on it";
    EXPECT_EQ(driven->hits.size(), 1u);
    EXPECT_EQ(parked->hits.size(), 1u);
    EXPECT_EQ(Reported("Bench"), 1);
    // Moved out of the building's tree, so the bench's remains don't go when that tree is
    // destroyed.
    EXPECT_EQ(bench->GetParent(), DestructibleManager::debrisHolder.Get());
    SceneObject* dust = collapse->destructionEmitter.Get();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->name, "BuildingDestructionEmitter_Prefab");
    // The dust is scaled to the footprint plus 3.5 on each axis: 10 becomes 13.5 and 8 becomes
    // 11.5, with the height left at 1.
    EXPECT_LT((dust->GetTransform()->localScale - Vector3(13.5f, 1.0f, 11.5f)).Magnitude(), 1e-4f);
    platform::Ref<SceneObject> dustRef = dust;

    // The sink: 7.5 units a second, jittering sideways less as it goes, small explosions all along.
    const int explosions = ExplosionManager::explosionCounter;
    float jitterHigh = 0.0f;
    float jitterLow = 0.0f;
    float lastY = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        world.Step();
        const Vector3 p = building->GetTransform()->GetPosition();
        EXPECT_LT(p.y, lastY) << "frame " << frame;
        lastY = p.y;
        const float side = std::hypot(p.x, p.z);
        EXPECT_LE(side, 1.0f + 1e-4f);
        // The split is at y -4.5. At 0.125 a frame that takes about 36 of the 60 frames, which
        // leaves both halves enough samples for a fair peak.
        float& jitter = p.y > -kHeight * 0.3f ? jitterHigh : jitterLow;
        jitter = std::max(jitter, side);
    }
    EXPECT_NEAR(lastY, -7.5f * 60.0f / 60.0f, 0.3f);
    EXPECT_GT(jitterHigh, 0.5f);
    EXPECT_LT(jitterLow, jitterHigh);
    // 60 frames give 12 explosions; 11 allows for where in the five-frame cycle the count began.
    EXPECT_GE(ExplosionManager::explosionCounter - explosions, 11) << "one every fifth frame";
    EXPECT_EQ(Reported("Building"), 0) << "not before it is down";

    // Refs turn false once their object is destroyed. The raw pointers must not be used after the
    // next simulation.
    platform::Ref<SceneObject> buildingRef = building;
    platform::Ref<SceneObject> carRef = car;
    // A height of 15 at 7.5 a second takes 2 seconds. One has passed, so 1.2 more ends the sink
    // with 0.2 to spare.
    world.Simulate(1.2f);
    EXPECT_FALSE(buildingRef) << "a full height down, it is gone";
    EXPECT_FALSE(carRef) << "with its tree";
    EXPECT_EQ(Reported("Building"), 1);
    EXPECT_EQ(Score(), 1000 + 5);
    EXPECT_TRUE(dustRef) << "the dust settles for a moment";
    world.Simulate(1.3f);
    EXPECT_FALSE(dustRef);
    // Checked again after the extra time, to catch a late second report.
    EXPECT_EQ(Reported("Building"), 1);
}

TEST_F(BuildingTest, ExplosiveHitsShakeASurvivingBuildingAndItSettlesBackWhileBulletsLeaveItStill)
{
    SceneObject* buildings = SceneObject::Create("Buildings");
    // Placed away from the origin, so settling back to its own place can't be confused with a
    // reset to zero.
    SceneObject* building = MeshBox("Building_001", {5, 0, 5}, {10, kHeight, 8}, buildings);
    DestructibleManager::AddDestructiblesFromChildren(buildings, "Building", "None", "DestructibleBuilding");
    auto* collapse = building->GetComponent<DestructibleBuilding>();
    const Vector3 home(5, 0, 5);

    Shoot(building, 10.0f, "DefaultBullet");
    world.Step(3);
    EXPECT_EQ(collapse->state, DestructibleBuilding::State::INACTIVE);
    EXPECT_EQ(building->GetTransform()->GetPosition(), home);

    // Same damage as the bullet, so only the kind of hit can account for the shake.
    Shoot(building, 10.0f, "RpgRocket");
    float moved = 0.0f;
    // The shake must both peak and end within these 20 frames, a third of a second, because the
    // position is compared with home right after.
    for (int frame = 0; frame < 20; ++frame)
    {
        world.Step();
        moved = std::max(moved, (building->GetTransform()->GetPosition() - home).Magnitude());
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_LE(moved, 0.5f) << "a tremor, not a jump";
    EXPECT_EQ(collapse->state, DestructibleBuilding::State::INACTIVE);
    EXPECT_EQ(building->GetTransform()->GetPosition(), home) << "back where it stood";
    // Both hits took their 10, so the bullet did damage even though it moved nothing.
    EXPECT_FLOAT_EQ(collapse->destructibleData.health, 480.0f);
    EXPECT_EQ(Reported("Building"), 0);
}
