#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace platform
{
class AudioSource;
class SceneObject;
} // namespace platform

// One boss's script state, shared by the Boss and its brain: the stages and dummies laid out in the
// level, where in them the boss is, and the timers of what it is doing. Made by the Boss, not bound.
class CharacterBossData
{
    DROVIK_RECORD(CharacterBossData)

    bool active = false;      // woken by its trigger; before that it neither acts nor takes damage
    std::string templateName; // decides the hit reactions
    std::vector<platform::Ref<platform::SceneObject>> stageList; // in number order
    int amountOfStages = 1;
    int currentStage = 0;           // index into stageList
    float switchStageHealth = 0.0f; // health percentage (0..100) at or below which the stage ends
    std::vector<platform::Ref<platform::SceneObject>> dummyList; // the current stage's, in number order
    platform::Ref<platform::SceneObject> targetDummy;
    platform::Vector3 targetPosition; // ground point under targetDummy
    int amountOfDummys = 1;           // dummies found + 1
    int currentDummy = 0;             // index into dummyList
    float attackTimer = 0.0f;         // seconds into the current attack
    int amountOfHitsTaken = 0;        // since the last attack began
    platform::Vector3 dodgePosition;  // kept for a dodge no state enters
    bool dodged = false;
    platform::Ref<platform::AudioSource> tauntSound;
    float tauntSoundTimer = 0.0f; // seconds since the taunt sound was last (re)started
    float tauntTimer = 0.0f;      // seconds spent taunting
};
