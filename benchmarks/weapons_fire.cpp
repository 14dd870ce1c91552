// Steady fire through the projectile manager for 60 simulated seconds: scene objects created per second
// once the pools are filled (after the first second), by kind of shot, hand weapon and thrown grenade;
// and the cost of one frame with 100 projectiles in flight, next to the same scene with none.
#include "core/Data.h"
#include "core/PoolManager.h"
#include "core/TextLoader.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Resources.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/Explosive.h"
#include "weapons/ExplosiveManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace
{
std::string SharedDataText()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One level's worth of the weapon managers on the real content and settings.
std::unique_ptr<Engine> StartLevel()
{
    Log::ClearSinks();
    ContentRoot::Set(DROVIK_CONTENT_DIR);
    InstallContentLookup();
    ProjectSettings::Load(std::string(DROVIK_CONTENT_DIR) + "/project.json");
    auto engine = std::make_unique<Engine>();
    Data::Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(SharedDataText(), *Data::Shared);
    PoolManager::Initialize();
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    ExplosionManager::Initialize();
    AreaDamageManager::Initialize();
    return engine;
}

void EndLevel(std::unique_ptr<Engine>& anEngine)
{
    PoolManager::Reset();
    anEngine.reset();
    Templates::Clear();
    ContentRoot::Reset();
}

SceneObject* Block(const std::string& aName, const std::string& aLayer, const Vector3& aPosition,
                   const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->layer = LayerMask::NameToLayer(aLayer);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<BoxCollider>()->SetSize(aSize);
    return o;
}

// Fires one projectile type at its rate of fire, aimed with a ray as a weapon's carrier aims.
class Gunner : public Behaviour
{
    DROVIK_COMPONENT(Gunner, Behaviour)
    std::string type;
    float rof = 0.1f;
    float wait = 0.0f;
    int shots = 0;

protected:
    void Update() override
    {
        wait -= Time::DeltaTime();
        if (wait > 0.0f)
            return;
        wait += rof;
        const Vector3 muzzle = GetTransform()->GetPosition();
        const Vector3 direction = GetTransform()->Forward();
        HitData aim;
        RaycastHit hit;
        if (Physics::Raycast(muzzle, direction, hit, 1000.0f,
                             static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
            aim = ProjectileManager::RayCastHitToHitData(hit);
        ProjectileManager::AddProjectile(type, muzzle, direction, aim);
        ++shots;
    }
};
DROVIK_REGISTER_COMPONENT(Gunner, [](auto& t) { t.Field("type", &Gunner::type); });

Gunner* AddGunner(const std::string& aType, float aRof, const Vector3& aPosition)
{
    SceneObject* o = SceneObject::Create(aType + "Gunner");
    o->GetTransform()->SetPosition(aPosition);
    auto* gunner = o->AddComponent<Gunner>();
    gunner->type = aType;
    gunner->rof = aRof;
    return gunner;
}

// A carrier holding the trigger of a real weapon (its model, muzzle flash and casings in its hand) or
// the throw of a grenade every frame, aimed with a ray along its forward.
class Carrier : public Behaviour
{
    DROVIK_COMPONENT(Carrier, Behaviour)
    std::unique_ptr<Weapon> weapon;
    std::unique_ptr<Explosive> explosive;
    int shots = 0;

protected:
    void Update() override
    {
        HitData aim;
        RaycastHit hit;
        const Vector3 eye = GetTransform()->GetPosition() + Vector3::up * 1.6f;
        if (Physics::Raycast(eye, GetTransform()->Forward(), hit, 1000.0f,
                             static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
            aim = ProjectileManager::RayCastHitToHitData(hit);
        if (weapon && weapon->Update(true, &aim))
            ++shots;
        if (explosive && explosive->Update(true, aim))
            ++shots;
    }
};
DROVIK_REGISTER_COMPONENT(Carrier, DROVIK_NO_FIELDS);

Carrier* AddCarrier(const Vector3& aPosition, const Vector3& aForward)
{
    SceneObject* o = SceneObject::Create("Carrier");
    o->GetTransform()->SetPosition(aPosition);
    o->GetTransform()->SetForward(aForward);
    SceneObject* hand = SceneObject::Create("Bench R Hand");
    hand->SetParent(o, false);
    hand->GetTransform()->localPosition = Vector3(0.3f, 1.0f, 0.2f);
    return o->AddComponent<Carrier>();
}

Carrier* AddWeaponCarrier(const std::string& aClass, const Vector3& aPosition)
{
    Carrier* carrier = AddCarrier(aPosition, Vector3::forward);
    carrier->weapon = WeaponManager::CreateWeapon(aClass);
    // The player's guns: camera shake and the hold pose, and an emptied gun would stop firing.
    carrier->weapon->Initialize(WeaponCarrier{false, "Bench", ""}, carrier->GetSceneObject(), nullptr);
    carrier->weapon->unlimitedAmmo = true;
    return carrier;
}

// Every object of the world, inactive ones and pool contents included, keeping its life record so that
// a freed address cannot pass for an object seen before.
void CollectNew(SceneObject* anObject, std::set<std::shared_ptr<ObjectLife>>& aSeen, int& aNew)
{
    if (aSeen.insert(anObject->GetLife()).second)
        ++aNew;
    for (const auto& child : anObject->Children())
        CollectNew(child.get(), aSeen, aNew);
}

int CountNew(std::set<std::shared_ptr<ObjectLife>>& aSeen)
{
    int created = 0;
    for (const auto& root : WorldRoots())
        CollectNew(root.get(), aSeen, created);
    return created;
}

// The blast zones among the objects made this frame: one per detonation by design (not pooled).
int CountNewBlastZones(std::set<std::shared_ptr<ObjectLife>>& aSeen)
{
    int zones = 0;
    if (SceneObject* holder = AreaDamageManager::areaDamageHolder.Get())
        for (const auto& child : holder->Children())
            if (child->name.rfind("AreaDamage", 0) == 0 && aSeen.insert(child->GetLife()).second)
                ++zones;
    return zones;
}

// 0: hand weapons (a rifle at a wall 40 units off, a pistol at a dummy 2 units off: instant hits);
// 1: a rocket launcher at the wall; 2: both at once; 3: the player's rifle and pistol classes with
// their models and effects; 4: grenades thrown steadily onto the ground ahead (one every 0.8 s, each a
// blast). Blast zones are counted apart: the area damage makes one object per detonation by design.
void BM_SteadyFireSceneObjectsCreated(benchmark::State& aState)
{
    const int kind = static_cast<int>(aState.range(0));
    for (auto _ : aState)
    {
        auto engine = StartLevel();
        Block("Wall", "Default", {0, 1, 40}, {60, 20, 1});
        Block("Dummy", "Default", {20, 1, 2}, {1, 2, 1});
        std::vector<Gunner*> gunners;
        if (kind == 0 || kind == 2)
        {
            gunners.push_back(AddGunner("AK47", 0.1f, {0, 1, 0}));
            gunners.push_back(AddGunner("DesertEagle", 0.3f, {20, 1, 0}));
        }
        if (kind == 1 || kind == 2)
            gunners.push_back(AddGunner("RpgRocket", 1.5f, {-10, 1, 0}));
        std::vector<Carrier*> carriers;
        if (kind == 3)
        {
            carriers.push_back(AddWeaponCarrier("AK47", {0, 0, 0}));
            carriers.push_back(AddWeaponCarrier("DesertEagle", {20, 0, 0}));
        }
        if (kind == 4)
        {
            Block("Ground", "Default", {0, -0.5f, 0}, {200, 1, 200});
            // Aimed down at the ground about 12 units ahead.
            Carrier* thrower = AddCarrier({-30, 0, 0}, Vector3(0, -1.6f, 12).Normalized());
            thrower->explosive = ExplosiveManager::CreateExplosive("ExplosiveGrenade");
            thrower->explosive->Initialize(thrower->GetSceneObject());
            thrower->explosive->explosiveData.unlimitedAmmo = true;
            carriers.push_back(thrower);
        }

        std::set<std::shared_ptr<ObjectLife>> seen;
        const float frame = 1.0f / 60.0f;
        std::set<std::shared_ptr<ObjectLife>> zonesSeen;
        int createdAfterFirstSecond = 0;
        int zonesAfterFirstSecond = 0;
        for (int i = 0; i < 60 * 60; ++i)
        {
            engine->Frame(frame);
            const int zones = CountNewBlastZones(zonesSeen);
            const int created = CountNew(seen);
            if (i >= 60)
            {
                createdAfterFirstSecond += created - zones;
                zonesAfterFirstSecond += zones;
            }
        }
        int shots = 0;
        for (Gunner* g : gunners)
            shots += g->shots;
        for (Carrier* c : carriers)
            shots += c->shots;
        aState.counters["createdPerSecond"] = createdAfterFirstSecond / 59.0;
        aState.counters["blastZonesPerSecond"] = zonesAfterFirstSecond / 59.0;
        aState.counters["shotsPerSecond"] = shots / 60.0;
        aState.counters["objectsAtEnd"] = static_cast<double>(seen.size());
        EndLevel(engine);
    }
}
BENCHMARK(BM_SteadyFireSceneObjectsCreated)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One frame of a small walled scene with 0 or 100 slow bullets, or 100 missiles, in flight (long lives,
// nothing in their way, so the count holds for the whole measurement).
void BM_FrameWithProjectilesInFlight(benchmark::State& aState)
{
    const int kind = static_cast<int>(aState.range(0));
    auto engine = StartLevel();
    for (const char* type : {"DefaultBullet", "Missile"})
    {
        Dictionary& entry = *Data::Shared->At("Projectiles").d()->At(type).d();
        entry.At("speed").f(1.0f);
        entry.At("lifetime").f(1.0e6f);
    }
    Block("Ground", "Default", {0, -60, 0}, {400, 1, 400});
    for (int i = 0; i < 20; ++i)
        Block("Wall" + std::to_string(i), "Buildings", {-200.0f + 20.0f * i, 0, 300}, {10, 40, 10});
    const char* type = kind == 2 ? "Missile" : "DefaultBullet";
    const int count = kind == 0 ? 0 : 100;
    for (int i = 0; i < count; ++i)
    {
        const Vector3 from{-50.0f + i, 0, 0};
        ProjectileManager::AddProjectile(type, from, Vector3::left, HitData());
    }
    engine->Frame(1.0f / 60.0f);
    for (auto _ : aState)
        engine->Frame(1.0f / 60.0f);
    aState.counters["inFlight"] = static_cast<double>(ProjectileManager::projectileHolder->ChildCount());
    EndLevel(engine);
}
BENCHMARK(BM_FrameWithProjectilesInFlight)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);
} // namespace
