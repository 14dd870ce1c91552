/*
 * Reads the input devices once per frame into axes and request flags, and turns the character
 * directly. Fire and bullet time follow the held state, while use, jump and weapon changes last a
 * single frame. The D-pad flags carry over between frames to turn a held deflection into one
 * press, and storedY does the same for the heading a swipe starts from. While the game is paused
 * nothing is read.
 */
#include "characters/CharacterUserInput.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

#include <algorithm>

using platform::Input;
using platform::KeyCode;

DROVIK_REGISTER_COMPONENT(CharacterUserInput,
                          [](auto& t)
                          {
                              t.Field("dpadLeft", &CharacterUserInput::dpadLeft);
                              t.Field("dpadRight", &CharacterUserInput::dpadRight);
                              t.Field("continuesX", &CharacterUserInput::continuesX);
                              t.Field("storedY", &CharacterUserInput::storedY);
                              t.Field("maxAngle", &CharacterUserInput::maxAngle);
                              t.Field("lerpFactor", &CharacterUserInput::lerpFactor);
                          });

void CharacterUserInput::InitializeSpecific()
{
    // Chooses the branch of pTurn: free turning off mobile, swipes limited by an angle on it.
    continuesX = !GameData::mobile;
}

// The D-pad flags are left alone, so a pad still held over afterwards does not count as a new
// press.
void CharacterUserInput::Reset()
{
    previousPrimary = false;
    verAxis = 0.0f;
    horAxis = 0.0f;
    primaryFire = false;
    secondaryFire = false;
    powerOn = false;
    use = false;
    jump = false;
    dive = false;
    bulletTime = false;
    nextPrimary = false;
}

void CharacterUserInput::Update()
{
    // The flags keep their values from the last frame before the pause; Reset is what clears them.
    if (Data::pause)
        return;

    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    pTurn(Input::GetAxis("Mouse X"));

    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    secondaryFire = Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;

    // One weapon change per d-pad deflection: the edge counts, holding does not repeat.
    const float dpad = Input::GetAxis("D-Pad Horizontal");
    bool rightPress = false;
    bool leftPress = false;
    // Readings of 1, 1, 0, 1 give a press on the first and the fourth frame only.
    if (dpad > 0.0f && !dpadRight)
        rightPress = dpadRight = true;
    if (dpad < 0.0f && !dpadLeft)
        leftPress = dpadLeft = true;
    if (dpad == 0.0f)
        dpadRight = dpadLeft = false;

    const float scroll = Input::GetAxis("Mouse ScrollWheel");
    nextPrimary = leftPress || scroll < 0.0f || Input::GetButtonDown("NextPrimaryWeapon");
    previousPrimary = rightPress || scroll > 0.0f || Input::GetButtonDown("PreviousPrimaryWeapon");

    if (std::find(GameData::boughtShopItems.begin(), GameData::boughtShopItems.end(), "ShopItem5") !=
        GameData::boughtShopItems.end())
        pVehicleGenerator();

    use = Input::GetButtonDown("Use");
    jump = Input::GetButtonDown("Jump");
    bulletTime = Input::GetButton("DrovikTime") || Input::GetButton("LeftAnalogButton");
}

void CharacterUserInput::pTurn(float anX)
{
    platform::Transform* character = GetTransform();
    if (continuesX)
    {
        // With a sensitivity of 1, an axis value of 0.5 turns by 5 degrees.
        character->Rotate(platform::Vector3::up, anX * (GameData::mouseSensitivity * 10.0f));
        return;
    }
    // Touch: a swipe turns up to maxAngle away from the heading it started at; lifting keeps the new one.
    platform::Vector3 angles = character->GetEulerAngles();
    if (anX != 0.0f)
    {
        // The target is reckoned from storedY and not from the current angle, so a steady swipe
        // settles instead of spinning on. From 90 with a swipe of 0.5, maxAngle 60 and factor 0.1,
        // the target is 120 and the heading goes to 93, then 95.7.
        angles.y = platform::Mathf::LerpAngle(angles.y, storedY + anX * maxAngle, lerpFactor);
        character->SetEulerAngles(angles);
    }
    else
        storedY = angles.y;
}

void CharacterUserInput::pVehicleGenerator()
{
    // Cleared on each call, so a choice lasts one frame. -1 means none, because 0 is a valid
    // choice.
    selectedVehicle = -1;
    buildVehicle = false;
    static constexpr KeyCode kDigits[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                          KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6,
                                          KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
    for (int digit = 1; digit <= 9; ++digit)
        if (Input::GetKeyUp(kDigits[digit - 1]))
            selectedVehicle = digit;
    // Tested last, so 0 wins over other digits released in the same frame; among those the highest
    // wins.
    if (Input::GetKeyUp(KeyCode::Alpha0))
        selectedVehicle = 0;
    if (selectedVehicle == -1)
        return;
    buildVehicle = true;
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX("Interface/Equip");
}
