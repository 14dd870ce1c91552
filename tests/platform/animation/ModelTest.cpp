// glTF models: what a small file becomes (objects, placements in the engine's handedness, meshes,
// materials, clips), templates that name a model, and damaged files refused with the file named.
#include "platform/animation/Model.h"

#include "platform/animation/Animator.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>

using namespace platform;
using drovik::test::TestWorld;

namespace
{
// The root is a build-time macro, so the fixtures are read from where it points and not looked up
// beside the test binary.
const std::string kContent = std::string(DROVIK_SOURCE_DIR) + "/tests/platform/animation/fixtures/content";

// A file that cannot be opened comes back as an empty string, not as an error; json::parse then
// throws on that string in the damaged-files test.
std::string ReadFixture(const std::string& aPath)
{
    std::ifstream in(kContent + "/" + aPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The tolerance is absolute and applies to each axis on its own, which leaves room for rounding in
// rotations and key sampling. A miss is not fatal, so one call can report up to three axes.
void ExpectNear(const Vector3& anActual, const Vector3& anExpected, const char* aWhat)
{
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.z, anExpected.z, 1e-4f) << aWhat;
}

// Model and Templates are cleared through static calls, so what they hold is not tied to one test.
// Emptying them on both sides of each test makes it load its own fixtures and leaves nothing for
// the next one.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model::ClearCache();
        Templates::Clear();
        // This has to come before a test body loads anything, because paths such as
        // Models/Tiny.gltf are relative to the content folder.
        world.UseContent(kContent);
    }
    void TearDown() override
    {
        Model::ClearCache();
        Templates::Clear();
    }
    // A frame lasts 0.1 s, so Step(10) is one second of animation.
    TestWorld world{0.1f};
};
} // namespace

TEST_F(ModelTest, NodesMeshesMaterialsAndClipsComeInMirroredIntoTheEngineSpace)
{
    const auto model = Model::Load("Models/Tiny.gltf");
    // Fatal on purpose: GetChild(0) below needs the child to be there.
    ASSERT_EQ(model->prototype->ChildCount(), 1);
    const SceneObject* root = model->prototype->GetChild(0);
    EXPECT_EQ(root->name, "Root");
    const SceneObject* arm = root->FindChild("Arm");
    ASSERT_NE(arm, nullptr);
    ExpectNear(root->GetTransform()->localPosition, {-1.0f, 0.0f, 0.0f}, "x is mirrored");
    ExpectNear(arm->GetTransform()->localPosition, {-1.0f, 2.0f, 3.0f}, "child placement");
    // A quarter turn that takes glTF's +z to its +x takes the engine's forward to its left.
    ExpectNear(arm->GetTransform()->localRotation * Vector3::forward, {-1.0f, 0.0f, 0.0f}, "rotation");

    const auto* filter = arm->GetComponent<MeshFilter>();
    const auto* renderer = arm->GetComponent<MeshRenderer>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    const auto mesh = filter->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->VertexCount(), 3);
    ExpectNear(mesh->Vertices()[1], {-1.0f, 0.0f, 0.0f}, "vertex");
    // Mirroring one axis turns each triangle inside out, so the importer has to swap two corners
    // as well: a file order of 0, 1, 2 becomes 0, 2, 1. Without the swap, front faces would be
    // culled as back faces.
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 2, 1})) << "front faces turn clockwise";
    EXPECT_EQ(mesh->Normals().size(), 3u) << "normals are made when the file has none";
    EXPECT_EQ(Mesh::Find(filter->mesh), mesh) << "clones and dumps find the mesh by its name";
    const auto material = renderer->GetSharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    const AnimationClip* wave = model->FindClip("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->length, 1.0f);
    // The checks below index the tracks, so both the count and the order matter: the arm's
    // rotation first, then the root's position.
    ASSERT_EQ(wave->tracks.size(), 2u);
    EXPECT_EQ(wave->tracks[0].path, "Root/Arm");
    EXPECT_EQ(wave->tracks[0].property, AnimationTrack::Property::Rotation);
    EXPECT_EQ(wave->tracks[1].path, "Root");
    ExpectNear(wave->tracks[1].SampleVector(1.0f), {-3.0f, 0.0f, 0.0f}, "position keys are mirrored");
    // Halfway through the clip x is -2, midway between the root's resting -1 and the -3 reached at
    // one second. A stepped or eased curve would give another value here.
    ExpectNear(wave->tracks[1].SampleVector(0.5f), {-2.0f, 0.0f, 0.0f}, "keys are joined straight");
}

TEST_F(ModelTest, ATemplateNamingAModelGetsItsNodesFirstAndPlaysItsClips)
{
    const SceneObject* prototype = Templates::Get("Tiny_Prefab");
    ASSERT_NE(prototype, nullptr);
    // The template has one child from the model and one of its own, so a merge that replaced
    // either set would fail here.
    ASSERT_EQ(prototype->ChildCount(), 2);
    EXPECT_EQ(prototype->GetChild(0)->name, "Root");
    EXPECT_EQ(prototype->GetChild(1)->name, "Extra") << "listed children follow the model's";

    // Clones share the mesh and the material (so they can be drawn together) and play the clip.
    SceneObject* a = Instantiate(*prototype);
    SceneObject* b = Instantiate(*prototype);
    const auto meshOf = [](SceneObject* anObject)
    { return anObject->FindChild("Root/Arm")->GetComponent<MeshFilter>()->GetSharedMesh(); };
    const auto materialOf = [](SceneObject* anObject)
    { return anObject->FindChild("Root/Arm")->GetComponent<MeshRenderer>()->GetSharedMaterial(); };
    // This compares the mesh itself, not its contents: a clone with an equal but separate copy
    // would fail.
    EXPECT_EQ(meshOf(a), meshOf(b));
    EXPECT_EQ(materialOf(a), materialOf(b));

    auto controller = AnimatorController::Parse(
        R"({"layers": [{"states": [{"name": "Waving", "clip": "Wave", "length": 2, "loop": true}]}]})",
        "Waving");
    Animator* animator = a->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Only the first clone gets a controller. The second shares its mesh and material but has
    // nothing to play, which is what the last check relies on.
    animator->SetController(controller);
    world.Step(10); // one second: half of the two-second state, so half of the clip
    ExpectNear(a->FindChild("Root")->GetTransform()->localPosition, {-2.0f, 0.0f, 0.0f}, "sampled position");
    // The root's resting x is -1. Any other value would mean that the animation had written to the
    // prototype or to shared data.
    ExpectNear(b->FindChild("Root")->GetTransform()->localPosition, {-1.0f, 0.0f, 0.0f},
               "the other is left alone");
}

TEST_F(ModelTest, DamagedFilesAreRefusedWithTheFileNamed)
{
    using json = nlohmann::json;
    // The undamaged document is parsed once. Each damaging case then changes a single value in a
    // copy, so the refusal can be traced to that value.
    const json valid = json::parse(ReadFixture("Models/Tiny.gltf"));
    struct Case
    {
        const char* what;
        // An empty function tests false, and this is how the loop tells the two kinds of case
        // apart.
        std::function<void(json&)> damage; // nullptr: the text below instead
        const char* text;
        // Matched as a substring, so the rest of the message may be reworded freely.
        const char* reason; // part of the error
    };
    // The accessor cases depend on the fixture's layout. For example, a count of 2 leaves vertices
    // 0 and 1 while the triangle still uses index 2, and a count of 400 runs off the end of the
    // buffer instead.
    const Case cases[] = {
        {"not JSON", nullptr, "{\"asset\": ", "Tiny.gltf"},
        {"not an object", nullptr, "[1, 2]", "a glTF file is a JSON object"},
        {"glTF 1", [](json& d) { d["asset"]["version"] = "1.0"; }, nullptr, "version"},
        {"child out of range", [](json& d) { d["nodes"][1]["children"] = {7}; }, nullptr, "does not exist"},
        {"a node in a cycle", [](json& d) { d["nodes"][1]["children"] = {0}; }, nullptr, "two parents"},
        {"scene node out of range", [](json& d) { d["scenes"][0]["nodes"] = {5}; }, nullptr,
         "does not exist"},
        {"elements past the buffer", [](json& d) { d["accessors"][0]["count"] = 400; }, nullptr, "outside"},
        {"index past the vertices", [](json& d) { d["accessors"][0]["count"] = 2; }, nullptr, "past the"},
        {"times going back", [](json& d) { d["accessors"][2]["bufferView"] = 4; }, nullptr, "rising"},
        {"fewer values than times", [](json& d) { d["accessors"][4]["count"] = 1; }, nullptr,
         "a value for every key time"},
        {"a buffer outside the folder", [](json& d) { d["buffers"][0]["uri"] = "../../secret.bin"; }, nullptr,
         "Tiny.gltf"},
        {"lines instead of triangles", [](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }, nullptr,
         "triangle"},
        {"a zero rotation",
         [](json& d) {
             // Four zeros have the right shape for a quaternion but no length, so they cannot be
             // normalised into a rotation.
             d["nodes"][1]["rotation"] = {0, 0, 0, 0};
         },
         nullptr, "not a rotation"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = c.text != nullptr ? c.text : "";
        if (c.damage)
        {
            // A fresh copy for each case; otherwise the damage would pile up and a later case
            // could fail for an earlier reason.
            json damaged = valid;
            c.damage(damaged);
            text = damaged.dump();
        }
        try
        {
            Model::Parse(text, "Models/Tiny.gltf", kContent + "/Models");
            // Reached only when Parse returns normally. An exception other than ContentError is
            // not caught here either: it leaves the loop and fails the test.
            ADD_FAILURE() << "read without an error";
        }
        catch (const ContentError& e)
        {
            const std::string message = e.what();
            // rfind with position 0 can match only at the very start, so this means "begins with
            // the file name".
            EXPECT_EQ(message.rfind("Models/Tiny.gltf", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }

    // Through a template the error names the template, the object and the model.
    try
    {
        Templates::Get("Broken_Prefab");
        ADD_FAILURE() << "a missing model was not reported";
    }
    catch (const ContentError& e)
    {
        const std::string message = e.what();
        EXPECT_NE(message.find("Broken_Prefab"), std::string::npos) << message;
        EXPECT_NE(message.find("Models/Missing.gltf"), std::string::npos) << message;
    }
}
