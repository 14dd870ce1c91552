#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

// An "Explosions" entry.
class ExplosionData
{
    DROVIK_RECORD(ExplosionData)

    std::string templateName = "None"; // effect template and pool; "None" makes nothing
    std::string sound = "None";        // "base_c" plays one of base1 .. base(c-1)
    float range = 0.0f;                // distance from the camera at which the shake has faded out
    float shake = 0.0f;                // camera shake at the centre
};
