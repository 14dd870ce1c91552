#pragma once

#include "interface/XTweener.h"
#include "platform/core/Color.h"

#include <string>

// Tweens the red, green and blue of the object's UI graphic; with includeChildren every graphic on the
// object and below takes the whole value.
class XTweenColor : public XTweener
{
    DROVIK_COMPONENT(XTweenColor, XTweener)

    platform::Color from = platform::Color::white;
    platform::Color startColor = platform::Color::white;
    platform::Color to = platform::Color::white;
    platform::Color endColor = platform::Color::white;
    bool includeChildren = false;
    std::string type;
    // Red, green and blue interpolated; alpha as captured.
    platform::Color value = platform::Color::white;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
