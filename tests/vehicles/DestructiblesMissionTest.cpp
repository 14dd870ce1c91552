// The level's groups turned into destructibles by the mission set-up on the shipped settings, and the
// shipped "Destructibles" entries and effects the rules read.
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "tests/missions/MissionTestSupport.h"
#include "vehicles/Destructible.h"
#include "vehicles/DestructibleBuilding.h"
#include "vehicles/DestructibleData.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <memory>

using missions_test::MissionTest;
using platform::SceneObject;
using platform::Vector3;

namespace
{
// Sizes count from the base: the mesh and collider rise from the object's origin. A piece of
// height 12 placed at y 0 has its collider centred at 6 and its top at 12, which is the height to
// give something meant to stand on it.
SceneObject* Piece(const std::string& aName, SceneObject* aParent, const Vector3& aPosition,
                   const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->SetParent(aParent, false);
    // Set after the parent, so the piece lands at aPosition in the world whatever the parent's own
    // placement is.
    o->GetTransform()->SetPosition(aPosition);
    auto mesh = std::make_shared<platform::Mesh>(aName);
    const Vector3 h = aSize * 0.5f;
    // Two opposite corners are enough to give the mesh its bounds; there are no triangles, so
    // nothing would be visible.
    mesh->SetVertices({{-h.x, 0, -h.z}, {h.x, aSize.y, h.z}});
    o->AddComponent<platform::MeshFilter>()->SetSharedMesh(mesh);
    o->AddComponent<platform::MeshRenderer>();
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->SetCenter({0, h.y, 0});
    box->SetSize(aSize);
    return o;
}

// Looking up the base class also finds a DestructibleBuilding; ClassName() then tells the two
// apart. An object without the component gives an empty string.
std::string Entry(SceneObject* anObject)
{
    auto* d = anObject->GetComponent<Destructible>();
    return d == nullptr ? "" : d->ClassName() + "/" + d->destructibleData.type;
}
} // namespace

TEST_F(MissionTest, SetUpTurnsTheLevelGroupsAndTheMissionsPropsIntoDestructibles)
{
    SceneObject* street = SceneObject::Create("Street");
    // Its base at -0.2 and thickness of 0.2 put the top face at height 0, directly under the lamp
    // and the barrel.
    SceneObject* road = Piece("Street_001", street, {0, -0.2f, 0}, {60, 0.2f, 60});
    SceneObject* buildings = SceneObject::Create("Buildings");
    SceneObject* building = Piece("Building_001", buildings, {20, 0, 20}, {10, 12, 10});
    SceneObject* misc = SceneObject::Create("Misc");
    SceneObject* lamp = Piece("Lamp_001", misc, {0, 0, 0}, {0.4f, 5, 0.4f});
    SceneObject* mission = platform::FindObject("Mission")->FindChild("Mission1/Misc");
    // Height 12 is the building's roof, so the nearest thing below the bench is the building and
    // not the road.
    SceneObject* bench = Piece("Bench_007", mission, {20, 12, 20}, {2, 1, 1});
    SceneObject* barrel = Piece("RedBarrel_012", mission, {5, 0, 5}, {1, 1.2f, 1});
    // Off-mission props are not this mission's.
    SceneObject* other = Piece("Bench_008", platform::FindObject("Mission")->FindChild("Mission2/Misc"),
                               {-5, 0, 5}, {2, 1, 1});

    // The whole scene has to be built before this call, because the set-up run by it is what looks
    // for the groups.
    Play(1);

    EXPECT_EQ(Entry(road), "") << "road pieces stay scenery";
    EXPECT_EQ(Entry(building), "DestructibleBuilding/Building");
    EXPECT_EQ(Entry(lamp), "Destructible/Lamp");
    EXPECT_EQ(lamp->GetParent(), road) << "the level's props stand on what is below them";
    EXPECT_EQ(Entry(bench), "Destructible/Bench");
    EXPECT_EQ(bench->GetParent(), building) << "so do the mission's";
    EXPECT_EQ(Entry(barrel), "Destructible/RedBarrel");
    EXPECT_EQ(Entry(other), "");
    EXPECT_NE(platform::FindObject("Debris"), nullptr);

    // Destroyed, it is reported with the entry's score; a red barrel counts for its medal.
    ProjectileData shot;
    // Has to stay above the barrel's shipped health, since the checks below expect this single hit
    // to destroy it.
    shot.damage = 1000.0f;
    HitData hit;
    hit.gameObject = barrel;
    barrel->GetComponent<Destructible>()->Damage(shot, hit);
    // Read from the settings instead of written out, so rebalancing the barrel does not break the
    // test. The score must match exactly, so nothing else may break in the barrel's blast; the
    // lamp stands about 7 units away.
    const int barrelScore = Data::Shared->At("Destructibles").d()->At("RedBarrel").d()->At("score").i();
    EXPECT_EQ(MissionManager::targetProgress["RedBarrel"], 1);
    EXPECT_EQ(MissionManager::missionData->score, barrelScore);
    EXPECT_EQ(Medal(MedalsManager::REDBARRELRAGE), 1);
}

TEST_F(MissionTest, EveryShippedDestructibleEntryBindsAndNamesEffectsThatExist)
{
    // A reference into the shared settings, valid only while Data::Shared is not replaced.
    const Dictionary& section = *Data::Shared->At("Destructibles").d();
    // The fallback, the buildings' kind, and every prop the city places.
    for (const char* key : {"Default", "Building", "RedBarrel", "BankSafe", "BeverageMachine", "TrafficLight",
                            "Lamp", "Bench", "Hydrant", "Bin"})
        EXPECT_NE(section.Find(key), nullptr) << key;
    for (const auto& [name, entry] : section)
    {
        SCOPED_TRACE(name);
        // A new object for each entry: a key the entry leaves out then shows the class default and
        // not the value of the entry before it.
        DestructibleData data;
        GenericFunctionsScript::ParseDictionaryToClass(*entry.d(), data);
        EXPECT_GT(data.health, 0.0f);
        EXPECT_GT(data.score, 0);
        // The name is checked after binding, so an entry that gives no explosion is tested with
        // the default name it would really use.
        EXPECT_NE(Data::Shared->At("Explosions").d()->Find(data.explosion), nullptr) << data.explosion;
        EXPECT_NE(Data::Shared->At("Impacts").d()->Find(data.impact), nullptr) << data.impact;
        // Only loose bodies are held to this: a fixed prop passes with a mass of 0, a dynamic one
        // does not.
        EXPECT_TRUE(!data.dynamic || data.mass > 0) << "a loose body needs a mass";
    }
    EXPECT_NE(Data::Shared->At("AreaDamage").d()->Find("Small"), nullptr)
        << "every break makes a small blast";
    EXPECT_NE(Loader::LoadMaterial("Effects/Debris_Material"), nullptr);
    // Loaded by the same kind of path as the material above; the null check that follows has to
    // stop the test before the object is used.
    SceneObject* dust = Loader::LoadTemplateObject("Effects/BuildingDestructionEmitter_Prefab");
    ASSERT_NE(dust, nullptr);
    EXPECT_FALSE(dust->GetComponentsInChildren<platform::ParticleSystem>().empty());
}
