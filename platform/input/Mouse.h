#pragma once

#include "platform/core/Vector2.h"
#include "platform/input/ButtonState.h"

#include <array>
#include <cstdint>

namespace platform
{

// The mouse: position in screen pixels (origin bottom left, y up), this frame's motion and scroll,
// and the buttons (0 left, 1 right, 2 middle, 3 and 4 the side buttons).
class Mouse
{
public:
    static constexpr int kButtonCount = 5;

    Vector2 Position() const { return pPosition; }
    // Motion during this frame, in pixels (also when the cursor is locked and the position stays).
    Vector2 Delta() const { return pDelta; }
    // Wheel notches during this frame; y > 0 is away from the user.
    Vector2 ScrollDelta() const { return pScroll; }
    bool GetButton(int aButton) const;
    bool GetButtonDown(int aButton) const;
    bool GetButtonUp(int aButton) const;
    bool AnyButton() const;
    bool AnyButtonDown() const;

    // Changes take effect at once, stamped with the current frame; hosts queue them through Input.
    void MoveTo(Vector2 aPosition);
    void MoveBy(Vector2 aDelta);
    void SetButton(int aButton, bool aDown);
    void Scroll(Vector2 aNotches);

    void BeginFrame(int64_t aFrame);
    void Reset();

private:
    Vector2 pPosition;
    Vector2 pDelta;
    Vector2 pScroll;
    std::array<ButtonState, kButtonCount> pButtons{};
    int64_t pFrame = 0;
};

} // namespace platform
