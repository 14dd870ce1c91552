#pragma once

#include "platform/core/TypeInfo.h"

// An enemy brain's ranges: bound from its character's "CharactersAIData" entry.
class CharacterEnemyData
{
    DROVIK_RECORD(CharacterEnemyData)

    float homeRadius = 50.0f;   // distance within which the player is noticed
    float attackRadius = 10.0f; // horizontal distance within which it stands and fires; tripled at a ledge
    float sourceAttackRadius = 10.0f; // attackRadius as configured
};
