#pragma once

#include "platform/core/TypeInfo.h"

#include <string>
#include <vector>

// A "Destructibles" entry and the live state of the prop or building it was bound onto.
class DestructibleData
{
    DROVIK_RECORD(DestructibleData)

    std::string type = "Default"; // the entry used; also the name reported to the mission
    bool destroyed = false;       // destruction has started
    float health = 100.0f;
    int score = 10;
    bool dynamic = false; // a rigid body of `mass` from the start
    int mass = 0;
    std::string impact = "Default";    // "Impacts" entry for a shot hitting it
    std::string explosion = "Default"; // "Explosions" entry on destruction
    std::string areaDamage = "Small";  // "AreaDamage" entry of its blast on destruction, "None" for none
    float lifetime = 3.0f;             // seconds the debris stays; negative keeps it
    std::vector<std::string> spawners;
    std::vector<std::string> pickUps;
    bool reParent = false; // attach to the object below at set-up; always the caller's flag
};
