/*
 * Two-component float arithmetic for positions and directions in a plane, kept inline and
 * constexpr wherever no square root or arctangent is needed. The arithmetic operators return new
 * values, and the compound assignments and Normalize store such a result back into the vector.
 * Length tests build on SqrMagnitude, which spares the square root when lengths are only compared.
 * Lerp clamps its factor and then hands over to LerpUnclamped.
 */
#pragma once

#include "platform/core/Mathf.h"

#include <cmath>
#include <iosfwd>

namespace platform
{

// A 2D vector; x right, y up (screen space has its origin at the bottom left).
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float anX, float aY) : x(anX), y(aY) {}

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    // 0 = x; any other index yields y, with no range check.
    constexpr float operator[](int anIndex) const { return anIndex == 0 ? x : y; }
    constexpr float& operator[](int anIndex) { return anIndex == 0 ? x : y; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(const Vector2& anOther) const { return {x + anOther.x, y + anOther.y}; }
    constexpr Vector2 operator-(const Vector2& anOther) const { return {x - anOther.x, y - anOther.y}; }
    constexpr Vector2 operator*(float aScale) const { return {x * aScale, y * aScale}; }
    constexpr Vector2 operator/(float aDivisor) const { return {x / aDivisor, y / aDivisor}; }
    constexpr Vector2& operator+=(const Vector2& anOther) { return *this = *this + anOther; }
    constexpr Vector2& operator-=(const Vector2& anOther) { return *this = *this - anOther; }
    constexpr Vector2& operator*=(float aScale) { return *this = *this * aScale; }
    constexpr Vector2& operator/=(float aDivisor) { return *this = *this / aDivisor; }
    // Approximate: the vectors differ by less than 1e-5 in length.
    constexpr bool operator==(const Vector2& anOther) const
    {
        // Compares squared length with the squared tolerance, (1e-5)^2 = 1e-10, so the test needs
        // no square root and stays constexpr. Near-equality does not chain: a == b and b == c can
        // hold while a != c.
        return (*this - anOther).SqrMagnitude() < 1e-10f;
    }
    constexpr bool operator!=(const Vector2& anOther) const { return !(*this == anOther); }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length, or zero for vectors too short to have a direction.
    Vector2 Normalized() const
    {
        const float length = Magnitude();
        // The cutoff keeps the division away from zero, so callers with a possibly tiny input must
        // expect a zero result.
        return length > 1e-5f ? *this / length : zero;
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Vector2& aA, const Vector2& aB) { return aA.x * aB.x + aA.y * aB.y; }
    static float Distance(const Vector2& aA, const Vector2& aB) { return (aA - aB).Magnitude(); }
    static constexpr Vector2 LerpUnclamped(const Vector2& aFrom, const Vector2& aTo, float aT)
    {
        // aT outside 0..1 extrapolates: from x = 2 to x = 6, aT = 1.5 gives 8.
        return {aFrom.x + (aTo.x - aFrom.x) * aT, aFrom.y + (aTo.y - aFrom.y) * aT};
    }
    static constexpr Vector2 Lerp(const Vector2& aFrom, const Vector2& aTo, float aT)
    {
        return LerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
    }
    static constexpr Vector2 Scale(const Vector2& aA, const Vector2& aB)
    {
        return {aA.x * aB.x, aA.y * aB.y};
    }
    static constexpr Vector2 Min(const Vector2& aA, const Vector2& aB)
    {
        return {Mathf::Min(aA.x, aB.x), Mathf::Min(aA.y, aB.y)};
    }
    static constexpr Vector2 Max(const Vector2& aA, const Vector2& aB)
    {
        return {Mathf::Max(aA.x, aB.x), Mathf::Max(aA.y, aB.y)};
    }
    static Vector2 MoveTowards(const Vector2& aCurrent, const Vector2& aTarget, float aMaxDistanceDelta)
    {
        const Vector2 delta = aTarget - aCurrent;
        const float distance = delta.Magnitude();
        // The last step lands exactly on the target instead of passing it. The zero test matters
        // for a negative delta, which moves away from the target: at distance 0 it would otherwise
        // divide by zero.
        if (distance <= aMaxDistanceDelta || distance == 0.0f)
        {
            return aTarget;
        }
        return aCurrent + delta * (aMaxDistanceDelta / distance);
    }
    static Vector2 ClampMagnitude(const Vector2& aVector, float aMaxLength)
    {
        const float sqrLength = aVector.SqrMagnitude();
        if (sqrLength <= aMaxLength * aMaxLength)
        {
            return aVector;
        }
        // (3, 4) clamped to 2 has squared length 25 > 4 and is scaled by 2 / 5 to (1.2, 1.6).
        return aVector * (aMaxLength / std::sqrt(sqrLength));
    }
    // Unsigned angle in degrees, 0..180; 0 when either vector is zero.
    static float Angle(const Vector2& aFrom, const Vector2& aTo)
    {
        // Cross and dot both carry the product of the two lengths, which cancels in atan2, so the
        // inputs need not be normalized: (1, 0) to (0, 2) gives atan2(2, 0), 90 degrees.
        const float cross = aFrom.x * aTo.y - aFrom.y * aTo.x;
        return std::atan2(Mathf::Abs(cross), Dot(aFrom, aTo)) * Mathf::Rad2Deg;
    }
    // Signed angle in degrees, positive counter-clockwise (from right towards up).
    static float SignedAngle(const Vector2& aFrom, const Vector2& aTo)
    {
        // From right to up this is 1 * 1 - 0 * 0 = 1, hence +90; swapping the arguments gives -90.
        const float cross = aFrom.x * aTo.y - aFrom.y * aTo.x;
        return std::atan2(cross, Dot(aFrom, aTo)) * Mathf::Rad2Deg;
    }
};

constexpr Vector2 operator*(float aScale, const Vector2& aVector)
{
    return aVector * aScale;
}

// Defined out here because the struct is still incomplete inside its own body; inline lets many
// source files include the header.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

std::ostream& operator<<(std::ostream& aStream, const Vector2& aVector);

} // namespace platform
