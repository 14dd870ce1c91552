/*
 * Registers the placement fields by name, so that code working through the type information can
 * reach the object, position, offset and rotation of a record.
 */
#include "missions/SpawnData.h"

#include "platform/core/SceneObject.h"

DROVIK_REGISTER_RECORD(SpawnData, void,
                       [](auto& t)
                       {
                           t.Field("gameObject", &SpawnData::gameObject);
                           t.Field("position", &SpawnData::position);
                           t.Field("offset", &SpawnData::offset);
                           t.Field("rotation", &SpawnData::rotation);
                       });
