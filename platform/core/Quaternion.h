#pragma once

#include "platform/core/Vector3.h"

#include <cmath>
#include <iosfwd>

namespace platform
{

// A rotation. Positive angles turn by the left-hand rule: a yaw of 90 turns forward into right, a pitch
// of 90 turns forward into down, a roll of 90 turns right into up. a * b applies b first, then a.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f; // default-constructed rotations are the identity

    constexpr Quaternion() = default;
    constexpr Quaternion(float anX, float aY, float aZ, float aW) : x(anX), y(aY), z(aZ), w(aW) {}

    static const Quaternion identity;

    // Composition: the result applies anOther first, then this.
    constexpr Quaternion operator*(const Quaternion& anOther) const
    {
        return {w * anOther.x + x * anOther.w + y * anOther.z - z * anOther.y,
                w * anOther.y - x * anOther.z + y * anOther.w + z * anOther.x,
                w * anOther.z + x * anOther.y - y * anOther.x + z * anOther.w,
                w * anOther.w - x * anOther.x - y * anOther.y - z * anOther.z};
    }
    constexpr Quaternion& operator*=(const Quaternion& anOther) { return *this = *this * anOther; }

    // Rotates aPoint (assumes a unit quaternion).
    constexpr Vector3 operator*(const Vector3& aPoint) const
    {
        // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
        const Vector3 axis{x, y, z};
        const Vector3 twiceCross = Vector3::Cross(axis, aPoint) * 2.0f;
        return aPoint + twiceCross * w + Vector3::Cross(axis, twiceCross);
    }

    // Same rotation when |dot| is within 1e-6 of 1 (q and -q are the same rotation).
    bool operator==(const Quaternion& anOther) const
    {
        return Mathf::Abs(Dot(*this, anOther)) > 1.0f - 1e-6f;
    }
    bool operator!=(const Quaternion& anOther) const { return !(*this == anOther); }

    static constexpr float Dot(const Quaternion& aA, const Quaternion& aB)
    {
        return aA.x * aB.x + aA.y * aB.y + aA.z * aB.z + aA.w * aB.w;
    }

    // Unit length; the identity for a quaternion too short to normalise.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }

    // Degrees. Applies z (roll about forward), then x (pitch about right), then y (yaw about up):
    // Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    static Quaternion Euler(float anX, float aY, float aZ);
    static Quaternion Euler(const Vector3& anAngles) { return Euler(anAngles.x, anAngles.y, anAngles.z); }
    // Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles()) is this rotation. Near a
    // pitch of +-90 yaw and roll turn about the same axis; then all of it is reported as yaw, roll 0.
    Vector3 EulerAngles() const;

    // aDegrees about anAxis (need not be unit); the identity for a zero axis.
    static Quaternion AngleAxis(float aDegrees, const Vector3& anAxis);
    // Angle in degrees, 0..360, and unit axis; axis right for the identity.
    void ToAngleAxis(float& aDegrees, Vector3& anAxis) const;

    // Turns +z towards aForward and +y as close to anUp as that allows. Identity for a zero aForward;
    // when anUp is parallel to aForward, the shortest turn from +z to aForward.
    static Quaternion LookRotation(const Vector3& aForward, const Vector3& anUp = Vector3::up);
    // The shortest rotation turning aFrom's direction into aTo's.
    static Quaternion FromToRotation(const Vector3& aFrom, const Vector3& aTo);

    // Inverse rotation; the conjugate for unit quaternions.
    static Quaternion Inverse(const Quaternion& aRotation);

    // Spherical interpolation the shorter way round; aT clamped to 0..1.
    static Quaternion Slerp(const Quaternion& aFrom, const Quaternion& aTo, float aT);
    static Quaternion SlerpUnclamped(const Quaternion& aFrom, const Quaternion& aTo, float aT);
    // Normalised linear interpolation the shorter way round: cheaper, uneven speed; aT clamped to 0..1.
    static Quaternion Lerp(const Quaternion& aFrom, const Quaternion& aTo, float aT);
    static Quaternion LerpUnclamped(const Quaternion& aFrom, const Quaternion& aTo, float aT);
    // Turns aFrom towards aTo by at most aMaxDegreesDelta, arriving exactly.
    static Quaternion RotateTowards(const Quaternion& aFrom, const Quaternion& aTo, float aMaxDegreesDelta);
    // The angle in degrees (0..180) of the turn from aA to aB.
    static float Angle(const Quaternion& aA, const Quaternion& aB);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

std::ostream& operator<<(std::ostream& aStream, const Quaternion& aRotation);

} // namespace platform
