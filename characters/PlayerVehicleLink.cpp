#include "characters/PlayerVehicleLink.h"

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
