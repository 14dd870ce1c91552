#pragma once

namespace platform
{
class Transform;
}

class TransformExtensions
{
public:
    // Parents the placement under aParent and puts it at the parent's origin: local position zero, no
    // local rotation, local scale one.
    static void ResetToParent(platform::Transform* aTransform, platform::Transform* aParent);
};
