#pragma once

#include "weapons/Shell.h"

// A dropped bomb: pushed once along its flight direction, then falling like a shell, with a larger
// explosion and blast.
class Bomb : public Shell
{
    DROVIK_COMPONENT(Bomb, Shell)

protected:
    void Launch() override;
    std::string ExplosionName() const override { return "DefaultMedium"; }
    std::string AreaDamageName() const override { return "Large"; }
};
