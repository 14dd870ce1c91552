/*
 * Builds input events, one factory for each shape of change. Each factory starts from a
 * default-constructed InputEvent, sets the kind, which tells a reader what fields count, fills
 * just those fields and returns the event by value. Fields that the kind does not use keep the
 * struct's defaults, so they hold valid but meaningless values. The factories share no state and
 * check no ranges: InputTimeline's reader, for one, does its checks before it calls them.
 */
#include "platform/input/InputEvent.h"

namespace platform
{

InputEvent InputEvent::KeyChange(KeyCode aKey, bool aDown)
{
    InputEvent e;
    e.kind = Kind::Key;
    e.key = aKey;
    e.down = aDown;
    return e;
}

InputEvent InputEvent::TypedText(std::string aText)
{
    InputEvent e;
    e.kind = Kind::Text;
    e.text = std::move(aText);
    return e;
}

InputEvent InputEvent::PointerMove(Vector2 aPosition)
{
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.position = aPosition;
    return e;
}

InputEvent InputEvent::PointerMotion(Vector2 aDelta)
{
    InputEvent e;
    e.kind = Kind::MouseMotion;
    e.position = aDelta;
    return e;
}

InputEvent InputEvent::PointerButton(int aButton, bool aDown)
{
    InputEvent e;
    e.kind = Kind::MouseButton;
    e.index = aButton;
    e.down = aDown;
    return e;
}

InputEvent InputEvent::Wheel(Vector2 aNotches)
{
    InputEvent e;
    e.kind = Kind::Scroll;
    e.position = aNotches;
    return e;
}

// Serves the four touch kinds, so aKind must be one of TouchBegin, TouchMove, TouchEnd or
// TouchCancel. An ended or cancelled touch has no position of its own; a caller that leaves
// aPosition out stores the default one.
InputEvent InputEvent::TouchChange(Kind aKind, int aFingerId, Vector2 aPosition)
{
    InputEvent e;
    e.kind = aKind;
    e.index = aFingerId;
    e.position = aPosition;
    return e;
}

InputEvent InputEvent::Connect(int aSlot, std::string aName)
{
    InputEvent e;
    e.kind = Kind::ControllerConnect;
    e.index = aSlot;
    e.text = std::move(aName);
    return e;
}

InputEvent InputEvent::Disconnect(int aSlot)
{
    InputEvent e;
    e.kind = Kind::ControllerDisconnect;
    e.index = aSlot;
    return e;
}

InputEvent InputEvent::PadButton(int aSlot, platform::ControllerButton aButton, bool aDown)
{
    InputEvent e;
    e.kind = Kind::ControllerButton;
    e.index = aSlot;
    e.controllerButton = aButton;
    e.down = aDown;
    return e;
}

InputEvent InputEvent::PadAxis(int aSlot, platform::ControllerAxis anAxis, float aValue)
{
    InputEvent e;
    e.kind = Kind::ControllerAxis;
    e.index = aSlot;
    e.controllerAxis = anAxis;
    e.value = aValue;
    return e;
}

InputEvent InputEvent::Button(std::string aName, bool aDown)
{
    InputEvent e;
    e.kind = Kind::VirtualButton;
    e.text = std::move(aName);
    e.down = aDown;
    return e;
}

InputEvent InputEvent::Axis(std::string aName, float aValue)
{
    InputEvent e;
    e.kind = Kind::VirtualAxis;
    e.text = std::move(aName);
    e.value = aValue;
    return e;
}

} // namespace platform
