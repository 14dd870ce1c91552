/*
 * Registers the fields of the spawner record under text names, so that code working by name, such
 * as the binding of a "Spawners" entry in SpawnerManager::AddSpawner, can reach them.
 */
#include "missions/SpawnerData.h"

DROVIK_REGISTER_RECORD(SpawnerData, void,
                       [](auto& t)
                       {
                           t.Field("entry", &SpawnerData::entry);
                           t.Field("type", &SpawnerData::type);
                           t.Field("subType", &SpawnerData::subType);
                           t.Field("interval", &SpawnerData::interval);
                           // AddSpawner overwrites this with the interval after binding, so a
                           // value bound here does not last there.
                           t.Field("intervalTimer", &SpawnerData::intervalTimer);
                           t.Field("amount", &SpawnerData::amount);
                           t.Field("unlimitedAmount", &SpawnerData::unlimitedAmount);
                           t.Field("inRange", &SpawnerData::inRange);
                           t.Field("range", &SpawnerData::range);
                           t.Field("minMaxOffset", &SpawnerData::minMaxOffset);
                           t.Field("rotation", &SpawnerData::rotation);
                       });
