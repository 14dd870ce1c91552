#pragma once

#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

namespace platform
{
class SceneObject;
}

// Where and how a character, vehicle or pick-up was placed: handed to their factories and kept by the
// thing created. A record made without a spawner (empty gameObject, origin) places at the origin.
class SpawnData
{
    DROVIK_RECORD(SpawnData)

    platform::Ref<platform::SceneObject> gameObject; // the spawner's (or the placed object's parent) object
    platform::Vector3 position;
    platform::Vector3 offset; // from the spawner, on the ground plane
    platform::Quaternion rotation = platform::Quaternion::identity;
};
