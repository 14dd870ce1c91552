/*
 * Names the fields of a blast record so that a settings entry can be parsed into it.
 */
#include "weapons/AreaDamageData.h"

DROVIK_REGISTER_RECORD(AreaDamageData, void,
                       [](auto& t)
                       {
                           // AreaDamageManager overwrites position, sourceDamage, radius, size and
                           // sourceLifeTime right after parsing, so values given for these in an
                           // entry have no effect; damage, strength, start, end and lifeTime are
                           // taken from it.
                           t.Field("position", &AreaDamageData::position);
                           t.Field("damage", &AreaDamageData::damage);
                           t.Field("sourceDamage", &AreaDamageData::sourceDamage);
                           t.Field("strength", &AreaDamageData::strength);
                           t.Field("start", &AreaDamageData::start);
                           t.Field("end", &AreaDamageData::end);
                           t.Field("radius", &AreaDamageData::radius);
                           t.Field("size", &AreaDamageData::size);
                           t.Field("lifeTime", &AreaDamageData::lifeTime);
                           t.Field("sourceLifeTime", &AreaDamageData::sourceLifeTime);
                           t.Field("lifePercentage", &AreaDamageData::lifePercentage);
                       });
