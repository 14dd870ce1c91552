/*
 * Registers an enemy brain's three ranges by name, so that a settings entry can be bound to the
 * record.
 */
#include "characters/CharacterEnemyData.h"

DROVIK_REGISTER_RECORD(CharacterEnemyData, void,
                       [](auto& t)
                       {
                           t.Field("homeRadius", &CharacterEnemyData::homeRadius);
                           t.Field("attackRadius", &CharacterEnemyData::attackRadius);
                           t.Field("sourceAttackRadius", &CharacterEnemyData::sourceAttackRadius);
                       });
