// 250 enemies on a flat city block chasing and firing at the player: one frame in full, and its parts
// measured on their own in the same world (the enemies' logic with their aim and guns, the motors moving
// the capsules, the animation controllers, one physics step). Each part runs once more after a full
// untimed frame, so the world keeps moving as it does in play. Every benchmark runs the same 120 frames
// after the same start, so the mix of chasing and firing enemies is nearly the same in each; only the
// motors' extra pass walks the chasers in twice as fast, so there every enemy is soon standing and
// firing (a standing capsule still sweeps down onto the ground each frame, as a walking one does).
#include "characters/CharacterEnemyInput.h"
#include "characters/CharacterManager.h"
#include "characters/CharacterMotor.h"
#include "characters/Drovik.h"
#include "characters/Enemy.h"
#include "characters/PlayerArms.h"
#include "core/Data.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "missions/SpawnData.h"
#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Resources.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <benchmark/benchmark.h>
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
constexpr float kFrame = 1.0f / 60.0f;

// The frame callbacks are the engine's to call; a benchmark names them through a class of its own.
struct Calls : Behaviour
{
    static void FrameOf(Behaviour& aBehaviour) { (aBehaviour.*(&Calls::Update))(); }
};

std::string SharedDataText()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Block
{
    std::unique_ptr<Engine> engine;
    std::vector<Enemy*> enemies;
    std::vector<Behaviour*> brains;
    std::vector<Behaviour*> motors;
    std::vector<Animator*> animators;
};

// The player stands in the middle of a 200-unit block; the enemies stand in rings from 20 to 70 units
// out, so some fire at once and the rest walk in first. Nobody dies, so the count stays.
std::unique_ptr<Block> StartBlock()
{
    Log::ClearSinks();
    ContentRoot::Set(DROVIK_CONTENT_DIR);
    InstallContentLookup();
    ProjectSettings::Load(std::string(DROVIK_CONTENT_DIR) + "/project.json");
    Random::Seed(1);
    auto block = std::make_unique<Block>();
    block->engine = std::make_unique<Engine>();
    Data::Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(SharedDataText(), *Data::Shared);
    PoolManager::Initialize();
    CharacterManager::Initialize();
    CharacterManager::maximumAllowedCharacters = kEnemies + 1; // the player counts too
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    WeaponManager::Initialize();

    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});

    CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, SpawnData());
    if (Drovik* player = Scripts::drovik.Get())
        player->characterData.godMode = true;
    for (int i = 0; i < kEnemies; ++i)
    {
        const float angle = static_cast<float>(i) * 137.5f * Mathf::Deg2Rad;
        const float radius = 20.0f + 50.0f * static_cast<float>(i % 25) / 25.0f;
        SpawnData spawn;
        spawn.position = Vector3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
        CharacterManager::AddCharacter(i % 2 == 0 ? "EnemySoldier" : "EnemySwat",
                                       CharacterManager::CONTROLLER::AI, spawn);
    }
    for (Character* character : CharacterManager::Enemies())
    {
        auto* enemy = static_cast<Enemy*>(character);
        enemy->characterData.godMode = true;
        block->enemies.push_back(enemy);
        block->brains.push_back(enemy->controller.Get());
        block->motors.push_back(enemy->characterMotor.Get());
        if (Animator* model = enemy->animator.Get())
            block->animators.push_back(model);
    }
    for (int i = 0; i < 30; ++i) // settle on the ground and take up the chase
        block->engine->Frame(kFrame);
    return block;
}

void EndBlock(std::unique_ptr<Block>& aBlock)
{
    WeaponManager::Reset();
    ImpactManager::Reset();
    PoolManager::Reset();
    CharacterManager::Reset();
    PlayerArms::Reset();
    Scripts::Reset();
    aBlock.reset();
    Templates::Clear();
}

void Report(benchmark::State& aState, const Block& aBlock)
{
    int firing = 0;
    int chasing = 0;
    for (Behaviour* brain : aBlock.brains)
    {
        const auto state = static_cast<CharacterEnemyInput*>(brain)->state;
        firing += state == CharacterEnemyInput::States::ATTACK ? 1 : 0;
        chasing += state == CharacterEnemyInput::States::HOME ? 1 : 0;
    }
    aState.counters["enemies"] = static_cast<double>(aBlock.enemies.size());
    aState.counters["firing"] = firing;
    aState.counters["chasing"] = chasing;
}

void BM_EnemiesWholeFrame(benchmark::State& aState)
{
    auto block = StartBlock();
    for (auto _ : aState)
        block->engine->Frame(kFrame);
    Report(aState, *block);
    EndBlock(block);
}
BENCHMARK(BM_EnemiesWholeFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

// aPart once more after each untimed frame.
template <class Part> void MeasurePart(benchmark::State& aState, Part&& aPart)
{
    auto block = StartBlock();
    for (auto _ : aState)
    {
        aState.PauseTiming();
        block->engine->Frame(kFrame);
        aState.ResumeTiming();
        aPart(*block);
    }
    Report(aState, *block);
    EndBlock(block);
}

// The enemy component (aim ray and gun) and its brain (target, states, ledge rays).
void BM_EnemiesLogic(benchmark::State& aState)
{
    MeasurePart(aState,
                [](Block& aBlock)
                {
                    for (size_t i = 0; i < aBlock.enemies.size(); ++i)
                    {
                        Calls::FrameOf(*aBlock.enemies[i]);
                        Calls::FrameOf(*aBlock.brains[i]);
                    }
                });
}
BENCHMARK(BM_EnemiesLogic)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_EnemiesMotorAndCapsuleMoves(benchmark::State& aState)
{
    MeasurePart(aState,
                [](Block& aBlock)
                {
                    for (Behaviour* motor : aBlock.motors)
                        Calls::FrameOf(*motor);
                });
}
BENCHMARK(BM_EnemiesMotorAndCapsuleMoves)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_EnemiesAnimation(benchmark::State& aState)
{
    MeasurePart(aState,
                [](Block& aBlock)
                {
                    for (Animator* animator : aBlock.animators)
                        animator->Advance(kFrame);
                });
}
BENCHMARK(BM_EnemiesAnimation)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_EnemiesPhysicsStep(benchmark::State& aState)
{
    MeasurePart(aState, [](Block&) { PhysicsWorld::Get().PhysicsStep(0.02f); });
}
BENCHMARK(BM_EnemiesPhysicsStep)->Unit(benchmark::kMillisecond)->Iterations(120);
} // namespace
