/*
 * Reads the value of an animation track at a given time. Both samplers ask one search for the key
 * before that time and the blend towards the next, then mix the two keys, vectors linearly and
 * rotations by slerp.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

namespace platform
{

namespace
{
// The key at or before aTime and the blend towards the one after it.
struct KeySpan
{
    size_t index = 0;
    float t = 0.0f;
};

KeySpan Find(const std::vector<float>& aTimes, float aTime, bool aStep)
{
    KeySpan span;
    if (aTimes.size() < 2 || aTime <= aTimes.front())
        return span;
    if (aTime >= aTimes.back())
    {
        span.index = aTimes.size() - 1;
        return span;
    }
    // The first key after aTime is found, so a time equal to a key takes that key unblended. With
    // keys at 0, 1 and 3, a time of 2 gives index 1 and t 0.5.
    const auto after = std::upper_bound(aTimes.begin(), aTimes.end(), aTime);
    span.index = static_cast<size_t>(after - aTimes.begin()) - 1;
    const float from = aTimes[span.index];
    const float gap = aTimes[span.index + 1] - from;
    span.t = aStep || gap <= 0.0f ? 0.0f : (aTime - from) / gap;
    return span;
}
} // namespace

Vector3 AnimationTrack::SampleVector(float aTime) const
{
    if (vectors.empty())
        return Vector3::zero;
    const KeySpan span = Find(times, aTime, step);
    // The index comes from times, so there has to be a value for each key time.
    const Vector3& a = vectors[span.index];
    if (span.t == 0.0f || span.index + 1 >= vectors.size())
        return a;
    const Vector3& b = vectors[span.index + 1];
    return a + (b - a) * span.t;
}

Quaternion AnimationTrack::SampleRotation(float aTime) const
{
    if (rotations.empty())
        return Quaternion::identity;
    const KeySpan span = Find(times, aTime, step);
    const Quaternion& a = rotations[span.index];
    if (span.t == 0.0f || span.index + 1 >= rotations.size())
        return a;
    return Quaternion::Slerp(a, rotations[span.index + 1], span.t);
}

} // namespace platform
