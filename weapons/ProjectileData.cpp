/*
 * Registers a shot's settings and its live state by name, the names through which AddProjectile
 * fills the record from a "Projectiles" entry.
 */
#include "weapons/ProjectileData.h"

#include "platform/core/SceneObject.h"

DROVIK_REGISTER_RECORD(ProjectileData, void,
                       [](auto& t)
                       {
                           t.Field("templateName", &ProjectileData::templateName);
                           // AddProjectile writes startPosition, endPosition, direction, target
                           // and sender after the parse, replacing whatever the entry held.
                           t.Field("startPosition", &ProjectileData::startPosition);
                           t.Field("endPosition", &ProjectileData::endPosition);
                           t.Field("position", &ProjectileData::position);
                           t.Field("speed", &ProjectileData::speed);
                           t.Field("direction", &ProjectileData::direction);
                           t.Field("damage", &ProjectileData::damage);
                           t.Field("strength", &ProjectileData::strength);
                           // Copied from strength after the parse, as sourceLifeTime is from
                           // lifetime, so each pair starts out equal.
                           t.Field("sourceStrength", &ProjectileData::sourceStrength);
                           t.Field("lifetime", &ProjectileData::lifetime);
                           t.Field("sourceLifeTime", &ProjectileData::sourceLifeTime);
                           // Worked out again on each AgeLife call, and 0 when sourceLifeTime is
                           // not positive.
                           t.Field("lifePercentage", &ProjectileData::lifePercentage);
                           t.Field("sound", &ProjectileData::sound);
                           t.Field("trail", &ProjectileData::trail);
                           t.Field("explosion", &ProjectileData::explosion);
                           t.Field("areaDamage", &ProjectileData::areaDamage);
                           t.Field("target", &ProjectileData::target);
                           t.Field("sender", &ProjectileData::sender);
                       });
