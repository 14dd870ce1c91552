#pragma once

#include "platform/core/Behaviour.h"

#include <string>

namespace platform
{
class Collider;
}

// A trigger volume in the level that turns the player's entering it into a cinematic shot of the
// interface controller, once: the volume switches itself off after firing.
class TriggerInterface : public platform::Behaviour
{
    DROVIK_COMPONENT(TriggerInterface, platform::Behaviour)

    std::string triggerName; // empty: the volume's own name

    void OnTriggerEnter(platform::Collider* anOther) override;

protected:
    void Start() override;
};
