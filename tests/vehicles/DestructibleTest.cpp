// Which level objects become what, and a prop's life: damage, the break at zero reported once, the
// debris thrown up and cleared after its time.
#include "vehicles/Destructible.h"

#include "core/GameData.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "tests/vehicles/DestructiblesTestSupport.h"
#include "vehicles/DestructibleBuilding.h"
#include "vehicles/DestructibleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileData.h"
#include "weapons/ProjectileManager.h"

using platform::SceneObject;
using platform::Vector3;

namespace
{
using DestructibleTest = DestructiblesWorld;

// What an object became: "" for nothing, else the component class and its entry.
std::string Became(SceneObject* anObject)
{
    auto* d = anObject->GetComponent<Destructible>();
    return d == nullptr ? "" : d->ClassName() + "/" + d->destructibleData.type;
}
} // namespace

TEST_F(DestructibleTest, GroupsTurnTheirMeshObjectsIntoPropsAndBuildingsByNameAndKind)
{
    struct Row
    {
        const char* group;
        const char* name;
        const char* expected;
    };
    const Row rows[] = {
        // The street: road pieces fall back to "Default" and are left as they are; named props are not.
        {"Street", "Street_001", ""},
        {"Street", "StreetCrossing_004", ""},
        {"Street", "StreetSign_2", "Destructible/StreetSign"},
        {"Street", "RedBarrel_012", "Destructible/RedBarrel"},
        {"Street", "Postbox_3", "Destructible/Default"},
        // Buildings: the kind's entry for names without their own; only "Building" names collapse.
        {"Buildings", "Building_007", "DestructibleBuilding/Building"},
        {"Buildings", "OfficeBuilding", "DestructibleBuilding/Building"},
        {"Buildings", "Tower_1", "Destructible/Building"},
        {"Buildings", "Statue_1", "Destructible/Statue"},
        // Props: the kind "Dynamic" never names an entry, so unknown names get "Default".
        {"Misc", "Crate_5", "Destructible/Default"},
        {"Misc", "Dynamic_1", "Destructible/Dynamic"},
        {"Misc", "Bench", "Destructible/Bench"},
    };
    SceneObject* street = SceneObject::Create("Street");
    SceneObject* buildings = SceneObject::Create("Buildings");
    SceneObject* misc = SceneObject::Create("Misc");
    auto group = [&](const std::string& aName) {
        return aName == "Street" ? street : aName == "Buildings" ? buildings : misc;
    };
    std::vector<SceneObject*> objects;
    float x = 0.0f;
    for (const Row& row : rows)
    {
        objects.push_back(MeshBox(row.name, {x, 0, 0}, {1, 1, 1}, group(row.group)));
        x += 3.0f;
    }
    // A mesh deeper down counts; an object drawing nothing does not.
    SceneObject* holder = SceneObject::Create("Corner");
    holder->SetParent(misc, false);
    SceneObject* deep = MeshBox("Bench_9", {0, 0, 20}, {1, 1, 1}, holder);

    DestructibleManager::AddDestructiblesFromChildren(street, "Dynamic", "Street");
    DestructibleManager::AddDestructiblesFromChildren(buildings, "Building", "None", "DestructibleBuilding");
    DestructibleManager::AddDestructiblesFromChildren(misc, "Dynamic", "None", "Destructible");

    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(Became(objects[i]), rows[i].expected) << rows[i].group << "/" << rows[i].name;
    EXPECT_EQ(Became(deep), "Destructible/Bench");
    EXPECT_EQ(Became(holder), "");
    // Props and collapsing buildings on their layers.
    EXPECT_EQ(objects[3]->layer, platform::LayerMask::NameToLayer("Destructibles"));
    EXPECT_EQ(objects[5]->layer, platform::LayerMask::NameToLayer("Buildings"));
    EXPECT_EQ(objects[7]->layer, platform::LayerMask::NameToLayer("Destructibles"));
    // A loose prop has its body from the start.
    ASSERT_NE(objects[3]->GetComponent<platform::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(objects[3]->GetComponent<platform::Rigidbody>()->GetMass(), 15.0f);

    // A second pass over the same groups adds nothing.
    DestructibleManager::AddDestructiblesFromChildren(misc, "Dynamic", "None", "Destructible");
    EXPECT_EQ(objects[9]->GetComponents<Destructible>().size(), 1u);

    // With destructibles switched off nothing at all becomes one.
    GameData::createDestructibles = false;
    SceneObject* late = MeshBox("RedBarrel_99", {0, 0, 40}, {1, 1, 1}, misc);
    DestructibleManager::AddDestructiblesFromChildren(misc);
    EXPECT_EQ(DestructibleManager::AddDestructible(late), nullptr);
    EXPECT_EQ(Became(late), "");
}

TEST_F(DestructibleTest, PropsAreAttachedToWhatTheyStandOnUnlessTheyAreLooseBodies)
{
    SceneObject* ground = Block("Pavement", "Default", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* misc = SceneObject::Create("Misc");
    SceneObject* bench = MeshBox("Bench_1", {2, 0, 0}, {2, 1, 1}, misc);
    SceneObject* barrel = MeshBox("RedBarrel_1", {-2, 0, 0}, {1, 1, 1}, misc);
    SceneObject* floating = MeshBox("Bench_2", {200, 0, 0}, {2, 1, 1}, misc);
    const Vector3 benchAt = bench->GetTransform()->GetPosition();

    DestructibleManager::AddDestructiblesFromChildren(misc, "Dynamic", "None", "Destructible", true);

    EXPECT_EQ(bench->GetParent(), ground);
    EXPECT_LT((bench->GetTransform()->GetPosition() - benchAt).Magnitude(), 1e-4f) << "where it stood";
    EXPECT_TRUE(bench->GetComponent<Destructible>()->destructibleData.reParent);
    EXPECT_EQ(barrel->GetParent(), misc) << "a loose body stays where it was put";
    EXPECT_EQ(floating->GetParent(), misc) << "nothing below it";
}

TEST_F(DestructibleTest, APropBreaksOnceAtZeroThrowsItsDebrisUpAndClearsItAfterItsLifetime)
{
    Block("Ground", "Default", {0, -0.5f, 0}, {60, 1, 60});
    SceneObject* misc = SceneObject::Create("Misc");
    SceneObject* sign = MeshBox("StreetSign_1", {0, 0, 0}, {1, 2, 1}, misc);
    // Near enough for the sign's blast to break it too; the statue stays as debris for good.
    SceneObject* neighbour = MeshBox("StreetSign_2", {1.5f, 0, 0}, {1, 2, 1}, misc);
    SceneObject* statue = MeshBox("Statue_1", {20, 0, 0}, {1, 2, 1}, misc);
    DestructibleManager::AddDestructiblesFromChildren(misc);
    auto* prop = sign->GetComponent<Destructible>();
    platform::Ref<SceneObject> signRef = sign;
    platform::Ref<SceneObject> neighbourRef = neighbour;

    Shoot(sign, 20.0f);
    EXPECT_FLOAT_EQ(prop->destructibleData.health, 10.0f);
    EXPECT_FALSE(prop->destructibleData.destroyed);
    EXPECT_EQ(Reported("StreetSign"), 0);

    const int explosions = ExplosionManager::explosionCounter;
    Shoot(sign, 15.0f);
    EXPECT_TRUE(prop->destructibleData.destroyed);
    EXPECT_EQ(Reported("StreetSign"), 1);
    EXPECT_EQ(Score(), 5);
    EXPECT_EQ(sign->GetParent(), DestructibleManager::debrisHolder.Get());
    EXPECT_EQ(sign->GetComponent<platform::Renderer>()->material, "Materials/Effects/Debris_Material");
    EXPECT_EQ(ExplosionManager::explosionCounter, explosions + 1);
    EXPECT_NE(platform::FindObject("AreaDamage1"), nullptr);

    // Shots at the debris and a collapsing building's kill report nothing more.
    Shoot(sign, 50.0f);
    prop->Kill();
    EXPECT_EQ(Reported("StreetSign"), 1);

    world.Simulate(0.3f);
    EXPECT_GT(sign->GetTransform()->GetPosition().y, 1.0f) << "thrown up";
    EXPECT_GT(sign->GetComponent<platform::Rigidbody>()->GetAngularVelocity().Magnitude(), 1.0f)
        << "spinning";
    // The blast broke the neighbour: two signs, two reports.
    EXPECT_EQ(Reported("StreetSign"), 2);
    EXPECT_EQ(Score(), 10);

    Shoot(statue, 30.0f);
    world.Simulate(2.5f);
    EXPECT_TRUE(signRef) << "still there before its 3 s";
    world.Simulate(0.4f);
    EXPECT_FALSE(signRef) << "cleared after its lifetime";
    EXPECT_FALSE(neighbourRef);
    world.Simulate(5.0f);
    EXPECT_NE(platform::FindObject("Debris/Statue_1"), nullptr) << "a negative lifetime keeps the debris";
    EXPECT_EQ(Reported("Statue"), 1);
    EXPECT_EQ(Score(), 50);
}

// A prop's blast is its entry's own: street furniture only throws debris that scratches what stands
// beside it, one without a blast hurts nothing; the grenade-sized blast stays the default.
TEST_F(DestructibleTest, APropsBlastOnBreakingIsItsEntrysAreaDamage)
{
    Block("Ground", "Default", {0, -0.5f, 0}, {60, 1, 60});
    SceneObject* misc = SceneObject::Create("Misc");
    SceneObject* bollard = MeshBox("Bollard_1", {0, 0, 0}, {0.4f, 1, 0.4f}, misc);
    SceneObject* planter = MeshBox("Planter_1", {20, 0, 0}, {1, 1, 1}, misc);
    SceneObject* beside = MeshBox("StreetSign_1", {1.5f, 0, 0}, {1, 2, 1}, misc);
    SceneObject* besidePlanter = MeshBox("StreetSign_2", {21.5f, 0, 0}, {1, 2, 1}, misc);
    DestructibleManager::AddDestructiblesFromChildren(misc);
    auto* sign = beside->GetComponent<Destructible>();
    auto* signByPlanter = besidePlanter->GetComponent<Destructible>();

    const int zones = AreaDamageManager::areaDamageCounter;
    Shoot(bollard, 10.0f);
    Shoot(planter, 10.0f);
    world.Simulate(0.5f);
    EXPECT_EQ(Reported("Bollard"), 1);
    EXPECT_EQ(Reported("Planter"), 1);
    EXPECT_EQ(AreaDamageManager::areaDamageCounter, zones + 2) << "one zone each, \"None\" makes no zone";
    EXPECT_FALSE(sign->destructibleData.destroyed);
    EXPECT_LT(sign->destructibleData.health, 30.0f) << "the debris reached it";
    EXPECT_GE(sign->destructibleData.health, 22.0f) << "no more than the debris entry's damage";
    EXPECT_FLOAT_EQ(signByPlanter->destructibleData.health, 30.0f);
    EXPECT_EQ(Reported("StreetSign"), 0);
}

TEST_F(DestructibleTest, ShotsReachPropsAndBuildingsThroughTheHitResolutionWithTheirOwnImpact)
{
    SceneObject* misc = SceneObject::Create("Misc");
    SceneObject* buildings = SceneObject::Create("Buildings");
    SceneObject* bench = MeshBox("Bench_1", {0, 0, 0}, {2, 1, 1}, misc);
    SceneObject* building = MeshBox("Building_1", {10, 0, 0}, {4, 6, 4}, buildings);
    DestructibleManager::AddDestructiblesFromChildren(misc);
    DestructibleManager::AddDestructiblesFromChildren(buildings, "Building", "None", "DestructibleBuilding");

    for (SceneObject* target : {bench, building})
    {
        SCOPED_TRACE(target->name);
        const int impacts = ImpactManager::impactCounter;
        ProjectileData shot;
        shot.templateName = "DefaultBullet";
        shot.damage = 10.0f;
        HitData hit;
        hit.result = true;
        hit.gameObject = target;
        ProjectileManager::ProjectileDamage(shot, hit);
        EXPECT_EQ(ImpactManager::impactCounter, impacts + 1);
        EXPECT_FLOAT_EQ(target->GetComponent<Destructible>()->destructibleData.health,
                        target == bench ? 15.0f : 490.0f);
    }
}
