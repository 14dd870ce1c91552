#pragma once

#include "characters/CharacterInputController.h"
#include "platform/core/TypeInfo.h"

// The player character's driver: each frame it reads the named axes and buttons of the virtual-input
// layer (keyboard and mouse, a game controller and the on-screen controls all feed the same names) into
// the driver's requests, and turns the character with the horizontal look axis.
class CharacterUserInput : public CharacterInputController
{
    DROVIK_COMPONENT(CharacterUserInput, CharacterInputController)

    bool dpadLeft = false;   // the d-pad is held left (one request per deflection)
    bool dpadRight = false;  // ... right
    bool continuesX = true;  // turning: continuous (desktop) or an offset from storedY (touch)
    float storedY = 0.0f;    // heading (yaw, degrees) kept while the look axis rests
    float maxAngle = 45.0f;  // touch turning: degrees for a full look-axis deflection
    float lerpFactor = 0.7f; // touch turning: share of the remaining angle closed per frame

    void InitializeSpecific() override;
    // Drops the requests (not the vehicle-generator choice).
    void Reset() override;

protected:
    void Update() override;

private:
    void pTurn(float anX);
    void pVehicleGenerator();
};
