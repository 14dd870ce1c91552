// Firing and hit resolution: what a fire request makes, and what a hit on each kind of object does.
#include "weapons/ProjectileManager.h"

#include "core/GameData.h"
#include "core/PoolManager.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Transform.h"
#include "tests/weapons/WeaponsTestSupport.h"

#include <functional>

using platform::SceneObject;
using platform::Vector3;

namespace
{
using ProjectileManagerTest = WeaponsWorld;
} // namespace

// The counter counts requests, not bullets. The unknown name moves it to 1 although no object
// comes of it, and the valid request that follows gets number 2.
TEST_F(ProjectileManagerTest, AnUnknownTypeIsCountedAndMakesNothing)
{
    // An object made without a parent would show up among the world's roots and not under
    // projectileHolder, so both places are checked.
    const size_t roots = platform::WorldRoots().size();
    ProjectileManager::AddProjectile("NoSuchGun", Vector3::zero, Vector3::forward, HitData());
    EXPECT_EQ(ProjectileManager::projectileCounter, 1);
    // InUse gives -1 when there is no such pool, so 0 here also shows that the bullet's pool
    // exists and was left alone.
    EXPECT_EQ(InUse("DefaultBullet"), 0);
    EXPECT_EQ(ProjectileManager::projectileHolder->ChildCount(), 0);
    EXPECT_EQ(platform::WorldRoots().size(), roots);

    ProjectileManager::AddProjectile("DefaultBullet", Vector3::zero, Vector3::forward, HitData());
    EXPECT_EQ(ProjectileManager::projectileCounter, 2);
    EXPECT_EQ(InUse("DefaultBullet"), 1);
}

TEST_F(ProjectileManagerTest, ATargetWithinOneFramesFlightIsHitAtOnceWithoutAnObject)
{
    // 200 units per second at 60 frames per second flies 3.33 units a frame.
    SceneObject* nearEnemy = Block("Near", "Enemies", {0, 0, 3});
    SceneObject* farEnemy = Block("Far", "Enemies", {5, 0, 8});
    auto* nearReceiver = nearEnemy->AddComponent<TestCharacter>();
    auto* farReceiver = farEnemy->AddComponent<TestCharacter>();

    // AddProjectile is handed the hit its caller found, so the test casts the ray itself. The
    // asserts make sure the ray met the intended enemy within a frame's flight; otherwise the
    // checks below would exercise the other branch.
    const HitData nearAim = Aim({0, 0, 0}, Vector3::forward);
    ASSERT_EQ(nearAim.gameObject.Get(), nearEnemy);
    ASSERT_LT(nearAim.distance, 200.0f / 60.0f);
    ProjectileManager::AddProjectile("DefaultBullet", {0, 0, 0}, Vector3::forward, nearAim);
    ASSERT_EQ(nearReceiver->hits.size(), 1u) << "hit in the call itself";
    EXPECT_FLOAT_EQ(nearReceiver->hits[0].damage, 10.0f);
    // The world has not stepped since the call, so an empty pool count means no bullet was taken,
    // not that one has already come back.
    EXPECT_EQ(InUse("DefaultBullet"), 0);
    EXPECT_EQ(ProjectileManager::projectileHolder->ChildCount(), 0);

    // Farther than a frame's flight: a bullet flies and hits it a few frames later.
    const HitData farAim = Aim({5, 0, -5}, Vector3::forward);
    ASSERT_EQ(farAim.gameObject.Get(), farEnemy);
    ProjectileManager::AddProjectile("DefaultBullet", {5, 0, -5}, Vector3::forward, farAim);
    EXPECT_TRUE(farReceiver->hits.empty());
    EXPECT_EQ(InUse("DefaultBullet"), 1);
    // Thirteen units at 3.33 a frame take about four frames, so ten are ample. They are also only
    // 0.17 s, well under the bullet's lifetime of 0.5, so its return to the pool is due to the hit
    // and not to its age.
    world.Step(10);
    EXPECT_EQ(farReceiver->hits.size(), 1u);
    EXPECT_EQ(InUse("DefaultBullet"), 0);
}

// Each case hands a ready-made hit straight to ProjectileDamage, with no ray or flight, so only
// the choice of receiver and effect is tested.
TEST_F(ProjectileManagerTest, AHitIsResolvedByTheLayerOfTheObjectStruck)
{
    struct Case
    {
        const char* what;
        // Builds the scene; returns the object the hit names. Receivers count what reached them.
        std::function<SceneObject*()> build;
        // Copied to GameData::mobile before the scene is built.
        bool mobile;
        // This count and the two after it are sums over the whole scene, so a hit passed to the
        // wrong object of the same kind is noticed too.
        int characterHits;
        int vehicleHits;
        int propHits;
        // Template names in the form Effects() returns them; an empty list means that no effect
        // may appear.
        std::vector<std::string> effects;
    };
    const std::vector<Case> cases = {
        {"the player's root",
         []
         {
             auto* o = Block("Drovik_Prefab", "Drovik", {0, 0, 0});
             o->AddComponent<TestCharacter>();
             return o;
         },
         false,
         1,
         0,
         0,
         {"BloodSplatsLQ"}},
        {"a child of the player (his gun) does nothing",
         []
         {
             // Root and gun both carry a receiver, so a count of 0 shows that the hit neither
             // stays with the gun nor climbs to the player.
             auto* root = Block("Drovik_Prefab", "Drovik", {0, 0, 0});
             root->AddComponent<TestCharacter>();
             auto* gun = Block("Gun", "Drovik", {0.5f, 1, 0});
             gun->AddComponent<TestCharacter>();
             gun->SetParent(root);
             return gun;
         },
         false,
         0,
         0,
         0,
         {}},
        {"an enemy",
         []
         {
             auto* o = Block("Enemy", "Enemies", {0, 0, 0});
             o->AddComponent<TestCharacter>();
             return o;
         },
         false,
         1,
         0,
         0,
         {"BloodSplatsLQ"}},
        {"an enemy on a mobile build",
         []
         {
             // The same scene as the case before. The mobile setting changes only the effect, from
             // the EnemyHitLarge entry's template to that of EnemyHitLQ; the damage still arrives.
             auto* o = Block("Enemy", "Enemies", {0, 0, 0});
             o->AddComponent<TestCharacter>();
             return o;
         },
         true,
         1,
         0,
         0,
         {"ExplosionSmall"}},
        {"an enemy layer object that is no character",
         [] {
             // The layer alone is not enough: without a character to take the hit, no blood is
             // shown either.
             return Block("Crate", "Enemies", {0, 0, 0});
         },
         false,
         0,
         0,
         0,
         {}},
        {"a vehicle part damages the vehicle owning it",
         []
         {
             // Only the tank, two levels above the barrel that is struck, has a receiver, so the
             // hit has to climb the parents to be counted.
             auto* tank = Block("Tank", "Vehicles", {0, 0, 0});
             tank->AddComponent<TestVehicle>();
             auto* turret = Block("Turret", "Vehicles", {0, 1, 0});
             turret->SetParent(tank);
             auto* barrel = Block("Barrel", "Vehicles", {0, 1, 1});
             barrel->SetParent(turret);
             return barrel;
         },
         false,
         0,
         1,
         0,
         {"VehicleCollision"}},
        {"a vehicle-layer part whose top object is no vehicle",
         []
         {
             // The same climb as from the barrel, but it ends at an object without a vehicle, and
             // then the effect is left out as well.
             auto* holder = Block("Wreck", "Vehicles", {0, 0, 0});
             auto* part = Block("Door", "Vehicles", {0, 0, 1});
             part->SetParent(holder);
             return part;
         },
         false,
         0,
         0,
         0,
         {}},
        {"a destructible",
         []
         {
             auto* o = Block("Barrel", "Destructibles", {0, 0, 0});
             o->AddComponent<TestDestructible>();
             return o;
         },
         false,
         0,
         0,
         1,
         {"ExplosionDefault"}},
        {"a building",
         []
         {
             // Buildings share the destructibles' outcome: the receiver is told and the PropHit
             // template appears.
             auto* o = Block("Bank", "Buildings", {0, 0, 0});
             o->AddComponent<TestDestructible>();
             return o;
         },
         false,
         0,
         0,
         1,
         {"ExplosionDefault"}},
        {"scenery ricochets",
         [] {
             return Block("Wall", "Default", {0, 0, 0});
         },
         false,
         0,
         0,
         0,
         {"Ricochet"}},
        {"an unlisted layer does nothing",
         []
         {
             // It carries both kinds of receiver, so the zeros show that the layer decides and not
             // the components found on the object.
             auto* o = Block("Puddle", "Water", {0, 0, 0});
             o->AddComponent<TestCharacter>();
             o->AddComponent<TestDestructible>();
             return o;
         },
         false,
         0,
         0,
         0,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, receivers and effects left by earlier cases would be added to this case's
        // sums.
        Restart();
        // Must follow Restart, which resets GameData.
        GameData::mobile = c.mobile;
        SceneObject* struck = c.build();
        // Filled in by hand so that the hit names exactly the object the case returns, whatever a
        // ray would have met first.
        HitData hit;
        hit.result = true;
        hit.gameObject = struck;
        hit.position = struck->GetTransform()->GetPosition();
        hit.distance = 1.0f;
        ProjectileData shot;
        // Differs from the 10 that DefaultBullet has in the test settings, so the damage recorded
        // below can only have come from this shot.
        shot.damage = 25.0f;
        ProjectileManager::ProjectileDamage(shot, hit);

        int characterHits = 0, vehicleHits = 0, propHits = 0;
        for (auto* r : platform::FindObjectsOfType<TestCharacter>())
            characterHits += static_cast<int>(r->hits.size());
        for (auto* r : platform::FindObjectsOfType<TestVehicle>())
            vehicleHits += static_cast<int>(r->hits.size());
        for (auto* r : platform::FindObjectsOfType<TestDestructible>())
            propHits += static_cast<int>(r->hits.size());
        EXPECT_EQ(characterHits, c.characterHits);
        EXPECT_EQ(vehicleHits, c.vehicleHits);
        EXPECT_EQ(propHits, c.propHits);
        // Compares the whole list, so a second or an unexpected effect fails as well as a missing
        // one.
        EXPECT_EQ(Effects(), c.effects);
        // Runs no check where no character was hit; the counts above cover those cases.
        for (auto* r : platform::FindObjectsOfType<TestCharacter>())
            for (const ReceivedHit& h : r->hits)
                EXPECT_FLOAT_EQ(h.damage, 25.0f) << "damage is applied whole";
    }
}
