#pragma once

#include "platform/core/Behaviour.h"

// Removes its object a while after it starts.
class AutoDestruct : public platform::Behaviour
{
    DROVIK_COMPONENT(AutoDestruct, platform::Behaviour)

    float time = 0.0f; // seconds; 0 means 2

protected:
    void Start() override;
};
