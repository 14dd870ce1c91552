#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <cstdint>

namespace platform
{

// The one seeded generator game code draws from (PCG32, so runs repeat across compilers).
class Random
{
public:
    static void Seed(uint64_t aSeed);
    // a..b, both ends included, in either order.
    static int Range(int a, int b);
    // Uniform between the two bounds, in either order.
    static float Range(float a, float b);
    // 0..1 inclusive.
    static float Value();
    static Vector3 OnUnitSphere();
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    static Quaternion Rotation();
    static uint32_t NextUInt();
};

} // namespace platform
