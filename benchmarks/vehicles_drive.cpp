// Ten computer tanks and twenty driven cars on a city block, one frame of 20 ms: the vehicles' own logic
// (drivers, wheel rays and forces, track scrolling, aiming and fire) against the physics step that moves
// them, timed side by side in the same frames (counters logic_us and physics_us, per frame).
#include "characters/CharacterManager.h"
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
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Resources.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"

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
// Used both as the frame time and as the fixed time step, so one frame advances the world by one
// physics step.
constexpr float kStep = 0.02f;

std::string SharedDataText()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes a scenery box with a collider and no other component added here. The layer is looked up by
// name, so it must be one the project settings define.
SceneObject* Block(const std::string& aName, const std::string& aLayer, const Vector3& aPosition,
                   const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->layer = LayerMask::NameToLayer(aLayer);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<BoxCollider>()->SetSize(aSize);
    return o;
}

// Only the heading is chosen; pitch and roll stay zero, so what is spawned starts level.
SpawnData At(const Vector3& aPosition, float aYaw)
{
    SpawnData spawn;
    spawn.position = aPosition;
    spawn.rotation = Quaternion::Euler(0.0f, aYaw, 0.0f);
    return spawn;
}

// The street round a block of four buildings, the player in the middle of it as the tanks' target, ten
// computer tanks on the corners and twenty cars circling with their throttle and steering held.
struct BlockScene
{
    // Held by pointer because it must be created after the content root and project settings are
    // in place, and destroyed partway through the destructor.
    std::unique_ptr<Engine> engine;
    // Plain pointers to the vehicles that were really spawned; this list does not delete them.
    std::vector<Vehicle*> vehicles;

    // The order matters: content root and project settings first, then the engine, then the shared
    // settings, then the managers, and only then the objects. It ends with 150 frames of 0.02 s, 3
    // simulated seconds, so timing begins with the vehicles already under way.
    BlockScene()
    {
        Log::ClearSinks();
        ContentRoot::Set(DROVIK_CONTENT_DIR);
        InstallContentLookup();
        ProjectSettings::Load(std::string(DROVIK_CONTENT_DIR) + "/project.json");
        engine = std::make_unique<Engine>();
        Time::SetFixedDeltaTime(kStep);
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(SharedDataText(), *Data::Shared);
        GameData::godMode = true;
        PoolManager::Initialize();
        CharacterManager::Initialize();
        VehicleManager::Initialize();
        ProjectileManager::Initialize();
        ImpactManager::Initialize();
        ExplosionManager::Initialize();
        AreaDamageManager::Initialize();
        MissionManager::missionInProgress = true;

        Block("Street", "Default", {0.0f, -0.5f, 0.0f}, {300.0f, 1.0f, 300.0f});
        // The two signs give the four corners: i = 0 is (-18, -18), 1 is (18, -18), 2 is (-18, 18)
        // and 3 is (18, 18) in x and z. At 30 wide, each building spans 3 to 33 from the centre
        // lines, which leaves streets 6 wide between them.
        for (int i = 0; i < 4; ++i)
            Block("Building", "Buildings",
                  {(i % 2 == 0 ? -1.0f : 1.0f) * 18.0f, 10.0f, (i < 2 ? -1.0f : 1.0f) * 18.0f},
                  {30.0f, 20.0f, 30.0f});
        CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User,
                                       At({0.0f, 45.0f, 0.0f}, 0.0f));
        // One frame runs with the player in place before any vehicle is added.
        engine->Frame(kStep);

        for (int i = 0; i < 10; ++i)
        {
            // Ten tanks 36 degrees apart make a full ring. For i = 1, x is 70 * sin 36 = 41.1 and
            // z is 70 * cos 36 = 56.6, and the added 180 degrees of yaw turns the tank back
            // towards the centre.
            const float angle = static_cast<float>(i) * 36.0f;
            const float r = 70.0f;
            const Vector3 at(r * std::sin(angle * Mathf::Deg2Rad), 0.1f,
                             r * std::cos(angle * Mathf::Deg2Rad));
            if (Vehicle* tank = VehicleManager::AddVehicle("Tank", VehicleManager::CONTROLLER::AI,
                                                           At(at, angle + 180.0f), false))
                vehicles.push_back(tank);
        }
        for (int i = 0; i < 20; ++i)
        {
            // Twenty cars 18 degrees apart, with 90 degrees added so each faces along the ring.
            // Building corners reach 46.7 from the centre, beyond this radius, but the steps miss
            // the 45 degree diagonals: the nearest car, at 36 degrees, has z = 36.4, 3.4 clear of
            // the wall. Check this again if the count or radius changes.
            const float angle = static_cast<float>(i) * 18.0f;
            const float r = 45.0f;
            const Vector3 at(r * std::sin(angle * Mathf::Deg2Rad), 0.1f,
                             r * std::cos(angle * Mathf::Deg2Rad));
            Vehicle* car =
                VehicleManager::AddVehicle(i % 2 == 0 ? "TrafficSportsCar" : "TrafficTaxi",
                                           VehicleManager::CONTROLLER::Empty, At(at, angle + 90.0f), false);
            if (car == nullptr)
                continue;
            // Comes before the axes, which are written through car->controller and so need a
            // controller to be there.
            car->EnterVehicle(VehicleManager::CONTROLLER::Empty, nullptr);
            car->controller->verAxis = 0.6f;
            car->controller->horAxis = 0.3f;
            vehicles.push_back(car);
        }
        for (Vehicle* vehicle : vehicles)
        {
            // The block's figures, not a count of wrecks.
            vehicle->vehicleData.health = 1e9f;
            vehicle->SetVehicleActive(true);
        }
        // Up to speed, the tanks through their first aim.
        for (int frame = 0; frame < 150; ++frame)
            engine->Frame(kStep);
    }

    // Static state outlives the scene, and another scene may be built in the same process, so it
    // is cleared here. The pools and managers go while the engine still exists; templates, content
    // root and settings follow once it is gone.
    ~BlockScene()
    {
        PoolManager::Reset();
        VehicleManager::Reset();
        MissionManager::Reset();
        engine.reset();
        Templates::Clear();
        ContentRoot::Reset();
        Data::Reset();
        GameData::Reset();
    }
};

void BM_VehicleLogicAgainstPhysicsStep(benchmark::State& aState)
{
    // Built once per call, outside the timed loop, so the vehicles drive on from one iteration to
    // the next.
    BlockScene scene;
    PhysicsWorld& physics = PhysicsWorld::Get();
    double logic = 0.0;
    double step = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : aState)
    {
        const auto start = Clock::now();
        // Calls the vehicles' steps directly instead of running a whole engine frame, so that
        // other behaviours do not add to the logic time.
        for (Vehicle* vehicle : scene.vehicles)
        {
            // A vehicle without a controller still runs its own two steps below.
            if (vehicle->controller != nullptr)
                vehicle->controller->Update();
            vehicle->UpdateSpecific();
            vehicle->FixedUpdateSpecific();
        }
        // One reading ends the logic span and starts the physics span, so no time falls between
        // the two.
        const auto middle = Clock::now();
        physics.PhysicsStep(kStep);
        const auto end = Clock::now();
        logic += std::chrono::duration<double, std::micro>(middle - start).count();
        step += std::chrono::duration<double, std::micro>(end - middle).count();
    }
    // The sums cover all iterations, so dividing by their number gives the mean per frame.
    const double frames = static_cast<double>(aState.iterations());
    aState.counters["logic_us"] = logic / frames;
    aState.counters["physics_us"] = step / frames;
    aState.counters["logic_per_physics"] = step > 0.0 ? logic / step : 0.0;
    aState.counters["vehicles"] = static_cast<double>(scene.vehicles.size());
}
BENCHMARK(BM_VehicleLogicAgainstPhysicsStep)->Unit(benchmark::kMicrosecond);

// The same block through the engine's whole frame (every behaviour, one physics step).
void BM_VehicleBlockFrame(benchmark::State& aState)
{
    BlockScene scene;
    for (auto _ : aState)
        scene.engine->Frame(kStep);
    // Counts the vehicles really spawned, at most 30, so a shortfall shows beside the timing.
    aState.counters["vehicles"] = static_cast<double>(scene.vehicles.size());
}
BENCHMARK(BM_VehicleBlockFrame)->Unit(benchmark::kMicrosecond);
} // namespace
