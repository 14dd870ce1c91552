/*
 * Gathers motion and scroll into per-frame sums that BeginFrame zeroes, while the position and
 * button states carry over from frame to frame.
 */
#include "platform/input/Mouse.h"

namespace platform
{

namespace
{
// Out-of-range button numbers read as not pressed and are ignored when set.
bool Valid(int aButton)
{
    return aButton >= 0 && aButton < Mouse::kButtonCount;
}
} // namespace

bool Mouse::GetButton(int aButton) const
{
    return Valid(aButton) && pButtons[static_cast<size_t>(aButton)].Held(pFrame);
}

bool Mouse::GetButtonDown(int aButton) const
{
    return Valid(aButton) && pButtons[static_cast<size_t>(aButton)].Pressed(pFrame);
}

bool Mouse::GetButtonUp(int aButton) const
{
    return Valid(aButton) && pButtons[static_cast<size_t>(aButton)].Released(pFrame);
}

bool Mouse::AnyButton() const
{
    for (int i = 0; i < kButtonCount; ++i)
        if (GetButton(i))
            return true;
    return false;
}

bool Mouse::AnyButtonDown() const
{
    for (int i = 0; i < kButtonCount; ++i)
        if (GetButtonDown(i))
            return true;
    return false;
}

void Mouse::MoveTo(Vector2 aPosition)
{
    // Must come before the position is overwritten. Moves add up: from x 10 to 14 and then to 11
    // leaves a delta of 1.
    pDelta += aPosition - pPosition;
    pPosition = aPosition;
}

// Leaves the position alone, so a later MoveTo still measures from the old one.
void Mouse::MoveBy(Vector2 aDelta)
{
    pDelta += aDelta;
}

void Mouse::SetButton(int aButton, bool aDown)
{
    if (Valid(aButton))
        pButtons[static_cast<size_t>(aButton)].Set(aDown, pFrame);
}

void Mouse::Scroll(Vector2 aNotches)
{
    pScroll += aNotches;
}

void Mouse::BeginFrame(int64_t aFrame)
{
    pFrame = aFrame;
    pDelta = Vector2::zero;
    pScroll = Vector2::zero;
}

void Mouse::Reset()
{
    pPosition = Vector2::zero;
    pDelta = Vector2::zero;
    pScroll = Vector2::zero;
    pButtons = {};
}

} // namespace platform
