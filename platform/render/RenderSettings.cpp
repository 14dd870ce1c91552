/*
 * Computes how much fog covers a point at a given distance, and restores the shared static
 * settings to their defaults.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Mathf.h"

#include <cmath>

namespace platform
{

float RenderSettings::FogFactor(float aDistance)
{
    switch (fogMode)
    {
    case FogMode::Linear:
        // An empty or reversed range becomes a hard edge at the end distance, which also avoids
        // dividing by zero.
        if (fogEndDistance <= fogStartDistance)
            return aDistance >= fogEndDistance ? 1.0f : 0.0f;
        // From 0 to 300, a distance of 75 gives 0.25.
        return Mathf::Clamp01((aDistance - fogStartDistance) / (fogEndDistance - fogStartDistance));
    case FogMode::Exponential:
        return Mathf::Clamp01(1.0f - std::exp(-fogDensity * Mathf::Max(0.0f, aDistance)));
    case FogMode::ExponentialSquared:
    {
        // With density 0.01, distance 50 gives about 0.22 here against 0.39 in Exponential mode;
        // both reach 0.63 at 100.
        const float d = fogDensity * Mathf::Max(0.0f, aDistance);
        return Mathf::Clamp01(1.0f - std::exp(-d * d));
    }
    }
    return 0.0f;
}

void RenderSettings::Reset()
{
    ambientLight = Color(0.212f, 0.227f, 0.259f, 1.0f);
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    fogDensity = 0.01f;
}

} // namespace platform
