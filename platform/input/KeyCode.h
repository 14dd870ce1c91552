#pragma once

#include <optional>
#include <string_view>

namespace platform
{

// Physical keyboard keys. Letters and top-row digits are named by what they show ("A", "Alpha7");
// the number pad has its own codes so cheats can tell the two apart.
enum class KeyCode
{
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    KeypadEquals,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    CapsLock,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Quote,
    Comma,
    Period,
    Slash,
    BackQuote,
    Count // not a key: the number of codes
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "M", "Escape", "Alpha3", "Keypad0" (any case). "0".."9" name the top-row digits and "Enter" is
// Return. Empty when the name is no key.
std::optional<KeyCode> KeyCodeFromName(std::string_view aName);
// The canonical name ("Alpha3"); "None" for KeyCode::None.
std::string_view KeyCodeName(KeyCode aKey);
// The key that types this character on a plain layout (letters either case, digits, space, Enter
// for '\n' or '\r', the punctuation keys); KeyCode::None for anything else.
KeyCode KeyCodeForCharacter(char aCharacter);

} // namespace platform
