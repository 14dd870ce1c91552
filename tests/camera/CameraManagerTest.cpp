// The camera registry: cameras from their templates, sets applied and poked by name, quality tables.
#include "camera/CameraManager.h"

#include "camera/CameraData.h"
#include "camera/CameraScript.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "platform/core/Application.h"
#include "platform/core/FieldJson.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "tests/camera/CameraTestSupport.h"

#include <any>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace platform;

namespace
{
// Drives the static CameraManager by name and checks what reaches the cameras it builds: template,
// number, settings, post-processing and culling distances. Initialize has to run before AddCamera,
// and the first camera added becomes the active one that the name-based calls work on. The flags a
// test sets, such as GameData::mobile and Data::quality, are static too; the base fixture clears
// them around each test, so the tests may run in any order.
class CameraManagerTest : public CameraWorld
{
};

// Writes the script's three settings structs through their reflected fields, so one comparison of
// two snapshots covers every field written there, without a list of names to keep up to date here.
nlohmann::ordered_json StateOf(CameraScript& aScript)
{
    nlohmann::ordered_json state;
    state["data"] = WriteFields(CameraData::StaticType(), &aScript.cameraData);
    state["follow"] = WriteFields(CameraSettingsFollow::StaticType(), &aScript.follow);
    state["mouse"] = WriteFields(CameraMouseSettings::StaticType(), &aScript.mouseSettings);
    return state;
}
} // namespace

TEST_F(CameraManagerTest, CamerasComeFromTheirTemplatesAndTheFirstIsActive)
{
    // Set before the camera is built: no call in this test switches effects on, so the enabled
    // state checked below has to come from creating a camera at this quality.
    Data::quality = "Fantastic";
    CameraManager::Initialize();
    SceneObject* first = CameraManager::AddCamera();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Camera1");
    EXPECT_EQ(CameraManager::activeCamera.Get(), first);
    EXPECT_EQ(CameraManager::ActiveCameraData()->id, 1);
    // No set has been applied by hand, so a new camera starts on "Default", and the shared
    // document must contain a set of that name.
    EXPECT_EQ(CameraManager::ActiveCameraData()->settings, "Default");
    auto* script = first->GetComponent<CameraScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->cameraObject.Get(), first->GetComponent<Camera>());
    // The desktop template carries ambient occlusion; "Fantastic" switches every effect on.
    ASSERT_NE(first->GetComponent<AmbientOcclusionEffect>(), nullptr);
    EXPECT_TRUE(first->GetComponent<AmbientOcclusionEffect>()->IsEnabled());
    for (auto* effect : first->GetComponents<PostProcessingEffect>())
        EXPECT_TRUE(effect->IsEnabled()) << effect->ClassName();
    // The guides are named after the camera's number.
    EXPECT_NE(FindObject("Camera1Target"), nullptr);
    EXPECT_NE(FindObject("Camera1LookAt"), nullptr);
    EXPECT_NE(FindObject("Camera1Position"), nullptr);

    // Touch builds get the light template; a second camera waits inactive.
    GameData::mobile = true;
    // Changed only after the first camera exists: the second takes the light template, while the
    // first keeps its ambient occlusion, which the post-processing check further down relies on.
    Data::quality = "Simple";
    SceneObject* second = CameraManager::AddCamera();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "Camera2");
    // Being added does not make a camera active: the second one's object stays off and
    // activeCamera still points to the first.
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(second->GetComponent<AmbientOcclusionEffect>(), nullptr);
    EXPECT_EQ(second->GetComponent<CameraScript>()->cameraData.id, 2);
    EXPECT_EQ(CameraManager::activeCamera.Get(), first);

    // Quality below "Fantastic" switches post-processing off on every camera.
    CameraManager::SetPostProcessingEffects(false);
    EXPECT_FALSE(first->GetComponent<AmbientOcclusionEffect>()->IsEnabled());
    // An empty list would pass this loop unnoticed, so the ambient occlusion effect is also
    // checked by name above.
    for (auto* effect : first->GetComponents<PostProcessingEffect>())
        EXPECT_FALSE(effect->IsEnabled());

    // A frame is stepped before looking for the object, so the test does not demand that it vanish
    // within the Reset call itself. The pointers first and second must not be used after this.
    CameraManager::Reset();
    world.Step();
    EXPECT_EQ(FindObject("Camera1"), nullptr);
    EXPECT_EQ(CameraManager::ActiveCameraData(), nullptr);
}

TEST_F(CameraManagerTest, CullingTablesPerQualityWithTouchAndWebAlwaysFastest)
{
    // One row holds the requested quality, the platform to pretend to be, the quality name the log
    // should report and the resulting distances.
    struct Case
    {
        const char* quality;
        bool mobile;
        const char* platform;
        const char* applied;
        float expected[6]; // layers 11 to 16
    };
    // "Anything" has no distances of its own: it ends up all zero, yet the log keeps its name. In
    // the last two rows the platform overrides the request, once through the mobile flag and once
    // through the name "web" with that flag off.
    const Case cases[] = {
        {"Fastest", false, "PC", "Fastest", {150, 500, 0, 200, 275, 75}},
        {"Simple", false, "PC", "Simple", {300, 750, 0, 500, 700, 150}},
        {"Fantastic", false, "PC", "Fantastic", {0, 0, 0, 0, 0, 0}},
        {"Anything", false, "PC", "Anything", {0, 0, 0, 0, 0, 0}},
        {"Fantastic", true, "Android", "Fastest", {150, 500, 0, 200, 275, 75}},
        {"Simple", false, "web", "Fastest", {150, 500, 0, 200, 275, 75}},
    };
    CameraManager::Initialize();
    SceneObject* object = CameraManager::AddCamera();
    ASSERT_NE(object, nullptr);
    Camera* camera = object->GetComponent<Camera>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.quality) + " on " + c.platform);
        GameData::mobile = c.mobile;
        Application::SetPlatform(c.platform, c.mobile);
        // Starts each row from wrong values: the seventeen nines fill layers 0 to 16 and the rest
        // are zero. A zero expected on layers 0 to 16 therefore passes only if the call wrote it.
        camera->layerCullSpherical = false;
        camera->SetLayerCullDistances(
            std::array<float, 32>{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        // Three rows expect "Fastest" in the log, so a line left by an earlier row could satisfy a
        // later one.
        world.Log().Clear();
        CameraManager::SetCullingDistances(c.quality);
        EXPECT_TRUE(camera->layerCullSpherical);
        EXPECT_TRUE(
            world.Log().Contains(std::string("[CameraManager] SetCullingDistances. Quality = ") + c.applied));
        for (int layer = 0; layer < 32; ++layer)
        {
            // Layer 12 reads expected[1], which is 500 for "Fastest"; layers 10 and 17 lie outside
            // the table and must be 0.
            const float expected = layer >= 11 && layer <= 16 ? c.expected[layer - 11] : 0.0f;
            EXPECT_EQ(camera->layerCullDistances[layer], expected) << "layer " << layer;
        }
    }
}

TEST_F(CameraManagerTest, NothingHappensBeforeTheFirstCamera)
{
    // Neither Initialize nor AddCamera has run, so there is no active camera. The calls must
    // return quietly, and the culling call before it writes its log line.
    CameraManager::SetCullingDistances("Fastest");
    CameraManager::SetPostProcessingEffects(true);
    CameraManager::UpdateSetting("fov", 10.0f);
    EXPECT_FALSE(CameraManager::GetSetting("fov").has_value());
    EXPECT_FALSE(world.Log().Contains("SetCullingDistances"));
}

TEST_F(CameraManagerTest, UnknownSetWarnsAndChangesNothing)
{
    CameraManager::Initialize();
    SceneObject* hero = world.Spawn("Hero");
    SceneObject* camera = CameraManager::AddCamera();
    CameraManager::UpdateSettings("Orbit", hero);
    world.Step(3);
    auto* script = camera->GetComponent<CameraScript>();
    // Taken once the camera has followed a motionless hero for three frames, so any later
    // difference comes from the failed call.
    const auto before = StateOf(*script);
    const Vector3 position = camera->GetTransform()->GetPosition();

    // A different target is passed along on purpose: if the target were applied before the name
    // was found to be unknown, the snapshot would differ.
    CameraManager::UpdateSettings("Nonexistent", world.Spawn("Other"));
    EXPECT_TRUE(world.Log().Contains("[CameraManager] Set does not exist. Please check SharedData.txt"));
    EXPECT_EQ(StateOf(*script), before);
    // Another frame runs because a changed setting might only show once the camera is placed
    // again.
    world.Step();
    EXPECT_EQ(camera->GetTransform()->GetPosition(), position);
    EXPECT_EQ(script->follow.target.Get(), hero->GetTransform());
}

TEST_F(CameraManagerTest, SettingsByFieldName)
{
    CameraManager::Initialize();
    // Has to exist before the set is applied, as "Orbit" names its target "Hero" and no object is
    // passed in.
    SceneObject* hero = world.Spawn("Hero");
    CameraManager::AddCamera();
    CameraManager::UpdateSettings("Orbit");
    // The set's own targetName is looked up when no target is given.
    EXPECT_EQ(std::any_cast<Ref<Transform>>(CameraManager::GetSetting("target")).Get(), hero->GetTransform());
    // The value comes back as std::any holding the field's own type; any_cast throws if asked for
    // another, so these lines check the types as well as the values.
    EXPECT_EQ(std::any_cast<std::string>(CameraManager::GetSetting("settings")), "Orbit");
    EXPECT_FLOAT_EQ(std::any_cast<float>(CameraManager::GetSetting("fov")), 55.0f);
    EXPECT_EQ(std::any_cast<std::string>(CameraManager::GetSetting("state")), "Follow");

    // Camera data first, then the follow settings; numbers convert.
    CameraManager::UpdateSetting("shakeIntensity", 5);
    CameraManager::UpdateSetting("fov", 40.0);
    CameraManager::UpdateSetting("targetOffset", Vector3(0, 1, 0));
    CameraManager::UpdateSetting("targetName", std::string("Elsewhere"));
    // Read back from the structs rather than through GetSetting, which shows where each name
    // landed: shakeIntensity in the camera data, the others in the follow settings. The int 5 and
    // the double 40.0 both arrive as float.
    CameraData* data = CameraManager::ActiveCameraData();
    auto* script = CameraManager::activeCameraScript.Get();
    EXPECT_FLOAT_EQ(data->shakeIntensity, 5.0f);
    EXPECT_FLOAT_EQ(script->follow.fov, 40.0f);
    EXPECT_EQ(script->follow.targetOffset, Vector3(0, 1, 0));
    EXPECT_EQ(script->follow.targetName, "Elsewhere");

    // Unknown names and unusable values do nothing.
    CameraManager::UpdateSetting("noSuchField", 1.0f);
    CameraManager::UpdateSetting("fov", std::string("wide"));
    EXPECT_FLOAT_EQ(script->follow.fov, 40.0f);
    EXPECT_FALSE(CameraManager::GetSetting("noSuchField").has_value());

    // Outside the follow state only the camera data is reachable.
    CameraManager::UpdateSetting("state", std::string("None"));
    // The same name gave 55 earlier in this test; with the state at "None" the result is an empty
    // any, not an old value.
    EXPECT_FALSE(CameraManager::GetSetting("fov").has_value());
}
