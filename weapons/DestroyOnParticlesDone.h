#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/ParticleSystem.h"

#include <string>
#include <vector>

// Gives an effect back to its pool (or removes it) once every particle under it has died.
class DestroyOnParticlesDone : public platform::Behaviour
{
    DROVIK_COMPONENT(DestroyOnParticlesDone, platform::Behaviour)

    std::string templateName; // the pool to return to
    std::vector<platform::Ref<platform::ParticleSystem>> systems;

    // Collects the effects of the object and all its children, inactive ones too, and stops their
    // looping so that they end.
    void Initialize(const std::string& aTemplateName);

protected:
    void Update() override;
};
