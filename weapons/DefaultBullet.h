#pragma once

#include "weapons/Projectile.h"

// Every bullet type: the straight flight with a direct hit of the base.
class DefaultBullet : public Projectile
{
    DROVIK_COMPONENT(DefaultBullet, Projectile)
};
