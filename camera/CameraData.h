#pragma once

#include "camera/CameraManager.h"
#include "platform/core/Quaternion.h"
#include "platform/core/TypeInfo.h"

#include <string>

// A camera's own state, bound from a camera set of "Cameras". Sets are bound onto the existing record, so
// fields a set does not name keep their values.
class CameraData
{
    DROVIK_RECORD(CameraData)

    bool allowInput = false; // look input is processed
    bool debug = false;
    int id = 0; // the camera's number (1 for the first); names its guide objects
    CameraManager::STATES state = CameraManager::STATES::Follow;
    std::string settings = "Default";  // the set applied last
    bool useUnscaledDeltaTime = false; // runs on real time, unaffected by the global time scale
    float deltaTime = 0.01f;           // this frame's step, scaled or not
    float lastframe = 0.0f;            // real seconds since start-up at the previous late update
    float currentframe = 0.0f;         // ... and at this one
    float myDelta = 0.0f;              // currentframe - lastframe
    bool shake = true;
    float shakeIntensity = 0.0f; // degrees; decays at 13.33 per second of camera time
    platform::Quaternion shakeSourceRotation = platform::Quaternion::identity;
    platform::Quaternion shakeTargetRotation = platform::Quaternion::identity;
};
