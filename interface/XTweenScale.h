/*
 * Holds two pairs of ends for a scale tween: `from` and `to` as set, and startScale and endScale
 * as used by the current run.
 */
#pragma once

#include "interface/XTweener.h"
#include "platform/core/Vector3.h"

#include <string>

// Tweens the object's local scale.
class XTweenScale : public XTweener
{
    DROVIK_COMPONENT(XTweenScale, XTweener)

    platform::Vector3 from = platform::Vector3::one;
    platform::Vector3 startScale = platform::Vector3::one;
    platform::Vector3 to = platform::Vector3::one;
    platform::Vector3 endScale = platform::Vector3::one;
    std::string type; // unused
    // The scale last captured or written.
    platform::Vector3 value;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
