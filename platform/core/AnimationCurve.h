#pragma once

#include <initializer_list>
#include <vector>

namespace platform
{

// A value over time through keyframes: cubic Hermite between neighbouring keys, using the left key's
// out-slope and the right key's in-slope (value per unit time). Outside the keys the end values hold;
// an empty curve is 0 everywhere.
class AnimationCurve
{
public:
    struct Keyframe
    {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (keys of equal time keep their order).
    AnimationCurve(std::initializer_list<Keyframe> aKeys);
    explicit AnimationCurve(std::vector<Keyframe> aKeys);

    // A straight line: tangents equal to its slope. One key when the times are equal.
    static AnimationCurve Linear(float aStartTime, float aStartValue, float anEndTime, float anEndValue);
    // An S-shaped ease: flat tangents at both ends. One key when the times are equal.
    static AnimationCurve EaseInOut(float aStartTime, float aStartValue, float anEndTime, float anEndValue);
    static AnimationCurve Constant(float aStartTime, float anEndTime, float aValue);

    float Evaluate(float aTime) const;

    // Inserts in time order; returns its index, or -1 (nothing added) when a key already has that time.
    int AddKey(const Keyframe& aKey);
    int AddKey(float aTime, float aValue) { return AddKey(Keyframe{aTime, aValue}); }

    const std::vector<Keyframe>& Keys() const { return pKeys; }
    void SetKeys(std::vector<Keyframe> aKeys);
    int Length() const { return static_cast<int>(pKeys.size()); }

private:
    std::vector<Keyframe> pKeys;
};

} // namespace platform
