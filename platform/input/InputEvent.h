#pragma once

#include "platform/core/Vector2.h"
#include "platform/input/GameController.h"
#include "platform/input/KeyCode.h"

#include <string>

namespace platform
{

// One change of input from outside the frame (the window front-end, a scripted timeline). Queued
// with Input::Queue and applied at the start of the next frame, so every update of that frame sees
// it as happening in that frame.
struct InputEvent
{
    enum class Kind
    {
        Key,                  // key, down
        Text,                 // text typed (characters only; the keys come as Key events)
        MouseMove,            // position: the pointer's new position
        MouseMotion,          // position: relative motion (locked cursor)
        MouseButton,          // index: button, down
        Scroll,               // position: wheel notches
        TouchBegin,           // index: finger, position
        TouchMove,            // index: finger, position
        TouchEnd,             // index: finger
        TouchCancel,          // index: finger
        ControllerConnect,    // index: slot, text: name
        ControllerDisconnect, // index: slot
        ControllerButton,     // index: slot, controllerButton, down
        ControllerAxis,       // index: slot, controllerAxis, value
        VirtualButton,        // text: name, down (as an on-screen control would)
        VirtualAxis,          // text: name, value (as an on-screen control would)
    };

    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    int index = 0;
    Vector2 position;
    float value = 0.0f;
    std::string text;
    platform::ControllerButton controllerButton = platform::ControllerButton::A;
    platform::ControllerAxis controllerAxis = platform::ControllerAxis::LeftX;

    static InputEvent KeyChange(KeyCode aKey, bool aDown);
    static InputEvent TypedText(std::string aText);
    static InputEvent PointerMove(Vector2 aPosition);
    static InputEvent PointerMotion(Vector2 aDelta);
    static InputEvent PointerButton(int aButton, bool aDown);
    static InputEvent Wheel(Vector2 aNotches);
    static InputEvent TouchChange(Kind aKind, int aFingerId, Vector2 aPosition = {});
    static InputEvent Connect(int aSlot, std::string aName);
    static InputEvent Disconnect(int aSlot);
    static InputEvent PadButton(int aSlot, platform::ControllerButton aButton, bool aDown);
    static InputEvent PadAxis(int aSlot, platform::ControllerAxis anAxis, float aValue);
    static InputEvent Button(std::string aName, bool aDown);
    static InputEvent Axis(std::string aName, float aValue);
};

} // namespace platform
