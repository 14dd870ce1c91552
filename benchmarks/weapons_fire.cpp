// Steady fire through the projectile manager for 60 simulated seconds: scene objects created per second
// once the pools are filled (after the first second), by kind of shot; and the cost of one frame with
// 100 projectiles in flight, next to the same scene with none.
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
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"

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

// 0: hand weapons (a rifle at a wall 40 units off, a pistol at a dummy 2 units off: instant hits);
// 1: a rocket launcher at the wall; 2: both at once.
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

        std::set<std::shared_ptr<ObjectLife>> seen;
        const float frame = 1.0f / 60.0f;
        int createdAfterFirstSecond = 0;
        for (int i = 0; i < 60 * 60; ++i)
        {
            engine->Frame(frame);
            const int created = CountNew(seen);
            if (i >= 60)
                createdAfterFirstSecond += created;
        }
        int shots = 0;
        for (Gunner* g : gunners)
            shots += g->shots;
        aState.counters["createdPerSecond"] = createdAfterFirstSecond / 59.0;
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
