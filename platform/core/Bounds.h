#pragma once

#include "platform/core/Vector3.h"

#include <iosfwd>

namespace platform
{

struct Ray;

// An axis-aligned box by its centre and half-size.
struct Bounds
{
    Vector3 center;
    Vector3 extents; // half the size along each axis

    constexpr Bounds() = default;
    // aSize is the full size (twice the extents).
    constexpr Bounds(const Vector3& aCenter, const Vector3& aSize) : center(aCenter), extents(aSize * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr void SetMinMax(const Vector3& aMin, const Vector3& aMax)
    {
        extents = (aMax - aMin) * 0.5f;
        center = aMin + extents;
    }

    // Grows to include aPoint / all of anOther.
    constexpr void Encapsulate(const Vector3& aPoint)
    {
        SetMinMax(Vector3::Min(Min(), aPoint), Vector3::Max(Max(), aPoint));
    }
    constexpr void Encapsulate(const Bounds& anOther)
    {
        SetMinMax(Vector3::Min(Min(), anOther.Min()), Vector3::Max(Max(), anOther.Max()));
    }
    // Adds anAmount to the size along every axis (half of it on each side).
    constexpr void Expand(float anAmount) { extents += Vector3{anAmount, anAmount, anAmount} * 0.5f; }
    constexpr void Expand(const Vector3& anAmount) { extents += anAmount * 0.5f; }

    // Faces count as inside.
    constexpr bool Contains(const Vector3& aPoint) const
    {
        const Vector3 low = Min();
        const Vector3 high = Max();
        return aPoint.x >= low.x && aPoint.x <= high.x && aPoint.y >= low.y && aPoint.y <= high.y &&
               aPoint.z >= low.z && aPoint.z <= high.z;
    }
    // Touching faces count as intersecting.
    constexpr bool Intersects(const Bounds& anOther) const
    {
        const Vector3 low = Min();
        const Vector3 high = Max();
        const Vector3 otherLow = anOther.Min();
        const Vector3 otherHigh = anOther.Max();
        return low.x <= otherHigh.x && high.x >= otherLow.x && low.y <= otherHigh.y && high.y >= otherLow.y &&
               low.z <= otherHigh.z && high.z >= otherLow.z;
    }
    // The nearest point of the box; aPoint itself when inside.
    constexpr Vector3 ClosestPoint(const Vector3& aPoint) const
    {
        return Vector3::Min(Vector3::Max(aPoint, Min()), Max());
    }
    // Squared distance to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& aPoint) const
    {
        return (ClosestPoint(aPoint) - aPoint).SqrMagnitude();
    }

    // Distance along aRay to where it enters the box (0 when it starts inside); false when it misses.
    bool IntersectRay(const Ray& aRay, float& aDistance) const;
    bool IntersectRay(const Ray& aRay) const
    {
        float distance = 0.0f;
        return IntersectRay(aRay, distance);
    }

    constexpr bool operator==(const Bounds& anOther) const
    {
        return center == anOther.center && extents == anOther.extents;
    }
    constexpr bool operator!=(const Bounds& anOther) const { return !(*this == anOther); }
};

std::ostream& operator<<(std::ostream& aStream, const Bounds& aBounds);

} // namespace platform
