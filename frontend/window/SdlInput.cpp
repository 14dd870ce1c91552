/*
 * Translates SDL events into the engine's input events and queues them on platform::Input. Handle
 * takes one SDL event at a time; the free functions above it map key, button and axis codes, while
 * the class keeps what has to last between events. That is the table of open controllers, whose
 * index is the slot number the engine sees, the map from SDL fingers to small ids, and the surface
 * size and scale. SetSurface has to supply the size and scale before pointer or touch positions
 * come out right. Positions are in drawable pixels with y growing upwards, the reverse of SDL's.
 */
#include "frontend/window/SdlInput.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

#include <SDL.h>
#include <algorithm>
#include <fmt/format.h>

namespace frontend
{

namespace
{
using platform::ControllerAxis;
using platform::ControllerButton;
using platform::InputEvent;
using platform::KeyCode;

// By what the key shows (the key symbol), so letters follow the player's layout.
KeyCode KeyFromSdl(SDL_Keycode aKey)
{
    // Letters, digits and function keys are mapped by their distance from the first of the run, so
    // SDLK_c gives KeyCode::A + 2. This relies on KeyCode keeping each of the three runs unbroken
    // and in the same order as SDL.
    if (aKey >= SDLK_a && aKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (aKey - SDLK_a));
    if (aKey >= SDLK_0 && aKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (aKey - SDLK_0));
    if (aKey >= SDLK_F1 && aKey <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (aKey - SDLK_F1));
    // The other keys have no common order in the two enums, so each is named. Keypad digits stay
    // distinct from the digits of the main row.
    switch (aKey)
    {
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_KP_1:
        return KeyCode::Keypad1;
    case SDLK_KP_2:
        return KeyCode::Keypad2;
    case SDLK_KP_3:
        return KeyCode::Keypad3;
    case SDLK_KP_4:
        return KeyCode::Keypad4;
    case SDLK_KP_5:
        return KeyCode::Keypad5;
    case SDLK_KP_6:
        return KeyCode::Keypad6;
    case SDLK_KP_7:
        return KeyCode::Keypad7;
    case SDLK_KP_8:
        return KeyCode::Keypad8;
    case SDLK_KP_9:
        return KeyCode::Keypad9;
    case SDLK_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
        return KeyCode::KeypadEquals;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDLK_MINUS:
        return KeyCode::Minus;
    case SDLK_EQUALS:
        return KeyCode::Equals;
    case SDLK_LEFTBRACKET:
        return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET:
        return KeyCode::RightBracket;
    case SDLK_BACKSLASH:
        return KeyCode::Backslash;
    case SDLK_SEMICOLON:
        return KeyCode::Semicolon;
    case SDLK_QUOTE:
        return KeyCode::Quote;
    case SDLK_COMMA:
        return KeyCode::Comma;
    case SDLK_PERIOD:
        return KeyCode::Period;
    case SDLK_SLASH:
        return KeyCode::Slash;
    case SDLK_BACKQUOTE:
        return KeyCode::BackQuote;
    // A key without a counterpart gives None, for which Handle queues no key change.
    default:
        return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3; the engine has left 0, right 1, middle 2.
int MouseButtonFromSdl(Uint8 aButton)
{
    switch (aButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    // The two side buttons follow on as 3 and 4; with any other button the result is -1 and Handle
    // queues nothing.
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// Searches a table of pairs, so neither enum's numbering matters. A button not in the table
// returns false and leaves aResult as it was.
bool PadButtonFromSdl(Uint8 aButton, ControllerButton& aResult)
{
    static constexpr std::pair<SDL_GameControllerButton, ControllerButton> kTable[] = {
        {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
        {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
        {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
        {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, ControllerButton::Guide},
        {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, ControllerButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, ControllerButton::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DPadRight},
    };
    for (const auto& [sdl, ours] : kTable)
        if (sdl == aButton)
        {
            aResult = ours;
            return true;
        }
    return false;
}

// SDL sticks grow downwards in y; ours grow upwards. Triggers run 0..1 either way.
bool PadAxisFromSdl(Uint8 anAxis, Sint16 aRaw, ControllerAxis& anAxisResult, float& aValue)
{
    // The raw range is lopsided, -32768 to 32767: dividing by 32767 takes the lowest value to
    // about -1.00003, which the clamp brings back to -1. A raw 16384 becomes about 0.5.
    const float value = std::clamp(static_cast<float>(aRaw) / 32767.0f, -1.0f, 1.0f);
    switch (anAxis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        anAxisResult = ControllerAxis::LeftX;
        aValue = value;
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        anAxisResult = ControllerAxis::LeftY;
        aValue = -value;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        anAxisResult = ControllerAxis::RightX;
        aValue = value;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        anAxisResult = ControllerAxis::RightY;
        aValue = -value;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        anAxisResult = ControllerAxis::LeftTrigger;
        aValue = value;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        anAxisResult = ControllerAxis::RightTrigger;
        aValue = value;
        return true;
    // For an unknown axis neither output is written, so the caller may use them only after a true
    // result.
    default:
        return false;
    }
}
} // namespace

// Failing to start the controller subsystem is only logged: keyboard, mouse and touch go on
// working without it. Text input is switched on in either case, as SDL sends SDL_TEXTINPUT events
// only while it is active.
SdlInput::SdlInput()
{
    pControllersOn = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pControllersOn)
        platform::Log::Warning(fmt::format("[SdlInput] No game controllers: {}", SDL_GetError()));
    // Controllers already plugged in arrive as "added" events at the first poll.
    SDL_StartTextInput();
}

// Controllers are closed before their subsystem is shut down, since their handles belong to it.
// The subsystem is quit only if the constructor managed to start it, which keeps SDL's count of
// starts and quits balanced.
SdlInput::~SdlInput()
{
    for (Pad& pad : pPads)
        if (pad.controller != nullptr)
            SDL_GameControllerClose(pad.controller);
    if (pControllersOn)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Call this again whenever the window or its drawable changes size. Mouse positions use the scale
// and the height, touch positions the width and height, so stale values shift both.
void SdlInput::SetSurface(int aDrawableWidth, int aDrawableHeight, float aScaleX, float aScaleY)
{
    pWidth = aDrawableWidth;
    pHeight = aDrawableHeight;
    pScaleX = aScaleX;
    pScaleY = aScaleY;
}

// With a drawable height of 600 and a scale of 1, window row 0 becomes 599 and row 599 becomes 0;
// the -1 keeps the top row inside the surface. With a height of 1200 and a scale of 2, row 0
// becomes 1199 and row 599 becomes 1.
float SdlInput::FlipY(float aWindowY) const
{
    // Window pixels from the top to drawable pixels from the bottom.
    return static_cast<float>(pHeight) - 1.0f - aWindowY * pScaleY;
}

// Finds the slot of an open controller, or -1. The null check keeps whatever id an empty slot
// holds from matching a real one.
int SdlInput::SlotOf(int32_t anInstanceId) const
{
    for (size_t i = 0; i < pPads.size(); ++i)
        if (pPads[i].controller != nullptr && pPads[i].instanceId == anInstanceId)
            return static_cast<int>(i);
    return -1;
}

// Takes SDL's device index, which is valid only for the moment, and stores the instance id, which
// stays with the controller while it is plugged in and is what later events carry.
void SdlInput::Connect(int aDeviceIndex)
{
    if (!SDL_IsGameController(aDeviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(aDeviceIndex);
    // A controller that already has a slot is left alone, so a repeated "added" event cannot give
    // it a second slot or open it twice.
    if (SlotOf(id) >= 0)
        return;
    // The lowest free slot is taken: if the controller in slot 0 leaves while slot 1 is in use,
    // the next one to arrive becomes 0.
    auto free =
        std::find_if(pPads.begin(), pPads.end(), [](const Pad& aPad) { return aPad.controller == nullptr; });
    if (free == pPads.end())
    {
        platform::Log::Warning("[SdlInput] Every controller slot is taken; the new controller is ignored");
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(aDeviceIndex);
    if (controller == nullptr)
    {
        platform::Log::Warning(fmt::format("[SdlInput] Cannot open a controller: {}", SDL_GetError()));
        return;
    }
    // The slot is filled only once the open has succeeded, so a failure above leaves it free for
    // another controller.
    free->controller = controller;
    free->instanceId = id;
    const char* name = SDL_GameControllerName(controller);
    const int slot = static_cast<int>(free - pPads.begin());
    platform::Input::Queue(InputEvent::Connect(slot, name != nullptr ? name : "Controller"));
    platform::Log::Info(
        fmt::format("[SdlInput] Controller {} connected: {}", slot, name != nullptr ? name : "?"));
}

// Takes an instance id, unlike Connect. An id without a slot, such as that of a controller ignored
// because all slots were taken, does nothing.
void SdlInput::Disconnect(int32_t anInstanceId)
{
    const int slot = SlotOf(anInstanceId);
    if (slot < 0)
        return;
    SDL_GameControllerClose(pPads[slot].controller);
    // Resetting the entry marks the slot free without moving the others, so the remaining
    // controllers keep their numbers.
    pPads[slot] = Pad{};
    platform::Input::Queue(InputEvent::Disconnect(slot));
    platform::Log::Info(fmt::format("[SdlInput] Controller {} disconnected", slot));
}

// Returns the engine's id for an SDL finger. With aCreate an unknown finger gets a new id, without
// it -1. The key holds the touch device as well, so equal finger ids on two devices stay apart.
int SdlInput::FingerId(int64_t aTouchId, int64_t aFingerId, bool aCreate)
{
    const auto key = std::make_pair(aTouchId, aFingerId);
    auto found = pFingers.find(key);
    if (found != pFingers.end())
        return found->second;
    if (!aCreate)
        return -1;
    // Small numbers, as a game expects of finger ids.
    int id = 0;
    // Looks for the lowest number not in use: with fingers 0 and 1 down, lifting 0 lets the next
    // touch take 0 while the other stays 1. The search starts over for each candidate, which is
    // cheap for the few fingers down at once.
    while (std::any_of(pFingers.begin(), pFingers.end(),
                       [id](const auto& anEntry) { return anEntry.second == id; }))
        ++id;
    pFingers[key] = id;
    return id;
}

// The result tells whether the event is of a kind dealt with here, not whether something was
// queued: an unmapped key or an event from an unknown controller still returns true.
bool SdlInput::Handle(const SDL_Event& anEvent)
{
    using platform::Input;
    using platform::Vector2;
    switch (anEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const KeyCode key = KeyFromSdl(anEvent.key.keysym.sym);
        // Text input carries no line ends: Enter types one here (held Enter repeats, as typing does).
        if (anEvent.type == SDL_KEYDOWN && (key == KeyCode::Return || key == KeyCode::KeypadEnter))
            Input::Queue(InputEvent::TypedText("\n"));
        // This check has to come after the line end above and before the key change: a held Enter
        // goes on typing lines, yet a held key is reported as pressed only once.
        if (anEvent.key.repeat != 0)
            return true;
        if (key != KeyCode::None)
            Input::Queue(InputEvent::KeyChange(key, anEvent.type == SDL_KEYDOWN));
        return true;
    }
    case SDL_TEXTINPUT:
        Input::Queue(InputEvent::TypedText(anEvent.text.text));
        return true;
    case SDL_MOUSEMOTION:
        // Touches also arrive as synthetic mouse events; the touch events carry them already.
        if (anEvent.motion.which == SDL_TOUCH_MOUSEID)
            return true;
        // In relative mode the cursor is held and its position means nothing, so the movement
        // itself is sent. It needs only the scale and a change of sign in y, as a difference has
        // no origin to flip about.
        if (SDL_GetRelativeMouseMode() == SDL_TRUE)
            Input::Queue(
                InputEvent::PointerMotion(Vector2(static_cast<float>(anEvent.motion.xrel) * pScaleX,
                                                  -static_cast<float>(anEvent.motion.yrel) * pScaleY)));
        else
            Input::Queue(InputEvent::PointerMove(Vector2(static_cast<float>(anEvent.motion.x) * pScaleX,
                                                         FlipY(static_cast<float>(anEvent.motion.y)))));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (anEvent.button.which == SDL_TOUCH_MOUSEID)
            return true;
        const int button = MouseButtonFromSdl(anEvent.button.button);
        if (button >= 0)
            Input::Queue(InputEvent::PointerButton(button, anEvent.type == SDL_MOUSEBUTTONDOWN));
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        if (anEvent.wheel.which == SDL_TOUCH_MOUSEID)
            return true;
        // SDL marks the wheel as flipped when the system reverses its direction ("natural"
        // scrolling); the factor undoes this, so a given turn of the wheel has the same sign on
        // either setting.
        const float flip = anEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::Queue(
            InputEvent::Wheel(Vector2(anEvent.wheel.preciseX * flip, anEvent.wheel.preciseY * flip)));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const SDL_TouchFingerEvent& t = anEvent.tfinger;
        // SDL gives touches as fractions of the window, so they are multiplied by the drawable
        // size and need no scale: at a height of 800, a y of 0.25 from the top becomes 600 from
        // the bottom.
        const Vector2 position(t.x * static_cast<float>(pWidth), (1.0f - t.y) * static_cast<float>(pHeight));
        // Only a finger coming down may create an id. A move or lift of a finger whose start was
        // not seen gets -1 and is dropped, so a touch cannot move or end without having begun.
        const int finger = FingerId(t.touchId, t.fingerId, anEvent.type == SDL_FINGERDOWN);
        if (finger < 0)
            return true;
        if (anEvent.type == SDL_FINGERDOWN)
            Input::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchBegin, finger, position));
        else if (anEvent.type == SDL_FINGERMOTION)
            Input::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchMove, finger, position));
        else
        {
            Input::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchEnd, finger, position));
            // Forgetting the finger frees its number for the next touch; otherwise ids would climb
            // with each new one.
            pFingers.erase(std::make_pair(t.touchId, t.fingerId));
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // The same field means two things: a device index when a controller is added, an instance
        // id when one is removed and in the button and axis events below.
        Connect(anEvent.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Disconnect(anEvent.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        const int slot = SlotOf(anEvent.cbutton.which);
        ControllerButton button{};
        // The slot is checked first, as input from a controller without one has no number to be
        // reported under.
        if (slot >= 0 && PadButtonFromSdl(anEvent.cbutton.button, button))
            Input::Queue(InputEvent::PadButton(slot, button, anEvent.type == SDL_CONTROLLERBUTTONDOWN));
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        const int slot = SlotOf(anEvent.caxis.which);
        ControllerAxis axis{};
        float value = 0.0f;
        if (slot >= 0 && PadAxisFromSdl(anEvent.caxis.axis, anEvent.caxis.value, axis, value))
            Input::Queue(InputEvent::PadAxis(slot, axis, value));
        return true;
    }
    // Events of other kinds, such as those of the window, are left to the caller.
    default:
        return false;
    }
}

} // namespace frontend
