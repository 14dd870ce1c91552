/*
 * Gives each camera test a clean start: static state is emptied, the world is put on the real
 * content, and a small settings document replaces the shared one. The clearing must come first,
 * because it also resets the data store that the document is then loaded into. A fixture that
 * overrides SetUp has to call this one before it touches CameraManager.
 */
#include "tests/camera/CameraTestSupport.h"

#include "camera/AmbientManager.h"
#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/TextLoader.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"

namespace
{
// These are statics that outlive a test within one process, so this runs both before and after
// each one.
void ClearAll()
{
    CameraManager::Reset();
    AmbientManager::Reset();
    Data::Reset();
    GameData::Reset();
    platform::RenderSettings::Reset();
    platform::Material::ClearCache();
    platform::Texture2D::ClearCache();
    platform::Input::Reset();
}
} // namespace

void CameraWorld::SetUp()
{
    ClearAll();
    world.UseRealContent();
    UseShared(DefaultShared());
}

void CameraWorld::TearDown()
{
    ClearAll();
    // ClearAll leaves the platform alone, so a name set through SetPlatform is undone here.
    platform::Application::Reset();
}

void CameraWorld::UseShared(const std::string& aText)
{
    // A new dictionary, so no entries of the previous document remain among the new ones.
    Data::Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(aText, *Data::Shared);
}

const std::string& CameraWorld::DefaultShared()
{
    // The tests' expected numbers come from here: Orbit's (0, 2, -6) puts the camera at (3, 2, -2)
    // for a target at (3, 0, 4). A set's mouseSettings must name an entry of the
    // CameraMouseSettings block.
    static const std::string text = R"(
Cameras_Begin
    Default [#targetName:None, #positionOffset:[0.0, 3.0, -8.0], #lookAtOffset:[0.0, 1.0, 0.0], #fov:60.0, #mouseSettings:Fixed]
    Orbit [#targetName:Hero, #positionOffset:[0.0, 2.0, -6.0], #lookAtOffset:[0.0, 1.0, 0.0], #fov:55.0, #mouseSettings:Look]
    Riding [#targetName:Hero, #positionOffset:[0.0, 2.0, -6.0], #lookAtOffset:[0.0, 1.0, 0.0], #mouseSettings:Fixed, #parentToTarget:true]
    Smooth [#targetName:Hero, #positionOffset:[0.0, 2.0, -6.0], #lookAtOffset:[0.0, 1.0, 0.0], #mouseSettings:Fixed, #lerp:true, #lerpMultiplier:[6.0, 6.0, 6.0]]
    Calm [#targetName:Hero, #positionOffset:[0.0, 2.0, -6.0], #mouseSettings:Fixed, #shake:false]
    Shoulder [#targetName:Hero, #positionOffset:[0.6, 2.2, -4.5], #lookAtOffset:[0.6, 1.6, 0.0], #mouseSettings:Fixed, #parentToTarget:true]
    Cinematic [#targetName:None, #positionOffset:[0.0, 0.0, 0.0], #lookAtOffset:[0.0, 0.0, 1.0], #mouseSettings:Fixed, #parentToTarget:true]
    BuildingsOnly [#targetName:Hero, #positionOffset:[0.0, 2.0, -6.0], #lookAtOffset:[0.0, 1.0, 0.0], #mouseSettings:Fixed, #rayCastLayers:8192]
    KeepClear [#targetName:Hero, #positionOffset:[0.0, 2.0, -6.0], #lookAtOffset:[0.0, 1.0, 0.0], #mouseSettings:Fixed, #pullInMinDistance:5.0]
Cameras_End
CameraMouseSettings_Begin
    Fixed [#mouseLookX:false, #mouseLookY:false]
    Look [#mouseLookX:true, #mouseLookY:true, #mouseLookYLimit:[-30.0, 50.0], #mouseSensitivity:[2.0, 1.0]]
CameraMouseSettings_End
AmbientStyle_Begin
    Bright [#ALC:[100, 110, 120], #SBT:Day, #SLC:[255, 240, 200], #SLI:1.2, #HSS:0.7, #FC:[0.5, 0.6, 0.7], #FSD:40.0, #FED:400.0, #FD:0.003]
    Blank [#ALC:[10, 10, 10], #SBT:Nowhere, #SLC:[20, 20, 20], #SLI:0.2, #HSS:0.1, #FC:[1, 2, 3], #FSD:1.0, #FED:2.0, #FD:0.5]
AmbientStyle_End
)";
    return text;
}
