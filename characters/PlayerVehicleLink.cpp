/*
 * Answers the player character's vehicle requests from an installed hook or, without one, from
 * VehicleManager and the object's Vehicle component. The hooks are static, so an installed one
 * serves later callers too until it is replaced or Reset clears it. Each request tests its own
 * hook, so replaced and real answers can be mixed.
 */
#include "characters/PlayerVehicleLink.h"

#include "missions/SpawnData.h"
#include "platform/core/SceneObject.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

std::function<platform::SceneObject*(const platform::Vector3&)> PlayerVehicleLink::closestVehicle;
std::function<std::string(platform::SceneObject*)> PlayerVehicleLink::vehicleClassName;
std::function<bool(platform::SceneObject*, platform::SceneObject*)> PlayerVehicleLink::enterVehicle;
std::function<void(int, const SpawnData&)> PlayerVehicleLink::buildGeneratorVehicle;

void PlayerVehicleLink::Reset()
{
    closestVehicle = nullptr;
    vehicleClassName = nullptr;
    enterVehicle = nullptr;
    buildGeneratorVehicle = nullptr;
}

platform::SceneObject* PlayerVehicleLink::ClosestVehicle(const platform::Vector3& aPosition)
{
    return closestVehicle ? closestVehicle(aPosition) : VehicleManager::GetClosestVehicle(aPosition);
}

std::string PlayerVehicleLink::VehicleClassName(platform::SceneObject* aVehicle)
{
    if (vehicleClassName)
        return vehicleClassName(aVehicle);
    // A null object and one without a Vehicle component both end in the fallback name "Vehicle".
    const Vehicle* vehicle = aVehicle != nullptr ? aVehicle->GetComponent<Vehicle>() : nullptr;
    return vehicle != nullptr ? vehicle->ClassName() : std::string("Vehicle");
}

bool PlayerVehicleLink::EnterVehicle(platform::SceneObject* aVehicle, platform::SceneObject* aPlayer)
{
    if (enterVehicle)
        return enterVehicle(aVehicle, aPlayer);
    Vehicle* vehicle = aVehicle != nullptr ? aVehicle->GetComponent<Vehicle>() : nullptr;
    // False means either that there is no Vehicle component or that the vehicle refused the
    // player.
    return vehicle != nullptr && vehicle->EnterVehicle(VehicleManager::CONTROLLER::User, aPlayer);
}

void PlayerVehicleLink::BuildGeneratorVehicle(int anIndex, const SpawnData& aSpawnData)
{
    if (buildGeneratorVehicle)
        return buildGeneratorVehicle(anIndex, aSpawnData);
    const auto& kinds = VehicleManager::generatorVehicles;
    // With three kinds, 0 to 2 pass, while -1 and 3 build nothing. The sign is tested before the
    // cast to size_t, which would turn -1 into a huge index.
    if (anIndex < 0 || anIndex >= static_cast<int>(kinds.size()))
        return;
    if (Vehicle* vehicle = VehicleManager::AddVehicle(kinds[static_cast<size_t>(anIndex)],
                                                      VehicleManager::CONTROLLER::Empty, aSpawnData))
        vehicle->SetVehicleActive(true);
}
