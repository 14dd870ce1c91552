#pragma once

#include "platform/core/Behaviour.h"

// Sends a run that opened this scene first back through "StartUp", which sets up the managers and
// then comes back here. Sits in the "Game" scene until its level script does the same on its own.
class StartUpGuard : public platform::Behaviour
{
    DROVIK_COMPONENT(StartUpGuard, platform::Behaviour)

protected:
    void Awake() override;
};
