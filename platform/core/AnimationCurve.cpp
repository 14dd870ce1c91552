/*
 * Evaluates a curve through timed keys with cubic Hermite interpolation. Every way of building a
 * curve ends in SetKeys, which sorts the keys by time, and AddKey inserts in place, so Evaluate
 * can rely on that order for its binary search. Outside the keys the curve holds its first or last
 * value.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform
{

namespace
{

// Takes the key first and the time second, the order lower_bound calls it in.
bool EarlierThan(const AnimationCurve::Keyframe& aKey, float aTime)
{
    return aKey.time < aTime;
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> aKeys)
    : AnimationCurve(std::vector<Keyframe>(aKeys))
{
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> aKeys)
{
    SetKeys(std::move(aKeys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> aKeys)
{
    pKeys = std::move(aKeys);
    // Stable, so keys that share a time keep the order they were given in. Unlike AddKey, this
    // accepts such duplicates.
    std::stable_sort(pKeys.begin(), pKeys.end(),
                     [](const Keyframe& aLeft, const Keyframe& aRight) { return aLeft.time < aRight.time; });
}

AnimationCurve AnimationCurve::Linear(float aStartTime, float aStartValue, float anEndTime, float anEndValue)
{
    // Equal times would make the slope divide by zero, so a single key stands for the whole curve.
    if (aStartTime == anEndTime)
    {
        return AnimationCurve{Keyframe{aStartTime, aStartValue}};
    }
    // With this slope on both sides the cubic reduces to a straight line: from (0, 0) to (2, 10)
    // it is 5.
    const float slope = (anEndValue - aStartValue) / (anEndTime - aStartTime);
    return AnimationCurve{{aStartTime, aStartValue, slope, slope}, {anEndTime, anEndValue, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float aStartTime, float aStartValue, float anEndTime,
                                         float anEndValue)
{
    if (aStartTime == anEndTime)
    {
        return AnimationCurve{Keyframe{aStartTime, aStartValue}};
    }
    // The tangents are left at Keyframe's defaults, which decide the shape of the ease.
    return AnimationCurve{{aStartTime, aStartValue}, {anEndTime, anEndValue}};
}

AnimationCurve AnimationCurve::Constant(float aStartTime, float anEndTime, float aValue)
{
    return AnimationCurve{{aStartTime, aValue}, {anEndTime, aValue}};
}

float AnimationCurve::Evaluate(float aTime) const
{
    if (pKeys.empty())
    {
        return 0.0f;
    }
    // Also catches NaN times, which compare false everywhere below.
    if (!(aTime > pKeys.front().time))
    {
        return pKeys.front().value;
    }
    if (aTime >= pKeys.back().time)
    {
        return pKeys.back().value;
    }
    // The first key later than aTime and the one before it; their times differ, so span > 0.
    const auto next = std::upper_bound(pKeys.begin(), pKeys.end(), aTime,
                                       [](float aValue, const Keyframe& aKey) { return aValue < aKey.time; });
    // When several keys share a time, left is the last of them, so the curve jumps there.
    const Keyframe& left = *(next - 1);
    const Keyframe& right = *next;
    const float outSlope = left.outTangent;
    const float inSlope = right.inTangent;
    // An infinite tangent marks a step: hold the left value until the next key.
    if (!std::isfinite(outSlope) || !std::isfinite(inSlope))
    {
        return left.value;
    }
    const float span = right.time - left.time;
    // For the line from (0, 0) to (2, 10) at time 0.5, s is 0.25. The weights are 0.84375,
    // 0.140625, 0.15625 and -0.046875, and the sum 0 + 1.40625 + 1.5625 - 0.46875 gives 2.5.
    const float s = (aTime - left.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float startWeight = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float outWeight = s3 - 2.0f * s2 + s;
    const float endWeight = -2.0f * s3 + 3.0f * s2;
    const float inWeight = s3 - s2;
    // Tangents are per unit time; the Hermite basis is per unit of s, hence the span.
    return startWeight * left.value + outWeight * span * outSlope + endWeight * right.value +
           inWeight * span * inSlope;
}

int AnimationCurve::AddKey(const Keyframe& aKey)
{
    // Finds the first key not earlier than the new one: with keys at 0, 1 and 2, a key at 1.5 goes
    // in at index 2, while one at 1 is refused with -1.
    const auto position = std::lower_bound(pKeys.begin(), pKeys.end(), aKey.time, EarlierThan);
    if (position != pKeys.end() && position->time == aKey.time)
    {
        return -1;
    }
    const auto index = position - pKeys.begin();
    pKeys.insert(position, aKey);
    return static_cast<int>(index);
}

} // namespace platform
