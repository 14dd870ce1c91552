/*
 * Registers the record's fields by name, so that an entry's values can be bound onto them.
 */
#include "vehicles/DestructibleData.h"

DROVIK_REGISTER_RECORD(DestructibleData, void,
                       [](auto& t)
                       {
                           t.Field("type", &DestructibleData::type);
                           // Live state: a record that starts with true takes damage but never
                           // breaks, as Kill returns at once.
                           t.Field("destroyed", &DestructibleData::destroyed);
                           t.Field("health", &DestructibleData::health);
                           t.Field("score", &DestructibleData::score);
                           t.Field("dynamic", &DestructibleData::dynamic);
                           t.Field("mass", &DestructibleData::mass);
                           t.Field("impact", &DestructibleData::impact);
                           t.Field("explosion", &DestructibleData::explosion);
                           t.Field("areaDamage", &DestructibleData::areaDamage);
                           // Zero still removes the debris; only a negative value keeps it.
                           t.Field("lifetime", &DestructibleData::lifetime);
                           t.Field("spawners", &DestructibleData::spawners);
                           t.Field("pickUps", &DestructibleData::pickUps);
                           // Read only when dynamic is false.
                           t.Field("reParent", &DestructibleData::reParent);
                       });
