#pragma once

#include <cmath>
#include <limits>

namespace platform::Mathf
{

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float, as game code expects from "greater than epsilon" tests: it means "not zero".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline constexpr float Abs(float aValue)
{
    return aValue < 0.0f ? -aValue : aValue;
}
inline constexpr int Abs(int aValue)
{
    return aValue < 0 ? -aValue : aValue;
}
inline constexpr float Min(float aA, float aB)
{
    return aA < aB ? aA : aB;
}
inline constexpr int Min(int aA, int aB)
{
    return aA < aB ? aA : aB;
}
inline constexpr float Max(float aA, float aB)
{
    return aA > aB ? aA : aB;
}
inline constexpr int Max(int aA, int aB)
{
    return aA > aB ? aA : aB;
}

inline constexpr float Clamp(float aValue, float aMin, float aMax)
{
    return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue);
}
inline constexpr int Clamp(int aValue, int aMin, int aMax)
{
    return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue);
}
inline constexpr float Clamp01(float aValue)
{
    return Clamp(aValue, 0.0f, 1.0f);
}

// +1 for zero as well as for positive values.
inline constexpr float Sign(float aValue)
{
    return aValue >= 0.0f ? 1.0f : -1.0f;
}

inline float Sqrt(float aValue)
{
    return std::sqrt(aValue);
}
inline float Pow(float aBase, float anExponent)
{
    return std::pow(aBase, anExponent);
}
inline float Exp(float aPower)
{
    return std::exp(aPower);
}
// Natural logarithm.
inline float Log(float aValue)
{
    return std::log(aValue);
}
inline float Log(float aValue, float aBase)
{
    return std::log(aValue) / std::log(aBase);
}
inline float Log10(float aValue)
{
    return std::log10(aValue);
}
// Trigonometry in radians, as in the C library.
inline float Sin(float aRadians)
{
    return std::sin(aRadians);
}
inline float Cos(float aRadians)
{
    return std::cos(aRadians);
}
inline float Tan(float aRadians)
{
    return std::tan(aRadians);
}
inline float Asin(float aValue)
{
    return std::asin(aValue);
}
inline float Acos(float aValue)
{
    return std::acos(aValue);
}
inline float Atan(float aValue)
{
    return std::atan(aValue);
}
inline float Atan2(float aY, float aX)
{
    return std::atan2(aY, aX);
}

inline float Floor(float aValue)
{
    return std::floor(aValue);
}
inline float Ceil(float aValue)
{
    return std::ceil(aValue);
}
// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), the usual engine behaviour.
inline float Round(float aValue)
{
    return std::nearbyint(aValue);
}
inline int FloorToInt(float aValue)
{
    return static_cast<int>(std::floor(aValue));
}
inline int CeilToInt(float aValue)
{
    return static_cast<int>(std::ceil(aValue));
}
inline int RoundToInt(float aValue)
{
    return static_cast<int>(std::nearbyint(aValue));
}

inline constexpr float LerpUnclamped(float aFrom, float aTo, float aT)
{
    return aFrom + (aTo - aFrom) * aT;
}
inline constexpr float Lerp(float aFrom, float aTo, float aT)
{
    return LerpUnclamped(aFrom, aTo, Clamp01(aT));
}
// Where aValue lies between aFrom and aTo, clamped to 0..1; 0 when the range is empty.
inline constexpr float InverseLerp(float aFrom, float aTo, float aValue)
{
    return aFrom != aTo ? Clamp01((aValue - aFrom) / (aTo - aFrom)) : 0.0f;
}

// Wraps aT into 0..aLength (aLength > 0); works for negative aT too.
inline float Repeat(float aT, float aLength)
{
    return Clamp(aT - std::floor(aT / aLength) * aLength, 0.0f, aLength);
}
// Goes 0 -> aLength -> 0 as aT advances by 2 * aLength.
inline float PingPong(float aT, float aLength)
{
    const float wrapped = Repeat(aT, aLength * 2.0f);
    return aLength - Abs(wrapped - aLength);
}

// Shortest signed difference from aCurrent to aTarget in degrees, in (-180, 180].
inline float DeltaAngle(float aCurrent, float aTarget)
{
    float delta = Repeat(aTarget - aCurrent, 360.0f);
    if (delta > 180.0f)
    {
        delta -= 360.0f;
    }
    return delta;
}
// Interpolates degrees the shorter way round; the result is not wrapped (350 -> 10 at 0.5 gives 360).
inline float LerpAngle(float aFrom, float aTo, float aT)
{
    return aFrom + DeltaAngle(aFrom, aTo) * Clamp01(aT);
}

inline constexpr float MoveTowards(float aCurrent, float aTarget, float aMaxDelta)
{
    if (Abs(aTarget - aCurrent) <= aMaxDelta)
    {
        return aTarget;
    }
    return aCurrent + Sign(aTarget - aCurrent) * aMaxDelta;
}
// MoveTowards for degrees, the shorter way round.
inline float MoveTowardsAngle(float aCurrent, float aTarget, float aMaxDelta)
{
    const float delta = DeltaAngle(aCurrent, aTarget);
    if (-aMaxDelta < delta && delta < aMaxDelta)
    {
        return aTarget;
    }
    return MoveTowards(aCurrent, aCurrent + delta, aMaxDelta);
}

// Hermite ease between aFrom and aTo; aT is clamped to 0..1.
inline constexpr float SmoothStep(float aFrom, float aTo, float aT)
{
    const float t = Clamp01(aT);
    const float eased = t * t * (3.0f - 2.0f * t);
    return aFrom + (aTo - aFrom) * eased;
}

// Equal within a millionth of the larger magnitude (or a few smallest floats near zero).
inline bool Approximately(float aA, float aB)
{
    return Abs(aB - aA) < Max(1e-6f * Max(Abs(aA), Abs(aB)), Epsilon * 8.0f);
}

// Critically damped spring towards aTarget reaching it in about aSmoothTime seconds, never overshooting.
// aVelocity carries the spring's state between calls; aMaxSpeed caps the speed in units per second.
float SmoothDamp(float aCurrent, float aTarget, float& aVelocity, float aSmoothTime, float aMaxSpeed,
                 float aDeltaTime);
inline float SmoothDamp(float aCurrent, float aTarget, float& aVelocity, float aSmoothTime, float aDeltaTime)
{
    return SmoothDamp(aCurrent, aTarget, aVelocity, aSmoothTime, Infinity, aDeltaTime);
}

// Same spring as SmoothDamp, for degrees, the shorter way round.
float SmoothDampAngle(float aCurrent, float aTarget, float& aVelocity, float aSmoothTime, float aMaxSpeed,
                      float aDeltaTime);

} // namespace platform::Mathf
