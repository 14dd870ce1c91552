// The scene pass's draw list, without a window: which renderers draw together, what each camera leaves
// out, and how still objects merge and leave their chunks again when they move.
#include "frontend/window/DrawList.h"

#include "frontend/window/Occlusion.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using frontend::DrawBatch;
using frontend::DrawKind;
using frontend::DrawList;
using frontend::DrawListBuilder;
using platform::Camera;
using platform::Material;
using platform::SceneObject;
using platform::Vector3;

std::shared_ptr<Material> MakeMaterial(const std::string& aName, platform::Color aColor,
                                       const std::string& aShader = "Standard")
{
    auto material = std::make_shared<Material>(aName);
    material->color = aColor;
    material->shader = aShader;
    return material;
}

class DrawListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneObject* eye = world.Spawn("Eye");
        camera = eye->AddComponent<Camera>();
        camera->farClipPlane = 100.0f;
    }

    SceneObject* Place(const char* aName, const char* aMesh, const std::shared_ptr<Material>& aMaterial,
                       const Vector3& aPosition, int aLayer = 0)
    {
        SceneObject* object = world.Spawn(aName);
        object->layer = aLayer;
        object->AddComponent<platform::MeshFilter>()->mesh = aMesh;
        object->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(aMaterial);
        object->GetTransform()->SetPosition(aPosition);
        return object;
    }

    // One frame of the builder as the window's pass runs it.
    const DrawList& Frame()
    {
        builder.BeginFrame(platform::Renderer::All());
        builder.Build(*camera, camera->ProjectionMatrix() * camera->WorldToCameraMatrix(), nullptr, list);
        return list;
    }
    void Frames(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            Frame();
    }

    // Where the instances of the last frame stand.
    std::vector<Vector3> InstancePositions() const
    {
        std::vector<Vector3> positions;
        for (const auto& instance : list.instances)
            positions.emplace_back(instance.model[12], instance.model[13], instance.model[14]);
        return positions;
    }
    int ChunkBatches() const
    {
        int count = 0;
        for (const DrawBatch& batch : list.batches)
            count += batch.chunk >= 0 ? 1 : 0;
        return count;
    }
    // Indices drawn from chunks in the last frame.
    int ChunkIndices() const
    {
        int count = 0;
        for (const DrawBatch& batch : list.batches)
            for (size_t i = 0; batch.chunk >= 0 && i < batch.rangeCount; ++i)
                count += list.ranges[batch.firstRange + i].count;
        return count;
    }

    drovik::test::TestWorld world;
    Camera* camera = nullptr;
    DrawListBuilder builder;
    DrawList list;
};

constexpr int kBoxIndices = 36;
// Enough frames for still objects to have merged.
constexpr int kMergeFrames = DrawListBuilder::kStillFrames + DrawListBuilder::kMergeInterval;

// Renderers group by mesh and look; colours ride along per instance, so materials that differ only in
// colour still share a draw. Mirrored objects, other meshes and other shaders draw apart; transparent
// ones keep their far-to-near order.
TEST_F(DrawListTest, RenderersSharingMeshAndLookDrawTogether)
{
    const auto red = MakeMaterial("Red", platform::Color::red);
    const auto blue = MakeMaterial("Blue", platform::Color::blue);
    const auto glass = MakeMaterial("Glass", {1, 1, 1, 0.5f}, "Transparent");
    for (int i = 0; i < 5; ++i)
        Place("RedBox", "Box", red, {static_cast<float>(i) * 2.0f - 4.0f, 0, 10});
    Place("BlueBox", "Box", blue, {0, 2, 12});
    Place("RedBall", "Sphere", red, {0, -2, 10});
    Place("RedBall", "Sphere", red, {2, -2, 10});
    Place("Mirrored", "Box", red, {0, 4, 10})->GetTransform()->localScale = Vector3(-1, 1, 1);
    // Below the boxes, so that none of them hides the glass.
    Place("GlassNear", "Box", glass, {0, -6, 20});
    Place("GlassFar", "Box", glass, {0, -6, 30});
    Place("GlassFarther", "Box", glass, {1, -6, 40});

    const DrawList& drawn = Frame();
    EXPECT_EQ(drawn.objects, 12);
    struct Expected
    {
        DrawKind kind;
        size_t instances;
        bool mirrored;
    };
    // Opaque near to far by each group's nearest; then the glass far to near, in one draw.
    const Expected expected[] = {{DrawKind::Opaque, 6, false},
                                 {DrawKind::Opaque, 2, false},
                                 {DrawKind::Opaque, 1, true},
                                 {DrawKind::Transparent, 3, false}};
    ASSERT_EQ(drawn.batches.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const DrawBatch& batch = drawn.batches[i];
        EXPECT_EQ(batch.traits.kind, expected[i].kind) << i;
        EXPECT_EQ(batch.instanceCount, expected[i].instances) << i;
        EXPECT_EQ(batch.mirrored, expected[i].mirrored) << i;
    }
    // The blue box is among the red ones, in its own colour.
    const DrawBatch& boxes = drawn.batches[0];
    int blues = 0;
    for (size_t i = boxes.firstInstance; i < boxes.firstInstance + boxes.instanceCount; ++i)
        blues += drawn.instances[i].color[2] == 1.0f && drawn.instances[i].color[0] == 0.0f ? 1 : 0;
    EXPECT_EQ(blues, 1);
    const DrawBatch& glassBatch = drawn.batches[3];
    EXPECT_FLOAT_EQ(drawn.instances[glassBatch.firstInstance].model[14], 40.0f) << "farthest glass first";
    EXPECT_FLOAT_EQ(drawn.instances[glassBatch.firstInstance + 2].model[14], 20.0f);
}

// Transparent objects of one look join an earlier draw of theirs across other draws only where those share
// none of their screen in another colour, so the blended picture never changes; the joined keep their order.
TEST_F(DrawListTest, TransparentObjectsJoinAcrossOthersOnlyWhereThoseDoNotCoverThem)
{
    const auto shadow = MakeMaterial("Shadow", {0, 0, 0, 0.35f}, "UnlitTransparent");
    const auto smoke = MakeMaterial("Smoke", {1, 1, 1, 0.5f}, "UnlitTransparent");
    struct Placed
    {
        const std::shared_ptr<Material>* material;
        const char* mesh;
        Vector3 position;
    };
    struct Draw
    {
        const char* material;
        size_t instances;
    };
    const struct
    {
        const char* what;
        std::vector<Placed> placed; // far to near
        std::vector<Draw> draws;
    } cases[] = {
        {"the smoke stands apart from the shadows",
         {{&shadow, "Box", {-6, 0, 30}}, {&smoke, "Sphere", {6, 0, 25}}, {&shadow, "Box", {-6, 0, 20}}},
         {{"Shadow", 2}, {"Smoke", 1}}},
        {"the smoke covers part of the nearer shadow",
         {{&shadow, "Box", {-6, 0, 30}}, {&smoke, "Sphere", {0, 0, 25}}, {&shadow, "Box", {0, 0.3f, 20}}},
         {{"Shadow", 1}, {"Smoke", 1}, {"Shadow", 1}}},
        // Layers of one flat colour blend alike in either order.
        {"another mesh's shadow of the same colour covers it",
         {{&shadow, "Box", {-6, 0, 30}}, {&shadow, "Sphere", {0, 0, 25}}, {&shadow, "Box", {0, 0.3f, 20}}},
         {{"Shadow", 2}, {"Shadow", 1}}},
    };
    for (const auto& c : cases)
    {
        std::vector<SceneObject*> objects;
        for (const Placed& p : c.placed)
            objects.push_back(Place(c.what, p.mesh, *p.material, p.position));
        const DrawList& drawn = Frame();
        std::vector<const DrawBatch*> transparent;
        for (const DrawBatch& batch : drawn.batches)
            if (batch.traits.kind == DrawKind::Transparent)
                transparent.push_back(&batch);
        ASSERT_EQ(transparent.size(), c.draws.size()) << c.what;
        for (size_t i = 0; i < c.draws.size(); ++i)
        {
            EXPECT_EQ(transparent[i]->material->name, c.draws[i].material) << c.what << ", draw " << i;
            EXPECT_EQ(transparent[i]->instanceCount, c.draws[i].instances) << c.what << ", draw " << i;
        }
        // The farthest shadow is drawn first.
        EXPECT_FLOAT_EQ(drawn.instances[transparent[0]->firstInstance].model[14], 30.0f) << c.what;
        for (SceneObject* object : objects)
            object->SetActive(false);
    }
}

// Each camera leaves out what is behind it or past its far plane, past its layer's distance, too small to
// make a pixel, and layers outside its mask (those are not counted as culled: they were never the camera's).
// Merged static objects are culled one by one just the same.
TEST_F(DrawListTest, CullingByFrustumAndLayerDistanceHoldsBeforeAndAfterMerging)
{
    camera->layerCullSpherical = true;
    camera->layerCullDistances[11] = 20.0f;
    camera->cullingMask = ~(1 << 9);
    const auto grey = MakeMaterial("Grey", platform::Color::grey);
    const struct
    {
        const char* what;
        Vector3 position;
        int layer;
        bool drawn;
        float scale = 1.0f;
    } cases[] = {
        {"ahead", {0, 0, 10}, 0, true},
        {"ahead on the near layer", {1, 0, 15}, 11, true},
        {"past the near layer's distance", {0, 0, 30}, 11, false},
        {"as far on another layer", {3, 0, 30}, 0, true},
        {"behind the camera", {0, 0, -10}, 0, false},
        {"off to the side", {80, 0, 10}, 0, false},
        {"past the far plane", {0, 0, 150}, 0, false},
        {"on a layer the camera does not draw", {0, 2, 10}, 9, false},
        // Two centimetres across, 40 m off: far less than a pixel; as small at 2 m, it still shows.
        {"too small to make a pixel", {-2, 0, 40}, 0, false, 0.02f},
        {"as small but near", {-0.3f, 0, 2}, 0, true, 0.02f},
    };
    int drawnCount = 0;
    for (const auto& c : cases)
    {
        Place(c.what, "Box", grey, c.position, c.layer)->GetTransform()->localScale = Vector3::one * c.scale;
        drawnCount += c.drawn ? 1 : 0;
    }
    const int culledCount = static_cast<int>(std::size(cases)) - drawnCount - 1;

    Frame();
    EXPECT_EQ(list.objects, drawnCount);
    EXPECT_EQ(list.culled, culledCount);
    const std::vector<Vector3> positions = InstancePositions();
    for (const auto& c : cases)
        EXPECT_EQ(std::count(positions.begin(), positions.end(), c.position), c.drawn ? 1 : 0) << c.what;

    // Still long enough, they merge (per layer, material and patch of ground; the few alone in theirs stay
    // apart, and are culled here); the same ones draw.
    Frames(kMergeFrames);
    EXPECT_TRUE(list.instances.empty());
    EXPECT_EQ(list.objects, drawnCount);
    EXPECT_EQ(list.culled, culledCount);
    EXPECT_EQ(ChunkIndices(), drawnCount * kBoxIndices);

    // Turned round, the camera sees the one behind it and loses the rest.
    camera->GetTransform()->SetRotation(platform::Quaternion::Euler(0, 180, 0));
    Frame();
    EXPECT_EQ(list.objects, 1);
    EXPECT_EQ(ChunkIndices(), 0);
    EXPECT_EQ(InstancePositions(), std::vector<Vector3>{Vector3(0, 0, -10)});
}

// Still objects merge into one draw; one that moves (a prop knocked loose) leaves its chunk and draws
// where it now is, for good; hidden ones stop drawing; a chunk that lost most of its objects is broken up
// and the rest merged again.
TEST_F(DrawListTest, StillObjectsMergeAndMovingOnesLeaveTheirChunk)
{
    const auto props = MakeMaterial("Props", platform::Color::white);
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 8; ++i)
        // All on one patch of ground, so they make one chunk.
        boxes.push_back(Place("Prop", "Box", props, {static_cast<float>(i) * 2.0f + 0.5f, 0, 40}));

    Frame();
    EXPECT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.instances.size(), 8u);
    Frames(kMergeFrames);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].chunk, 0);
    EXPECT_EQ(list.batches[0].rangeCount, 1u) << "neighbours' ranges join";
    EXPECT_EQ(list.merged, 8);
    for (SceneObject* box : boxes)
        EXPECT_TRUE(builder.IsMerged(box->GetComponent<platform::Renderer>()));

    // Knocked loose: drawn by itself, where it flies; the chunk skips it.
    boxes[3]->GetTransform()->SetPosition({6, 3, 40});
    Frame();
    EXPECT_FALSE(builder.IsMerged(boxes[3]->GetComponent<platform::Renderer>()));
    EXPECT_EQ(InstancePositions(), std::vector<Vector3>{Vector3(6, 3, 40)});
    EXPECT_EQ(ChunkIndices(), 7 * kBoxIndices);
    EXPECT_EQ(list.objects, 8);
    // At rest again, it stays apart: what moved once is likely to move again.
    Frames(kMergeFrames * 2);
    EXPECT_FALSE(builder.IsMerged(boxes[3]->GetComponent<platform::Renderer>()));
    EXPECT_EQ(list.instances.size(), 1u);

    boxes[5]->SetActive(false);
    Frame();
    EXPECT_EQ(ChunkIndices(), 6 * kBoxIndices);
    EXPECT_EQ(list.objects, 7);

    // Past half gone, the chunk is broken up and what is left merges anew.
    for (int i : {0, 1, 2})
        platform::DestroyImmediate(boxes[static_cast<size_t>(i)]);
    Frame();
    EXPECT_EQ(list.objects, 4);
    EXPECT_EQ(ChunkBatches(), 0);
    EXPECT_EQ(list.instances.size(), 4u);
    Frames(kMergeFrames);
    EXPECT_EQ(list.objects, 4);
    EXPECT_EQ(ChunkIndices(), 3 * kBoxIndices);
    EXPECT_EQ(ChunkBatches(), 1);
    EXPECT_EQ(list.instances.size(), 1u);
}

// Baked into world space, a mirrored object's faces still wind like everyone else's, so back-face
// culling keeps the outside of each.
TEST_F(DrawListTest, MergedMirroredObjectsWindLikeTheRest)
{
    const auto grey = MakeMaterial("Grey", platform::Color::grey);
    Place("Plain", "Box", grey, {1, 0, 10});
    Place("Plain", "Box", grey, {3, 0, 10});
    Place("Mirrored", "Box", grey, {5, 0, 10})->GetTransform()->localScale = Vector3(-1, 1, 1);
    Frames(kMergeFrames);
    ASSERT_EQ(builder.Chunks().size(), 1u);
    const auto& chunk = builder.Chunks()[0];
    ASSERT_EQ(chunk.indices.size(), 3u * kBoxIndices);
    int agreeing = 0;
    for (size_t i = 0; i < chunk.indices.size(); i += 3)
    {
        auto at = [&](size_t k)
        {
            const auto& v = chunk.vertices[chunk.indices[i + k]];
            return Vector3(v.position[0], v.position[1], v.position[2]);
        };
        const auto& v = chunk.vertices[chunk.indices[i]];
        const Vector3 face = Vector3::Cross(at(1) - at(0), at(2) - at(0));
        agreeing += Vector3::Dot(face, Vector3(v.normal[0], v.normal[1], v.normal[2])) > 0.0f ? 1 : 0;
    }
    // All one way or all the other: the same for every triangle.
    const int triangles = static_cast<int>(chunk.indices.size() / 3);
    EXPECT_TRUE(agreeing == 0 || agreeing == triangles) << agreeing << " of " << triangles;
}

// Characters of rigid parts on the move: however many there are, they take one draw per part mesh and
// look, each instance where its part is this frame.
TEST_F(DrawListTest, MovingMultiPartCharactersKeepDrawsFlat)
{
    const auto skin = MakeMaterial("Skin", {0.9f, 0.7f, 0.6f, 1});
    const auto cloth = MakeMaterial("Cloth", {0.2f, 0.3f, 0.8f, 1});
    auto crowd = [&](int aCount)
    {
        std::vector<SceneObject*> roots;
        for (int i = 0; i < aCount; ++i)
        {
            SceneObject* root = world.Spawn("Character");
            root->GetTransform()->SetPosition({static_cast<float>(i % 25) - 12.0f, 0, 20.0f + i / 25});
            const struct
            {
                const char* mesh;
                const std::shared_ptr<Material>* material;
                Vector3 at;
            } parts[] = {{"Box", &cloth, {0, 1, 0}},
                         {"Sphere", &skin, {0, 1.8f, 0}},
                         {"Box", &cloth, {-0.4f, 1, 0}},
                         {"Box", &cloth, {0.4f, 1, 0}},
                         {"Capsule", &cloth, {-0.2f, 0.4f, 0}},
                         {"Capsule", &cloth, {0.2f, 0.4f, 0}}};
            for (const auto& part : parts)
            {
                SceneObject* object = Place("Part", part.mesh, *part.material, Vector3::zero);
                object->SetParent(root);
                object->GetTransform()->localPosition = part.at;
                object->GetTransform()->localScale = Vector3(0.3f, 0.3f, 0.3f);
            }
            roots.push_back(root);
        }
        return roots;
    };
    for (const int count : {10, 250})
    {
        std::vector<SceneObject*> roots = crowd(count);
        for (int frame = 0; frame < kMergeFrames; ++frame)
        {
            for (SceneObject* root : roots)
                root->GetTransform()->Translate(Vector3(0, 0, 0.01f));
            Frame();
        }
        EXPECT_EQ(list.batches.size(), 3u) << count << " characters";
        EXPECT_EQ(list.objects, count * 6);
        EXPECT_EQ(ChunkBatches(), 0);
        // Each part drawn where it stands now.
        const Vector3 head = roots.back()->GetTransform()->GetChild(1)->GetPosition();
        const std::vector<Vector3> positions = InstancePositions();
        EXPECT_EQ(std::count(positions.begin(), positions.end(), head), 1) << count;
        for (SceneObject* root : roots)
            platform::DestroyImmediate(root);
    }
}

// A renderer's world placement is worked out again only after a write on its way up to the root: every
// kind of write, however far up, moves what is drawn, and writes elsewhere leave it be.
TEST_F(DrawListTest, InstancesFollowEveryChangeUpTheirHierarchy)
{
    camera->farClipPlane = 300.0f;
    const auto grey = MakeMaterial("Grey", platform::Color::grey);
    SceneObject* grand = world.Spawn("Grand");
    SceneObject* parent = world.Spawn("Parent");
    SceneObject* other = world.Spawn("Other");
    parent->SetParent(grand);
    grand->GetTransform()->SetPosition({0, 0, 30});
    other->GetTransform()->SetPosition({5, 0, 40});
    SceneObject* leaf = Place("Leaf", "Box", grey, Vector3::zero);
    leaf->SetParent(parent, false);
    leaf->GetTransform()->localPosition = Vector3(1, 0, 0);
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"nothing", [] {}},
        {"the root moves",
         [&] {
             grand->GetTransform()->Translate({0, 0, 2});
         }},
        {"the parent turns",
         [&] {
             parent->GetTransform()->Rotate({0, 90, 0});
         }},
        {"the root grows", [&] { grand->GetTransform()->localScale = Vector3(2, 2, 2); }},
        {"another object moves",
         [&] {
             other->GetTransform()->Translate({0, 3, 0});
         }},
        {"the leaf changes parent", [&] { leaf->SetParent(other, false); }},
        {"its old parent moves",
         [&] {
             parent->GetTransform()->Translate({9, 0, 0});
         }},
        {"its new parent moves",
         [&] {
             other->GetTransform()->Translate({-2, 0, 0});
         }},
        {"the parent changes parent", [&] { other->SetParent(grand, false); }},
    };
    Frame();
    for (const auto& change : changes)
    {
        change.apply();
        Frame();
        ASSERT_EQ(list.instances.size(), 1u) << change.change;
        const platform::Matrix4x4 expected = leaf->GetTransform()->LocalToWorldMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(list.instances[0].model[i], expected.m[i]) << change.change << ", element " << i;
    }
}

// What a renderer draws is looked up once and kept: every way of changing its mesh or material, or of
// taking its filter away and giving it one again, shows in the next frame.
TEST_F(DrawListTest, DrawsFollowEveryChangeOfMeshAndMaterial)
{
    const auto grey = MakeMaterial("Grey", platform::Color::grey);
    const auto red = MakeMaterial("Red", platform::Color::red);
    SceneObject* object = Place("Thing", "Box", grey, {0, 0, 10});
    auto* renderer = object->GetComponent<platform::MeshRenderer>();
    auto filter = [&] { return object->GetComponent<platform::MeshFilter>(); };
    const struct
    {
        const char* change;
        std::function<void()> apply;
        const char* mesh; // nullptr: nothing drawn
        platform::Color color;
    } changes[] = {
        {"nothing", [] {}, "Box", platform::Color::grey},
        {"the filter's mesh is named anew", [&] { filter()->mesh = "Sphere"; }, "Sphere",
         platform::Color::grey},
        {"a mesh is set on it", [&] { filter()->SetSharedMesh(platform::Mesh::Find("Capsule")); }, "Capsule",
         platform::Color::grey},
        {"another material", [&] { renderer->SetSharedMaterial(red); }, "Capsule", platform::Color::red},
        {"its own copy, tinted", [&] { renderer->GetMaterial()->color = platform::Color::blue; }, "Capsule",
         platform::Color::blue},
        {"the filter goes", [&] { platform::DestroyImmediate(filter()); }, nullptr, {}},
        {"a new filter comes", [&] { object->AddComponent<platform::MeshFilter>()->mesh = "Box"; }, "Box",
         platform::Color::blue},
    };
    for (const auto& change : changes)
    {
        change.apply();
        Frame();
        if (change.mesh == nullptr)
        {
            EXPECT_TRUE(list.batches.empty()) << change.change;
            continue;
        }
        ASSERT_EQ(list.batches.size(), 1u) << change.change;
        EXPECT_EQ(list.batches[0].mesh->name, change.mesh) << change.change;
        ASSERT_EQ(list.instances.size(), 1u) << change.change;
        EXPECT_FLOAT_EQ(list.instances[0].color[0], change.color.r) << change.change;
        EXPECT_FLOAT_EQ(list.instances[0].color[2], change.color.b) << change.change;
    }
}

// A mesh of boxes, each from the Box primitive (faces out unless turned inside out), optionally missing
// its last face.
std::shared_ptr<platform::Mesh> BoxesMesh(const std::vector<std::pair<Vector3, Vector3>>& aBoxes,
                                          bool anInsideOut = false, bool aFaceMissing = false)
{
    const auto box = platform::Mesh::Find("Box");
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (const auto& [low, high] : aBoxes)
    {
        const int base = static_cast<int>(vertices.size());
        for (const Vector3& v : box->Vertices())
            vertices.push_back(Vector3::Scale(v + Vector3::one * 0.5f, high - low) + low);
        const auto& source = box->Triangles();
        const size_t count = source.size() - (aFaceMissing ? 6 : 0);
        for (size_t i = 0; i < count; i += 3)
            for (size_t k :
                 {size_t{0}, anInsideOut ? size_t{2} : size_t{1}, anInsideOut ? size_t{1} : size_t{2}})
                triangles.push_back(base + source[i + k]);
    }
    auto mesh = std::make_shared<platform::Mesh>("Boxes");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// Only a box the mesh's outward faces close on all sides can hide what is behind it; of several, the
// largest (a building's block, not the cornice on its roof).
TEST(SolidBox, IsTheLargestBoxClosedOnAllSides)
{
    const Vector3 unit = Vector3::one * 0.5f;
    const struct
    {
        const char* what;
        std::shared_ptr<const platform::Mesh> mesh;
        bool solid;
        Vector3 low, high;
    } cases[] = {
        {"the box primitive", platform::Mesh::Find("Box"), true, unit * -1.0f, unit},
        {"a block under a wider cornice",
         BoxesMesh({{{-6, 0, -6}, {6, 17.5f, 6}}, {{-6.2f, 17.5f, -6.2f}, {6.2f, 17.9f, 6.2f}}}),
         true,
         {-6, 0, -6},
         {6, 17.5f, 6}},
        {"two boxes apart",
         BoxesMesh({{{5, 0, 0}, {6, 1, 1}}, {{-1, -1, -1}, {1, 1, 1}}}),
         true,
         {-1, -1, -1},
         {1, 1, 1}},
        {"a box with a face missing", BoxesMesh({{{0, 0, 0}, {1, 1, 1}}}, false, true), false, {}, {}},
        {"a box turned inside out", BoxesMesh({{{0, 0, 0}, {1, 1, 1}}}, true), false, {}, {}},
        {"a sphere", platform::Mesh::Find("Sphere"), false, {}, {}},
    };
    for (const auto& c : cases)
    {
        platform::Bounds box;
        ASSERT_EQ(frontend::SolidBoxOf(*c.mesh, box), c.solid) << c.what;
        if (!c.solid)
            continue;
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(box.Min()[axis], c.low[axis], 1e-4f) << c.what;
            EXPECT_NEAR(box.Max()[axis], c.high[axis], 1e-4f) << c.what;
        }
    }
}

// What lies wholly behind a big solid box is left out, merged or not; what peeks past its edge by a few
// pixels, stands in front, or lies behind a wall the camera stands beside (cut by the near plane) on its
// open side still draws. A see-through wall hides nothing.
TEST_F(DrawListTest, WhatLiesWhollyBehindSolidBoxesIsLeftOut)
{
    const auto grey = MakeMaterial("Grey", platform::Color::grey);
    SceneObject* front = Place("Front wall", "Box", grey, {0, 0, 10});
    front->GetTransform()->localScale = Vector3(10, 10, 1);
    Place("Side wall", "Box", grey, {-3, 0, 0})->GetTransform()->localScale = Vector3(1, 10, 60);
    const auto props = MakeMaterial("Props", platform::Color::white);
    const struct
    {
        const char* what;
        Vector3 position;
        bool drawn;
    } cases[] = {
        {"wholly behind the front wall", {2, 0, 30}, false},
        {"behind it, low down", {-1, -3, 40}, false},
        // The wall's edge is at 5 / 9.5 of the distance out; this box reaches 15.7 / 29.5, four pixels more
        // at 720 rows (half a cell of the occlusion picture).
        {"peeking past its edge", {15.2f, 0, 30}, true},
        {"above its top", {0, 18, 30}, true},
        {"in front of it", {1, 0, 5}, true},
        {"behind the side wall", {-8, 0, 12}, false},
        {"on the open side", {8, 0, 12}, true},
    };
    int drawnCount = 2;
    for (const auto& c : cases)
    {
        Place(c.what, "Box", props, c.position);
        drawnCount += c.drawn ? 1 : 0;
    }
    const int hiddenCount = static_cast<int>(std::size(cases)) + 2 - drawnCount;
    for (const int frames : {1, kMergeFrames})
    {
        Frames(frames);
        EXPECT_EQ(list.objects, drawnCount) << frames;
        EXPECT_EQ(list.occluded, hiddenCount) << frames;
    }
    EXPECT_GT(ChunkBatches(), 0) << "still objects are merged by now";
    const std::vector<Vector3> positions = InstancePositions();
    for (const auto& c : cases)
        EXPECT_EQ(std::count(positions.begin(), positions.end(), c.position), 0) << c.what << " is merged";

    // Made of glass, the front wall hides nothing.
    front->GetComponent<platform::Renderer>()->SetSharedMaterial(
        MakeMaterial("Glass", {1, 1, 1, 0.5f}, "Transparent"));
    Frame();
    EXPECT_EQ(list.occluded, 1) << "only the side wall still hides the one behind it";
}

} // namespace
