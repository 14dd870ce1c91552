/*
 * Builds the small world the destructible tests run in and gives them the means to act on it and
 * read the outcome. SetUp clears the static managers, loads the settings text from Shared(),
 * starts the managers and puts a mission in progress; TearDown clears the same state again. Tests
 * then place objects with MeshBox and Block, have them turned into destructibles and damage them
 * through Shoot. What follows is read back from the mission's progress and score and from the
 * explosion holder, so those helpers only make sense between SetUp and TearDown.
 */
#include "tests/vehicles/DestructiblesTestSupport.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/TextLoader.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicles/DestructibleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileData.h"
#include "weapons/ProjectileManager.h"

#include <memory>

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(StandingCharacter, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(ParkedVehicle, DROVIK_NO_FIELDS);

// Keeps the damage as it arrives and subtracts nothing, so a test can check the number of hits as
// well as their size.
bool StandingCharacter::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    hits.push_back(aProjectileData.damage);
    return true;
}

void ParkedVehicle::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    hits.push_back(aProjectileData.damage);
}

namespace
{
// These are statics that outlive a single test. Anything a test starts that keeps such state needs
// its reset here, or the next test begins with leftovers.
void ClearAll()
{
    PoolManager::Reset();
    PoolManager::poolHolder.Reset();
    PoolManager::poolVisualizer.Reset();
    ProjectileManager::Reset();
    ExplosionManager::Reset();
    ImpactManager::Reset();
    AreaDamageManager::Reset();
    DestructibleManager::Reset();
    MissionManager::Reset();
    GameData::Reset();
    Data::Reset();
}
} // namespace

void DestructiblesWorld::SetUp()
{
    // Cleared on the way in as well, because tests of other fixtures in the same process may have
    // left state behind.
    ClearAll();
    world.UseRealContent();
    // The settings are filled before the managers start, so whatever they look up while starting
    // comes from the test's own text.
    Data::Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(Shared(), *Data::Shared);
    PoolManager::Initialize();
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    ExplosionManager::Initialize();
    DestructibleManager::Initialize();
    AreaDamageManager::Initialize();
    // A mission running, with a target nothing here reaches.
    MissionManager::missionData = std::make_shared<MissionData>();
    MissionManager::missionData->target = "Nothing";
    MissionManager::missionInProgress = true;
    world.Step();
}

void DestructiblesWorld::TearDown()
{
    ClearAll();
}

// The assertions are worked out from these numbers. A StreetSign has 30 health, so a shot of 20
// leaves 10 and a further 15 breaks it; a Bollard's Debris blast does at most 8, so a sign beside
// it keeps at least 22. Change an entry and the expected values change with it. The text is built
// once and shared by reference.
const std::string& DestructiblesWorld::Shared()
{
    // "Dynamic" is there to show that the kind "Dynamic" never picks an entry of its own.
    static const std::string text = R"(
Destructibles_Begin
    Default [#health:100.0, #score:10, #impact:Default, #explosion:DefaultSmall, #lifetime:3.0]
    Dynamic [#health:1.0, #score:999]
    Building [#health:500.0, #score:1000, #impact:Default, #explosion:Default, #lifetime:-1.0]
    RedBarrel [#health:20.0, #score:25, #dynamic:true, #mass:15, #impact:Default, #explosion:Default, #lifetime:3.0]
    StreetSign [#health:30.0, #score:5, #impact:Default, #explosion:DefaultSmall, #lifetime:3.0]
    Statue [#health:30.0, #score:40, #impact:Default, #explosion:DefaultSmall, #lifetime:-1.0]
    Bench [#health:25.0, #score:5, #impact:Default, #explosion:DefaultSmall, #lifetime:3.0]
    Bollard [#health:10.0, #score:5, #impact:Default, #explosion:DefaultSmall, #areaDamage:Debris, #lifetime:3.0]
    Planter [#health:10.0, #score:5, #impact:Default, #explosion:DefaultSmall, #areaDamage:None, #lifetime:3.0]
Destructibles_End
Projectiles_Begin
    AreaDamage [#templateName:None, #speed:0.0, #damage:10.0, #strength:5.0, #lifetime:0.3]
Projectiles_End
Impacts_Begin
    Default [#templateName:Ricochet, #sound:None]
Impacts_End
Explosions_Begin
    Default [#templateName:ExplosionDefault, #sound:None, #range:40.0, #shake:0.0]
    DefaultSmall [#templateName:ExplosionSmall, #sound:None, #range:20.0, #shake:0.0]
Explosions_End
AreaDamage_Begin
    Small [#damage:40.0, #strength:5.0, #start:1.0, #end:6.0, #lifeTime:0.3]
    Debris [#damage:8.0, #strength:2.0, #start:0.5, #end:3.0, #lifeTime:0.3]
AreaDamage_End
)";
    return text;
}

SceneObject* DestructiblesWorld::MeshBox(const std::string& aName, const Vector3& aPosition,
                                         const Vector3& aSize, SceneObject* aParent)
{
    SceneObject* o = SceneObject::Create(aName);
    // Without a parent the object stays at the top of the scene.
    if (aParent != nullptr)
        o->SetParent(aParent, false);
    // Comes after the parenting, so aPosition holds in world space even under a moved parent.
    o->GetTransform()->SetPosition(aPosition);
    const float x = aSize.x * 0.5f;
    const float z = aSize.z * 0.5f;
    auto mesh = std::make_shared<platform::Mesh>(aName);
    // Corners 0 to 3 go round the base at height 0, and 4 to 7 repeat them at the top in the same
    // order.
    mesh->SetVertices({{-x, 0, -z},
                       {x, 0, -z},
                       {x, 0, z},
                       {-x, 0, z},
                       {-x, aSize.y, -z},
                       {x, aSize.y, -z},
                       {x, aSize.y, z},
                       {-x, aSize.y, z}});
    // Ten triangles: two for each of the four sides and two for the top. The underside is left
    // open.
    mesh->SetTriangles(
        {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0, 4, 7, 6, 4, 6, 5});
    o->AddComponent<platform::MeshFilter>()->SetSharedMesh(mesh);
    o->AddComponent<platform::MeshRenderer>();
    auto* box = o->AddComponent<platform::BoxCollider>();
    // Raised by half the height to cover the mesh: a box 2 high is centred at 1 and spans 0 to 2.
    box->SetCenter({0, aSize.y * 0.5f, 0});
    box->SetSize(aSize);
    return o;
}

// Unlike MeshBox, the box is centred on aPosition. Ground 1 thick placed at y -0.5 therefore has
// its top face at 0.
SceneObject* DestructiblesWorld::Block(const std::string& aName, const std::string& aLayer,
                                       const Vector3& aPosition, const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->layer = platform::LayerMask::NameToLayer(aLayer);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<platform::BoxCollider>()->SetSize(aSize);
    return o;
}

// Skips projectiles and ray casts and hands the damage straight to the object, which must still
// exist and carry a DestructibleDamageReceiver. The hit is placed at the object's origin, the
// middle of its base for a MeshBox.
void DestructiblesWorld::Shoot(SceneObject* anObject, float aDamage, const std::string& aTemplate)
{
    ProjectileData shot;
    shot.templateName = aTemplate;
    shot.damage = aDamage;
    HitData hit;
    hit.result = true;
    hit.gameObject = anObject;
    hit.position = anObject->GetTransform()->GetPosition();
    // As the hit resolution finds it: the receiver on the struck object.
    anObject->GetComponent<DestructibleDamageReceiver>()->Damage(shot, hit);
}

// Looks the name up without inserting it, so asking about something never reported gives 0 and
// leaves the mission's progress untouched.
int DestructiblesWorld::Reported(const std::string& aName)
{
    auto it = MissionManager::targetProgress.find(aName);
    return it == MissionManager::targetProgress.end() ? 0 : it->second;
}

int DestructiblesWorld::Score()
{
    return MissionManager::missionData->score;
}

// Counts only active direct children of the explosion holder whose name matches in full:
// "ExplosionSmall" finds "ExplosionSmall_Prefab". Gives 0 while there is no holder.
int DestructiblesWorld::EffectsNamed(const std::string& aName)
{
    int count = 0;
    if (SceneObject* effects = ExplosionManager::explosionHolder.Get())
        for (const auto& child : effects->Children())
            if (child->name == aName + "_Prefab" && child->ActiveSelf())
                ++count;
    return count;
}
