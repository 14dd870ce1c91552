#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"

#include <functional>
#include <string>

namespace platform
{
class SceneObject;
}

class SpawnData;

// The player's get-in state: whether he is in a vehicle, and the vehicle he could get into now.
struct PlayerVehicleData
{
    bool isInVehicle = false;
    bool canEnterVehicle = false;
    float canEnterRange = 2.5f; // farthest get-in distance
    platform::Ref<platform::SceneObject> vehicle;
    std::string name; // the candidate's type name
    std::string type; // the candidate's vehicle class name ("Tank", ...)
    platform::Ray ray;
    platform::RaycastHit rayCastHit;
    int layerMask = 0xC000; // Destructibles and Vehicles
};

// What the player character asks of the vehicles: the vehicle manager's answers, or stand-ins a test
// installs in the hooks below.
class PlayerVehicleLink
{
public:
    // The vehicle object nearest to a point, or nullptr.
    static std::function<platform::SceneObject*(const platform::Vector3&)> closestVehicle;
    // The class name of the vehicle component on that object ("Tank", ...).
    static std::function<std::string(platform::SceneObject*)> vehicleClassName;
    // Takes the player (its object) into the vehicle under user control; true when he got in.
    static std::function<bool(platform::SceneObject* aVehicle, platform::SceneObject* aPlayer)> enterVehicle;
    // Builds the vehicle-generator vehicle of that index at the spawn record, with no driver, and
    // switches it on.
    static std::function<void(int anIndex, const SpawnData& aSpawnData)> buildGeneratorVehicle;

    static void Reset();

    // What the player character calls: the installed stand-in when there is one, else the vehicle
    // manager and the vehicle's own component.
    static platform::SceneObject* ClosestVehicle(const platform::Vector3& aPosition);
    static std::string VehicleClassName(platform::SceneObject* aVehicle);
    static bool EnterVehicle(platform::SceneObject* aVehicle, platform::SceneObject* aPlayer);
    static void BuildGeneratorVehicle(int anIndex, const SpawnData& aSpawnData);
};
