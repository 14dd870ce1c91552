/*
 * Registers the fields of the three vehicle records under string names, which lets table-driven
 * code reach them without knowing the classes. The vehicle's record mixes settings with live state
 * in one table, while the other two hold driver and get-in state. A member without an entry here
 * stays invisible to that code.
 */
#include "vehicles/VehicleData.h"

#include "platform/core/SceneObject.h"
#include "vehicles/VehicleDamageEffect.h"

// The strings are the lookup names, separate from the members: renaming a member is harmless while
// its string stays, but changing a string breaks whatever looks it up.
DROVIK_REGISTER_RECORD(VehicleData, void,
                       [](auto& t)
                       {
                           t.Field("type", &VehicleData::type);
                           t.Field("templateName", &VehicleData::templateName);
                           t.Field("typeSetting", &VehicleData::typeSetting);
                           t.Field("cameraSetting", &VehicleData::cameraSetting);
                           t.Field("score", &VehicleData::score);
                           // Both the starting value and the running one; VehicleDamageEffect
                           // compares it with 5 to light the fire.
                           t.Field("health", &VehicleData::health);
                           t.Field("destroyed", &VehicleData::destroyed);
                           t.Field("dynamic", &VehicleData::dynamic);
                           t.Field("mass", &VehicleData::mass);
                           t.Field("impact", &VehicleData::impact);
                           t.Field("explosion", &VehicleData::explosion);
                           t.Field("lifeTime", &VehicleData::lifeTime);
                           // Live state, not a setting: VehicleDamageEffect::Initialize writes
                           // this flag and the reference below together.
                           t.Field("damageEffect", &VehicleData::damageEffect);
                           t.Field("vehicleDamageEffect", &VehicleData::vehicleDamageEffect);
                           t.Field("spawners", &VehicleData::spawners);
                           t.Field("pickUps", &VehicleData::pickUps);
                       });

DROVIK_REGISTER_RECORD(VehicleInUseData, void,
                       [](auto& t)
                       {
                           t.Field("inUse", &VehicleInUseData::inUse);
                           t.Field("AI", &VehicleInUseData::AI);
                           t.Field("driver", &VehicleInUseData::driver);
                           // Has meaning only while the player is inside, as the camera set to go
                           // back to on leaving.
                           t.Field("previousCameraSetting", &VehicleInUseData::previousCameraSetting);
                       });

// The last get-in ray and its hit have no entry, so they are reachable only through the class
// itself.
DROVIK_REGISTER_RECORD(CharacterVehicleData, void,
                       [](auto& t)
                       {
                           t.Field("isInVehicle", &CharacterVehicleData::isInVehicle);
                           t.Field("canEnterVehicle", &CharacterVehicleData::canEnterVehicle);
                           t.Field("canEnterRange", &CharacterVehicleData::canEnterRange);
                           t.Field("vehicle", &CharacterVehicleData::vehicle);
                           t.Field("name", &CharacterVehicleData::name);
                           t.Field("type", &CharacterVehicleData::type);
                           // A bit mask, one bit per layer: the default 0xC000 is 0x4000 + 0x8000,
                           // that is bits 14 and 15.
                           t.Field("layerMask", &CharacterVehicleData::layerMask);
                       });
