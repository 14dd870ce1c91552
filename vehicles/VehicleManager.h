#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

class CharacterVehicleData;
class SpawnData;
class Vehicle;
class VehicleData;

// The registry of the level's vehicles: builds them from the "Vehicles" section at a spot or from objects
// placed in the scene, keeps the live ones, answers which one is nearest for the player's get-in test,
// and switches them all on and off with play.
class VehicleManager
{
public:
    // Vehicle kinds as the settings write them (by number or name).
    enum class TYPES
    {
        Unkown = 0,
        Helicopter = 1,
        Plane = 2,
        Turret = 3,
        Tank = 4,
        Car = 5,
    };
    // Who drives; the enumerator's name is also the text a controller is known by.
    enum class CONTROLLER
    {
        Empty = 0,
        User = 1,
        AI = 2,
    };
    static const char* ControllerName(CONTROLLER aController);

    static inline int vehicleCounter = 0;                              // created since Initialize
    static std::vector<platform::Ref<platform::SceneObject>> vehicles; // the live vehicles' roots
    static platform::Ref<platform::SceneObject> vehicleHolder;         // "Vehicles"
    static int vehicleLayer;                                           // the layer named "Vehicles"
    static std::vector<std::string> availableVehicles;                 // the "Vehicles" keys
    static std::vector<std::string> generatorVehicles; // what the player's vehicle generator offers
    // Asks the map for an icon of the vehicle just built (object, kind). The map installs it while it
    // exists; empty means no map and no icon.
    static inline std::function<void(platform::SceneObject*, const std::string&)> createMapIcon;

    static void Initialize();
    static void Reset();
    static void Destroy() {}

    // One vehicle of the "Vehicles" entry aType, from its template, under the holder. A key missing from
    // the section raises the settings lookup's error; a missing template or vehicle class logs an error
    // and gives nullptr.
    static Vehicle* AddVehicle(const std::string& aType, CONTROLLER aController, const SpawnData& aSpawnData,
                               bool aMapIcon = true);
    // The children of aParent named "<Key>_Prefab" become vehicles in place (last child first); other
    // children are left alone. Nothing unless GameData::createVehicles; computer drivers only with
    // GameData::AIController.
    static void AddVehiclesFromChildren(platform::SceneObject* aParent, CONTROLLER aController,
                                        bool aMapIcon = true);

    // The live vehicle nearest to aPosition (later ones win ties); when the player is not standing over
    // it, one in the camera's view at the same distance is preferred. nullptr for none.
    static platform::SceneObject* GetClosestVehicle(const platform::Vector3& aPosition);
    // aPosition lies strictly inside anObject's render bounds horizontally (height ignored).
    static bool IsInBounds(platform::SceneObject* anObject, const platform::Vector3& aPosition);
    // The player's get-in test, run each frame by the player character while on foot: the nearest
    // vehicle, a ray of 50 from aPosition raised by 1 toward it on the record's mask; get-in is possible
    // when the first hit belongs to that vehicle within canEnterRange. Fills the record; returns
    // canEnterVehicle.
    static bool UpdateCanEnterVehicle(CharacterVehicleData& aData, const platform::Vector3& aPosition);

    // Drops it from the list and removes its vehicle component; the wreck object stays.
    static void RemoveVehicle(platform::SceneObject* anObject);
    // Play on or off: vehicles without the player are switched; a driven one stays on and its controller
    // swaps to User (on) or Empty (off).
    static void SetVehiclesActive(bool aState);

private:
    static void pClear();
    // Steps 1 and 3 to 14 of building one vehicle on an object that already exists.
    static Vehicle* pBuild(platform::SceneObject* anObject, const std::string& aType,
                           const VehicleData& aRecord, CONTROLLER aController, const SpawnData& aSpawnData,
                           bool aMapIcon, bool anAttachBelow);
    // A fresh record bound from the entry; a missing key raises the settings lookup's error.
    static VehicleData pBind(const std::string& aType);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<VehicleManager::TYPES>();
template <> const platform::EnumInfo& platform::EnumInfoOf<VehicleManager::CONTROLLER>();
