/*
 * Registers the names under which a "PickUps" entry fills the record; PickUpManager::AddPickUp
 * binds one this way before it loads the template.
 */
#include "missions/PickUpData.h"

DROVIK_REGISTER_RECORD(PickUpData, void,
                       [](auto& t)
                       {
                           t.Field("templateName", &PickUpData::templateName);
                           t.Field("value", &PickUpData::value);
                           t.Field("lifeTime", &PickUpData::lifeTime);
                           t.Field("sound", &PickUpData::sound);
                           t.Field("effect", &PickUpData::effect);
                       });
