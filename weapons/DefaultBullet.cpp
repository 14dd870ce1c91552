/*
 * Registers the bullet component, which adds nothing to Projectile.
 */
#include "weapons/DefaultBullet.h"

DROVIK_REGISTER_COMPONENT(DefaultBullet, DROVIK_NO_FIELDS);
