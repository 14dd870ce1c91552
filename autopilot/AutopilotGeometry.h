#pragma once

#include "platform/core/Vector3.h"

namespace platform
{
class SceneObject;
}

// What the autopilot's on-foot, driving and menu parts all measure the world with.
namespace autopilot
{
// Degrees about the vertical axis, 0 along +z, clockwise seen from above.
float Heading(const platform::Vector3& aDirection);
// Degrees above the horizontal.
float Elevation(const platform::Vector3& aDirection);
float FlatDistance(const platform::Vector3& aA, const platform::Vector3& aB);
// The middle of a thing's solid parts, where a shot stops; a metre above its origin without any.
platform::Vector3 SolidCentreOf(platform::SceneObject& anObject);
} // namespace autopilot
