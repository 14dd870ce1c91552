#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"

// A trigger volume in a boss level: the player walking (or driving) into it wakes the mission's boss,
// once.
class BossActivationTrigger : public platform::Behaviour
{
    DROVIK_COMPONENT(BossActivationTrigger, platform::Behaviour)

protected:
    void OnTriggerEnter(platform::Collider* anOther) override;
};
