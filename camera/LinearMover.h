#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"

// Moves its object at a constant velocity each frame (scaled time): a camera dolly for menu and cinematic
// shots, and a target that scene files can set moving.
class LinearMover : public platform::Behaviour
{
    DROVIK_COMPONENT(LinearMover, platform::Behaviour)

    platform::Vector3 velocity; // units per second
    bool local = false;         // along the object's own axes instead of the world's

protected:
    void Update() override;
};
