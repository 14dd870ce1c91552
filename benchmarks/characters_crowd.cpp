// 250 characters of the soldier kind running in circles on a flat block, one frame: the animators
// (state, blend of the locomotion clips, sampling onto the bones), the capsule moves, and the physics
// step of the same scene; then the whole frame with all of it. Compare the parts as ratios of one run.
#include "platform/animation/Animator.h"
#include "platform/animation/Model.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Resources.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
constexpr int kCharacters = 250;
constexpr float kFrame = 1.0f / 60.0f;

// Runs forward at a soldier's speed, turning so that it circles, under gravity.
class CircleRunner : public Behaviour
{
    DROVIK_COMPONENT(CircleRunner, Behaviour)

    void Run(float aDeltaTime)
    {
        Transform* t = GetTransform();
        t->Rotate(Vector3::up, 40.0f * aDeltaTime);
        if (pCapsule == nullptr)
            pCapsule = GetSceneObject()->GetComponent<CharacterController>();
        pCapsule->Move(t->Forward() * (10.0f * aDeltaTime) + Vector3(0.0f, -20.0f * aDeltaTime, 0.0f));
    }

protected:
    void Update() override { Run(Time::DeltaTime()); }

private:
    CharacterController* pCapsule = nullptr;
};
DROVIK_REGISTER_COMPONENT(CircleRunner, DROVIK_NO_FIELDS);

struct Crowd
{
    std::unique_ptr<Engine> engine;
    std::vector<Animator*> animators;
    std::vector<CircleRunner*> runners;

    Crowd()
    {
        Log::SetMinimumLevel(LogLevel::Error);
        ContentRoot::Set(DROVIK_CONTENT_DIR);
        InstallContentLookup();
        ProjectSettings::Load(std::string(DROVIK_CONTENT_DIR) + "/project.json");
        engine = std::make_unique<Engine>();
        SceneObject* ground = SceneObject::Create("Block");
        ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({120.0f, 1.0f, 120.0f});
        const SceneObject* soldier = Templates::Get("Enemies/EnemySoldier_Prefab");
        for (int i = 0; i < kCharacters; ++i)
        {
            const Vector3 at(static_cast<float>(i % 16) * 5.0f - 40.0f, 0.05f,
                             static_cast<float>(i / 16) * 5.0f - 40.0f);
            SceneObject* o =
                Instantiate(*soldier, at, Quaternion::Euler(0.0f, static_cast<float>(i * 37 % 360), 0.0f));
            o->layer = LayerMask::NameToLayer("Enemies");
            auto* capsule = o->AddComponent<CharacterController>();
            capsule->SetCenter({0.0f, 1.0f, 0.0f});
            capsule->SetRadius(0.4f);
            capsule->SetHeight(1.85f);
            Animator* animator = o->GetComponent<Animator>();
            animator->SetFloat("Vertical", 1.0f);
            animators.push_back(animator);
            runners.push_back(o->AddComponent<CircleRunner>());
        }
        for (int i = 0; i < 30; ++i) // start, settle on the ground, warm the clip bindings
            engine->Frame(kFrame);
    }
    ~Crowd()
    {
        engine.reset();
        Templates::Clear();
        Model::ClearCache();
        ContentRoot::Reset();
    }
};

void BM_CrowdAnimation(benchmark::State& aState)
{
    Crowd crowd;
    for (auto _ : aState)
        for (Animator* a : crowd.animators)
            a->Advance(kFrame);
    aState.SetItemsProcessed(aState.iterations() * kCharacters);
}
BENCHMARK(BM_CrowdAnimation)->Unit(benchmark::kMicrosecond);

void BM_CrowdCapsuleMoves(benchmark::State& aState)
{
    Crowd crowd;
    for (auto _ : aState)
        for (CircleRunner* r : crowd.runners)
            r->Run(kFrame);
    aState.SetItemsProcessed(aState.iterations() * kCharacters);
}
BENCHMARK(BM_CrowdCapsuleMoves)->Unit(benchmark::kMicrosecond);

void BM_CrowdPhysicsStep(benchmark::State& aState)
{
    Crowd crowd;
    PhysicsWorld& world = PhysicsWorld::Get();
    for (auto _ : aState)
    {
        // The moves of a frame come first, so that the step has the changed capsules to carry over.
        aState.PauseTiming();
        for (CircleRunner* r : crowd.runners)
            r->Run(kFrame);
        aState.ResumeTiming();
        world.PhysicsStep(Time::FixedDeltaTime());
    }
}
BENCHMARK(BM_CrowdPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_CrowdWholeFrame(benchmark::State& aState)
{
    Crowd crowd;
    for (auto _ : aState)
        crowd.engine->Frame(kFrame);
    aState.SetItemsProcessed(aState.iterations() * kCharacters);
}
BENCHMARK(BM_CrowdWholeFrame)->Unit(benchmark::kMicrosecond);
} // namespace
