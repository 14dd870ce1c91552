#pragma once

#include "weapons/Missile.h"

// The jet's missile: a missile in every respect, with its own settings entry.
class F22Missile : public Missile
{
    DROVIK_COMPONENT(F22Missile, Missile)
};
