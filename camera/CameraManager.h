#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <any>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

class CameraData;
class CameraScript;

// The registry of the game's cameras: makes them from their templates, keeps the active one, applies and
// pokes camera sets (entries of the settings section "Cameras"), and applies the quality-dependent
// post-processing and per-layer culling distances.
class CameraManager
{
public:
    enum class STATES
    {
        None,
        Follow,
        Mimic,
        Free,
    };

    static inline bool initialized = false;
    static std::vector<platform::Ref<platform::SceneObject>> cameraList;
    static platform::Ref<platform::SceneObject> activeCamera;
    static platform::Ref<CameraScript> activeCameraScript;
    // The active camera's own record; nullptr when there is none.
    static CameraData* ActiveCameraData();

    // A new empty camera list.
    static void Initialize();
    // A camera from its template ("Cameras/DefaultCameraLQ" on web and touch builds, else
    // "Cameras/DefaultCameraHQ"), named "Camera" + its number, with the set "Default". The first one
    // becomes the active camera; later ones start inactive. nullptr when the template is missing.
    static platform::SceneObject* AddCamera();
    // Registers a camera object that already carries a CameraScript (one placed in a scene) as AddCamera
    // would register a new one.
    static void AdoptCamera(platform::SceneObject* aCamera);

    // Applies a camera set to the active camera (or aCamera), following aTarget when given, else the set's
    // own targetName. An unknown set logs a warning and changes nothing.
    static void UpdateSettings(const std::string& aSet);
    static void UpdateSettings(const std::string& aSet, platform::SceneObject* aTarget);
    static void UpdateSettings(platform::SceneObject* aCamera, const std::string& aSet,
                               platform::SceneObject* aTarget);

    // One field by name: the camera's CameraData, else (in the follow state) its follow settings. Values
    // are given as the field's type (bool, int, float, std::string, Vector2/3, Quaternion, Color, an
    // enumerator name, or a Transform/SceneObject for object fields); a number converts between int and
    // float. An unknown field or an unusable value does nothing.
    static void UpdateSetting(const std::string& aField, const std::any& aValue);
    static void UpdateSetting(const std::string& aField, const std::any& aValue,
                              platform::SceneObject* aCamera);
    // The value the same way (enumerations as their names, object fields as Ref<Transform> or
    // Ref<SceneObject>); empty when not found.
    static std::any GetSetting(const std::string& aField);
    static std::any GetSetting(const std::string& aField, platform::SceneObject* aCamera);

    // Sets allowInput, then resets the camera's look.
    static void AllowInput(bool aState);
    static void AllowInput(platform::SceneObject* aCamera, bool aState);

    // Every post-processing image effect of the camera on or off, then its ambient occlusion. The forms
    // without a camera apply to every camera. Nothing before the first camera exists.
    static void SetPostProcessingEffects(bool aState);
    static void SetPostProcessingEffects(platform::SceneObject* aCamera, bool aState);
    // Spherical per-layer culling by quality ("Fastest", "Simple", anything else as "Fantastic"); web and
    // touch builds always get "Fastest". Nothing before the first camera exists.
    static void SetCullingDistances(const std::string& aQuality);
    static void SetCullingDistances(platform::SceneObject* aCamera, const std::string& aQuality);

    // The active camera's screen point for a world position: x, y in pixels from the bottom left, z the
    // depth in front of the camera (negative behind it).
    static platform::Vector3 WorldToScreenPoint(const platform::Vector3& aPosition);

    // Destroys every camera object in the list and starts over.
    static void Reset();

private:
    static void pClear();
    static bool pHasCamera();
    static CameraScript* pScriptOf(platform::SceneObject* aCamera);
    static void pRegister(platform::SceneObject* aCamera);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<CameraManager::STATES>();
