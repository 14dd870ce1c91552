#include "core/InputManager.h"

#include "core/Data.h"
#include "platform/input/Input.h"

using platform::Input;
using platform::KeyCode;

InputManager::InputManager() = default;

void InputManager::Update()
{
    // A controller plugged in after start-up still counts as one in use.
    if (!Data::controllerUseDetected && !Input::GetJoystickNames().empty())
        Data::controllerUseDetected = true;

    // Pausing-not-allowed holds for the controller's pause button too: the intro and the end of a
    // mission must not be paused from either device.
    const bool pauseKey = Input::GetKeyUp(KeyCode::P) || Input::GetKeyUp(KeyCode::Escape) ||
                          Input::GetButtonUp("Joystick Pause");
    if (!Data::pausingAllowed || !pauseKey)
        return;
    if (Data::pause)
    {
        if (unPauseGame)
            unPauseGame();
    }
    else if (pauseGame)
        pauseGame();
}
