/*
 * Switches the enabled flag of graphics on and off by two countdowns, one for the shown and one
 * for the hidden phase. SetValue loads both countdowns and the number of hides. Each ChangeValue
 * call takes the frame time off the countdown of the current phase; when that runs out it flips
 * `value`, reloads the countdown and lets ObjectType write the flag.
 */
#include "interface/XTweenBlink.h"

#include "interface/XTweenGraphics.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

DROVIK_REGISTER_COMPONENT(XTweenBlink,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenBlink::from);
                              t.Field("onTime", &XTweenBlink::onTime);
                              t.Field("to", &XTweenBlink::to);
                              t.Field("offTime", &XTweenBlink::offTime);
                              t.Field("count", &XTweenBlink::count);
                              t.Field("blinkTimes", &XTweenBlink::blinkTimes);
                              t.Field("deactivateWhenDone", &XTweenBlink::deactivateWhenDone);
                              t.Field("includeChildren", &XTweenBlink::includeChildren);
                              t.Field("type", &XTweenBlink::type);
                              t.Field("value", &XTweenBlink::value);
                          });

void XTweenBlink::SetValue()
{
    // The blink starts in the phase the graphic is in now; with no graphic, `value` keeps its last
    // state.
    if (const platform::Graphic* graphic = XTweenGraphics::Find(*GetSceneObject(), type))
        value = graphic->IsEnabled();
    blinkTimes = count;
    onTime = from;
    offTime = to;
    // The base timer is reset at every switch, so it never ends a run.
    duration = from + to;
}

void XTweenBlink::ChangeValue(float aFactor)
{
    const float step = platform::Time::UnscaledDeltaTime();
    if (value)
    {
        onTime -= step;
        if (onTime > 0.0f)
            return;
        value = false;
        // A run with count 0 that starts shown ends here at its first switch, hiding only if
        // deactivateWhenDone is set. A negative count is not lowered, so it never gets to 0.
        if (blinkTimes == 0)
        {
            playing = false;
            value = !deactivateWhenDone;
        }
        else if (blinkTimes > 0)
            --blinkTimes;
        tweenTimer = 0.0f;
        onTime = from;
        ObjectType();
    }
    else
    {
        offTime -= step;
        if (offTime > 0.0f)
            return;
        value = true;
        // With count 2, the two hides lower blinkTimes to 1 and 0, and the run ends here when the
        // second hidden phase is over.
        if (blinkTimes == 0)
        {
            playing = false;
            if (deactivateWhenDone)
                value = false;
        }
        tweenTimer = 0.0f;
        offTime = to;
        ObjectType();
    }
}

void XTweenBlink::ObjectType()
{
    if (includeChildren)
        for (platform::Graphic* graphic : XTweenGraphics::All(*GetSceneObject()))
            graphic->SetEnabled(value);
    if (platform::Graphic* graphic = XTweenGraphics::OfType(*GetSceneObject(), type))
        graphic->SetEnabled(value);
}

void XTweenBlink::SetStartValue()
{
    from = 0.0f;
}

void XTweenBlink::SetEndValue()
{
    to = 0.0f;
}
