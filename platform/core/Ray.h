#pragma once

#include "platform/core/Vector3.h"

namespace platform
{

// A half-line; the direction is always unit length (or zero when constructed from a zero vector).
struct Ray
{
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    constexpr Ray() = default;
    Ray(const Vector3& anOrigin, const Vector3& aDirection)
        : origin(anOrigin), direction(aDirection.Normalized())
    {
    }

    constexpr Vector3 GetPoint(float aDistance) const { return origin + direction * aDistance; }
};

} // namespace platform
