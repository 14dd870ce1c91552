#pragma once

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <limits>

// Where the enemies' target (the player) is, as seen from one asking object.
class TargetData
{
    DROVIK_RECORD(TargetData)

    bool target = false; // a target exists
    platform::Ref<platform::SceneObject> gameObject;
    platform::Vector3 position = platform::Vector3::zero;
    float distance = std::numeric_limits<float>::infinity();
    float distanceLeveled = std::numeric_limits<float>::infinity(); // horizontal only
    float verticalOffset = std::numeric_limits<float>::infinity();  // asker's height minus the target's
};
