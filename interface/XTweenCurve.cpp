/*
 * Evaluates an easing curve from plain keys. Evaluate builds the platform curve on first use,
 * keeps it with a copy of the keys it came from, and builds it again when the two key lists
 * differ.
 */
#include "interface/XTweenCurve.h"

DROVIK_REGISTER_RECORD(XTweenCurveKey, void,
                       [](auto& t)
                       {
                           t.Field("time", &XTweenCurveKey::time);
                           t.Field("value", &XTweenCurveKey::value);
                           t.Field("inTangent", &XTweenCurveKey::inTangent);
                           t.Field("outTangent", &XTweenCurveKey::outTangent);
                       });
DROVIK_REGISTER_RECORD(XTweenCurve, void, [](auto& t) { t.Field("keys", &XTweenCurve::keys); });

XTweenCurve XTweenCurve::Linear()
{
    // Each key is time, value, in-slope and out-slope. The slopes of 1 facing each other make the
    // segment straight, so 0.25 gives 0.25.
    return XTweenCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}});
}

float XTweenCurve::Evaluate(float aTime) const
{
    // The keys are public scene data: rebuild the curve whenever they changed.
    if (keys != pBuiltFrom || (pCurve.Length() == 0 && !keys.empty()))
    {
        std::vector<platform::AnimationCurve::Keyframe> frames;
        for (const XTweenCurveKey& key : keys)
            frames.push_back({key.time, key.value, key.inTangent, key.outTangent});
        pCurve = platform::AnimationCurve(std::move(frames));
        // Without this copy, every call with keys would rebuild the curve.
        pBuiltFrom = keys;
    }
    return pCurve.Evaluate(aTime);
}
