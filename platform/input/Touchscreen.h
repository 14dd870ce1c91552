#pragma once

#include "platform/core/Vector2.h"

#include <cstdint>
#include <vector>

namespace platform
{

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

// One finger on the screen during this frame. A touch that began and ended inside one frame reads
// Ended with `began` set, so the interface still sees both its down and its up.
struct Touch
{
    int fingerId = 0;
    Vector2 position;      // screen pixels, origin bottom left
    Vector2 deltaPosition; // motion during this frame
    TouchPhase phase = TouchPhase::Began;
    bool began = false; // touched down during this frame
};

// The fingers on the screen, in the order they touched down. Ended and cancelled touches stay
// listed for the frame in which they ended.
class Touchscreen
{
public:
    const std::vector<Touch>& Touches() const { return pTouches; }
    int TouchCount() const { return static_cast<int>(pTouches.size()); }
    // Null when that finger is not on the screen this frame.
    const Touch* Find(int aFingerId) const;

    void Begin(int aFingerId, Vector2 aPosition);
    void Move(int aFingerId, Vector2 aPosition);
    void End(int aFingerId);
    void Cancel(int aFingerId);

    void BeginFrame(int64_t aFrame);
    void Reset();

private:
    Touch* FindLive(int aFingerId);

    std::vector<Touch> pTouches;
};

} // namespace platform
