/*
 * Names the fields of an explosion record, so that ExplosionManager can fill one from the entry of
 * the explosion asked for.
 */
#include "weapons/ExplosionData.h"

DROVIK_REGISTER_RECORD(ExplosionData, void,
                       [](auto& t)
                       {
                           t.Field("templateName", &ExplosionData::templateName);
                           t.Field("sound", &ExplosionData::sound);
                           t.Field("range", &ExplosionData::range);
                           t.Field("shake", &ExplosionData::shake);
                       });
