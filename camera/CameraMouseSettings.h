#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/core/Vector2.h"

// Look input of a follow camera, bound from an entry of "CameraMouseSettings".
class CameraMouseSettings
{
    DROVIK_RECORD(CameraMouseSettings)

    bool invertMouse = false; // overwritten from GameData::invertMouse at set-up and every frame
    bool mouseLookX = false;  // horizontal look on
    bool mouseLookY = false;  // vertical look on
    platform::Vector2 mouseLookXLimit = platform::Vector2::zero; // not used
    platform::Vector2 mouseLookYLimit = platform::Vector2::zero; // minimum, maximum pitch in degrees
    platform::Vector2 mouseSensitivity = platform::Vector2::one;
    float x = 0.0f;       // this frame's yaw step, degrees
    float y = 0.0f;       // current pitch, degrees (positive looks up)
    float storedY = 0.0f; // pitch when the touch drag began
};
