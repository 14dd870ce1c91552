#include "camera/SkyboxCameraScript.h"

#include "camera/CameraManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

DROVIK_REGISTER_COMPONENT(SkyboxCameraScript,
                          [](auto& t)
                          {
                              t.Field("verticalOffset", &SkyboxCameraScript::verticalOffset);
                              t.Field("skyboxCamera", &SkyboxCameraScript::skyboxCamera);
                              t.Field("parentCamera", &SkyboxCameraScript::parentCamera);
                          });

void SkyboxCameraScript::Start()
{
    GetCamera();
}

void SkyboxCameraScript::GetCamera()
{
    skyboxCamera = GetSceneObject()->GetComponent<platform::Camera>();
    platform::SceneObject* active = CameraManager::activeCamera.Get();
    parentCamera = active != nullptr ? active->GetComponent<platform::Camera>() : nullptr;
    if (skyboxCamera && parentCamera)
        skyboxCamera->renderingPath = parentCamera->renderingPath;
}

void SkyboxCameraScript::LateUpdate()
{
    if (!parentCamera)
        GetCamera();
    platform::Camera* parent = parentCamera.Get();
    platform::Camera* own = skyboxCamera.Get();
    if (parent == nullptr || own == nullptr)
        return;
    own->SetRect(parent->GetRect());
    GetTransform()->SetRotation(parent->GetTransform()->GetRotation());
    GetTransform()->SetPosition({0.0f, verticalOffset, 0.0f});
    own->fieldOfView = parent->fieldOfView;
}
