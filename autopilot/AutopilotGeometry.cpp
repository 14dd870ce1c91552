/*
 * Stateless measuring helpers: angles and flat distance come from the vectors alone, while an
 * object's centre is worked out afresh from its colliders on each call.
 */
#include "autopilot/AutopilotGeometry.h"

#include "platform/core/Bounds.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

#include <cmath>
#include <optional>

using platform::Vector3;

namespace autopilot
{
float Heading(const Vector3& aDirection)
{
    // With x passed first, +x gives 90 and -x gives -90; results span -180 to 180, so the
    // difference of two headings may need wrapping.
    return std::atan2(aDirection.x, aDirection.z) * platform::Mathf::Rad2Deg;
}

float Elevation(const Vector3& aDirection)
{
    const float flat = std::sqrt(aDirection.x * aDirection.x + aDirection.z * aDirection.z);
    // The flat length is never negative, which keeps the angle within -90 to 90.
    return std::atan2(aDirection.y, flat) * platform::Mathf::Rad2Deg;
}

float FlatDistance(const Vector3& aA, const Vector3& aB)
{
    const float dx = aA.x - aB.x;
    const float dz = aA.z - aB.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 SolidCentreOf(platform::SceneObject& anObject)
{
    std::optional<platform::Bounds> solid;
    for (platform::Collider* c : anObject.GetComponentsInChildren<platform::Collider>())
        if (c->IsEnabled() && !c->IsTrigger())
        {
            const platform::Bounds b = c->GetBounds();
            // Seeding with the first box keeps points outside the colliders, such as the world
            // origin, from stretching the union.
            if (!solid)
                solid = b;
            solid->Encapsulate(b);
        }
    // This is the joined box's middle, not an average: parts spanning heights 0 to 1 and 1 to 4
    // give 2.
    return solid ? solid->center : anObject.GetTransform()->GetPosition() + Vector3::up;
}
} // namespace autopilot
