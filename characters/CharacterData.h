#pragma once

#include "platform/core/TypeInfo.h"

#include <string>
#include <vector>

// A character's settings and live values: bound from its type's entry of "Characters", then adjusted by
// the character manager and the character itself. The HUD reads the two percentages.
class CharacterData
{
    DROVIK_RECORD(CharacterData)

    bool AI = false;             // computer-driven; weapons and the HUD treat it as an enemy
    std::string AIData = "None"; // the brain's "CharactersAIData" entry
    bool playerDead = false;     // dead (named for the player, kept by every character)
    std::string templateName;    // the model's template name, also the prefix of its bone names
    std::string weapon;          // starting weapon type
    std::string explosive;       // starting explosive type
    std::string power;           // starting power type
    float health = 100.0f;
    float maxHealth = 100.0f;
    float healthAsPercentage = 1.0f;     // health / maxHealth, 0..1
    float bulletTimeAsPercentage = 1.0f; // the bullet-time meter, 0..1
    bool godMode = false;                // damage is ignored
    bool autoAim = false;                // firing turns the character toward a nearby enemy
    float speed = 13.0f;                 // walking speed (units per second), copied into the motor
    float jumpHeight = 10.0f;            // copied into the motor
    int score = 0;                       // awarded for killing this character
    std::vector<std::string> spawners;   // spawner types created where it dies
    std::vector<std::string> pickUps;    // pick-up types dropped where it dies
};
