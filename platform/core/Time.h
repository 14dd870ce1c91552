#pragma once

#include <cstdint>

namespace platform
{

// Clock values of one engine. Headless runs feed a fixed frame time, so a run is a pure function of
// its inputs and seed.
struct TimeState
{
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    double realtimeSinceStartup = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;         // real frame time (capped) times the scale
    float unscaledDeltaTime = 0.0f; // real frame time
    float smoothDeltaTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.333f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

// The current engine's clock, as the game reads it.
class Time
{
public:
    // Inside a physics step this is the step length, as physics-step code expects.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    static float GetTime();
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static float FixedTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float aStep);
    static float TimeScale();
    static void SetTimeScale(float aScale);
    static int64_t FrameCount();
};

} // namespace platform
