#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"

// On a model with physics bones: keeps the bones kinematic triggers driven by the animation until the
// ragdoll is switched on, when they become solid bodies and the animation stops.
class EnemyRagdoll : public platform::Behaviour
{
    DROVIK_COMPONENT(EnemyRagdoll, platform::Behaviour)

    void SetRagdoll(bool aState);

protected:
    void Awake() override;
};
