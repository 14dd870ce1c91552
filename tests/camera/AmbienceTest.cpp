// Ambient styles and the sky camera.
#include "camera/AmbientManager.h"
#include "camera/CameraManager.h"
#include "camera/CameraScript.h"
#include "camera/SkyboxCameraScript.h"
#include "core/GameErrors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "tests/camera/CameraTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
// Applies ambient styles and runs the sky camera in the small world that CameraWorld provides. The
// first fixture spawns a sky sphere and a directional sun, applies styles by name, and reads the
// outcome back from AmbientManager's static fields, RenderSettings, the sun and the sky's
// material. The second adds a camera with SkyboxCameraScript and steps the world, after which the
// script should hold the active game camera's view. Both run the base SetUp before they spawn
// anything.
class Ambience : public CameraWorld
{
protected:
    void SetUp() override
    {
        CameraWorld::SetUp();
        // The sky and the sun carry the names they have in the Game scene. The tests never hand
        // them to AmbientManager, so it has to find them in the world by itself.
        SceneObject* skyObject = world.Spawn("Skybox_Prefab");
        skyObject->AddComponent<MeshFilter>()->mesh = "Sphere";
        sky = skyObject->AddComponent<MeshRenderer>();
        sky->material = "Materials/World/Skybox_Material";
        sun = world.Spawn("SunLight")->AddComponent<Light>();
        sun->type = LightType::Directional;
    }
    MeshRenderer* sky = nullptr;
    Light* sun = nullptr;
};
} // namespace

TEST_F(Ambience, AStyleSetsLightSkyAndKeepsTheFogValuesWithFogOff)
{
    // Taken before any style is set, so the last material check can tell that the sky was given a
    // different material instead of having its shared one changed.
    const auto shared = sky->GetSharedMaterial();
    ASSERT_TRUE(shared);
    AmbientManager::SetAmbientStyle("Bright");
    EXPECT_EQ(AmbientManager::ambientStyleString, "Bright");
    EXPECT_EQ(AmbientManager::ambientColor, Color32(100, 110, 120, 255));
    EXPECT_EQ(RenderSettings::ambientLight, Color32(100, 110, 120, 255).ToColor());

    // The sky object's own material shows the style's picture.
    ASSERT_TRUE(AmbientManager::skyboxTexture);
    EXPECT_EQ(AmbientManager::skyboxTexture, Texture2D::Load("Textures/World/SkyboxDay_Texture"));
    EXPECT_EQ(sky->GetSharedMaterial(), AmbientManager::skyboxMaterial);
    EXPECT_EQ(AmbientManager::skyboxMaterial->mainTexture, AmbientManager::skyboxTexture);
    EXPECT_NE(AmbientManager::skyboxMaterial, shared);

    EXPECT_EQ(sun->color, Color32(255, 240, 200, 255).ToColor());
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    EXPECT_FLOAT_EQ(sun->shadowStrength, 0.7f);
    EXPECT_FLOAT_EQ(sun->shadowBias, 0.15f);
    EXPECT_EQ(AmbientManager::sunColor, Color32(255, 240, 200, 255));

    // The scene's own fog is off, while the values wait for the camera's distance fog.
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    // The expected colour goes through Color32 and back to pick up byte rounding: 0.5 would be
    // 127.5 of 255, which no byte can hold, so a comparison with the plain floats would fail.
    EXPECT_EQ(RenderSettings::fogColor, Color(0.5f, 0.6f, 0.7f, 1.0f).ToColor32().ToColor());
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 40.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 400.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.003f);
    EXPECT_FLOAT_EQ(AmbientManager::fogDensity, 0.003f);
}

TEST_F(Ambience, ASkyNamingNoPictureLeavesNoMainTexture)
{
    // Bright comes first so that there is a picture to remove; with Blank alone, the null checks
    // could pass without anything being cleared.
    AmbientManager::SetAmbientStyle("Bright");
    AmbientManager::SetAmbientStyle("Blank");
    EXPECT_EQ(AmbientManager::skyboxTexture, nullptr);
    EXPECT_EQ(sky->GetSharedMaterial()->mainTexture, nullptr);
    // A missing picture does not stop the rest of the style: its fog colour still arrives.
    EXPECT_EQ(RenderSettings::fogColor, Color32(1, 2, 3, 255).ToColor());
}

TEST_F(Ambience, AnUnknownStyleIsASettingsError)
{
    EXPECT_THROW(AmbientManager::SetAmbientStyle("Level99"), SettingsError);
}

namespace
{
// A world whose sky camera exists before any game camera; the tests add game cameras through
// CameraManager, and the script has to find the active one when the world steps.
class SkyCamera : public CameraWorld
{
protected:
    void SetUp() override
    {
        CameraWorld::SetUp();
        CameraManager::Initialize();
        SceneObject* object = world.Spawn("SkyboxCamera");
        skyCamera = object->AddComponent<Camera>();
        script = object->AddComponent<SkyboxCameraScript>();
        script->verticalOffset = 20.0f;
    }
    // Gives a game camera a fixed pose and field of view. The state is set to None so that the
    // pose is still there after world.Step(), since the tests compare the sky camera with these
    // exact numbers.
    static SceneObject* Place(SceneObject* aCamera, const Vector3& aPosition, const Vector3& anEuler,
                              float aFov)
    {
        aCamera->GetComponent<CameraScript>()->cameraData.state = CameraManager::STATES::None;
        aCamera->GetTransform()->SetPositionAndRotation(aPosition, Quaternion::Euler(anEuler));
        aCamera->GetComponent<Camera>()->fieldOfView = aFov;
        return aCamera;
    }
    Camera* skyCamera = nullptr;
    SkyboxCameraScript* script = nullptr;
};
} // namespace

TEST_F(SkyCamera, CopiesTheActiveCameraViewFromAFixedPoint)
{
    // The position is far from the origin on purpose, so a sky camera that copied it along with
    // the rotation would be noticed.
    SceneObject* main = Place(CameraManager::AddCamera(), {300, 40, -900}, {10, 70, 0}, 45.0f);
    main->GetComponent<Camera>()->SetRect({0.1f, 0, 0.8f, 1});
    main->GetComponent<Camera>()->renderingPath = RenderingPath::Deferred;
    world.Step();
    EXPECT_EQ(script->parentCamera.Get(), main->GetComponent<Camera>());
    // Rotation is copied but position is not: with the game camera at (300, 40, -900), the sky
    // camera stays at the origin, raised by the verticalOffset of 20.
    EXPECT_EQ(skyCamera->GetTransform()->GetPosition(), Vector3(0, 20, 0));
    EXPECT_EQ(skyCamera->GetTransform()->GetRotation(), Quaternion::Euler(10, 70, 0));
    EXPECT_FLOAT_EQ(skyCamera->fieldOfView, 45.0f);
    EXPECT_EQ(skyCamera->GetRect(), Rect(0.1f, 0, 0.8f, 1));
    EXPECT_EQ(skyCamera->renderingPath, RenderingPath::Deferred);
}

TEST_F(SkyCamera, FindsTheActiveCameraAgainWhenItsOwnIsDestroyed)
{
    SceneObject* first = Place(CameraManager::AddCamera(), Vector3::zero, {0, 30, 0}, 60.0f);
    // This step makes the script take the first camera as its parent, before a second one exists.
    world.Step();
    // Another camera becoming active does not take the sky camera away from one that still exists.
    SceneObject* second = CameraManager::AddCamera();
    second->SetActive(true);
    Place(second, Vector3::zero, {0, 120, 0}, 50.0f);
    CameraManager::activeCamera = second;
    world.Step();
    // The script keeps its parent while that camera lives, so the view is still turned 30 degrees
    // and not the 120 of the new active camera.
    EXPECT_EQ(script->parentCamera.Get(), first->GetComponent<Camera>());
    EXPECT_EQ(skyCamera->GetTransform()->GetRotation(), Quaternion::Euler(0, 30, 0));

    Destroy(first);
    world.Step(); // the camera goes at the end of this frame
    // Now the script finds its parent gone and turns to activeCamera, which was set to the second
    // camera above.
    world.Step();
    EXPECT_EQ(script->parentCamera.Get(), second->GetComponent<Camera>());
    EXPECT_EQ(skyCamera->GetTransform()->GetRotation(), Quaternion::Euler(0, 120, 0));
    EXPECT_FLOAT_EQ(skyCamera->fieldOfView, 50.0f);
}

TEST_F(SkyCamera, ShowsTheSameFramesViewAsTheGameCameraWhileItTurns)
{
    // The sky camera is older than the game camera here, so its own late update comes first each frame.
    SceneObject* hero = world.Spawn("Hero");
    SceneObject* main = CameraManager::AddCamera();
    CameraManager::UpdateSettings("Riding", hero);
    // The hero turns 9 degrees a frame, up to 90, to keep the game camera moving. A sky view
    // copied before the game camera's own update would lag by that frame's turn, far more than the
    // thousandth of a degree allowed here.
    for (int frame = 1; frame <= 10; ++frame)
    {
        hero->GetTransform()->SetRotation(Quaternion::Euler(0, 9.0f * frame, 0));
        world.Step();
        EXPECT_NEAR(
            Quaternion::Angle(skyCamera->GetTransform()->GetRotation(), main->GetTransform()->GetRotation()),
            0.0f, 1e-3f)
            << "frame " << frame;
    }
}
