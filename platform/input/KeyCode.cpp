/*
 * Converts between key codes, their names and the characters they type, with no state beyond one
 * constant name table. The table is indexed by a code's numeric value, so both name lookups depend
 * on it following the enum's order. The character lookup does without it: letters and digits are
 * offsets from the first key of their run, the rest are picked case by case.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace platform
{

namespace
{

// Entry i names the code with value i: "A" is at 1, "Alpha0" at 27. A key added to the enum needs
// its name at the same position here; with too few names the array still compiles and ends in
// empty entries.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadPeriod",
    "KeypadDivide",
    "KeypadMultiply",
    "KeypadMinus",
    "KeypadPlus",
    "KeypadEnter",
    "KeypadEquals",
    "Escape",
    "Return",
    "Space",
    "Tab",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "CapsLock",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Minus",
    "Equals",
    "LeftBracket",
    "RightBracket",
    "Backslash",
    "Semicolon",
    "Quote",
    "Comma",
    "Period",
    "Slash",
    "BackQuote",
};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter for bytes above 127: as a negative char they would be undefined behaviour
    // in std::tolower.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Right only inside a run of consecutive enum values; callers check the range first.
KeyCode Offset(KeyCode aFirst, int anOffset)
{
    return static_cast<KeyCode>(static_cast<int>(aFirst) + anOffset);
}

} // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view aName)
{
    if (aName.size() == 1 && aName[0] >= '0' && aName[0] <= '9')
        return Offset(KeyCode::Alpha0, aName[0] - '0');
    if (SameIgnoringCase(aName, "Enter"))
        return KeyCode::Return;
    // Starts at 1, so the name "None" gives no key rather than KeyCode::None.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (SameIgnoringCase(aName, kNames[static_cast<size_t>(i)]))
            return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view KeyCodeName(KeyCode aKey)
{
    const int index = static_cast<int>(aKey);
    // Also catches KeyCode::Count and values cast from outside the enum, which would read past the
    // table.
    if (index < 0 || index >= kKeyCodeCount)
        return "None";
    return kNames[static_cast<size_t>(index)];
}

KeyCode KeyCodeForCharacter(char aCharacter)
{
    const unsigned char c = static_cast<unsigned char>(aCharacter);
    // 'm' - 'a' is 12, and A + 12 is M.
    if (c >= 'a' && c <= 'z')
        return Offset(KeyCode::A, c - 'a');
    if (c >= 'A' && c <= 'Z')
        return Offset(KeyCode::A, c - 'A');
    if (c >= '0' && c <= '9')
        return Offset(KeyCode::Alpha0, c - '0');
    switch (c)
    {
    case ' ':
        return KeyCode::Space;
    case '\n':
    case '\r':
        return KeyCode::Return;
    case '\t':
        return KeyCode::Tab;
    case '-':
        return KeyCode::Minus;
    case '=':
        return KeyCode::Equals;
    case '[':
        return KeyCode::LeftBracket;
    case ']':
        return KeyCode::RightBracket;
    case '\\':
        return KeyCode::Backslash;
    case ';':
        return KeyCode::Semicolon;
    case '\'':
        return KeyCode::Quote;
    case ',':
        return KeyCode::Comma;
    case '.':
        return KeyCode::Period;
    case '/':
        return KeyCode::Slash;
    case '`':
        return KeyCode::BackQuote;
    default:
        return KeyCode::None;
    }
}

} // namespace platform
