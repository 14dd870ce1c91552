/*
 * Builds unit rotations from angles, axes, directions and orthonormal bases, takes them apart
 * again and blends between them. Results that need it pass through Normalized(), which turns a
 * quaternion too short to scale into the identity, so degenerate input does not end in a division
 * by zero. LookRotation hands its basis to FromBasis and falls back on FromToRotation when the up
 * hint is of no use. The clamped blends and RotateTowards end in the unclamped ones, which both
 * take the shorter way round. The functions hold no state and work in float, with angles in
 * degrees at the interface.
 */
#include "platform/core/Quaternion.h"

#include <ostream>

namespace platform
{

namespace
{

// Below this cosine of the pitch, yaw and roll can no longer be told apart from float rotations:
// about 0.03 degrees from straight up or down.
constexpr float kGimbalCosine = 5e-4f;

// Brings an angle into [0, 360). fmod keeps the sign of its input, so -450 first becomes -90 and
// then 270.
float WrapDegrees(float aDegrees)
{
    float wrapped = std::fmod(aDegrees, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // -tiny + 360 rounds to 360 in float; adding 0 turns -0 into +0 for readers of dumps.
    return wrapped >= 360.0f ? 0.0f : wrapped + 0.0f;
}

// The rotation whose matrix has the orthonormal columns aRight, anUp, aForward.
Quaternion FromBasis(const Vector3& aRight, const Vector3& anUp, const Vector3& aForward)
{
    // Matrix element m<row><column>; the largest of w, x, y, z is recovered first for precision.
    const float m00 = aRight.x, m10 = aRight.y, m20 = aRight.z;
    const float m01 = anUp.x, m11 = anUp.y, m21 = anUp.z;
    const float m02 = aForward.x, m12 = aForward.y, m22 = aForward.z;
    // For a unit quaternion the trace is 4w² - 1, so s in the first branch is 4w, and the
    // off-diagonal differences divided by s give x, y and z. The identity has trace 3, s = 4 and w
    // = 1. Half a turn about x has trace -1 and takes the second branch, where s is 4x. Picking
    // the largest component keeps s well away from zero.
    const float trace = m00 + m11 + m22;
    Quaternion result;
    if (trace > 0.0f)
    {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        result = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        result = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        result = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        result = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    // Rounding in the basis vectors carries over into the components, so the length is brought
    // back to 1 here.
    return result.Normalized();
}

} // namespace

Quaternion Quaternion::Normalized() const
{
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-6f)
    {
        return identity;
    }
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::Euler(float anX, float aY, float aZ)
{
    // Expanded AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    const float halfX = anX * Mathf::Deg2Rad * 0.5f;
    // Quaternions hold half angles: Euler(0, 90, 0) uses 45 degrees and gives (0, 0.7071, 0,
    // 0.7071).
    const float halfY = aY * Mathf::Deg2Rad * 0.5f;
    const float halfZ = aZ * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(halfX), cx = std::cos(halfX);
    const float sy = std::sin(halfY), cy = std::cos(halfY);
    const float sz = std::sin(halfZ), cz = std::cos(halfZ);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const
{
    const Quaternion q = Normalized();
    // The matrix of yaw * pitch * roll has m12 = -sin(pitch), m02/m22 = tan(yaw), m10/m11 = tan(roll).
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

    // m10 and m11 are cos(pitch) times the sine and cosine of the roll, so this root is
    // |cos(pitch)|. As it is not negative, the pitch stays within -90..90 before wrapping:
    // Euler(100, 0, 0) comes back as about (80, 180, 180), the same rotation in other angles.
    const float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const float pitch = std::atan2(-m12, cosPitch);
    float yaw;
    float roll;
    if (cosPitch > kGimbalCosine)
    {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    else
    {
        // Straight up or down: the first column alone gives the combined turn about the vertical.
        yaw = std::atan2(-m20, m00);
        // The turn that roll would have made is already in the yaw: Euler(90, 30, 10) is reported
        // as pitch 90, yaw 20, roll 0.
        roll = 0.0f;
    }
    return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg),
            WrapDegrees(roll * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float aDegrees, const Vector3& anAxis)
{
    const Vector3 axis = anAxis.Normalized();
    if (axis.SqrMagnitude() == 0.0f)
    {
        return identity;
    }
    const float half = aDegrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& aDegrees, Vector3& anAxis) const
{
    const Quaternion q = Normalized();
    const Vector3 vectorPart{q.x, q.y, q.z};
    const float sinHalf = vectorPart.Magnitude();
    // sinHalf is not negative, so atan2 gives 0..180 degrees and the doubled angle 0..360. A
    // negative w means more than half a turn: 270 degrees about up has w = -0.7071 and comes back
    // as 270.
    aDegrees = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
    anAxis = sinHalf > 1e-7f ? vectorPart / sinHalf : Vector3::right;
}

Quaternion Quaternion::LookRotation(const Vector3& aForward, const Vector3& anUp)
{
    const Vector3 forward = aForward.Normalized();
    if (forward.SqrMagnitude() == 0.0f)
    {
        return identity;
    }
    Vector3 right = Vector3::Cross(anUp, forward);
    const float rightLength = right.Magnitude();
    // The cross product vanishes when anUp is zero or parallel to the view direction, and then
    // gives no right axis to divide by.
    if (rightLength < 1e-6f)
    {
        return FromToRotation(Vector3::forward, forward);
    }
    right /= rightLength;
    // The up column is computed anew from the other two, so anUp need not be perpendicular to
    // aForward, nor of unit length.
    return FromBasis(right, Vector3::Cross(forward, right), forward);
}

Quaternion Quaternion::FromToRotation(const Vector3& aFrom, const Vector3& aTo)
{
    const Vector3 from = aFrom.Normalized();
    const Vector3 to = aTo.Normalized();
    if (from.SqrMagnitude() == 0.0f || to.SqrMagnitude() == 0.0f)
    {
        return identity;
    }
    const float cosine = Vector3::Dot(from, to);
    // For opposite directions both the cross product and 1 + cosine go to zero, so the general
    // formula below has no axis left to normalise.
    if (cosine < -0.999999f)
    {
        // Half a turn: about the vertical where possible, so a level direction turned around stays level.
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::up, from);
        axis = axis.SqrMagnitude() > 1e-6f ? axis.Normalized() : Vector3::right;
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 cross = Vector3::Cross(from, to);
    // The cross product has length sin(a) and w is 1 + cos(a), which is in the ratio of sin(a/2)
    // to cos(a/2), so normalising halves the angle without trigonometry. Forward to right gives
    // (0, 1, 0, 1), then (0, 0.7071, 0, 0.7071), a yaw of 90.
    return Quaternion{cross.x, cross.y, cross.z, 1.0f + cosine}.Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& aRotation)
{
    const float sqrLength = Dot(aRotation, aRotation);
    if (sqrLength < 1e-12f)
    {
        return identity;
    }
    // Dividing the conjugate by the squared length also inverts quaternions that are not unit: w =
    // 2 becomes 0.5. The cutoff above is the one in Normalized(), squared.
    const float scale = 1.0f / sqrLength;
    return {-aRotation.x * scale, -aRotation.y * scale, -aRotation.z * scale, aRotation.w * scale};
}

Quaternion Quaternion::Slerp(const Quaternion& aFrom, const Quaternion& aTo, float aT)
{
    return SlerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& aFrom, const Quaternion& aTo, float aT)
{
    float cosine = Dot(aFrom, aTo);
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot means that aTo's negative lies nearer;
    // flipping its weight takes the shorter way.
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        sign = -1.0f;
    }
    // This also keeps a cosine that rounding pushed above 1 away from acos, which would return
    // NaN.
    if (cosine > 0.9995f)
    {
        // Nearly the same rotation: sin(angle) is too small to divide by, and lerp is as good.
        return LerpUnclamped(aFrom, aTo, aT);
    }
    const float angle = std::acos(cosine);
    const float inverseSine = 1.0f / std::sin(angle);
    const float fromWeight = std::sin((1.0f - aT) * angle) * inverseSine;
    const float toWeight = std::sin(aT * angle) * inverseSine * sign;
    return Quaternion{aFrom.x * fromWeight + aTo.x * toWeight, aFrom.y * fromWeight + aTo.y * toWeight,
                      aFrom.z * fromWeight + aTo.z * toWeight, aFrom.w * fromWeight + aTo.w * toWeight}
        .Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& aFrom, const Quaternion& aTo, float aT)
{
    return LerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& aFrom, const Quaternion& aTo, float aT)
{
    // The sign is tested here again, because SlerpUnclamped passes aTo on unflipped.
    const float toWeight = Dot(aFrom, aTo) < 0.0f ? -aT : aT;
    const float fromWeight = 1.0f - aT;
    return Quaternion{aFrom.x * fromWeight + aTo.x * toWeight, aFrom.y * fromWeight + aTo.y * toWeight,
                      aFrom.z * fromWeight + aTo.z * toWeight, aFrom.w * fromWeight + aTo.w * toWeight}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& aFrom, const Quaternion& aTo, float aMaxDegreesDelta)
{
    const float angle = Angle(aFrom, aTo);
    // Equal rotations leave here for a delta of zero or more, so the division below does not meet
    // a zero angle. Otherwise the delta becomes a fraction of the turn: 30 of 90 degrees is aT =
    // 1/3.
    if (aMaxDegreesDelta >= angle)
    {
        return aTo;
    }
    return SlerpUnclamped(aFrom, aTo, aMaxDegreesDelta / angle);
}

float Quaternion::Angle(const Quaternion& aA, const Quaternion& aB)
{
    // The turn between them is conj(a) * b; atan2 keeps small angles exact where acos of the dot would not.
    const Quaternion relative = Quaternion{-aA.x, -aA.y, -aA.z, aA.w} * aB;
    const float sinHalf = Vector3{relative.x, relative.y, relative.z}.Magnitude();
    // Taking |w| folds q and -q together and limits the result to 0..180. A common scale cancels
    // in atan2, so the inputs need not be unit.
    return 2.0f * std::atan2(sinHalf, Mathf::Abs(relative.w)) * Mathf::Rad2Deg;
}

std::ostream& operator<<(std::ostream& aStream, const Quaternion& aRotation)
{
    return aStream << '(' << aRotation.x << ", " << aRotation.y << ", " << aRotation.z << ", " << aRotation.w
                   << ')';
}

} // namespace platform
