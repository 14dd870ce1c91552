// The window's draw list on the CPU, per frame: a city-sized set of still objects (merged into chunks)
// and walking characters of six rigid parts (drawn instanced), one camera in the middle of it. The
// figure is what the list costs before any GL call; the draws it makes are reported as counters.
#include "frontend/window/DrawList.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
SceneObject* Place(const char* aMesh, const std::shared_ptr<Material>& aMaterial, const Vector3& aPosition,
                   SceneObject* aParent = nullptr)
{
    SceneObject* object = SceneObject::Create("Part");
    if (aParent != nullptr)
        object->SetParent(aParent);
    object->AddComponent<MeshFilter>()->mesh = aMesh;
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(aMaterial);
    object->GetTransform()->localPosition = aPosition;
    return object;
}

void BM_DrawListCityAndCrowd(benchmark::State& aState)
{
    Engine engine;
    const int characters = static_cast<int>(aState.range(0));
    std::vector<std::shared_ptr<Material>> facades;
    for (int i = 0; i < 6; ++i)
        facades.push_back(std::make_shared<Material>("Facade"));
    const auto props = std::make_shared<Material>("Props");
    const auto cloth = std::make_shared<Material>("Cloth");
    const auto skin = std::make_shared<Material>("Skin");
    // 2,200 buildings and 6,000 props and pavements on a 1.1 km square.
    for (int i = 0; i < 2200; ++i)
        Place("Box", facades[static_cast<size_t>(i % 6)],
              {static_cast<float>(i % 47) * 24.0f - 550.0f, 5, static_cast<float>(i / 47) * 24.0f - 550.0f});
    for (int i = 0; i < 6000; ++i)
        Place(
            i % 3 == 0 ? "Cylinder" : "Box", props,
            {static_cast<float>(i % 80) * 14.0f - 555.0f, 0.5f, static_cast<float>(i / 80) * 14.0f - 540.0f});
    std::vector<SceneObject*> walkers;
    for (int i = 0; i < characters; ++i)
    {
        SceneObject* root = SceneObject::Create("Walker");
        root->GetTransform()->SetPosition({static_cast<float>(i % 25) - 12.0f, 0, 20.0f + i / 25});
        Place("Box", cloth, {0, 1, 0}, root);
        Place("Sphere", skin, {0, 1.8f, 0}, root);
        Place("Box", skin, {-0.4f, 1, 0}, root);
        Place("Box", skin, {0.4f, 1, 0}, root);
        Place("Capsule", cloth, {-0.2f, 0.4f, 0}, root);
        Place("Capsule", cloth, {0.2f, 0.4f, 0}, root);
        walkers.push_back(root);
    }
    SceneObject* eye = SceneObject::Create("Eye");
    eye->GetTransform()->SetPosition({0, 2, -30});
    Camera* camera = eye->AddComponent<Camera>();
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();

    frontend::DrawListBuilder builder;
    frontend::DrawList list;
    auto frame = [&]
    {
        for (SceneObject* walker : walkers)
            walker->GetTransform()->Translate(Vector3(0, 0, 0.01f));
        builder.BeginFrame(Renderer::All());
        builder.Build(*camera, viewProjection, nullptr, list);
    };
    // Until the city has merged.
    for (int i = 0; i < frontend::DrawListBuilder::kStillFrames + frontend::DrawListBuilder::kMergeInterval;
         ++i)
        frame();
    for (auto _ : aState)
        frame();
    aState.counters["objects drawn"] = list.objects;
    aState.counters["draws"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_DrawListCityAndCrowd)->Arg(0)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);
} // namespace
