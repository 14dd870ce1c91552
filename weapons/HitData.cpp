/*
 * Registers the hit record's fields under their own names as strings, so that code working from
 * type information can find a field by name.
 */
#include "weapons/HitData.h"

#include "platform/core/SceneObject.h"

DROVIK_REGISTER_RECORD(HitData, void,
                       [](auto& t)
                       {
                           t.Field("result", &HitData::result);
                           t.Field("gameObject", &HitData::gameObject);
                           t.Field("direction", &HitData::direction);
                           t.Field("position", &HitData::position);
                           t.Field("distance", &HitData::distance);
                       });
