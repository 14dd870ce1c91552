#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace platform
{
class Animator;
class SceneObject;
} // namespace platform

class Drovik;

// The bought jetpack on the player's back: while the jump control is held, each physics step lifts the
// player (capped at 15 units per second upward), with the ignition, thrust and cut-off sounds and the
// exhaust switched at each change.
class Jetpack : public platform::Behaviour
{
    DROVIK_COMPONENT(Jetpack, platform::Behaviour)

    static constexpr float kThrustPerStep = 3.0f; // upward speed added per physics step
    static constexpr float kMaxRise = 15.0f;

    platform::Ref<Drovik> drovik;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::SceneObject> jetpack; // the model with its exhaust
    bool jetpackOn = false;                       // thrust requested this frame
    bool jetpackState = false;                    // thrust state the sounds were last switched for

    // Takes the player from the registry and puts the jetpack model on its spine.
    void Initialize();

protected:
    void Update() override;
    void FixedUpdate() override;
};
