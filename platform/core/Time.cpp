/*
 * Reads and adjusts the clock of whichever engine is current at the call, keeping no state here,
 * and switches the scaled time and delta to their physics-step values while inFixedStep is set.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace platform
{

namespace
{
TimeState& Clock()
{
    return Engine::Get().GetTime();
}
} // namespace

float Time::DeltaTime()
{
    const TimeState& t = Clock();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime()
{
    return Clock().unscaledDeltaTime;
}
float Time::SmoothDeltaTime()
{
    return Clock().smoothDeltaTime;
}
float Time::GetTime()
{
    const TimeState& t = Clock();
    // The clock counts in double and is narrowed only here, so rounding to float does not build up
    // from frame to frame.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::UnscaledTime()
{
    return static_cast<float>(Clock().unscaledTime);
}
float Time::RealtimeSinceStartup()
{
    return static_cast<float>(Clock().realtimeSinceStartup);
}
float Time::FixedTime()
{
    return static_cast<float>(Clock().fixedTime);
}
float Time::FixedDeltaTime()
{
    return Clock().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float aStep)
{
    // A zero or negative step would stall the physics loop; keep a sane floor.
    Clock().fixedDeltaTime = aStep > 0.0001f ? aStep : 0.0001f;
}
float Time::TimeScale()
{
    return Clock().timeScale;
}
void Time::SetTimeScale(float aScale)
{
    // Zero is allowed and makes scaled time stand still; a negative scale becomes zero, so -0.5 is
    // stored as 0.
    Clock().timeScale = aScale < 0.0f ? 0.0f : aScale;
}
int64_t Time::FrameCount()
{
    return Clock().frameCount;
}

} // namespace platform
