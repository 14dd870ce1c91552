/*
 * Registers the do-nothing controller with VehicleInputController as its base class.
 */
#include "vehicles/VehicleInputController.h"

#include "platform/core/TypeInfo.h"

DROVIK_REGISTER_CLASS(EmptyVehicleController, VehicleInputController);
