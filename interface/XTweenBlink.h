#pragma once

#include "interface/XTweener.h"

#include <string>

// Blinks the object's UI graphics by their enabled flag on its own clock: `from` seconds shown, `to`
// seconds hidden, `count` hides (-1 endless). A finished blink rests shown, or hidden with
// deactivateWhenDone.
class XTweenBlink : public XTweener
{
    DROVIK_COMPONENT(XTweenBlink, XTweener)

    float from = 0.5f; // seconds shown
    float onTime = 0.0f;
    float to = 0.75f; // seconds hidden
    float offTime = 0.0f;
    int count = -1;
    int blinkTimes = 0;
    bool deactivateWhenDone = false;
    bool includeChildren = true;
    std::string type;
    bool value = false; // shown

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
