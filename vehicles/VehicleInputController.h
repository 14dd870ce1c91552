#pragma once

#include "platform/core/Object.h"

#include <string>

class Vehicle;

// The driver of a vehicle: the player's input or a computer pilot writes these axes and buttons, the
// vehicle reads them in its specific update. Controllers are plain classes made by name
// ("<kind><User|AI>Controller"); the vehicle owns the one attached and runs its Update each frame
// while it is enabled (input allowed, play running).
class VehicleInputController
{
public:
    virtual ~VehicleInputController() = default;

    std::string type = "Empty"; // the controller enumerator's name it was attached as
    bool enabled = false;       // set by the vehicle each frame
    platform::Ref<Vehicle> vehicle;
    float verAxis = 0.0f; // -1..1
    float horAxis = 0.0f; // -1..1
    bool verAxisAsBool = false;
    bool horAxisAsBool = false;
    bool drift = false;
    bool primaryFire = false;
    bool secondaryFire = false;
    bool use = false;
    bool up = false;
    bool down = false;

    virtual void Initialize() {}
    virtual void Update() {}
    virtual void Reset() {}
    // Called as the vehicle lets go of it (a new controller, or the wreck); the vehicle then deletes it.
    virtual void Destroy() {}
};

// The do-nothing driver of a parked or wrecked vehicle.
class EmptyVehicleController : public VehicleInputController
{
public:
    void Initialize() override {}
    void Update() override {}
    void Reset() override {}
};
