// Throwables and the thrown grenade: throwing at its rate while ammunition lasts, the high arc to the
// aim point, going off on contact or on its fuse, back to its pool.
#include "weapons/Grenade.h"

#include "core/GameData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "tests/weapons/WeaponsTestSupport.h"
#include "weapons/ExplosionManager.h"
#include "weapons/Explosive.h"
#include "weapons/ExplosiveManager.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>
#include <memory>

using platform::SceneObject;
using platform::Vector3;

namespace
{
class GrenadeTest : public WeaponsWorld
{
protected:
    // A thrower at the origin facing +z.
    std::unique_ptr<Explosive> Thrower()
    {
        std::unique_ptr<Explosive> explosive = ExplosiveManager::CreateExplosive("ExplosiveGrenade");
        explosive->Initialize(SceneObject::Create("Thrower"));
        return explosive;
    }

    static Grenade* Thrown()
    {
        for (const auto& child : ProjectileManager::projectileHolder->Children())
            if (auto* grenade = child->GetComponent<Grenade>())
                return grenade;
        return nullptr;
    }

    static SceneObject* Blast()
    {
        for (const auto& child : ExplosionManager::explosionHolder->Children())
            if (child->name == "ExplosionDefault_Prefab" && child->ActiveSelf())
                return child.get();
        return nullptr;
    }

    static bool HasBlastZone()
    {
        const auto& children = ExplosionManager::explosionHolder->Children();
        return std::any_of(children.begin(), children.end(),
                           [](const auto& c) { return c->name.rfind("AreaDamage", 0) == 0; });
    }
};
} // namespace

TEST_F(GrenadeTest, ThrowsAtItsRateWhileAmmunitionLasts)
{
    // Two grenades, one every 0.8 s while held; the first press throws at once.
    auto explosive = Thrower();
    EXPECT_EQ(explosive->explosiveData.type, "Grenade");
    const HitData aim;
    EXPECT_FALSE(explosive->Update(false, aim));
    std::vector<int> throws;
    for (int frame = 0; frame < 180; ++frame)
    {
        world.Step();
        if (explosive->Update(true, aim))
            throws.push_back(frame);
    }
    ASSERT_EQ(throws.size(), 2u);
    EXPECT_EQ(throws[0], 0);
    EXPECT_NEAR(throws[1] - throws[0], 48, 1);
    EXPECT_EQ(explosive->explosiveData.ammo, 0);
    EXPECT_EQ(explosive->explosiveData.rof, 0.0f) << "with nothing left the count-down stays at 0";
    EXPECT_EQ(ProjectileManager::projectileCounter, 2);

    // The shop's upgrade: throws spend nothing.
    GameData::boughtShopItems = {"ShopItem3"};
    auto unlimited = Thrower();
    EXPECT_TRUE(unlimited->explosiveData.unlimitedAmmo);
    unlimited->explosiveData.rof = 0.0f;
    ASSERT_TRUE(unlimited->Update(true, aim));
    EXPECT_EQ(unlimited->explosiveData.ammo, 2);
}

TEST_F(GrenadeTest, ItFliesAHighArcToThePointAimedAtAndGoesOffOnContact)
{
    // Ground whose top is at 0; aimed at a point on it 10 units ahead.
    Block("Ground", "Default", {0, -0.5f, 0}, {100, 1, 100});
    HitData aim = Aim({0, 1.6f, 0}, Vector3(0, -1.6f, 10).Normalized());
    ASSERT_TRUE(aim.result);
    auto explosive = Thrower();
    explosive->explosiveData.rof = 0.0f;
    ASSERT_TRUE(explosive->Update(true, aim));
    Grenade* grenade = Thrown();
    ASSERT_NE(grenade, nullptr);
    SceneObject* object = grenade->GetSceneObject();
    EXPECT_EQ(object->layer, ProjectileManager::projectileLayer);
    EXPECT_EQ(InUse("Grenade"), 1);

    float peak = 0.0f;
    float flight = 0.0f;
    while (Blast() == nullptr && flight < 6.0f)
    {
        peak = std::max(peak, object->GetTransform()->GetPosition().y);
        world.Step();
        flight += platform::Time::DeltaTime();
    }
    SceneObject* blast = Blast();
    ASSERT_NE(blast, nullptr);
    EXPECT_LT(flight, 2.5f) << "it went off on contact, not on its fuse";
    // Thrown from 1 unit up, 45 degrees or steeper: well above the straight line down to the point.
    EXPECT_GT(peak, 2.5f);
    EXPECT_LT(Vector3::Distance(blast->GetTransform()->GetPosition(), aim.position), 1.0f);
    EXPECT_TRUE(HasBlastZone());
    EXPECT_EQ(InUse("Grenade"), 0) << "back in its pool";
}

TEST_F(GrenadeTest, APlayerRunningForwardThrowsFarther)
{
    // The same throw at a point 10 units ahead, standing and running forward at 10 units per second: the
    // player's capsule velocity is carried into the throw.
    float landing[2] = {0.0f, 0.0f};
    for (const bool running : {false, true})
    {
        SCOPED_TRACE(running);
        Restart();
        Block("Ground", "Default", {0, -0.5f, 0}, {200, 1, 200});
        SceneObject* player = SceneObject::Create("Drovik_Prefab");
        auto* capsule = player->AddComponent<platform::CharacterController>();
        capsule->SetCenter({0, 1, 0});
        world.Step();
        if (running)
            capsule->Move({0, 0, 10.0f * platform::Time::DeltaTime()});
        player->GetTransform()->SetPosition({0, 0, 0});
        std::unique_ptr<Explosive> explosive = ExplosiveManager::CreateExplosive("ExplosiveGrenade");
        explosive->Initialize(player);
        explosive->explosiveData.rof = 0.0f;
        HitData aim;
        aim.result = true;
        aim.position = {0, 0, 10};
        aim.distance = 10.0f;
        ASSERT_TRUE(explosive->Update(true, aim));
        for (int frame = 0; frame < 300 && Blast() == nullptr; ++frame)
            world.Step();
        ASSERT_NE(Blast(), nullptr);
        landing[running ? 1 : 0] = Blast()->GetTransform()->GetPosition().z;
    }
    EXPECT_NEAR(landing[0], 10.0f, 1.0f);
    EXPECT_GT(landing[1], landing[0] + 8.0f);
}

TEST_F(GrenadeTest, OnWhatItsRayDoesNotSeeItBouncesAndRestsUntilItsFuse)
{
    // A floor on a layer shots do not hit: the grenade lands on it, stays on it, and goes off after 5 s.
    Block("Floor", "Water", {0, -0.5f, 0}, {100, 1, 100});
    HitData aim;
    aim.result = true;
    aim.position = {0, 0, 8};
    aim.distance = 8.0f;
    auto explosive = Thrower();
    explosive->explosiveData.rof = 0.0f;
    ASSERT_TRUE(explosive->Update(true, aim));
    SceneObject* object = Thrown()->GetSceneObject();

    world.Simulate(4.8f);
    EXPECT_EQ(Blast(), nullptr);
    const float resting = object->GetTransform()->GetPosition().y;
    EXPECT_GT(resting, -0.05f) << "it did not fall through the floor";
    EXPECT_LT(resting, 0.5f);
    world.Simulate(0.3f);
    SceneObject* blast = Blast();
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(blast->GetTransform()->GetPosition().y, resting, 0.2f);
}

TEST_F(GrenadeTest, ThrowablesByName)
{
    EXPECT_EQ(ExplosiveManager::CreateExplosive("Grenade"), nullptr);
    EXPECT_EQ(ExplosiveManager::CreateExplosive("ExplosiveMolotov"), nullptr);
    ASSERT_NE(ExplosiveManager::CreateExplosive("NoneExplosive"), nullptr);
    // The kind that throws nothing: its throw asks for no projectile.
    auto none = ExplosiveManager::CreateExplosive("NoneExplosive");
    none->explosiveData.rof = 0.0f;
    EXPECT_TRUE(none->Update(true, HitData()));
    EXPECT_EQ(ProjectileManager::projectileCounter, 0);
}
