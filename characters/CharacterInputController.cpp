/*
 * Registers the requests a driver writes for its character and supplies the aiming answer for
 * drivers that do not override it. The requests are plain values that stay set until something
 * writes them again, so a driver has to clear what it no longer wants.
 */
#include "characters/CharacterInputController.h"

// hitData is left out, so code that works through the registered fields does not see it.
DROVIK_REGISTER_COMPONENT(CharacterInputController,
                          [](auto& t)
                          {
                              t.Field("verAxis", &CharacterInputController::verAxis);
                              t.Field("horAxis", &CharacterInputController::horAxis);
                              t.Field("primaryFire", &CharacterInputController::primaryFire);
                              t.Field("secondaryFire", &CharacterInputController::secondaryFire);
                              t.Field("powerOn", &CharacterInputController::powerOn);
                              t.Field("use", &CharacterInputController::use);
                              t.Field("jump", &CharacterInputController::jump);
                              t.Field("dive", &CharacterInputController::dive);
                              t.Field("bulletTime", &CharacterInputController::bulletTime);
                              t.Field("nextPrimary", &CharacterInputController::nextPrimary);
                              t.Field("previousPrimary", &CharacterInputController::previousPrimary);
                              t.Field("targetInSight", &CharacterInputController::targetInSight);
                              t.Field("verticallyInRange", &CharacterInputController::verticallyInRange);
                              t.Field("selectedVehicle", &CharacterInputController::selectedVehicle);
                              t.Field("buildVehicle", &CharacterInputController::buildVehicle);
                          });

// The zero vector means "no opinion" and is not a direction: a caller has to test for it before
// using it to aim.
platform::Vector3 CharacterInputController::GetBulletDirection(const platform::Vector3&)
{
    return platform::Vector3::zero;
}
