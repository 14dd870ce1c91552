#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/TypeInfo.h"

#include <vector>

// One key of a tween's easing curve.
struct XTweenCurveKey
{
    DROVIK_RECORD(XTweenCurveKey)

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    bool operator==(const XTweenCurveKey&) const = default;
};

// A tween's easing curve as scene data: its keys, evaluated as a cubic Hermite curve that holds its end
// values outside the keys.
struct XTweenCurve
{
    DROVIK_RECORD(XTweenCurve)

    std::vector<XTweenCurveKey> keys;

    XTweenCurve() = default;
    XTweenCurve(std::vector<XTweenCurveKey> aKeys) : keys(std::move(aKeys)) {}
    // Linear from 0 to 1 over 0..1, the tweens' default.
    static XTweenCurve Linear();

    float Evaluate(float aTime) const;

private:
    mutable std::vector<XTweenCurveKey> pBuiltFrom;
    mutable platform::AnimationCurve pCurve;
};
