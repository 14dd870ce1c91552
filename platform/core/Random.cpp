/*
 * Draws random numbers, points and rotations from one generator that these static functions share.
 * Each draw moves its state on, so a run repeats only with the same seed and the same order of
 * calls. Integers use rejection, while the float functions build on Value().
 */
#include "platform/core/Random.h"

#include <cmath>

namespace platform
{

namespace
{
struct Pcg32
{
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t increment = 0xda3e39cb94b95bdbULL;

    uint32_t Next()
    {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        const uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
        // The second shift is (32 - rotation) mod 32; a plain 32 - rotation would shift by 32 when
        // rotation is 0, which is undefined.
        return (shifted >> rotation) | (shifted << ((~rotation + 1u) & 31u));
    }
};

Pcg32& Generator()
{
    static Pcg32 generator;
    return generator;
}
} // namespace

void Random::Seed(uint64_t aSeed)
{
    Pcg32& g = Generator();
    g.state = 0;
    // The increment must be odd for the state to run through its full period.
    g.increment = (aSeed << 1u) | 1u;
    g.Next();
    g.state += 0x853c49e6748fea9bULL ^ aSeed;
    g.Next();
}

uint32_t Random::NextUInt()
{
    return Generator().Next();
}

int Random::Range(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    // 64 bits, because the full int range has 2^32 values. For 1..6 the span is 6, 2^32 % 6 is 4,
    // and the top 4 draws are rejected.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1u;
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do
        draw = Generator().Next();
    while (draw >= limit);
    return static_cast<int>(a + static_cast<int64_t>(draw % span));
}

float Random::Value()
{
    return static_cast<float>(Generator().Next() / 4294967295.0);
}

float Random::Range(float a, float b)
{
    return a + (b - a) * Value();
}

Vector3 Random::OnUnitSphere()
{
    // Uniform on the sphere: uniform height, uniform angle.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 6.28318530718f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3 Random::InsideUnitSphere()
{
    // Volume grows with the cube of the radius, so the cube root spreads points evenly instead of
    // crowding the centre.
    return OnUnitSphere() * std::cbrt(Value());
}

Vector2 Random::InsideUnitCircle()
{
    const float angle = Range(0.0f, 6.28318530718f);
    // Area grows with the square of the radius, hence the root.
    const float r = std::sqrt(Value());
    return Vector2(r * std::cos(angle), r * std::sin(angle));
}

Quaternion Random::Rotation()
{
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

} // namespace platform
