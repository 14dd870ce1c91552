#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

// A throwable's "Explosives" entry (bound by field name) and its live count-down and ammunition.
class ExplosiveData
{
    DROVIK_RECORD(ExplosiveData)

    std::string type = "Default"; // also the "Projectiles" type thrown
    float rof = 0.1f;             // seconds until the next throw
    float sourceRof = 0.1f;       // seconds between throws
    int ammo = 30;
    bool unlimitedAmmo = false;
    std::string sound = "Default"; // "Weapons/" + this
};
