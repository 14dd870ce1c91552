#pragma once

#include "platform/input/ButtonState.h"
#include "platform/input/KeyCode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{

// The keyboard: keys held, pressed and released this frame, and the characters typed this frame.
class Keyboard
{
public:
    bool GetKey(KeyCode aKey) const;
    bool GetKeyDown(KeyCode aKey) const;
    bool GetKeyUp(KeyCode aKey) const;
    // Some key is held (or was tapped this frame).
    bool AnyKey() const;
    bool AnyKeyDown() const;
    // UTF-8 text typed during this frame, in order; Enter arrives as '\n'.
    const std::string& InputString() const { return pText; }

    // Changes take effect at once, stamped with the current frame; hosts queue them through Input.
    void SetKey(KeyCode aKey, bool aDown);
    void AddText(std::string_view aText);

    void BeginFrame(int64_t aFrame);
    void Reset();

private:
    std::array<ButtonState, kKeyCodeCount> pKeys{};
    std::string pText;
    int64_t pFrame = 0;
};

} // namespace platform
