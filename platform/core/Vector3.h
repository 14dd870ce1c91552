#pragma once

#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"

#include <cmath>
#include <iosfwd>

namespace platform
{

// A 3D vector in the left-handed world: x right, y up, z forward.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float anX, float aY, float aZ) : x(anX), y(aY), z(aZ) {}
    // z = 0 by default, for screen-space points.
    constexpr explicit Vector3(const Vector2& aVector, float aZ = 0.0f) : x(aVector.x), y(aVector.y), z(aZ) {}

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    constexpr Vector2 XY() const { return {x, y}; }

    // 0 = x, 1 = y, 2 = z.
    constexpr float operator[](int anIndex) const { return anIndex == 0 ? x : (anIndex == 1 ? y : z); }
    constexpr float& operator[](int anIndex) { return anIndex == 0 ? x : (anIndex == 1 ? y : z); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& anOther) const
    {
        return {x + anOther.x, y + anOther.y, z + anOther.z};
    }
    constexpr Vector3 operator-(const Vector3& anOther) const
    {
        return {x - anOther.x, y - anOther.y, z - anOther.z};
    }
    constexpr Vector3 operator*(float aScale) const { return {x * aScale, y * aScale, z * aScale}; }
    constexpr Vector3 operator/(float aDivisor) const { return {x / aDivisor, y / aDivisor, z / aDivisor}; }
    constexpr Vector3& operator+=(const Vector3& anOther) { return *this = *this + anOther; }
    constexpr Vector3& operator-=(const Vector3& anOther) { return *this = *this - anOther; }
    constexpr Vector3& operator*=(float aScale) { return *this = *this * aScale; }
    constexpr Vector3& operator/=(float aDivisor) { return *this = *this / aDivisor; }
    // Approximate: the vectors differ by less than 1e-5 in length.
    constexpr bool operator==(const Vector3& anOther) const
    {
        return (*this - anOther).SqrMagnitude() < 1e-10f;
    }
    constexpr bool operator!=(const Vector3& anOther) const { return !(*this == anOther); }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length, or zero for vectors shorter than 1e-5 (too short to have a direction).
    Vector3 Normalized() const
    {
        const float length = Magnitude();
        return length > 1e-5f ? *this / length : Vector3{};
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Vector3& aA, const Vector3& aB)
    {
        return aA.x * aB.x + aA.y * aB.y + aA.z * aB.z;
    }
    // Cross(right, up) = forward.
    static constexpr Vector3 Cross(const Vector3& aA, const Vector3& aB)
    {
        return {aA.y * aB.z - aA.z * aB.y, aA.z * aB.x - aA.x * aB.z, aA.x * aB.y - aA.y * aB.x};
    }
    static float Distance(const Vector3& aA, const Vector3& aB) { return (aA - aB).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(const Vector3& aFrom, const Vector3& aTo, float aT)
    {
        return {aFrom.x + (aTo.x - aFrom.x) * aT, aFrom.y + (aTo.y - aFrom.y) * aT,
                aFrom.z + (aTo.z - aFrom.z) * aT};
    }
    static constexpr Vector3 Lerp(const Vector3& aFrom, const Vector3& aTo, float aT)
    {
        return LerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
    }
    // Component-wise product.
    static constexpr Vector3 Scale(const Vector3& aA, const Vector3& aB)
    {
        return {aA.x * aB.x, aA.y * aB.y, aA.z * aB.z};
    }
    static constexpr Vector3 Min(const Vector3& aA, const Vector3& aB)
    {
        return {Mathf::Min(aA.x, aB.x), Mathf::Min(aA.y, aB.y), Mathf::Min(aA.z, aB.z)};
    }
    static constexpr Vector3 Max(const Vector3& aA, const Vector3& aB)
    {
        return {Mathf::Max(aA.x, aB.x), Mathf::Max(aA.y, aB.y), Mathf::Max(aA.z, aB.z)};
    }
    // Shortened to at most aMaxLength, direction kept.
    static Vector3 ClampMagnitude(const Vector3& aVector, float aMaxLength)
    {
        const float sqrLength = aVector.SqrMagnitude();
        if (sqrLength <= aMaxLength * aMaxLength)
        {
            return aVector;
        }
        return aVector * (aMaxLength / std::sqrt(sqrLength));
    }
    static Vector3 MoveTowards(const Vector3& aCurrent, const Vector3& aTarget, float aMaxDistanceDelta)
    {
        const Vector3 delta = aTarget - aCurrent;
        const float distance = delta.Magnitude();
        if (distance <= aMaxDistanceDelta || distance == 0.0f)
        {
            return aTarget;
        }
        return aCurrent + delta * (aMaxDistanceDelta / distance);
    }
    // The part of aVector along aNormal (any length); zero for a zero normal.
    static constexpr Vector3 Project(const Vector3& aVector, const Vector3& aNormal)
    {
        const float sqrLength = aNormal.SqrMagnitude();
        if (sqrLength < 1e-15f)
        {
            return {};
        }
        return aNormal * (Dot(aVector, aNormal) / sqrLength);
    }
    static constexpr Vector3 ProjectOnPlane(const Vector3& aVector, const Vector3& aPlaneNormal)
    {
        return aVector - Project(aVector, aPlaneNormal);
    }
    // Mirrors aDirection off the plane with unit normal aNormal.
    static constexpr Vector3 Reflect(const Vector3& aDirection, const Vector3& aNormal)
    {
        return aDirection - aNormal * (2.0f * Dot(aNormal, aDirection));
    }

    // Unsigned angle in degrees, 0..180; 0 when either vector is zero.
    static float Angle(const Vector3& aFrom, const Vector3& aTo);
    // Angle(aFrom, aTo), positive when turning aFrom into aTo is a positive rotation about anAxis
    // (SignedAngle(forward, right, up) = 90, as a yaw of 90 turns forward into right).
    static float SignedAngle(const Vector3& aFrom, const Vector3& aTo, const Vector3& anAxis);
    // Interpolates direction by angle and length linearly; aT clamped to 0..1.
    static Vector3 Slerp(const Vector3& aFrom, const Vector3& aTo, float aT);
    static Vector3 SlerpUnclamped(const Vector3& aFrom, const Vector3& aTo, float aT);
    // Turns aCurrent towards aTarget by at most aMaxRadiansDelta and changes its length by at most
    // aMaxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& aCurrent, const Vector3& aTarget, float aMaxRadiansDelta,
                                 float aMaxMagnitudeDelta);
    // Vector form of Mathf::SmoothDamp; the overshoot guard works along the path to the target.
    static Vector3 SmoothDamp(const Vector3& aCurrent, const Vector3& aTarget, Vector3& aVelocity,
                              float aSmoothTime, float aMaxSpeed, float aDeltaTime);
    static Vector3 SmoothDamp(const Vector3& aCurrent, const Vector3& aTarget, Vector3& aVelocity,
                              float aSmoothTime, float aDeltaTime)
    {
        return SmoothDamp(aCurrent, aTarget, aVelocity, aSmoothTime, Mathf::Infinity, aDeltaTime);
    }
};

constexpr Vector3 operator*(float aScale, const Vector3& aVector)
{
    return aVector * aScale;
}

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

std::ostream& operator<<(std::ostream& aStream, const Vector3& aVector);

} // namespace platform
