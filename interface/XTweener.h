#pragma once

#include "interface/XTweenCurve.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>

// The base of the tween components: timing, start delay, easing curve, play style and direction. Each
// subclass captures, interpolates and applies its own kind of value through the five hooks. Restarting a
// tween means disabling and enabling it: on enable it resets and replays.
class XTweener : public platform::Behaviour
{
    DROVIK_COMPONENT(XTweener, platform::Behaviour)

    enum class Style : int32_t
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    };

    bool tweenerVisible = true; // no operation reads it
    Style playStyle = Style::Once;
    // Maps progress (0..1 over a run, not clamped) to the interpolation factor.
    XTweenCurve animationCurve = XTweenCurve::Linear();
    float duration = 1.0f;   // seconds of one run
    float startDelay = 0.0f; // seconds before the run; its sign is dropped at start
    // False freezes the tween while the game's time scale is below 1 (pause, bullet time).
    bool ignoreTimescale = true;
    float tweenTimer = 0.0f; // position in the run; negative while a delay is waited out
    int reverse = 0;         // 0 forward (initial), -1 backward, 1 forward after a ping-pong turn
    bool playing = true;
    bool resetAndPlayOnEnable = true;

    // Capture the property's current value and set the run's start and end values from `from` and `to`.
    virtual void SetValue() {}
    // The value for interpolation factor aFactor (start at 0, end at 1), then ObjectType.
    virtual void ChangeValue(float aFactor) {}
    // Apply the current value to the object.
    virtual void ObjectType() {}
    // The current value becomes the run's start (end = to).
    virtual void SetStartValue() {}
    // The current value becomes the run's end (start = from).
    virtual void SetEndValue() {}

    void ResetToBegin();
    void Play();
    void PlayForward();
    void PlayReverse();
    void PlayBack();
    void Sample(float aFactor);
    void Stop();
    void SetPlayStyle(Style aStyle);
    void SetActive(bool aBool);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
};

namespace platform
{
template <> const EnumInfo& EnumInfoOf<XTweener::Style>();
}
