/*
 * Four-component float arithmetic that treats w like the other components: it is added, scaled,
 * compared and interpolated along with them. XYZ leads back to three dimensions by dropping w.
 * Lerp clamps its factor and relies on LerpUnclamped, which is built from the operators.
 */
#pragma once

#include "platform/core/Vector3.h"

#include <cmath>
#include <iosfwd>

namespace platform
{

// Homogeneous points and matrix columns.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float anX, float aY, float aZ, float aW) : x(anX), y(aY), z(aZ), w(aW) {}
    // w = 1 for a point, 0 for a direction.
    constexpr Vector4(const Vector3& aVector, float aW) : x(aVector.x), y(aVector.y), z(aVector.z), w(aW) {}

    static const Vector4 zero;
    static const Vector4 one;

    // No division by w: (2, 4, 6, 2) gives (2, 4, 6), so a homogeneous point whose w is not 1 must
    // be divided by w first.
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    // 0 = x, 1 = y, 2 = z, 3 = w.
    constexpr float operator[](int anIndex) const
    {
        return anIndex == 0 ? x : (anIndex == 1 ? y : (anIndex == 2 ? z : w));
    }
    constexpr float& operator[](int anIndex)
    {
        return anIndex == 0 ? x : (anIndex == 1 ? y : (anIndex == 2 ? z : w));
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& anOther) const
    {
        return {x + anOther.x, y + anOther.y, z + anOther.z, w + anOther.w};
    }
    // Two points with w = 1 differ by a direction with w = 0.
    constexpr Vector4 operator-(const Vector4& anOther) const
    {
        return {x - anOther.x, y - anOther.y, z - anOther.z, w - anOther.w};
    }
    constexpr Vector4 operator*(float aScale) const
    {
        return {x * aScale, y * aScale, z * aScale, w * aScale};
    }
    constexpr Vector4 operator/(float aDivisor) const
    {
        return {x / aDivisor, y / aDivisor, z / aDivisor, w / aDivisor};
    }
    // Approximate: the vectors differ by less than 1e-5 in length.
    constexpr bool operator==(const Vector4& anOther) const
    {
        // w counts too, so a point and a direction with equal x, y and z differ by 1 in length and
        // are unequal.
        return (*this - anOther).SqrMagnitude() < 1e-10f;
    }
    constexpr bool operator!=(const Vector4& anOther) const { return !(*this == anOther); }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    static constexpr float Dot(const Vector4& aA, const Vector4& aB)
    {
        // With a plane stored as (normal, d) and a point with w = 1, this gives Dot(normal, point)
        // + d.
        return aA.x * aB.x + aA.y * aB.y + aA.z * aB.z + aA.w * aB.w;
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& aFrom, const Vector4& aTo, float aT)
    {
        // Points stay points: with w = 1 at both ends, w is 1 + (1 - 1) * aT = 1 for any finite
        // aT.
        return aFrom + (aTo - aFrom) * aT;
    }
    static constexpr Vector4 Lerp(const Vector4& aFrom, const Vector4& aTo, float aT)
    {
        return LerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
    }
};

constexpr Vector4 operator*(float aScale, const Vector4& aVector)
{
    return aVector * aScale;
}

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

std::ostream& operator<<(std::ostream& aStream, const Vector4& aVector);

} // namespace platform
