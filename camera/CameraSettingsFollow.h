#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class SceneObject;
class Transform;
} // namespace platform

// The last view-blocking test: the ray from the look-at point towards the camera spot, and what it met.
class CameraRay
{
    DROVIK_RECORD(CameraRay)

    platform::Vector3 origin;
    platform::Vector3 direction = platform::Vector3::forward;
};

class CameraRayCastHit
{
    DROVIK_RECORD(CameraRayCastHit)

    bool found = false;
    platform::Vector3 point;
    platform::Vector3 normal;
    float distance = 0.0f;
};

// Follow-mode settings of a camera, rebuilt from its set each time a set is applied. The camera follows
// through three guide objects: the pivot (placed at the target), the look-at point and the camera spot
// (both children of the pivot).
class CameraSettingsFollow
{
    DROVIK_RECORD(CameraSettingsFollow)

    bool parentToTarget = false; // the pivot rides on the target as its child instead of being placed
    bool useTargetUp = false;    // the camera's up follows the pivot's up
    platform::Vector3 previousUp = platform::Vector3::up; // smoothed up direction
    float targetUpLerp = 0.01f;                           // smoothing factor of previousUp
    std::string targetName = "None";                      // scene object to follow
    platform::Ref<platform::Transform> target;
    platform::Vector3 targetOffset = platform::Vector3::zero; // pivot offset from the target
    std::string lookAtName = "None";
    platform::Ref<platform::Transform> lookAt; // parent of the look-at guide (the pivot)
    platform::Vector3 lookAtOffset{0.0f, 1.0f, 0.0f};
    std::string positionName = "None";
    platform::Ref<platform::Transform> position; // parent of the camera-spot guide (the pivot)
    platform::Vector3 positionOffset{0.0f, 1.0f, 1.0f};
    platform::Vector3 lerpMultiplier{15.0f, 15.0f, 15.0f}; // per-axis position smoothing gains
    bool lerp = false;
    float fov = 60.0f;
    std::string mouseSettings = "Default"; // entry of "CameraMouseSettings"
    bool rayCasting = true;                // view-blocking test
    int rayCastLayers = 0x6001;            // what blocks the view: Default, Buildings, Destructibles
    // Metres from the look-at point that a pull-in leaves at least, by rising over the pulled-in spot as
    // far as the view above it is clear: a vehicle backed against a wall is then looked down on past its
    // body instead of from against it. 0: the camera comes as close as the blocking point.
    float pullInMinDistance = 0.0f;
    CameraRay ray; // last blocking test
    CameraRayCastHit rayCastHit;
    platform::Ref<platform::SceneObject> cameraTarget;   // the pivot guide
    platform::Ref<platform::SceneObject> cameraLookAt;   // the look-at guide
    platform::Ref<platform::SceneObject> cameraPosition; // the camera-spot guide
};

// The mimic and free modes have no settings and no behaviour.
class CameraSettingsMimic
{
    DROVIK_RECORD(CameraSettingsMimic)
};

class CameraSettingsFree
{
    DROVIK_RECORD(CameraSettingsFree)
};
