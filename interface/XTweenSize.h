/*
 * Animates the height, the width or the whole size of a UI rectangle with three tweens of one
 * layout: `from` and `to` are the set ends, the start and end members are the ends of the current
 * run, and `value` is the size last captured or written.
 */
#pragma once

#include "interface/XTweener.h"
#include "platform/core/Vector2.h"

#include <string>

// Tweens of a UI rectangle's size: its height, its width, or both.

class XTweenHeight : public XTweener
{
    DROVIK_COMPONENT(XTweenHeight, XTweener)

    float from = 100.0f;
    // Loaded from `from` by SetValue or SetEndValue, and from `value` by SetStartValue.
    float startHeight = 0.0f;
    float to = 0.0f;
    float endHeight = 0.0f;
    std::string type; // unused
    float value = 0.0f;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

class XTweenWidth : public XTweener
{
    DROVIK_COMPONENT(XTweenWidth, XTweener)

    float from = 100.0f;
    float startWidth = 0.0f;
    float to = 0.0f;
    float endWidth = 0.0f;
    std::string type; // unused
    float value = 0.0f;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

class XTweenSize : public XTweener
{
    DROVIK_COMPONENT(XTweenSize, XTweener)

    platform::Vector2 from{100.0f, 100.0f};
    platform::Vector2 startSize;
    platform::Vector2 to;
    platform::Vector2 endSize;
    std::string type; // unused
    // Width in x, height in y.
    platform::Vector2 value;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};
