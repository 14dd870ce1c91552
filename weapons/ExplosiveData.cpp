/*
 * Names the fields of a throwable's record for parsing its entry. Explosive sets type and
 * sourceRof itself afterwards, so entries only need rof, ammo, unlimitedAmmo and sound.
 */
#include "weapons/ExplosiveData.h"

DROVIK_REGISTER_RECORD(ExplosiveData, void,
                       [](auto& t)
                       {
                           t.Field("type", &ExplosiveData::type);
                           t.Field("rof", &ExplosiveData::rof);
                           t.Field("sourceRof", &ExplosiveData::sourceRof);
                           t.Field("ammo", &ExplosiveData::ammo);
                           t.Field("unlimitedAmmo", &ExplosiveData::unlimitedAmmo);
                           t.Field("sound", &ExplosiveData::sound);
                       });
