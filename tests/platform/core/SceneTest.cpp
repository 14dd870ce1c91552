/*
 * Loads small JSON scenes into a test world and checks what the reader, the scene switch and the
 * object dump make of them. The fixture points content and project settings at a folder in the
 * source tree and empties the shared Recorder list. A test then loads a scene by name or path,
 * steps frames where deferred work has to run, and looks at live objects, recorded events or error
 * text. Expected values such as layer 10 or the path Level/Door depend on those content files, so
 * both have to change together.
 */
#include "platform/core/Errors.h"
#include "platform/core/ObjectDump.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Transform.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;
using drovik::test::Linker;
using drovik::test::Recorder;
using drovik::test::TestWorld;
namespace fs = std::filesystem;

namespace
{
const std::string kFixture = std::string(DROVIK_SOURCE_DIR) + "/tests/platform/core/fixtures/content";

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::Events().clear();
        world.UseContent(kFixture);
        ProjectSettings::Load(kFixture + "/project.json");
    }
    // GoogleTest builds a new fixture object for each test, so no objects carry over from one
    // world to the next.
    TestWorld world;
};
} // namespace

TEST_F(SceneTest, ReadsFieldsReferencesAndTemplates)
{
    ASSERT_TRUE(world.LoadScene("First"));
    SceneObject* level = FindObject("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->layer, 10);
    EXPECT_EQ(level->GetTransform()->GetPosition(), Vector3(1, 2, 3));
    auto* link = level->GetComponent<Linker>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->target.Get(), level->FindChild("Door")) << "references resolve to inactive objects too";
    EXPECT_EQ(link->recorder.Get(), FindObject("Keeper")->GetComponent<Recorder>());
    EXPECT_EQ(link->numbers, (std::vector<int>{1, 2, 3}));
    // An eight-bit alpha of 128 is expected as 128 / 255, about 0.502. The tolerance is tight
    // enough to reject a rounded 0.5.
    EXPECT_NEAR(link->tint.a, 128.0f / 255.0f, 1e-6);
    ASSERT_EQ(link->falloff.Keys().size(), 2u);
    // The second key sits at time 2 with value 0, so this reads the key itself and does not depend
    // on the tangents.
    EXPECT_FLOAT_EQ(link->falloff.Evaluate(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(link->falloff.Keys()[1].inTangent, -0.5f);

    // Both crates come from one template, and only CrateB overrides parts of it. Comparing the two
    // shows that an override stays in its own instance.
    SceneObject* a = level->FindChild("CrateA");
    SceneObject* b = level->FindChild("CrateB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetTransform()->localPosition, Vector3(5, 0, 0));
    EXPECT_EQ(a->GetComponent<Recorder>()->label, "crate");
    EXPECT_EQ(b->GetComponent<Recorder>()->label, "crateB") << "instance fields override the template's";
    EXPECT_EQ(b->GetComponents<Recorder>().size(), 1u) << "an override merges into the existing component";
    EXPECT_FALSE(b->FindChild("Lid")->ActiveSelf());
    EXPECT_TRUE(a->FindChild("Lid")->ActiveSelf()) << "template clones are independent";
    // If cloning copied the reference unchanged, both crates would point at the template's Lid
    // instead of their own.
    EXPECT_EQ(a->GetComponent<Linker>()->target.Get(), a->FindChild("Lid"))
        << "a template's inner reference points into each clone";
    EXPECT_EQ(b->GetComponent<Linker>()->target.Get(), b->FindChild("Lid"));
    // The path with and without the leading folder must give the same pointer, so both spellings
    // share one parsed template.
    EXPECT_EQ(Templates::Get("Prefabs/Things/Crate"), Templates::Get("Things/Crate")) << "parsed once";
}

TEST_F(SceneTest, SceneLoadIsDeferredAndKeepsSurvivors)
{
    ASSERT_TRUE(world.LoadScene("First"));
    world.Step();
    // A Ref turns false once its object is destroyed, so it can be tested after the switch, when a
    // plain pointer to Level would dangle.
    Ref<SceneObject> keeper(FindObject("Keeper"));
    Ref<SceneObject> level(FindObject("Level"));
    // Systems hear of the load twice: before the old objects go, and once the new ones are in (a
    // renderer frees the old scene's copies then).
    struct Watcher final : EngineSystem
    {
        std::vector<std::string> heard;
        void OnSceneUnloading() override
        {
            // The lookup proves the old objects can still be found at this point; a bare
            // "unloading" would mean they had already gone.
            heard.push_back(FindObject("Level") ? "unloading old" : "unloading");
        }
        void OnSceneLoaded() override
        {
            // Both conditions are needed: Other shows that the new scene is in, and the absence of
            // Level shows that the old one is out.
            heard.push_back(FindObject("Other") && !FindObject("Level") ? "loaded new" : "loaded");
        }
    } watcher;
    world.GetEngine().AddSystem(&watcher);
    SceneManager::LoadScene(1);
    EXPECT_TRUE(level) << "the load waits for the end of the frame";
    // Cleared after the request, so the list holds only what the frame that performs the switch
    // records.
    Recorder::Events().clear();
    world.Step();
    // The watcher is a local, so the engine must drop its pointer before the test returns.
    world.GetEngine().RemoveSystem(&watcher);
    EXPECT_EQ(watcher.heard, (std::vector<std::string>{"unloading old", "loaded new"}));
    EXPECT_FALSE(level);
    EXPECT_TRUE(keeper);
    ASSERT_NE(FindObject("Other"), nullptr);
    EXPECT_EQ(FindObject("Other")->GetComponent<Recorder>()->label, "other")
        << "fields may sit in a \"fields\" object";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    auto& events = Recorder::Events();
    // Level must have received its destroy callback, while Keeper, which survives the switch, must
    // not have.
    EXPECT_NE(std::find(events.begin(), events.end(), "level.OnDestroy"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "keeper.OnDestroy"), events.end());
    EXPECT_TRUE(SceneManager::CanLoadScene(0));
    EXPECT_FALSE(SceneManager::CanLoadScene(7));
}

// Reading a scene while the old one is still there holds both at once, and the new objects land between
// the old one's, which keeps the allocator's pages after every load. The model reader runs in the middle
// of the read, so it can see what is left of the old scene then.
TEST_F(SceneTest, OldSceneIsGoneBeforeTheNextIsRead)
{
    ASSERT_TRUE(world.LoadScene("First"));
    world.Step();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / fmt::format("drovik-scene-order-{}", getpid());
    fs::create_directories(folder);
    const fs::path scene = folder / "Next.json";
    // The temporary stream closes at the end of this statement, so the text is flushed to the file
    // before the load opens it.
    std::ofstream(scene) << R"({"objects": [{"name": "Statue", "model": "Models/Statue.gltf"}]})";

    // The test owns this model and the reader below only lends out a pointer to it, so it has to
    // outlive the load.
    auto model = SceneObject::CreateDetached("Statue");
    model->AdoptDetachedChild(SceneObject::CreateDetached("Body"));
    std::vector<std::string> seen;
    // Setting a reader returns the one it replaces, which is kept so that it can be put back.
    auto previous = SceneReader::SetModelReader(
        [&](const std::string&) -> const SceneObject*
        {
            seen.push_back(FindObject("Level") != nullptr ? "old level" : "no level");
            seen.push_back(FindObject("Keeper") != nullptr ? "keeper" : "no keeper");
            return model.get();
        });
    const bool loaded = world.LoadScene(scene.string());
    // Restored before the assertions, because a failed ASSERT leaves the function at once and the
    // lambda refers to locals of this test. The folder is removed ahead of them for the same
    // reason.
    SceneReader::SetModelReader(std::move(previous));
    fs::remove_all(folder);

    ASSERT_TRUE(loaded);
    // Exactly two entries also show that the reader ran once for the one model in the scene.
    EXPECT_EQ(seen, (std::vector<std::string>{"no level", "keeper"})) << "survivors stay through the read";
    ASSERT_NE(FindObject("Statue"), nullptr);
    EXPECT_NE(FindObject("Statue")->FindChild("Body"), nullptr);
    auto& events = Recorder::Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "level.OnDestroy"), events.end());
}

TEST_F(SceneTest, MissingSceneKeepsTheCurrentOne)
{
    ASSERT_TRUE(world.LoadScene("First"));
    std::string error;
    // The old scene is destroyed before a new one is read, so a missing scene has to be noticed
    // ahead of that step for Level to survive. The failure comes back as false together with a
    // text that names the scene.
    EXPECT_FALSE(SceneManager::LoadSceneNow("Nowhere", &error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
    EXPECT_NE(FindObject("Level"), nullptr);
}

TEST_F(SceneTest, ReadingErrorsNameTheFileAndObjectPath)
{
    struct Case
    {
        const char* text;
        // A fragment to look for in the message, not the whole of it, so the wording around it may
        // change freely.
        const char* expected;
    };
    // The numeric cases sit just outside what a type can hold. 2147483648 is one more than the
    // largest 32-bit int, and 4294967296 is 2^32, which would wrap to layer 0. 1e39 exceeds the
    // largest float, about 3.4e38, yet fits a double, so the message can quote it. 1e999999 is too
    // large even for a double, so only the file name is expected there.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "bad.json: A/B: component type \"Nope\" is not registered"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "lable": "x"}]}]})",
         "bad.json: A: Recorder has no field \"lable\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": 3}]}]})",
         "bad.json: A: Recorder.label: expected a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "target": "A/Missing"}]}]})",
         "no object at \"A/Missing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "recorder": "A"}]}]})",
         "\"A\" has no Recorder component"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "bad.json: A: \"position\" must be"},
        {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "bad.json: A: unknown layer"},
        // Numbers the field's type cannot hold are refused rather than wrapped or made infinite.
        {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "bad.json: A: unknown layer 4294967296"},
        {R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
         "bad.json: A: \"position\": 1e+39 is out of range for a float"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "offset": [0, -1e39, 0]}]}]})",
         "bad.json: A: Linker.offset: -1e+39 is out of range for a float"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "numbers": [1, 1e30]}]}]})",
         "bad.json: A: Linker.numbers[1]: 1e+30 is out of range for a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "numbers": [2147483648]}]}]})",
         "bad.json: A: Linker.numbers[0]: 2147483648 is out of range for a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "numbers": [-9223372036854775808]}]}]})",
         "Linker.numbers[0]: -9223372036854775808 is out of range for a whole number"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: A: unknown key \"colour\""},
        {R"({"objects": [{"template": "Prefabs/None", "name": "T"}]})",
         "bad.json: T: template \"Prefabs/None\""},
        {R"({"objects": [)", "bad.json: "},
        {R"([1, 2])", "bad.json: a scene is an object"},
        {R"({"objects": [{"name": "A", "position": [1e999999, 0, 0]}]})", "bad.json: "},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "falloff": [[0, 1, 2]]}]}]})",
         "Linker.falloff[0]: a curve key has two or four numbers"},
    };
    for (const Case& c : cases)
    {
        try
        {
            SceneReader::ReadScene(c.text, "bad.json");
            // A non-fatal failure, so the remaining cases still run and one run reports all the
            // wrong messages.
            ADD_FAILURE() << "no error for " << c.text;
        }
        catch (const ContentError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << c.expected;
        }
    }
}

TEST_F(SceneTest, DumpListsEveryObjectWithItsFields)
{
    ASSERT_TRUE(world.LoadScene("First"));
    SceneObject* big = SceneObject::Create("Big");
    big->GetTransform()->localScale = Vector3(2, 2, 2);
    big->GetTransform()->localPosition = Vector3(0, 1, 0);
    SceneObject* small = SceneObject::Create("Small");
    // The scale and position set after this are local, so they are relative to Big.
    small->SetParent(big, false);
    small->GetTransform()->localScale = Vector3(0.5f, 1, 3);
    small->GetTransform()->localPosition = Vector3(1, 0, 0);
    world.Step();
    auto dump = DumpWorld();
    EXPECT_EQ(dump["scene"], "First");
    const auto& objects = dump["objects"];
    // Finds an entry by its slash-separated path, or returns null if there is none. The result
    // points into the dump and is valid only as long as that is.
    auto find = [&](const std::string& aPath) -> const nlohmann::ordered_json*
    {
        for (auto& o : objects)
            if (o["path"] == aPath)
                return &o;
        return nullptr;
    };
    const auto* door = find("Level/Door");
    ASSERT_NE(door, nullptr);
    // An inactive object is still listed, with flags that tell its state.
    EXPECT_FALSE((*door)["activeSelf"].get<bool>());
    EXPECT_FALSE((*door)["activeInHierarchy"].get<bool>());
    const auto* level = find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["layer"], 10);
    EXPECT_NEAR((*level)["rotation"][1].get<float>(), 90.0f, 1e-3);
    // The index follows the order of the components on the object, so the type is checked before
    // the fields are read.
    const auto& linker = (*level)["components"][1];
    EXPECT_EQ(linker["type"], "Linker");
    EXPECT_EQ(linker["fields"]["target"], "Level/Door");
    EXPECT_EQ(linker["fields"]["numbers"], nlohmann::ordered_json::array({1, 2, 3}));
    // A key is written as four numbers: time 2, value 0 and the two tangents, both -0.5.
    EXPECT_EQ(linker["fields"]["falloff"][1], nlohmann::ordered_json::array({2.0, 0.0, -0.5, -0.5}));
    EXPECT_NE(find("Level/CrateB/Lid"), nullptr);
    const auto* inner = find("Big/Small");
    ASSERT_NE(inner, nullptr);
    // Big's position plus its scale times the local position: (0, 1, 0) + 2 * (1, 0, 0) = (2, 1,
    // 0).
    EXPECT_EQ((*inner)["position"], nlohmann::ordered_json::array({2.0, 1.0, 0.0}))
        << "world, like the scale";
    // The scales multiply axis by axis: 2 * (0.5, 1, 3) = (1, 2, 6).
    EXPECT_EQ((*inner)["scale"], nlohmann::ordered_json::array({1.0, 2.0, 6.0}));
}
