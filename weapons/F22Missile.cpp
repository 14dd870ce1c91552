/*
 * Registers the jet's missile component, which adds nothing to Missile.
 */
#include "weapons/F22Missile.h"

DROVIK_REGISTER_COMPONENT(F22Missile, DROVIK_NO_FIELDS);
