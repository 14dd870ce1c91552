// Frame-loop cost with many behaviours, and the cost of resolving weak handles.
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
// A behaviour that does a little real work per frame, as a typical one does.
class Drifter : public Behaviour
{
    DROVIK_COMPONENT(Drifter, Behaviour)
    float speed = 1.0f;

protected:
    void Update() override
    {
        Transform* t = GetTransform();
        t->localPosition = t->localPosition + Vector3(speed * Time::DeltaTime(), 0.0f, 0.0f);
    }
    void FixedUpdate() override { speed = -speed; }
};
DROVIK_REGISTER_COMPONENT(Drifter, [](auto& t) { t.Field("speed", &Drifter::speed); });

void BM_FrameWithBehaviours(benchmark::State& aState)
{
    Engine engine;
    const int count = static_cast<int>(aState.range(0));
    for (int i = 0; i < count; ++i)
        SceneObject::Create("Drifter")->AddComponent<Drifter>();
    engine.Frame(1.0f / 60.0f);
    for (auto _ : aState)
        engine.Frame(1.0f / 60.0f);
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResolveHandles(benchmark::State& aState)
{
    Engine engine;
    std::vector<Ref<SceneObject>> handles;
    for (int i = 0; i < 10000; ++i)
        handles.emplace_back(SceneObject::Create("Target"));
    // Half of them dead, as in lists that hold destroyed vehicles or emitters.
    for (int i = 0; i < 10000; i += 2)
        DestroyImmediate(handles[static_cast<size_t>(i)].Get());
    for (auto _ : aState)
    {
        int alive = 0;
        for (auto& h : handles)
            alive += h ? 1 : 0;
        benchmark::DoNotOptimize(alive);
    }
    aState.SetItemsProcessed(aState.iterations() * static_cast<int64_t>(handles.size()));
}
BENCHMARK(BM_ResolveHandles);
} // namespace

namespace
{
// Behaviours that each keep a routine waiting a frame at a time, as interface sequences do.
class Ticker : public Behaviour
{
    DROVIK_COMPONENT(Ticker, Behaviour)
    int ticks = 0;
    Routine Tick()
    {
        for (;;)
        {
            co_await NextFrame{};
            ++ticks;
        }
    }

protected:
    void Start() override { StartRoutine(Tick()); }
};
DROVIK_REGISTER_COMPONENT(Ticker, DROVIK_NO_FIELDS);

void BM_FrameWithRoutines(benchmark::State& aState)
{
    Engine engine;
    const int count = static_cast<int>(aState.range(0));
    for (int i = 0; i < count; ++i)
        SceneObject::Create("Ticker")->AddComponent<Ticker>();
    engine.Frame(1.0f / 60.0f);
    for (auto _ : aState)
        engine.Frame(1.0f / 60.0f);
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
