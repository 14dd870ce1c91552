// Projectiles in flight: bullets that miss or hit, homing missiles and shells under gravity.
#include "core/Data.h"
#include "core/PoolManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/weapons/WeaponsTestSupport.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/DefaultBullet.h"
#include "weapons/Missile.h"
#include "weapons/ProjectileManager.h"
#include "weapons/Rocket.h"
#include "weapons/Shell.h"

#include <cmath>

using platform::SceneObject;
using platform::Vector3;

namespace
{
using ProjectileFlightTest = WeaponsWorld;

// Takes the last child of the holder, so it has to be called straight after AddProjectile, while
// the new projectile is still there. Gives null when the holder does not exist or is empty, which
// is why callers assert on it before using it.
SceneObject* InFlight()
{
    SceneObject* holder = ProjectileManager::projectileHolder.Get();
    return holder != nullptr && holder->ChildCount() > 0 ? holder->GetChild(holder->ChildCount() - 1)
                                                         : nullptr;
}
} // namespace

// Follows one bullet through its whole cycle: taken from the pool, launched, half spent, then
// handed back. The two simulated stretches add up to 0.55 s, just past the 0.5 s life.
TEST_F(ProjectileFlightTest, ABulletThatMissesFliesItsLifeAndGoesBackToItsPool)
{
    // 200 units per second for 0.5 s, into empty space.
    ProjectileManager::AddProjectile("DefaultBullet", {0, 1, 0}, Vector3::forward, HitData());
    SceneObject* bullet = InFlight();
    ASSERT_NE(bullet, nullptr);
    ASSERT_EQ(InUse("DefaultBullet"), 1);
    auto* flight = bullet->GetComponent<DefaultBullet>();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(bullet->layer, ProjectileManager::projectileLayer);
    EXPECT_LT((bullet->GetTransform()->Up() - Vector3::forward).Magnitude(), 1e-4f)
        << "the model points along its flight";
    EXPECT_NEAR(bullet->GetTransform()->GetPosition().z, 2.2f, 1e-4f) << "it starts ahead of the muzzle";

    world.Simulate(0.25f);
    EXPECT_NEAR(flight->projectileData.strength, 1.0f, 0.1f) << "half its life left, half its push";
    // 200 units per second for 0.25 s is 50 units on top of the 2.2 start. The tolerance of 4
    // covers about one frame of flight, 200 / 60 = 3.3 units.
    EXPECT_NEAR(bullet->GetTransform()->GetPosition().z, 2.2f + 50.0f, 4.0f);

    world.Simulate(0.3f);
    EXPECT_EQ(InUse("DefaultBullet"), 0);
    EXPECT_FALSE(bullet->ActiveSelf()) << "parked in its pool";
    // From here on the flight pointer must not be used, since its component is gone. The bullet
    // object itself lives on in the pool and can still be read.
    EXPECT_EQ(bullet->GetComponent<DefaultBullet>(), nullptr) << "the pool strips the flight";
    EXPECT_EQ(PoolManager::availablePools.Find("DefaultBullet")->get()->freeObjects.size(), 100u);
}

TEST_F(ProjectileFlightTest, AFastBulletHitsAThinWallItWouldStepOver)
{
    // 6000 units per second flies 100 units a frame; the wall is 0.1 thick.
    Data::Shared->At("Projectiles").d()->At("DefaultBullet").d()->At("speed").f(6000.0f);
    // Frame ends fall at about z = 102.2 and 202.2, while the wall only fills 149.95 to 150.05.
    // Testing positions alone would miss it; the stretch between them has to be checked.
    Block("Wall", "Default", {0, 1, 150}, {10, 10, 0.1f});
    ProjectileManager::AddProjectile("DefaultBullet", {0, 1, 0}, Vector3::forward, HitData());
    // Five frames are about 0.08 s, well inside the bullet's 0.5 s life, so its return to the pool
    // below comes from the hit and not from running out of time.
    world.Step(5);
    EXPECT_EQ(Effects(), std::vector<std::string>{"Ricochet"});
    EXPECT_EQ(InUse("DefaultBullet"), 0);
}

TEST_F(ProjectileFlightTest, AHomingMissileTurnsOntoAMovingTargetOnlyOnTheHomingLayers)
{
    struct Case
    {
        const char* layer;
        bool homes;
    };
    for (const Case c : {Case{"Vehicles", true}, Case{"Enemies", false}})
    {
        SCOPED_TRACE(c.layer);
        // Each case needs a fresh world: the blast counter is compared with absolute values, 1 in
        // the first case and 0 in the second.
        Restart();
        // 30 units ahead and 15 to the side, crossing at 6 units per second.
        SceneObject* target = Block("Target", c.layer, {15, 0, 30}, {2, 2, 2});
        target->AddComponent<Mover>()->velocity = {6, 0, 0};
        // The target carries both kinds of hit recorder in both cases, so only its layer differs.
        // The hits are summed later, whichever recorder took them.
        auto* vehicle = target->AddComponent<TestVehicle>();
        auto* character = target->AddComponent<TestCharacter>();
        ProjectileManager::AddProjectile("Missile", {0, 0, 0}, Vector3::forward, HitData(), target);
        SceneObject* missile = InFlight();
        ASSERT_NE(missile, nullptr);
        ASSERT_NE(missile->GetComponent<Missile>(), nullptr);
        EXPECT_EQ(missile->GetComponent<Missile>()->homeTo, c.homes);

        // The raw pointer can't tell whether the missile still exists. The Ref turns false once
        // the object is destroyed, and that ends the loop below.
        platform::Ref<SceneObject> missileRef(missile);
        int frames = 0;
        while (missileRef && frames < 300)
        {
            world.Step();
            ++frames;
        }
        world.Step(30); // the blast zone's life
        const int hits = static_cast<int>(vehicle->hits.size() + character->hits.size());
        if (c.homes)
        {
            EXPECT_LT(frames, 300) << "it ran into the target and exploded";
            EXPECT_EQ(hits, 1) << "one blast hit";
            EXPECT_EQ(AreaDamageManager::areaDamageCounter, 1);
        }
        else
        {
            // The target's near side starts at x = 14 and moves further out, so a missile keeping
            // to the z axis never comes close.
            EXPECT_EQ(hits, 0) << "flying straight it passes far from the target";
            EXPECT_EQ(AreaDamageManager::areaDamageCounter, 0);
        }
    }
}

TEST_F(ProjectileFlightTest, ARocketDetonatesPastItsClosestApproachAndOneWithoutATargetJustEnds)
{
    // Fired at a target, it steers for the point aimed at (30 ahead, in empty air) and blows up just
    // past it; fired blind, it flies its 2 s (100 units) and ends without a blast.
    HitData aim;
    aim.position = {0, 0, 30};
    for (bool withTarget : {true, false})
    {
        SCOPED_TRACE(withTarget ? "with a target" : "without one");
        Restart();
        // The target stands at 500, far behind the aim point at 30. A blast near 30 therefore
        // shows that the rocket steers for the point and not for the object.
        SceneObject* target = withTarget ? Block("Target", "Vehicles", {0, 0, 500}) : nullptr;
        ProjectileManager::AddProjectile("RpgRocket", {0, 0, 0}, Vector3::forward, aim, target);
        SceneObject* rocket = InFlight();
        ASSERT_NE(rocket, nullptr);
        ASSERT_NE(rocket->GetComponent<Rocket>(), nullptr);
        Vector3 last;
        // 200 frames are about 3.3 s, more than the 2 s life. The raw pointer can be polled here
        // because the rocket's object is parked in its pool, not destroyed.
        for (int i = 0; i < 200 && rocket->ActiveSelf(); ++i)
        {
            // Read before the step, because the step that ends the flight also gives the object
            // back. The value is thus up to one frame old, about 0.8 units at 50 units per second,
            // which the tolerances below allow for.
            last = rocket->GetTransform()->GetPosition();
            world.Step();
        }
        EXPECT_FALSE(rocket->ActiveSelf()) << "back in its pool";
        EXPECT_EQ(InUse("RpgRocket"), 0);
        if (withTarget)
        {
            EXPECT_EQ(AreaDamageManager::areaDamageCounter, 1);
            EXPECT_LT(Vector3::Distance(last, aim.position), 3.0f) << "it went off at the aim point";
        }
        else
        {
            EXPECT_EQ(AreaDamageManager::areaDamageCounter, 0);
            EXPECT_NEAR(last.z, 2.2f + 100.0f, 2.0f);
        }
    }
}

TEST_F(ProjectileFlightTest, AShellFallsUnderGravityAndDetonatesOnTheGround)
{
    // The heavy tank's launcher grenade flies as a shell too; only the shell's model is pooled.
    for (const char* type : {"Shell", "GrenadeShell"})
    {
        SCOPED_TRACE(type);
        Restart();
        platform::Physics::SetGravity({0, -9.81f, 0});
        Block("Ground", "Default", {0, -0.5f, 0}, {400, 1, 400});
        SceneObject* aim = Block("AimPoint", "Ignore Raycast", {0, 0, 40}, {0.1f, 0.1f, 0.1f});
        // The goal is passed as the target object, and the HitData stays empty.
        ProjectileManager::AddProjectile(type, {0, 2, 0}, Vector3::forward, HitData(), aim);
        SceneObject* shell = InFlight();
        ASSERT_NE(shell, nullptr);
        auto* body = shell->GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr);
        world.Step(2);
        const Vector3 v0 = body->GetVelocity();
        // On level ground a 45 degree lob over 40 units takes a speed of about 19.8 (the root of
        // 9.81 * 40), so roughly 14 upward; 5 is a loose lower bound.
        EXPECT_GT(v0.y, 5.0f) << "lobbed upward";
        // Equal upward and level speeds mean 45 degrees. The two steps already taken cost the
        // climb only about 0.3, well within the tolerance of 1.
        EXPECT_NEAR(v0.y, Vector3(v0.x, 0, v0.z).Magnitude(), 1.0f) << "at about 45 degrees";
        world.Simulate(0.5f);
        const Vector3 v1 = body->GetVelocity();
        EXPECT_NEAR(v1.y - v0.y, -9.81f * 0.5f, 0.5f) << "gravity alone slows its climb";
        EXPECT_NEAR(v1.x, v0.x, 0.05f);
        EXPECT_NEAR(v1.z, v0.z, 0.05f);

        platform::Ref<SceneObject> shellRef(shell);
        // The Ref is tested before the pointer is followed, since a shell may end either destroyed
        // or merely inactive. The check after the loop keeps the same order for the same reason.
        for (int i = 0; i < 600 && shellRef && shell->ActiveInHierarchy(); ++i)
            world.Step();
        EXPECT_EQ(AreaDamageManager::areaDamageCounter, 1) << "it detonated on the ground";
        EXPECT_EQ(InUse("Grenade"), 0) << "a pooled model went back";
        EXPECT_TRUE(!shellRef || !shell->ActiveInHierarchy()) << "it ended";
    }
}
