#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Physics.h"
#include "vehicles/VehicleManager.h"

#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

class VehicleDamageEffect;

// One vehicle's settings, bound from its "Vehicles" entry, and its live health.
class VehicleData
{
    DROVIK_RECORD(VehicleData)

    VehicleManager::TYPES type =
        VehicleManager::TYPES::Unkown; // Car makes every such entry a Car with the car controllers
    std::string templateName = "None"; // model child; controller class prefix; name reported on destruction
    std::string typeSetting = "None";  // the kind's own settings entry
    std::string cameraSetting = "Default"; // camera set while the player drives it
    int score = 0;
    float health = 0.0f; // updated only while above 0
    bool destroyed = false;
    bool dynamic = false;  // false: attached to the object below it when created
    int mass = 0;          // of the root's body, applied by the kinds
    std::string impact;    // "Impacts" entry where a shot hits it
    std::string explosion; // "Explosions" entry played on destruction
    float lifeTime = 0.0f; // seconds the wreck stays; 0 or less keeps it
    bool damageEffect = false;
    platform::Ref<VehicleDamageEffect> vehicleDamageEffect;
    std::vector<std::string> spawners; // spawner entries started at the wreck
    std::vector<std::string> pickUps;  // pick-ups dropped at the wreck
};

// The driver bookkeeping of one vehicle.
class VehicleInUseData
{
    DROVIK_RECORD(VehicleInUseData)

    bool inUse = false; // the player is inside
    bool AI = false;
    platform::Ref<platform::SceneObject> driver; // the player's object while inside
    std::string previousCameraSetting;           // the camera set active when the player got in
};

// The player's get-in state, held by the player character and refreshed by
// VehicleManager::UpdateCanEnterVehicle each frame.
class CharacterVehicleData
{
    DROVIK_RECORD(CharacterVehicleData)

    bool isInVehicle = false;
    bool canEnterVehicle = false;
    float canEnterRange = 2.5f;
    platform::Ref<platform::SceneObject> vehicle; // the candidate (or, inside, the driven) vehicle's root
    std::string name;                             // the candidate's type name
    std::string type;                             // the candidate's component class, e.g. "Tank"
    platform::Ray ray;                            // the last get-in ray and its hit
    platform::RaycastHit rayCastHit;
    int layerMask = 0xC000; // destructibles and vehicles
};
