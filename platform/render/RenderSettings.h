#pragma once

#include "platform/core/Color.h"

namespace platform
{

enum class FogMode
{
    Linear,             // from fogStartDistance (none) to fogEndDistance (full)
    Exponential,        // 1 - exp(-density × distance)
    ExponentialSquared, // 1 - exp(-(density × distance)²)
};

// The scene's lighting and fog. The fog values are kept while fog is off: the renderer's per-object fog
// follows `fog`, while a camera's DistanceFogEffect reads the values regardless.
class RenderSettings
{
public:
    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline float fogDensity = 0.01f;

    // Fog amount 0..1 at a distance by the current mode and values (whether fog is on or not).
    static float FogFactor(float aDistance);
    // Back to the defaults above (a fresh world, tests).
    static void Reset();
};

} // namespace platform
