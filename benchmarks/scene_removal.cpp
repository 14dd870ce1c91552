// Cost of objects leaving the world: unloading a scene of many roots, and pooled objects that come
// and go among many others every frame.
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace platform;

namespace
{
double Seconds(std::chrono::steady_clock::time_point aStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
}

void BM_UnloadManyRoots(benchmark::State& aState)
{
    const int count = static_cast<int>(aState.range(0));
    for (auto _ : aState)
    {
        Engine engine;
        for (int i = 0; i < count; ++i)
            SceneObject::Create("Root");
        // Timed by hand: building the scene and the engine's own teardown are not what is measured.
        const auto start = std::chrono::steady_clock::now();
        engine.UnloadScene();
        engine.Frame(1.0f / 60.0f);
        aState.SetIterationTime(Seconds(start));
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_UnloadManyRoots)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnloadWideTree(benchmark::State& aState)
{
    const int count = static_cast<int>(aState.range(0));
    for (auto _ : aState)
    {
        Engine engine;
        SceneObject* parent = SceneObject::Create("Parent");
        for (int i = 0; i < count; ++i)
            SceneObject::Create("Child")->SetParent(parent);
        std::vector<Ref<SceneObject>> children;
        for (auto& child : parent->Children())
            children.emplace_back(child.get());
        const auto start = std::chrono::steady_clock::now();
        // Children destroyed one at a time, first first, as a pool emptying does.
        for (auto& child : children)
            Destroy(child.Get());
        engine.Frame(1.0f / 60.0f);
        aState.SetIterationTime(Seconds(start));
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_UnloadWideTree)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Among many standing roots, a hundred pooled objects are made and destroyed every frame, and a
// hundred more move in and out of a pool parent.
void BM_PooledObjectsComeAndGo(benchmark::State& aState)
{
    Engine engine;
    const int standing = static_cast<int>(aState.range(0));
    for (int i = 0; i < standing; ++i)
        SceneObject::Create("Building");
    SceneObject* pool = SceneObject::Create("Pool");
    std::vector<SceneObject*> pooled;
    for (int i = 0; i < 100; ++i)
    {
        pooled.push_back(SceneObject::Create("Pooled"));
        pooled.back()->SetParent(pool);
    }
    for (auto _ : aState)
    {
        for (int i = 0; i < 100; ++i)
            Destroy(SceneObject::Create("Shot"));
        for (SceneObject* o : pooled)
            o->SetParent(nullptr);
        for (SceneObject* o : pooled)
            o->SetParent(pool);
        engine.Frame(1.0f / 60.0f);
    }
    aState.SetItemsProcessed(aState.iterations() * 300);
}
BENCHMARK(BM_PooledObjectsComeAndGo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
