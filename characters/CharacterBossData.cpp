/*
 * Registers the boss script record's fields under their names and computes nothing itself.
 * BossActivationTrigger sets active, while CharacterBossInput fills the lists from the level and
 * moves the indices and timers as the script plays.
 */
#include "characters/CharacterBossData.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

DROVIK_REGISTER_RECORD(CharacterBossData, void,
                       [](auto& t)
                       {
                           t.Field("active", &CharacterBossData::active);
                           t.Field("templateName", &CharacterBossData::templateName);
                           t.Field("stageList", &CharacterBossData::stageList);
                           t.Field("amountOfStages", &CharacterBossData::amountOfStages);
                           t.Field("currentStage", &CharacterBossData::currentStage);
                           // Compared with a percentage, not with raw health: at 40, a boss with
                           // 200 maximum health leaves the stage at 80.
                           t.Field("switchStageHealth", &CharacterBossData::switchStageHealth);
                           t.Field("dummyList", &CharacterBossData::dummyList);
                           t.Field("targetDummy", &CharacterBossData::targetDummy);
                           t.Field("targetPosition", &CharacterBossData::targetPosition);
                           t.Field("amountOfDummys", &CharacterBossData::amountOfDummys);
                           // May briefly equal the size of dummyList after a step is finished;
                           // CheckDummy then turns it back to 0 before it is used as an index.
                           t.Field("currentDummy", &CharacterBossData::currentDummy);
                           t.Field("attackTimer", &CharacterBossData::attackTimer);
                           t.Field("amountOfHitsTaken", &CharacterBossData::amountOfHitsTaken);
                           t.Field("dodgePosition", &CharacterBossData::dodgePosition);
                           t.Field("dodged", &CharacterBossData::dodged);
                           t.Field("tauntSound", &CharacterBossData::tauntSound);
                           t.Field("tauntSoundTimer", &CharacterBossData::tauntSoundTimer);
                           t.Field("tauntTimer", &CharacterBossData::tauntTimer);
                       });
