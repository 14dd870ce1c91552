#pragma once

#include "platform/core/Behaviour.h"

namespace platform
{
class Camera;
}

// The sky camera: stays at a fixed point above the world origin and copies the followed camera's view
// direction, field of view and viewport, so the sky never comes closer however far the player travels.
class SkyboxCameraScript : public platform::Behaviour
{
    DROVIK_COMPONENT(SkyboxCameraScript, platform::Behaviour)

    float verticalOffset = 0.0f; // the sky camera's height
    platform::Ref<platform::Camera> skyboxCamera;
    platform::Ref<platform::Camera> parentCamera; // the camera it follows

    // Its own camera, and the active game camera to follow (whose rendering path it takes).
    void GetCamera();
    // Copies the followed camera's view; run again whenever that camera has moved.
    void Follow();

    // Called by a game camera once it has moved in its late update, so that every sky camera following
    // it shows the same frame's view whatever order the late updates run in.
    static void CameraMoved(const platform::Camera* aCamera);

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
};
