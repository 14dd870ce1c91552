/*
 * Resizes a UI rectangle along its height, its width or both. The three tweens follow one path:
 * SetValue captures the current size and loads the ends, ChangeValue blends between them, and
 * ObjectType writes to the rectangle that RectOf finds. SetStartValue and SetEndValue put the last
 * captured or written size in place of one end. On an object without a rectangle the numbers still
 * run, but nothing is written.
 */
#include "interface/XTweenSize.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

DROVIK_REGISTER_COMPONENT(XTweenHeight,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenHeight::from);
                              t.Field("startHeight", &XTweenHeight::startHeight);
                              t.Field("to", &XTweenHeight::to);
                              t.Field("endHeight", &XTweenHeight::endHeight);
                              t.Field("type", &XTweenHeight::type);
                              t.Field("value", &XTweenHeight::value);
                          });
DROVIK_REGISTER_COMPONENT(XTweenWidth,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenWidth::from);
                              t.Field("startWidth", &XTweenWidth::startWidth);
                              t.Field("to", &XTweenWidth::to);
                              t.Field("endWidth", &XTweenWidth::endWidth);
                              t.Field("type", &XTweenWidth::type);
                              t.Field("value", &XTweenWidth::value);
                          });
DROVIK_REGISTER_COMPONENT(XTweenSize,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenSize::from);
                              t.Field("startSize", &XTweenSize::startSize);
                              t.Field("to", &XTweenSize::to);
                              t.Field("endSize", &XTweenSize::endSize);
                              t.Field("type", &XTweenSize::type);
                              t.Field("value", &XTweenSize::value);
                          });

namespace
{
// Returns nullptr for an object without a rectangle, so each caller tests the result.
platform::RectTransform* RectOf(const platform::Component& aTween)
{
    return aTween.GetSceneObject()->GetComponent<platform::RectTransform>();
}
} // namespace

void XTweenHeight::SetValue()
{
    if (const platform::RectTransform* rect = RectOf(*this))
        value = rect->GetSize().y;
    startHeight = from;
    endHeight = to;
}

void XTweenHeight::ChangeValue(float aFactor)
{
    // From 100 to 40 with a factor of 0.5 this gives 70.
    value = startHeight + (endHeight - startHeight) * aFactor;
    ObjectType();
}

void XTweenHeight::ObjectType()
{
    // The width is read at the moment of writing, so a width tween on the same object keeps its
    // progress.
    if (platform::RectTransform* rect = RectOf(*this))
        rect->SetSize(platform::Vector2(rect->GetSize().x, value));
}

void XTweenHeight::SetStartValue()
{
    // `value` is only as fresh as the last SetValue or ChangeValue, so capture first to start from
    // the present height.
    startHeight = value;
    endHeight = to;
}

void XTweenHeight::SetEndValue()
{
    startHeight = from;
    endHeight = value;
}

void XTweenWidth::SetValue()
{
    if (const platform::RectTransform* rect = RectOf(*this))
        value = rect->GetSize().x;
    startWidth = from;
    endWidth = to;
}

void XTweenWidth::ChangeValue(float aFactor)
{
    value = startWidth + (endWidth - startWidth) * aFactor;
    ObjectType();
}

void XTweenWidth::ObjectType()
{
    // Keeps the present height, the counterpart of what the height tween does with the width.
    if (platform::RectTransform* rect = RectOf(*this))
        rect->SetSize(platform::Vector2(value, rect->GetSize().y));
}

void XTweenWidth::SetStartValue()
{
    startWidth = value;
    endWidth = to;
}

void XTweenWidth::SetEndValue()
{
    startWidth = from;
    endWidth = value;
}

void XTweenSize::SetValue()
{
    if (const platform::RectTransform* rect = RectOf(*this))
        value = rect->GetSize();
    startSize = from;
    endSize = to;
}

void XTweenSize::ChangeValue(float aFactor)
{
    // Both axes share one factor: from (100, 100) to (200, 50), 0.5 gives (150, 75).
    value = platform::Vector2::LerpUnclamped(startSize, endSize, aFactor);
    ObjectType();
}

void XTweenSize::ObjectType()
{
    // Writes both axes, so beside a height or width tween on the same object the later writer
    // wins.
    if (platform::RectTransform* rect = RectOf(*this))
        rect->SetSize(value);
}

void XTweenSize::SetStartValue()
{
    startSize = value;
    endSize = to;
}

void XTweenSize::SetEndValue()
{
    startSize = from;
    endSize = value;
}
