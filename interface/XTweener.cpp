/*
 * Drives a timer through a run and turns its position into an interpolation factor, leaving the
 * value itself to the subclass hooks. SetValue, SetStartValue or SetEndValue fix the ends of the
 * run; Update then advances tweenTimer, passes the progress through the curve and hands the result
 * to ChangeValue. A negative tweenTimer means waiting, and reverse gives the direction. The play
 * methods only prepare this shared state, and the movement itself happens in Update.
 */
#include "interface/XTweener.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace platform
{
// The numbers must match the enumerators of XTweener::Style, since the two lists are kept
// separately.
template <> const EnumInfo& EnumInfoOf<XTweener::Style>()
{
    static const EnumInfo info{"XTweener.Style", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}}};
    return info;
}
} // namespace platform

DROVIK_REGISTER_COMPONENT(XTweener,
                          [](auto& t)
                          {
                              t.Field("tweenerVisible", &XTweener::tweenerVisible);
                              t.Field("playStyle", &XTweener::playStyle);
                              t.Field("animationCurve", &XTweener::animationCurve);
                              t.Field("duration", &XTweener::duration);
                              t.Field("startDelay", &XTweener::startDelay);
                              t.Field("ignoreTimescale", &XTweener::ignoreTimescale);
                              t.Field("tweenTimer", &XTweener::tweenTimer);
                              t.Field("reverse", &XTweener::reverse);
                              t.Field("playing", &XTweener::playing);
                              t.Field("resetAndPlayOnEnable", &XTweener::resetAndPlayOnEnable);
                              t.Method("ResetToBegin", &XTweener::ResetToBegin);
                              t.Method("Play", &XTweener::Play);
                              t.Method("PlayForward", &XTweener::PlayForward);
                              t.Method("PlayReverse", &XTweener::PlayReverse);
                              t.Method("PlayBack", &XTweener::PlayBack);
                              t.Method("Sample", &XTweener::Sample);
                              t.Method("Stop", &XTweener::Stop);
                              t.Method("SetActive", &XTweener::SetActive);
                          });

namespace
{
// The longest step a frame may advance a tween by, so a long hitch does not skip a whole fade.
constexpr float kMaxStep = 0.2f;
// Where a run turned back or looped from its end restarts.
constexpr float kEndMargin = 0.01f;
} // namespace

void XTweener::OnEnable()
{
    if (!resetAndPlayOnEnable)
        return;
    // A restart always runs forward from the start, also after a run that ended backward.
    reverse = 0;
    SetValue();
    playing = false;
    // Puts the start value in place at once, so that it already shows while the delay is waited
    // out.
    ChangeValue(0.0f);
    playing = true;
    tweenTimer = -startDelay;
}

void XTweener::Start()
{
    SetValue();
    // A run already set going backward keeps its timer. Otherwise a delay entered as -0.5 becomes
    // 0.5 and the timer starts at -0.5.
    if (reverse != -1)
    {
        startDelay = std::abs(startDelay);
        tweenTimer = -startDelay;
    }
}

void XTweener::Update()
{
    if (!ignoreTimescale && platform::Time::TimeScale() < 1.0f)
        return;
    if (!playing)
        return;
    const float step = std::min(kMaxStep, platform::Time::UnscaledDeltaTime());
    // The frame that lifts the timer to 0 or above still returns here, so the first sample comes a
    // frame later.
    if (tweenTimer < 0.0f)
    {
        tweenTimer += step;
        return;
    }
    if (duration == 0.0f)
        ChangeValue(reverse == -1 ? 0.0f : 1.0f);
    // With a duration of 0 this test holds for any timer that gets here, so the division below
    // never sees a 0.
    if (tweenTimer >= duration)
        return;
    tweenTimer += reverse == -1 ? -step : step;
    // The last step can leave 0..1: with a duration of 1, a timer of 0.99 and a step of 0.02 give
    // 1.01.
    ChangeValue(animationCurve.Evaluate(tweenTimer / duration));
    if (tweenTimer >= 0.0f && tweenTimer < duration)
        return;
    switch (playStyle)
    {
    case Style::Once:
        tweenTimer = duration;
        playing = false;
        SetEnabled(false);
        break;
    case Style::Loop:
        tweenTimer = reverse == -1 ? duration - kEndMargin : 0.0f;
        break;
    case Style::PingPong:
        // The initial 0 counts as forward: it becomes 1 and then -1, so the first turn runs
        // backward.
        if (reverse == 0)
            reverse = 1;
        reverse = -reverse;
        // A timer that ran below 0 stays there: the overshoot is waited out like a delay.
        if (tweenTimer >= duration)
            tweenTimer = duration - kEndMargin;
        break;
    }
}

void XTweener::ResetToBegin()
{
    playing = true;
    tweenTimer = 0.0f;
    reverse = 0;
    SetStartValue();
}

// Keeps timer and direction, so a stopped run goes on from its position.
void XTweener::Play()
{
    playing = true;
    SetStartValue();
}

void XTweener::PlayForward()
{
    playing = true;
    tweenTimer = 0.0f;
    reverse = 0;
    SetStartValue();
}

void XTweener::PlayReverse()
{
    playing = true;
    reverse = -1;
    // Just short of the end, because Update returns early once the timer has reached duration.
    tweenTimer = duration - kEndMargin;
    SetEndValue();
}

void XTweener::PlayBack()
{
    playing = true;
    if (reverse == -1)
        PlayForward();
    else
        PlayReverse();
}

// The factor goes to ChangeValue without passing through the curve, and the timer stays where it
// was.
void XTweener::Sample(float aFactor)
{
    playing = false;
    ChangeValue(aFactor);
}

void XTweener::Stop()
{
    playing = false;
}

void XTweener::SetPlayStyle(Style aStyle)
{
    playStyle = aStyle;
}

void XTweener::SetActive(bool aBool)
{
    SetEnabled(aBool);
}
