#pragma once

#include "interface/XTweener.h"

#include <string>

// Tweens the field of view of the object's camera.
class XTweenFOV : public XTweener
{
    DROVIK_COMPONENT(XTweenFOV, XTweener)

    float from = 50.0f;
    float startFOV = 0.0f;
    float to = 0.0f;
    float endFOV = 0.0f;
    std::string type; // unused
    float value = 0.0f;
    bool hasCamera = false;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
