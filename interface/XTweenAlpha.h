#pragma once

#include "interface/XTweener.h"

#include <string>

// Fades the alpha of the object's UI graphic (and, by default, every one below it); red, green and blue
// stay as they are. The fades read `duration` to know when they are over.
class XTweenAlpha : public XTweener
{
    DROVIK_COMPONENT(XTweenAlpha, XTweener)

    float from = 1.0f;
    float startAlpha = 0.0f;
    float to = 0.0f;
    float endAlpha = 0.0f;
    bool includeChildren = true;
    std::string type; // "Image", "RawImage" or "Text": the kind found on the object; empty for none
    float value = 0.0f;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
