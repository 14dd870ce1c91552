// The frame at the cap: 250 enemies chasing and firing at the player, their bullets in flight (their fire
// keeps the bullet pool's 100 out, the oldest handed back for each new shot) and 10 cars driving, on a
// flat city block of four buildings round a crossing. Each benchmark iteration is one engine frame of 1/60 s;
// the engine's physics step (body sync, the Bullet step, contacts delivered) is timed inside the frame by two
// engine systems on either side of the physics world, so the game logic (everything else in the frame:
// behaviours, their physics-step callbacks, routines, animation) and the physics step are split within the
// same frames. The characters' capsule sweeps and the aiming and bullet rays are Bullet queries the game
// code asks for, so they count as logic; the step itself moves the cars' bodies. A second pass runs the
// physics world's query clock, which splits the logic into the time inside those queries (query_ms) and
// the rest (logic_rest_ms); the clock's own readings make that pass a little slower, so the frame's
// figures are the first pass's. Counters per frame: logic_ms, physics_ms, frame_ms, logic_per_physics
// and frame_per_budget (against 16.7 ms), query_ms, logic_rest_ms and rest_per_physics, and what the
// block held: enemies firing and chasing, projectiles in flight, vehicles, colliders and bodies. A main
// camera stands behind the player, as in the game.
#include "characters/CharacterEnemyInput.h"
#include "characters/CharacterManager.h"
#include "characters/Drovik.h"
#include "characters/Enemy.h"
#include "characters/PlayerArms.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "missions/MissionManager.h"
#include "missions/SpawnData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Resources.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace
{
constexpr int kEnemies = 250;
constexpr int kVehicles = 10;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;

using Clock = std::chrono::steady_clock;

std::string SharedDataText()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The two halves of a stopwatch round the physics world's step: the engine calls its systems' steps in
// the order they were added, so one added just before the world starts it and one just after stops it.
struct StepTimer
{
    double seconds = 0.0;
    int64_t steps = 0;
    Clock::time_point start;
};

class StepStart : public EngineSystem
{
public:
    explicit StepStart(StepTimer& aTimer) : pTimer(aTimer) {}
    void PhysicsStep(float) override { pTimer.start = Clock::now(); }

private:
    StepTimer& pTimer;
};

class StepStop : public EngineSystem
{
public:
    explicit StepStop(StepTimer& aTimer) : pTimer(aTimer) {}
    void PhysicsStep(float) override
    {
        pTimer.seconds += std::chrono::duration<double>(Clock::now() - pTimer.start).count();
        ++pTimer.steps;
    }

private:
    StepTimer& pTimer;
};

SceneObject* Box(const std::string& aName, const std::string& aLayer, const Vector3& aPosition,
                 const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->layer = LayerMask::NameToLayer(aLayer);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<BoxCollider>()->SetSize(aSize);
    return o;
}

SpawnData At(const Vector3& aPosition, float aYaw)
{
    SpawnData spawn;
    spawn.position = aPosition;
    spawn.rotation = Quaternion::Euler(0.0f, aYaw, 0.0f);
    return spawn;
}

int InFlight()
{
    int flying = 0;
    if (SceneObject* holder = ProjectileManager::projectileHolder.Get())
        for (const auto& child : holder->Children())
            flying += child->ActiveSelf() ? 1 : 0;
    return flying;
}

// The player stands on the crossing of two 140-unit-wide streets with four 80-unit buildings on the
// corners; the enemies stand in rings from 20 to 60 units out, so some fire at once and the rest walk in
// first; the cars circle with throttle and steering held in the streets beyond them. Nobody dies and
// nothing is wrecked, so the counts hold.
struct CityBlock
{
    std::unique_ptr<Engine> engine;
    std::vector<Enemy*> enemies;
    std::vector<Vehicle*> vehicles;
    StepTimer timer;
    StepStart stepStart{timer};
    StepStop stepStop{timer};

    CityBlock()
    {
        Log::ClearSinks();
        ContentRoot::Set(DROVIK_CONTENT_DIR);
        InstallContentLookup();
        ProjectSettings::Load(std::string(DROVIK_CONTENT_DIR) + "/project.json");
        Random::Seed(1);
        engine = std::make_unique<Engine>();
        Time::SetFixedDeltaTime(0.02f);
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(SharedDataText(), *Data::Shared);
        GameData::godMode = true;
        PoolManager::Initialize();
        CharacterManager::Initialize();
        CharacterManager::maximumAllowedCharacters = kEnemies + 1; // the player counts too
        VehicleManager::Initialize();
        ProjectileManager::Initialize();
        ImpactManager::Initialize();
        ExplosionManager::Initialize();
        AreaDamageManager::Initialize();
        WeaponManager::Initialize();
        MissionManager::missionInProgress = true;

        // The physics world first among the step's systems, then the stopwatch round it.
        PhysicsWorld& physics = PhysicsWorld::Get();
        engine->RemoveSystem(&physics);
        engine->AddSystem(&stepStart);
        engine->AddSystem(&physics);
        engine->AddSystem(&stepStop);

        Box("Street", "Default", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
        for (int i = 0; i < 4; ++i)
            Box("Building", "Buildings",
                {(i % 2 == 0 ? -1.0f : 1.0f) * 130.0f, 15.0f, (i < 2 ? -1.0f : 1.0f) * 130.0f},
                {80.0f, 30.0f, 80.0f});

        // The main camera behind the player's shoulder, as the game's follows him: what it sees far off
        // is animated at a lower rate.
        SceneObject* view = SceneObject::Create("Camera");
        view->tag = "MainCamera";
        view->GetTransform()->SetPosition({0.0f, 3.0f, -7.0f});
        view->AddComponent<Camera>();

        CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, SpawnData());
        if (Drovik* player = Scripts::drovik.Get())
            player->characterData.godMode = true;
        for (int i = 0; i < kEnemies; ++i)
        {
            const float angle = static_cast<float>(i) * 137.5f * Mathf::Deg2Rad;
            const float radius = 20.0f + 40.0f * static_cast<float>(i % 25) / 25.0f;
            CharacterManager::AddCharacter(
                i % 2 == 0 ? "EnemySoldier" : "EnemySwat", CharacterManager::CONTROLLER::AI,
                At(Vector3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius), 0.0f));
        }
        for (Character* character : CharacterManager::Enemies())
        {
            auto* enemy = static_cast<Enemy*>(character);
            enemy->characterData.godMode = true;
            enemies.push_back(enemy);
        }

        // Two or three cars down each of the four streets, well past the enemies' rings.
        for (int i = 0; i < kVehicles; ++i)
        {
            const float angle = static_cast<float>(i) * 36.0f + 9.0f;
            const float r = 95.0f;
            const Vector3 at(r * std::sin(angle * Mathf::Deg2Rad), 0.1f,
                             r * std::cos(angle * Mathf::Deg2Rad));
            Vehicle* car =
                VehicleManager::AddVehicle(i % 2 == 0 ? "TrafficSportsCar" : "TrafficTaxi",
                                           VehicleManager::CONTROLLER::Empty, At(at, angle + 90.0f), false);
            if (car == nullptr)
                continue;
            car->EnterVehicle(VehicleManager::CONTROLLER::Empty, nullptr);
            car->controller->verAxis = 0.6f;
            car->controller->horAxis = 0.3f;
            car->vehicleData.health = 1e9f; // the block's figures, not a count of wrecks
            car->SetVehicleActive(true);
            vehicles.push_back(car);
        }
        // Settled on the ground, the chase taken up, the cars up to speed.
        for (int i = 0; i < 120; ++i)
            Frame();
    }

    ~CityBlock()
    {
        engine->RemoveSystem(&stepStart);
        engine->RemoveSystem(&stepStop);
        WeaponManager::Reset();
        ImpactManager::Reset();
        PoolManager::Reset();
        VehicleManager::Reset();
        CharacterManager::Reset();
        MissionManager::Reset();
        PlayerArms::Reset();
        Scripts::Reset();
        engine.reset();
        Templates::Clear();
        ContentRoot::Reset();
        Data::Reset();
        GameData::Reset();
    }

    void Frame() { engine->Frame(kFrame); }
};

void BM_FrameAtTheCap(benchmark::State& aState)
{
    CityBlock block;
    double frameSeconds = 0.0;
    double inFlight = 0.0;
    int firing = 0;
    int chasing = 0;
    const double stepsBefore = block.timer.seconds;
    const int64_t stepCountBefore = block.timer.steps;
    const int shotsBefore = ProjectileManager::projectileCounter;
    // The clock costs a little of its own (two readings of the time per query), so it runs on its own pass.
    const bool clocked = aState.range(0) != 0;
    Physics::ResetQueryClock();
    Physics::SetQueryClock(clocked);
    for (auto _ : aState)
    {
        aState.PauseTiming();
        inFlight += InFlight();
        aState.ResumeTiming();
        const auto start = Clock::now();
        block.Frame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    Physics::SetQueryClock(false);
    for (Enemy* enemy : block.enemies)
    {
        const auto state = static_cast<CharacterEnemyInput*>(enemy->controller.Get())->state;
        firing += state == CharacterEnemyInput::States::ATTACK ? 1 : 0;
        chasing += state == CharacterEnemyInput::States::HOME ? 1 : 0;
    }
    const double frames = static_cast<double>(aState.iterations());
    const double physicsMs = (block.timer.seconds - stepsBefore) * 1000.0 / frames;
    const double frameMs = frameSeconds * 1000.0 / frames;
    const double logicMs = frameMs - physicsMs;
    const double queryMs = Physics::QueryClockSeconds() * 1000.0 / frames;
    aState.counters["logic_ms"] = logicMs;
    aState.counters["physics_ms"] = physicsMs;
    aState.counters["frame_ms"] = frameMs;
    aState.counters["logic_per_physics"] = physicsMs > 0.0 ? logicMs / physicsMs : 0.0;
    aState.counters["frame_per_budget"] = frameMs / kBudgetMs;
    if (clocked)
    {
        aState.counters["query_ms"] = queryMs;
        aState.counters["logic_rest_ms"] = logicMs - queryMs;
        aState.counters["rest_per_physics"] = physicsMs > 0.0 ? (logicMs - queryMs) / physicsMs : 0.0;
    }
    aState.counters["steps_per_frame"] = static_cast<double>(block.timer.steps - stepCountBefore) / frames;
    aState.counters["enemies"] = static_cast<double>(block.enemies.size());
    aState.counters["firing"] = firing;
    aState.counters["chasing"] = chasing;
    aState.counters["in_flight"] = inFlight / frames;
    aState.counters["shots_per_frame"] = (ProjectileManager::projectileCounter - shotsBefore) / frames;
    aState.counters["vehicles"] = static_cast<double>(block.vehicles.size());
    double speed = 0.0;
    double farthest = 0.0;
    for (Vehicle* vehicle : block.vehicles)
    {
        speed += vehicle->speed.Magnitude();
        farthest =
            std::max(farthest, static_cast<double>(vehicle->GetTransform()->GetPosition().Magnitude()));
    }
    aState.counters["vehicle_speed"] = block.vehicles.empty() ? 0.0 : speed / block.vehicles.size();
    aState.counters["vehicle_farthest"] = farthest;
    aState.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().ColliderCount());
    aState.counters["bodies"] = static_cast<double>(PhysicsWorld::Get().BodyCount());
}
BENCHMARK(BM_FrameAtTheCap)
    ->ArgName("query_clock")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
} // namespace
