/*
 * Registers every member of the character record under a text name, which lets a settings entry be
 * bound to it. The quoted name and the member pointer are separate, so the compiler does not
 * notice when they drift apart.
 */
#include "characters/CharacterData.h"

DROVIK_REGISTER_RECORD(CharacterData, void,
                       [](auto& t)
                       {
                           t.Field("AI", &CharacterData::AI);
                           t.Field("AIData", &CharacterData::AIData);
                           t.Field("playerDead", &CharacterData::playerDead);
                           t.Field("templateName", &CharacterData::templateName);
                           t.Field("weapon", &CharacterData::weapon);
                           t.Field("explosive", &CharacterData::explosive);
                           t.Field("power", &CharacterData::power);
                           t.Field("health", &CharacterData::health);
                           t.Field("maxHealth", &CharacterData::maxHealth);
                           // A fraction, not 0 to 100: 50 health of 200 is 0.25. Registration does
                           // not keep it in step with the two values above.
                           t.Field("healthAsPercentage", &CharacterData::healthAsPercentage);
                           t.Field("bulletTimeAsPercentage", &CharacterData::bulletTimeAsPercentage);
                           // For the player, the character manager overwrites this and autoAim
                           // after the entry is bound.
                           t.Field("godMode", &CharacterData::godMode);
                           t.Field("autoAim", &CharacterData::autoAim);
                           t.Field("speed", &CharacterData::speed);
                           t.Field("jumpHeight", &CharacterData::jumpHeight);
                           t.Field("score", &CharacterData::score);
                           t.Field("spawners", &CharacterData::spawners);
                           t.Field("pickUps", &CharacterData::pickUps);
                       });
