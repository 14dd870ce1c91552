#pragma once

#include "platform/core/Vector2.h"
#include "platform/input/GameController.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touchscreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

class InputMap;
class InputTimeline;
class Keyboard;
class Mouse;

// What the game reads of the player's devices, and the named axes and buttons of the input map.
// One input state serves the running engine: it joins the engine's frame by itself on first use
// (devices are latched at the start of each frame), and starts over when another engine runs.
class Input
{
public:
    static constexpr int kMaxControllers = 8;

    // Keyboard. Names as KeyCodeFromName; an unknown name logs an error and reads false.
    static bool GetKey(KeyCode aKey);
    static bool GetKeyDown(KeyCode aKey);
    static bool GetKeyUp(KeyCode aKey);
    static bool GetKey(std::string_view aName);
    static bool GetKeyDown(std::string_view aName);
    static bool GetKeyUp(std::string_view aName);
    // Some key, mouse button or controller button is held (or was tapped this frame).
    static bool AnyKey();
    static bool AnyKeyDown();
    // UTF-8 text typed during this frame; Enter arrives as '\n'.
    static const std::string& InputString();

    // Named inputs (the input map plus on-screen controls). Axes run -1..1 for keys and sticks;
    // mouse axes are motion times sensitivity. An unknown name logs an error once and reads 0.
    static float GetAxis(std::string_view aName);
    static float GetAxisRaw(std::string_view aName);
    static bool GetButton(std::string_view aName);
    static bool GetButtonDown(std::string_view aName);
    static bool GetButtonUp(std::string_view aName);
    static bool HasName(std::string_view aName);

    // Mouse: screen pixels, origin bottom left.
    static Vector2 MousePosition();
    static Vector2 MouseDelta();
    static Vector2 MouseScrollDelta();
    static bool GetMouseButton(int aButton);
    static bool GetMouseButtonDown(int aButton);
    static bool GetMouseButtonUp(int aButton);

    // Touches of this frame.
    static const std::vector<Touch>& Touches();
    static int TouchCount();

    // The names of the connected game controllers, by slot order.
    static std::vector<std::string> GetJoystickNames();
    static const GameController& Controller(int aSlot);

    // The devices themselves, for the interface's event system and tests.
    static const Keyboard& GetKeyboard();
    static const Mouse& GetMouse();
    static const Touchscreen& GetTouchscreen();

    // Feeding from outside the frame: applied at the start of the next frame.
    static void Queue(InputEvent anEvent);

    // The input map in use: the "input" section of the project settings when present, else the
    // built-in defaults. SetInputMap overrides both until Reset.
    static const InputMap& CurrentMap();
    static void SetInputMap(const InputMap& aMap);

    // Plays a timeline from the running engine's next frame on (replaces one already playing).
    static void PlayTimeline(std::shared_ptr<const InputTimeline> aTimeline);
    static bool TimelineFinished();

    // Sees every queued or scripted change as it takes effect, with the frame it belongs to, so a run's
    // input can be written out and played again; an empty function stops it. Kept across engines.
    using EventObserver = std::function<void(int64_t aFrame, const InputEvent& anEvent)>;
    static void SetEventObserver(EventObserver anObserver);

    // Back to no input at all, no timeline and the project's map.
    static void Reset();
};

} // namespace platform
