#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class SceneObject;
}

// One shot: its "Projectiles" entry (bound by field name) and its live state while it flies.
class ProjectileData
{
    DROVIK_RECORD(ProjectileData)

    std::string templateName;        // model template, and the pool it comes from when there is one
    platform::Vector3 startPosition; // the muzzle
    platform::Vector3 endPosition;   // the point aimed at when it was fired
    platform::Vector3 position;      // kept up to date while it flies
    float speed = 0.0f;              // units per second (thrown shells: units flown last frame)
    platform::Vector3 direction;     // unit length
    float damage = 0.0f;
    float strength = 1.0f;       // push on what it hits; falls with the life left
    float sourceStrength = 1.0f; // strength at launch
    float lifetime = 3.0f;       // seconds left
    float sourceLifeTime = 3.0f;
    float lifePercentage = 1.0f; // lifetime / sourceLifeTime
    std::string sound = "None";  // looping flight sound
    std::string trail = "None";
    std::string explosion = "None";              // "Explosions" entry used on detonation
    std::string areaDamage = "None";             // "AreaDamage" entry used on detonation
    platform::Ref<platform::SceneObject> target; // homing target
    // Who fired it: a vehicle's own blasts do not hurt it.
    platform::Ref<platform::SceneObject> sender;
};
