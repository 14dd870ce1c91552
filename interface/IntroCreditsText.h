#pragma once

#include "platform/core/Behaviour.h"

// Fill the UI text on their own object once, when it starts, with the intro line, the legal notice
// of the credits and the notice's one-line form under the title. Read from the language table once: a
// later change of language leaves them as they are.
class VelmoraPresentsText : public platform::Behaviour
{
    DROVIK_COMPONENT(VelmoraPresentsText, platform::Behaviour)

protected:
    void Start() override;
};

class VelmoraCreditsText : public platform::Behaviour
{
    DROVIK_COMPONENT(VelmoraCreditsText, platform::Behaviour)

protected:
    void Start() override;
};

class VelmoraSmallPrint : public platform::Behaviour
{
    DROVIK_COMPONENT(VelmoraSmallPrint, platform::Behaviour)

protected:
    void Start() override;
};
