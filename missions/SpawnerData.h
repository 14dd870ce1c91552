#pragma once

#include "missions/SpawnerManager.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector2.h"

#include <string>

// One spawner's settings, bound from its "Spawners" entry, and its live counters.
class SpawnerData
{
    DROVIK_RECORD(SpawnerData)

    std::string entry = "None"; // the "Spawners" entry it was bound from
    SpawnerManager::TYPES type = SpawnerManager::TYPES::Enemy;
    std::string subType = "EnemySuit"; // the "Characters", "Vehicles" or "PickUps" key spawned
    float interval = 1.0f;             // seconds between two spawns
    float intervalTimer = 1.0f;        // seconds left to the next spawn
    int amount = 1;                    // units left to spawn
    bool unlimitedAmount = false;      // spawning does not use up amount
    bool inRange = false;              // the player was within range in the last frame
    float range = 30.0f;               // distance to the player within which it works
    platform::Vector2 minMaxOffset = platform::Vector2(0.0f, 0.0f); // nearest and farthest spawn distance
    SpawnerManager::ROTATION rotation = SpawnerManager::ROTATION::Spawner;
};
