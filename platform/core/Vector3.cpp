#include "platform/core/Vector3.h"

#include "platform/core/Vector4.h"

#include <ostream>

namespace platform
{

namespace
{

constexpr float kMinLength = 1e-6f;

// Some unit vector at right angles to the unit vector aDirection; horizontal when aDirection is,
// so turning a level direction around stays level.
Vector3 AnyPerpendicular(const Vector3& aDirection)
{
    Vector3 perpendicular = Vector3::Cross(Vector3::up, aDirection);
    if (perpendicular.SqrMagnitude() < 1e-6f)
    {
        perpendicular = Vector3::Cross(Vector3::right, aDirection);
    }
    return perpendicular.Normalized();
}

// The plane and angle from unit aFrom to unit aTo: aTo = aFrom * cos(angle) + aPerpendicular * sin(angle).
float TurnBetween(const Vector3& aFrom, const Vector3& aTo, Vector3& aPerpendicular)
{
    const float cosine = Mathf::Clamp(Vector3::Dot(aFrom, aTo), -1.0f, 1.0f);
    aPerpendicular = aTo - aFrom * cosine;
    const float sine = aPerpendicular.Magnitude();
    if (sine < kMinLength)
    {
        aPerpendicular = AnyPerpendicular(aFrom);
        return cosine > 0.0f ? 0.0f : Mathf::PI;
    }
    aPerpendicular /= sine;
    return std::atan2(sine, cosine);
}

} // namespace

float Vector3::Angle(const Vector3& aFrom, const Vector3& aTo)
{
    // atan2 of |cross| and dot keeps small angles exact where acos of the dot would not.
    return std::atan2(Cross(aFrom, aTo).Magnitude(), Dot(aFrom, aTo)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& aFrom, const Vector3& aTo, const Vector3& anAxis)
{
    const Vector3 cross = Cross(aFrom, aTo);
    const float angle = std::atan2(cross.Magnitude(), Dot(aFrom, aTo)) * Mathf::Rad2Deg;
    return angle * Mathf::Sign(Dot(anAxis, cross));
}

Vector3 Vector3::Slerp(const Vector3& aFrom, const Vector3& aTo, float aT)
{
    return SlerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& aFrom, const Vector3& aTo, float aT)
{
    const float fromLength = aFrom.Magnitude();
    const float toLength = aTo.Magnitude();
    if (fromLength < kMinLength || toLength < kMinLength)
    {
        return LerpUnclamped(aFrom, aTo, aT);
    }
    const Vector3 from = aFrom / fromLength;
    Vector3 perpendicular;
    const float angle = TurnBetween(from, aTo / toLength, perpendicular) * aT;
    const Vector3 direction = from * std::cos(angle) + perpendicular * std::sin(angle);
    return direction * Mathf::LerpUnclamped(fromLength, toLength, aT);
}

Vector3 Vector3::RotateTowards(const Vector3& aCurrent, const Vector3& aTarget, float aMaxRadiansDelta,
                               float aMaxMagnitudeDelta)
{
    const float currentLength = aCurrent.Magnitude();
    const float targetLength = aTarget.Magnitude();
    if (currentLength < kMinLength || targetLength < kMinLength)
    {
        return MoveTowards(aCurrent, aTarget, aMaxMagnitudeDelta);
    }
    const float length = Mathf::MoveTowards(currentLength, targetLength, aMaxMagnitudeDelta);
    const Vector3 from = aCurrent / currentLength;
    const Vector3 to = aTarget / targetLength;
    Vector3 perpendicular;
    const float angle = TurnBetween(from, to, perpendicular);
    if (aMaxRadiansDelta >= angle)
    {
        return to * length;
    }
    // A negative delta turns away, but no further than the opposite direction.
    const float step = Mathf::Max(aMaxRadiansDelta, angle - Mathf::PI);
    return (from * std::cos(step) + perpendicular * std::sin(step)) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& aCurrent, const Vector3& aTarget, Vector3& aVelocity,
                            float aSmoothTime, float aMaxSpeed, float aDeltaTime)
{
    // The same spring as Mathf::SmoothDamp with the speed cap on the length of the change.
    const float smoothTime = Mathf::Max(0.0001f, aSmoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * aDeltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vector3 change = ClampMagnitude(aCurrent - aTarget, aMaxSpeed * smoothTime);
    const Vector3 target = aCurrent - change;

    const Vector3 temp = (aVelocity + change * omega) * aDeltaTime;
    aVelocity = (aVelocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;

    if (Dot(aTarget - aCurrent, output - aTarget) > 0.0f)
    {
        output = aTarget;
        aVelocity = zero;
    }
    return output;
}

// Vector2 and Vector4 are header-only; their printers live here with Vector3's.
std::ostream& operator<<(std::ostream& aStream, const Vector2& aVector)
{
    return aStream << '(' << aVector.x << ", " << aVector.y << ')';
}

std::ostream& operator<<(std::ostream& aStream, const Vector3& aVector)
{
    return aStream << '(' << aVector.x << ", " << aVector.y << ", " << aVector.z << ')';
}

std::ostream& operator<<(std::ostream& aStream, const Vector4& aVector)
{
    return aStream << '(' << aVector.x << ", " << aVector.y << ", " << aVector.z << ", " << aVector.w << ')';
}

} // namespace platform
