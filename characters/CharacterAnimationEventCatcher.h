#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"

#include <string>

// Put on a dead character's model so the animation events of its death still find a receiver once the
// character component is gone. It only logs them.
class CharacterAnimationEventCatcher : public platform::Behaviour
{
    DROVIK_COMPONENT(CharacterAnimationEventCatcher, platform::Behaviour)

    virtual void SetAnimation(const std::string& aName);
    virtual void ResetAnimation(const std::string& aName);
    virtual void PlaySFX(const std::string& aName);
};
