/*
 * Keeps one button state per key code and asks each about the current frame number, so a new frame
 * only has to change that number and empty the typed text.
 */
#include "platform/input/Keyboard.h"

namespace platform
{

namespace
{
bool Valid(KeyCode aKey)
{
    // Index 0 is KeyCode::None: its slot is never set, which lets the AnyKey walks include it.
    const int index = static_cast<int>(aKey);
    return index > 0 && index < kKeyCodeCount;
}
} // namespace

bool Keyboard::GetKey(KeyCode aKey) const
{
    return Valid(aKey) && pKeys[static_cast<size_t>(aKey)].Held(pFrame);
}

bool Keyboard::GetKeyDown(KeyCode aKey) const
{
    return Valid(aKey) && pKeys[static_cast<size_t>(aKey)].Pressed(pFrame);
}

bool Keyboard::GetKeyUp(KeyCode aKey) const
{
    return Valid(aKey) && pKeys[static_cast<size_t>(aKey)].Released(pFrame);
}

bool Keyboard::AnyKey() const
{
    for (const ButtonState& key : pKeys)
        if (key.Held(pFrame))
            return true;
    return false;
}

bool Keyboard::AnyKeyDown() const
{
    for (const ButtonState& key : pKeys)
        if (key.Pressed(pFrame))
            return true;
    return false;
}

void Keyboard::SetKey(KeyCode aKey, bool aDown)
{
    if (Valid(aKey))
        pKeys[static_cast<size_t>(aKey)].Set(aDown, pFrame);
}

void Keyboard::AddText(std::string_view aText)
{
    pText.append(aText);
}

void Keyboard::BeginFrame(int64_t aFrame)
{
    pFrame = aFrame;
    pText.clear();
}

// The frame number stays, so keys set afterwards are still stamped with the current frame.
void Keyboard::Reset()
{
    pKeys = {};
    pText.clear();
}

} // namespace platform
