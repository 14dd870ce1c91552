/*
 * Answers a dead character's animation events by logging the name they carry, without touching an
 * animator.
 */
#include "characters/CharacterAnimationEventCatcher.h"

#include "platform/core/Log.h"

DROVIK_REGISTER_COMPONENT(CharacterAnimationEventCatcher,
                          [](auto& t)
                          {
                              // These three names are the same ones Character registers, so an
                              // event addressed to the character by name finds its counterpart
                              // here. An event method added to Character needs an entry here too
                              // if it can fire during the death animation.
                              t.Method("SetAnimation", &CharacterAnimationEventCatcher::SetAnimation);
                              t.Method("ResetAnimation", &CharacterAnimationEventCatcher::ResetAnimation);
                              t.Method("PlaySFX", &CharacterAnimationEventCatcher::PlaySFX);
                          });

void CharacterAnimationEventCatcher::SetAnimation(const std::string& aName)
{
    platform::Log::Info("[CharacterAnimationEventCatcher] We're dead, but still let's try to SET: " + aName);
}

void CharacterAnimationEventCatcher::ResetAnimation(const std::string& aName)
{
    platform::Log::Info("[CharacterAnimationEventCatcher] We're dead, but still let's try to RESET: " +
                        aName);
}

void CharacterAnimationEventCatcher::PlaySFX(const std::string& aName)
{
    platform::Log::Info("[CharacterAnimationEventCatcher] We're dead, but still let's try to play a SFX: " +
                        aName);
}
