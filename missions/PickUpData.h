#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

// One pick-up's settings, bound from its "PickUps" entry.
class PickUpData
{
    DROVIK_RECORD(PickUpData)

    // Template under "PickUps/"; what follows its leading "PickUp" is the kind, which decides the reward.
    std::string templateName;
    int value = 0;          // handed to the display: cash, score, ...
    float lifeTime = -1.0f; // seconds before an uncollected one vanishes; 0 or less: never
    std::string sound;      // read by the display
    std::string effect;     // "Effects/<effect>_PS" shown on collection; "None" for none
};
