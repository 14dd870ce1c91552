#pragma once

#include "camera/CameraData.h"
#include "camera/CameraMouseSettings.h"
#include "camera/CameraSettingsFollow.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"

#include <string>

namespace platform
{
class Camera;
class SceneObject;
} // namespace platform

// Moves its camera after all frame updates. Only the follow state has behaviour: a third-person orbit
// camera that follows a target through its guides, turns with look input, pulls in when something blocks
// the view, smooths its motion and shakes on demand.
class CameraScript : public platform::Behaviour
{
    DROVIK_COMPONENT(CameraScript, platform::Behaviour)

    platform::Ref<platform::Camera> cameraObject;
    CameraData cameraData;
    CameraMouseSettings mouseSettings;
    CameraSettingsFollow follow;
    CameraSettingsMimic mimic;
    CameraSettingsFree free;
    platform::Ref<platform::SceneObject> audioObject; // the listener's object, kept at the camera

    // For a camera placed in a scene instead of made by CameraManager::AddCamera: at start it registers
    // itself with the manager and applies this set, following sceneTarget when one is given.
    std::string sceneSet = "Default";
    platform::Ref<platform::SceneObject> sceneTarget;

    // Takes its record and sets the camera up for its state (CameraManager::AddCamera).
    void Initialize(const CameraData& aCameraData);
    bool IsInitialized() const { return pInitialized; }
    void InitializeSettings();
    // Rebuilds the follow settings from the set named by cameraData.settings (aReRead: bound again onto
    // the existing record), places the guides and takes the set's look input and field of view.
    void InitializeFollow(bool aReRead);
    void InitializeMimic() {}
    void InitializeFree() {}

    void UpdateFollow();
    void UpdateMouseInput();
    void UpdateMimic() {}
    void UpdateFree() {}

    // Back to a level look: pitch and yaw step zeroed, then the follow set-up again.
    void Reset();
    void ResetFollow();
    void ResetMimic() {}
    void ResetFree() {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::SceneObject* pGuide(const std::string& aSuffix);
    // The two halves of InitializeFollow: the record from the set, then the guides, look input and view.
    void pBindFollow(bool aReRead);
    void pPlaceGuides();

    bool pInitialized = false;
    // The shake turn applied to the pivot last frame, taken off again before the next one so that shaking
    // never leaves the view tilted.
    platform::Quaternion pAppliedShake = platform::Quaternion::identity;
};
