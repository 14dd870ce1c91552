#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

// Two seconds of game time after it starts, sets its own object active.
class ThisActive : public platform::Behaviour
{
    DROVIK_COMPONENT(ThisActive, platform::Behaviour)

protected:
    void Start() override;

private:
    platform::Routine Activate();
};
