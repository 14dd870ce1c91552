#pragma once

#include <cstdint>

namespace platform
{

// One button-like control (a key, a mouse or controller button, a virtual button), stamped with the
// frame of its last press and release. A press and release inside one frame therefore still reads
// as pressed, held and released in that frame, so quick taps are never lost.
struct ButtonState
{
    bool down = false;
    int64_t pressedFrame = -1;
    int64_t releasedFrame = -1;

    // Records a change made during frame aFrame; a press of a held button is no new press.
    void Set(bool aDown, int64_t aFrame)
    {
        if (aDown && !down)
            pressedFrame = aFrame;
        else if (!aDown && down)
            releasedFrame = aFrame;
        down = aDown;
    }
    bool Held(int64_t aFrame) const { return down || pressedFrame == aFrame; }
    bool Pressed(int64_t aFrame) const { return pressedFrame == aFrame; }
    bool Released(int64_t aFrame) const { return releasedFrame == aFrame; }
};

} // namespace platform
