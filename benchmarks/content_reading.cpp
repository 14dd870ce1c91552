// Readers of content against the size of what they read: cost per event or object should stay flat as
// files grow (a timeline of N events, a scene of N objects flat or as a chain as deep as allowed).
#include "platform/core/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/input/InputTimeline.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
std::string Timeline(int anEvents)
{
    std::string text = "{\"events\": [\n";
    for (int i = 0; i < anEvents; ++i)
        text +=
            "  {\"frame\": " + std::to_string(i) + ", \"tapKey\": \"M\"}" + (i + 1 < anEvents ? ",\n" : "\n");
    return text + "]}";
}

void TimelineRead(benchmark::State& aState)
{
    const int events = static_cast<int>(aState.range(0));
    const std::string text = Timeline(events);
    for (auto _ : aState)
        benchmark::DoNotOptimize(platform::InputTimeline::Parse(text, "bench.json", nullptr));
    aState.SetItemsProcessed(aState.iterations() * events);
}
BENCHMARK(TimelineRead)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// aChains chains of aDepth objects each, under one root, named with a 20-letter name.
std::string Scene(int aChains, int aDepth)
{
    const std::string node = R"({"name": "ObjectWithALongName", "position": [1, 2, 3], "children": [)";
    std::string chain;
    for (int i = 0; i < aDepth; ++i)
        chain += node;
    for (int i = 0; i < aDepth; ++i)
        chain += "]}";
    std::string text = R"({"objects": [{"name": "Root", "children": [)";
    for (int i = 0; i < aChains; ++i)
        text += (i > 0 ? ", " : "") + chain;
    return text + "]}]}";
}

void SceneRead(benchmark::State& aState)
{
    const int depth = static_cast<int>(aState.range(0));
    const int objects = 64'000;
    const std::string text = Scene(objects / depth, depth);
    for (auto _ : aState)
        benchmark::DoNotOptimize(platform::SceneReader::ReadScene(text, "bench.json"));
    aState.SetItemsProcessed(aState.iterations() * objects);
}
// Flat, and chains one short of the deepest allowed (the root is one level).
BENCHMARK(SceneRead)->Arg(1)->Arg(platform::limits::kMaxObjectDepth - 1)->Unit(benchmark::kMillisecond);
} // namespace
