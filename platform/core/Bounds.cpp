#include "platform/core/Bounds.h"

#include "platform/core/Ray.h"

#include <ostream>
#include <utility>

namespace platform
{

bool Bounds::IntersectRay(const Ray& aRay, float& aDistance) const
{
    // Slabs: the ray is inside the box between the latest entry and the earliest exit over the three axes.
    const Vector3 low = Min();
    const Vector3 high = Max();
    float enter = 0.0f;
    float exit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float origin = aRay.origin[axis];
        const float direction = aRay.direction[axis];
        if (Mathf::Abs(direction) < 1e-12f)
        {
            // Parallel to this slab: in it all along or never.
            if (origin < low[axis] || origin > high[axis])
            {
                return false;
            }
            continue;
        }
        float near = (low[axis] - origin) / direction;
        float far = (high[axis] - origin) / direction;
        if (near > far)
        {
            std::swap(near, far);
        }
        enter = Mathf::Max(enter, near);
        exit = Mathf::Min(exit, far);
        if (enter > exit)
        {
            return false;
        }
    }
    aDistance = enter;
    return true;
}

std::ostream& operator<<(std::ostream& aStream, const Bounds& aBounds)
{
    return aStream << "Center: " << aBounds.center << ", Extents: " << aBounds.extents;
}

} // namespace platform
