#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

// An "AreaDamage" entry and the live state of its sphere: it grows from start to end while its
// damage falls linearly to nothing over its life.
class AreaDamageData
{
    DROVIK_RECORD(AreaDamageData)

    platform::Vector3 position; // centre
    float damage = 10.0f;       // dealt now
    float sourceDamage = 10.0f;
    float strength = 5.0f; // push on loose bodies
    float start = 3.0f;    // radius at creation
    float end = 15.0f;     // radius at the end of the life
    float radius = 3.0f;
    float size = 0.0f; // end - start
    float lifeTime = 0.3f;
    float sourceLifeTime = 0.3f;
    float lifePercentage = 1.0f;
};
