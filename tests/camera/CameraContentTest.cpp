// The real content: every camera set, look-input entry and ambient style the game names, and the Game
// scene's sky objects.
#include "camera/AmbientManager.h"
#include "camera/CameraData.h"
#include "camera/CameraMouseSettings.h"
#include "camera/CameraSettingsFollow.h"
#include "camera/SkyboxCameraScript.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/TextLoader.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Resources.h"
#include "tests/camera/CameraTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
// Checks the shipped settings and the Game scene against what the camera code expects of them. The
// fixture loads the real SharedData.txt over the base world, and the tests read its sections
// through Data::Shared. Camera sets and their look-input entries are bound onto their classes,
// ambient styles are applied with the Game scene loaded, and the scene's sky camera is compared
// with the two game camera prefabs.
class CameraContent : public CameraWorld
{
protected:
    void SetUp() override
    {
        CameraWorld::SetUp();
        const auto text = Resources::LoadText("Settings/SharedData.txt");
        // GoogleTest skips the test body after a fatal failure in SetUp, so no test goes on
        // without the settings.
        ASSERT_TRUE(text);
        UseShared(*text);
    }
    // The reference points into Data::Shared, so it must not be kept once other settings are
    // loaded.
    static const Dictionary& Section(const std::string& aName) { return *Data::Shared->At(aName).d(); }
};
} // namespace

TEST_F(CameraContent, EveryCameraSetTheGameNamesBindsAndItsLookInputExists)
{
    const Dictionary& cameras = Section("Cameras");
    const Dictionary& mice = Section("CameraMouseSettings");
    // These names are written out by hand, so a new fixed set has to be added here; the sets used
    // by vehicles are collected from their section below.
    std::vector<std::string> names = {
        "Default",       "Drovik",         "DrovikBulletTime", "Menu",           "MenuNoShake",
        "Instant",       "Pause",          "Cinematic",        "DrovikGameOver", "VehicleGameOver",
        "DrovikResults", "VehicleResults", "DrovikSky"};
    for (const auto& [name, vehicle] : Section("Vehicles"))
        names.push_back(vehicle.d()->At("cameraSetting").s());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const DicEntry* entry = cameras.Find(name);
        ASSERT_NE(entry, nullptr);
        const Dictionary& set = *entry->d();
        CameraData data;
        CameraSettingsFollow follow;
        // The same set is bound onto two classes, and neither binding may throw over keys that
        // only the other one uses.
        EXPECT_NO_THROW(GenericFunctionsScript::ParseDictionaryToClass(set, data));
        EXPECT_NO_THROW(GenericFunctionsScript::ParseDictionaryToClass(set, follow));
        // Sets bind onto the camera's existing record: these must never leak from one set into the next.
        EXPECT_TRUE(set.Contains("shake"));
        EXPECT_TRUE(set.Contains("useUnscaledDeltaTime"));
        EXPECT_FALSE(set.Contains("id"));
        EXPECT_TRUE(set.Contains("targetName")); // vehicles read it directly
        // The look-input entry is named by the set itself, so this relies on the binding above
        // having filled mouseSettings. It is an ASSERT because At reads the entry next.
        ASSERT_TRUE(mice.Contains(follow.mouseSettings)) << follow.mouseSettings;
        CameraMouseSettings mouse;
        EXPECT_NO_THROW(
            GenericFunctionsScript::ParseDictionaryToClass(*mice.At(follow.mouseSettings).d(), mouse));
    }
    // On foot the pitch drives the aim: vertical look on, with a range.
    for (const char* onFoot : {"Drovik", "DrovikBulletTime"})
    {
        CameraSettingsFollow follow;
        GenericFunctionsScript::ParseDictionaryToClass(*cameras.At(onFoot).d(), follow);
        EXPECT_EQ(follow.targetName, "Drovik_Prefab");
        CameraMouseSettings mouse;
        GenericFunctionsScript::ParseDictionaryToClass(*mice.At(follow.mouseSettings).d(), mouse);
        EXPECT_TRUE(mouse.mouseLookY) << onFoot;
        // The range must lie on both sides of zero, x below and y above, so the player can look
        // both up and down from level.
        EXPECT_LT(mouse.mouseLookYLimit.x, 0.0f);
        EXPECT_GT(mouse.mouseLookYLimit.y, 0.0f);
    }
}

TEST_F(CameraContent, EveryAmbientStyleAppliesWithItsSkyPicture)
{
    // The styles act on the scene's sky and sun objects, so the scene is loaded before the first
    // one is applied.
    ASSERT_TRUE(world.LoadScene("Game"));
    std::vector<std::string> styles = {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6"};
    for (const auto& [name, mission] : Section("Missions"))
        styles.push_back(mission.d()->At("ambientStyle").s());
    for (const std::string& style : styles)
    {
        SCOPED_TRACE(style);
        ASSERT_NO_THROW(AmbientManager::SetAmbientStyle(style));
        // A style that names no picture leaves this null without throwing, so the check above
        // would not catch it.
        EXPECT_NE(AmbientManager::skyboxTexture, nullptr);
        EXPECT_EQ(AmbientManager::skyboxMaterial->mainTexture, AmbientManager::skyboxTexture);
    }
    // Any log line with the manager's tag, from any of the styles, counts as a failure.
    EXPECT_FALSE(world.Log().Contains("[AmbientManager]"));
}

TEST_F(CameraContent, TheGameSceneHasSunSkyAndSkyCamera)
{
    ASSERT_TRUE(world.LoadScene("Game"));
    const int sky = LayerMask::NameToLayer("Sky");
    // Checked before the shifts below, because shifting by a negative layer number is undefined.
    ASSERT_GE(sky, 0);
    SceneObject* sun = FindObject("SunLight");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->GetComponent<Light>(), nullptr);
    EXPECT_EQ(sun->GetComponent<Light>()->type, LightType::Directional);
    SceneObject* skybox = FindObject("Skybox_Prefab");
    ASSERT_NE(skybox, nullptr);
    EXPECT_EQ(skybox->layer, sky);
    ASSERT_NE(skybox->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(skybox->GetComponent<MeshRenderer>()->GetRenderMesh(), nullptr);
    ASSERT_NE(skybox->GetComponent<MeshRenderer>()->GetSharedMaterial(), nullptr);

    // The sky camera draws the sky layer alone, before the game camera, which leaves that layer and the
    // map out.
    Camera* skyCamera = nullptr;
    for (Camera* camera : Camera::AllCameras())
        if (camera->GetSceneObject()->GetComponent<SkyboxCameraScript>() != nullptr)
            skyCamera = camera;
    ASSERT_NE(skyCamera, nullptr);
    EXPECT_EQ(skyCamera->cullingMask, 1 << sky);
    // Extents are half sizes, so this compares the far plane with the sky's radius; a nearer far
    // plane would cut the sky away.
    EXPECT_GT(skyCamera->farClipPlane, skybox->GetComponent<MeshRenderer>()->GetBounds().extents.x);
    for (const char* path : {"Prefabs/Cameras/DefaultCameraHQ", "Prefabs/Cameras/DefaultCameraLQ"})
    {
        SCOPED_TRACE(path);
        const SceneObject* prototype = Templates::Get(path);
        ASSERT_NE(prototype, nullptr);
        const Camera* camera = prototype->GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        // The camera with the higher depth draws later, so the game's picture goes over the sky.
        EXPECT_GT(camera->depth, skyCamera->depth);
        // Clearing depth alone keeps the sky's colours on screen, while the sky's depth values can
        // no longer hide anything in the world.
        EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
        EXPECT_EQ(camera->cullingMask & (1 << sky), 0);
        EXPECT_EQ(camera->cullingMask & (1 << LayerMask::NameToLayer("Map")), 0);
        // Layer 0 must still be drawn; an empty mask would pass the two checks above.
        EXPECT_NE(camera->cullingMask & 1, 0);
    }
}
