/*
 * Makes a sky camera show the view of the active game camera without travelling with it. Each
 * instance enters a shared list when enabled, and Follow does the copying. Follow runs from the
 * script's own late update and again from CameraMoved, so a copy taken before the game camera
 * moved is replaced in the same frame.
 */
#include "camera/SkyboxCameraScript.h"

#include "camera/CameraManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

DROVIK_REGISTER_COMPONENT(SkyboxCameraScript,
                          [](auto& t)
                          {
                              t.Field("verticalOffset", &SkyboxCameraScript::verticalOffset);
                              t.Field("skyboxCamera", &SkyboxCameraScript::skyboxCamera);
                              t.Field("parentCamera", &SkyboxCameraScript::parentCamera);
                          });

namespace
{
// The sky cameras that have been enabled; dead handles are dropped as they are met.
std::vector<platform::Ref<SkyboxCameraScript>>& SkyCameras()
{
    static std::vector<platform::Ref<SkyboxCameraScript>> list;
    return list;
}
} // namespace

void SkyboxCameraScript::Start()
{
    GetCamera();
}

void SkyboxCameraScript::OnEnable()
{
    auto& list = SkyCameras();
    std::erase_if(list, [](const platform::Ref<SkyboxCameraScript>& s) { return !s; });
    // Enabling the same script again must not list it twice. Disabling leaves it in the list,
    // which is why CameraMoved checks IsActiveAndEnabled.
    if (std::find(list.begin(), list.end(), platform::Ref<SkyboxCameraScript>(this)) == list.end())
        list.emplace_back(this);
}

void SkyboxCameraScript::GetCamera()
{
    skyboxCamera = GetSceneObject()->GetComponent<platform::Camera>();
    platform::SceneObject* active = CameraManager::activeCamera.Get();
    // With no active camera yet this stays null, and LateUpdate repeats the search each frame
    // until one is found.
    parentCamera = active != nullptr ? active->GetComponent<platform::Camera>() : nullptr;
    if (skyboxCamera && parentCamera)
        skyboxCamera->renderingPath = parentCamera->renderingPath;
}

void SkyboxCameraScript::LateUpdate()
{
    if (!parentCamera)
        GetCamera();
    Follow();
}

void SkyboxCameraScript::Follow()
{
    platform::Camera* parent = parentCamera.Get();
    platform::Camera* own = skyboxCamera.Get();
    if (parent == nullptr || own == nullptr)
        return;
    own->SetRect(parent->GetRect());
    GetTransform()->SetRotation(parent->GetTransform()->GetRotation());
    // Only the parent's rotation is taken, never its position; copying that too would let the
    // player approach the sky.
    GetTransform()->SetPosition({0.0f, verticalOffset, 0.0f});
    own->fieldOfView = parent->fieldOfView;
}

void SkyboxCameraScript::CameraMoved(const platform::Camera* aCamera)
{
    if (aCamera == nullptr)
        return;
    auto& list = SkyCameras();
    std::erase_if(list, [](const platform::Ref<SkyboxCameraScript>& s) { return !s; });
    // Walks a copy of the list, so the loop does not depend on the list staying unchanged while
    // the scripts run.
    for (const platform::Ref<SkyboxCameraScript>& sky : std::vector<platform::Ref<SkyboxCameraScript>>(list))
        if (SkyboxCameraScript* script = sky.Get();
            script != nullptr && script->IsActiveAndEnabled() && script->parentCamera.Get() == aCamera)
            script->Follow();
}
