#pragma once

#include "platform/core/Mathf.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

namespace platform
{
class SceneObject;
}

// What an aiming ray or a shot struck. Every damage receiver is handed one with the shot's record.
class HitData
{
    DROVIK_RECORD(HitData)

    bool result = false;
    platform::Ref<platform::SceneObject> gameObject; // the struck collider's object
    // The surface normal for ray hits; area damage and some callers keep a direction here instead.
    platform::Vector3 direction = platform::Vector3::up;
    platform::Vector3 position;
    float distance = platform::Mathf::Infinity; // from the ray's origin
};
