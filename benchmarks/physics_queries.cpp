// Scene queries against a city-sized static scene: 10,000 ray casts (alone, among idle character
// capsules, and aimed by capsules that move between them), and 250 character capsules moving each
// frame (by their own moves, and driven by character motors through the frame loop).
#include "characters/CharacterMotor.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace platform;

namespace
{
constexpr int kBlocks = 55;       // 55 x 55 = 3,025 buildings
constexpr float kSpacing = 24.0f; // a block plus its street
constexpr float kStreet = 8.0f;

// A grid of buildings of varied size on one ground box; streets run along x and z between them.
void BuildCity()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> footprint(8.0f, kSpacing - kStreet);
    std::uniform_real_distribution<float> height(5.0f, 60.0f);
    const float extent = kBlocks * kSpacing;
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform()->SetPosition({extent * 0.5f, -0.5f, extent * 0.5f});
    ground->AddComponent<BoxCollider>()->SetSize({extent + 100.0f, 1.0f, extent + 100.0f});
    SceneObject* city = SceneObject::Create("City");
    for (int x = 0; x < kBlocks; ++x)
        for (int z = 0; z < kBlocks; ++z)
        {
            SceneObject* building = SceneObject::Create("Building");
            building->SetParent(city);
            building->layer = 13;
            const float h = height(random);
            building->GetTransform()->SetPosition({(x + 0.5f) * kSpacing, h * 0.5f, (z + 0.5f) * kSpacing});
            building->AddComponent<BoxCollider>()->SetSize({footprint(random), h, footprint(random)});
        }
}

// Two seconds of frames: the city has stood still for a while, as a level does once it has loaded.
void Settle(Engine& anEngine)
{
    for (int i = 0; i < 120; ++i)
        anEngine.Frame(1.0f / 60.0f);
}

// A point on a street (between blocks).
Vector3 StreetPoint(std::mt19937& aRandom, float aHeight)
{
    std::uniform_int_distribution<int> line(1, kBlocks - 1);
    std::uniform_real_distribution<float> along(0.0f, kBlocks * kSpacing);
    if (aRandom() % 2 == 0)
        return {static_cast<float>(line(aRandom)) * kSpacing, aHeight, along(aRandom)};
    return {along(aRandom), aHeight, static_cast<float>(line(aRandom)) * kSpacing};
}

struct RayCase
{
    Vector3 origin;
    Vector3 direction;
};

std::vector<RayCase> MakeRays(int aCount)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    std::uniform_real_distribution<float> pitch(-0.3f, 0.3f);
    std::vector<RayCase> rays;
    for (int i = 0; i < aCount; ++i)
        rays.push_back(
            {StreetPoint(random, 1.5f), Vector3(turn(random), pitch(random), turn(random)).Normalized()});
    return rays;
}

void RunRays(benchmark::State& aState, bool anAutoSync)
{
    Log::SetMinimumLevel(LogLevel::Error);
    ProjectSettings::Reset();
    Engine engine;
    BuildCity();
    const std::vector<RayCase> rays = MakeRays(10000);
    Settle(engine);
    Physics::SetAutoSyncTransforms(anAutoSync);
    int hits = 0;
    for (auto _ : aState)
    {
        hits = 0;
        RaycastHit hit;
        for (const RayCase& r : rays)
            hits += Physics::Raycast(r.origin, r.direction, hit, 200.0f, 60417u) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    aState.counters["hits"] = hits;
    aState.SetItemsProcessed(aState.iterations() * static_cast<int64_t>(rays.size()));
}

// 10,000 rays of 200 units from the streets, each following moved colliders first (the default).
void BM_Raycast10kCity(benchmark::State& aState)
{
    RunRays(aState, true);
}
BENCHMARK(BM_Raycast10kCity)->Unit(benchmark::kMillisecond);

// The same rays with the per-query look at moved colliders switched off.
void BM_Raycast10kCityNoSync(benchmark::State& aState)
{
    RunRays(aState, false);
}
BENCHMARK(BM_Raycast10kCityNoSync)->Unit(benchmark::kMillisecond);

// Character capsules on the streets, each on the ground.
std::vector<CharacterController*> MakeCapsules(int aCount)
{
    std::mt19937 random(3);
    std::vector<CharacterController*> capsules;
    for (int i = 0; i < aCount; ++i)
    {
        SceneObject* o = SceneObject::Create("Character");
        o->layer = 11;
        o->GetTransform()->SetPosition(StreetPoint(random, 0.1f));
        auto* c = o->AddComponent<CharacterController>();
        c->SetCenter({0, 1.01f, 0});
        c->SetRadius(0.25f);
        c->SetHeight(1.85f);
        c->SetSlopeLimit(90.0f);
        capsules.push_back(c);
        c->Move(Vector3::down);
    }
    return capsules;
}

// The 10,000 rays among as many idle capsules as the argument says: what is still costs nothing.
void BM_Raycast10kCityIdleCapsules(benchmark::State& aState)
{
    Log::SetMinimumLevel(LogLevel::Error);
    ProjectSettings::Reset();
    Engine engine;
    BuildCity();
    MakeCapsules(static_cast<int>(aState.range(0)));
    const std::vector<RayCase> rays = MakeRays(10000);
    Settle(engine);
    int hits = 0;
    for (auto _ : aState)
    {
        hits = 0;
        RaycastHit hit;
        for (const RayCase& r : rays)
            hits += Physics::Raycast(r.origin, r.direction, hit, 200.0f, 60417u) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    aState.counters["hits"] = hits;
    aState.SetItemsProcessed(aState.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_Raycast10kCityIdleCapsules)->Arg(0)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

// Characters aiming: each capsule moves, then casts its share of the 10,000 rays from where it is,
// so every query comes after a move.
void BM_Raycast10kCityAimingCapsules(benchmark::State& aState)
{
    Log::SetMinimumLevel(LogLevel::Error);
    ProjectSettings::Reset();
    Engine engine;
    BuildCity();
    const std::vector<CharacterController*> capsules = MakeCapsules(static_cast<int>(aState.range(0)));
    const std::vector<RayCase> rays = MakeRays(10000);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    std::vector<Vector3> steps;
    for (size_t i = 0; i < capsules.size(); ++i)
        steps.push_back(Vector3(turn(random), 0.0f, turn(random)).Normalized() * (6.0f / 60.0f));
    Settle(engine);
    const size_t share = rays.size() / capsules.size();
    int hits = 0;
    for (auto _ : aState)
    {
        hits = 0;
        RaycastHit hit;
        for (size_t i = 0; i < capsules.size(); ++i)
        {
            capsules[i]->Move(steps[i] + Vector3::down * 0.3f);
            const Vector3 eye = capsules[i]->GetTransform()->GetPosition() + Vector3(0, 1.5f, 0);
            for (size_t k = i * share; k < (i + 1) * share; ++k)
                hits += Physics::Raycast(eye, rays[k].direction, hit, 200.0f, 60417u) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    aState.counters["hits"] = hits;
    aState.SetItemsProcessed(aState.iterations() * static_cast<int64_t>(share * capsules.size()));
}
BENCHMARK(BM_Raycast10kCityAimingCapsules)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

// 250 capsules walking the streets: one Move each per iteration (one frame), pressed to the ground.
void BM_Capsules250MovesCity(benchmark::State& aState)
{
    Log::SetMinimumLevel(LogLevel::Error);
    ProjectSettings::Reset();
    Engine engine;
    BuildCity();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    std::vector<CharacterController*> capsules;
    std::vector<Vector3> steps;
    for (int i = 0; i < 250; ++i)
    {
        SceneObject* o = SceneObject::Create("Character");
        o->layer = 11;
        o->GetTransform()->SetPosition(StreetPoint(random, 0.1f));
        auto* c = o->AddComponent<CharacterController>();
        c->SetCenter({0, 1.01f, 0});
        c->SetRadius(0.25f);
        c->SetHeight(1.85f);
        c->SetSlopeLimit(90.0f);
        capsules.push_back(c);
        steps.push_back(Vector3(turn(random), 0.0f, turn(random)).Normalized() * (6.0f / 60.0f));
        c->Move(Vector3::down);
    }
    Settle(engine);
    for (auto _ : aState)
        for (size_t i = 0; i < capsules.size(); ++i)
            capsules[i]->Move(steps[i] + Vector3::down * 0.3f);
    aState.SetItemsProcessed(aState.iterations() * static_cast<int64_t>(capsules.size()));
}
BENCHMARK(BM_Capsules250MovesCity)->Unit(benchmark::kMillisecond);

// The same 250 as characters: motors with the characters' settings, one engine frame per iteration.
void BM_Capsules250MotorFramesCity(benchmark::State& aState)
{
    Log::SetMinimumLevel(LogLevel::Error);
    ProjectSettings::Reset();
    Engine engine;
    BuildCity();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    for (int i = 0; i < 250; ++i)
    {
        SceneObject* o = SceneObject::Create("Character");
        o->layer = 11;
        o->GetTransform()->SetPosition(StreetPoint(random, 0.1f));
        auto* c = o->AddComponent<CharacterController>();
        c->SetCenter({0, 1.01f, 0});
        c->SetRadius(0.25f);
        c->SetHeight(1.85f);
        c->SetSlopeLimit(90.0f);
        auto* m = o->AddComponent<CharacterMotor>();
        m->movement.maxGroundAcceleration = m->movement.maxAirAcceleration = 1000000.0f;
        m->movement.maxForwardSpeed = m->movement.maxSidewaysSpeed = m->movement.maxBackwardsSpeed = 6.0f;
        m->movement.gravity = 80.0f;
        m->movement.maxFallSpeed = 40.0f;
        m->jumping.extraHeight = 0.0f;
        m->sliding.enabled = false;
        m->useFixedUpdate = false;
        m->inputMoveDirection = Vector3(turn(random), 1.0f, turn(random));
    }
    Settle(engine);
    for (auto _ : aState)
        engine.Frame(1.0f / 60.0f);
    aState.SetItemsProcessed(aState.iterations() * 250);
}
BENCHMARK(BM_Capsules250MotorFramesCity)->Unit(benchmark::kMillisecond);
} // namespace
