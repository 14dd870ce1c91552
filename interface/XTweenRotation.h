#pragma once

#include "interface/XTweener.h"
#include "platform/core/Vector3.h"

#include <string>

// Tweens the object's world rotation through Euler angles, per component and without wrapping at 360.
class XTweenRotation : public XTweener
{
    DROVIK_COMPONENT(XTweenRotation, XTweener)

    platform::Vector3 from;
    platform::Vector3 startRotation;
    platform::Vector3 to;
    platform::Vector3 endRotation;
    std::string type; // unused
    platform::Vector3 value;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
