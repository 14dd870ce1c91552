/*
 * Blends an object's local scale between two vectors. SetValue captures the present scale and
 * loads the ends from `from` and `to`, ChangeValue blends, and ObjectType writes the result to the
 * transform.
 */
#include "interface/XTweenScale.h"

#include "platform/core/Transform.h"

DROVIK_REGISTER_COMPONENT(XTweenScale,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenScale::from);
                              t.Field("startScale", &XTweenScale::startScale);
                              t.Field("to", &XTweenScale::to);
                              t.Field("endScale", &XTweenScale::endScale);
                              t.Field("type", &XTweenScale::type);
                              t.Field("value", &XTweenScale::value);
                          });

void XTweenScale::SetValue()
{
    value = GetTransform()->localScale;
    startScale = from;
    endScale = to;
}

void XTweenScale::ChangeValue(float aFactor)
{
    // Not clamped: from 1 to 2, a factor of 1.1 gives 2.1.
    value = platform::Vector3::LerpUnclamped(startScale, endScale, aFactor);
    ObjectType();
}

void XTweenScale::ObjectType()
{
    GetTransform()->localScale = value;
}

void XTweenScale::SetStartValue()
{
    startScale = value;
    endScale = to;
}

void XTweenScale::SetEndValue()
{
    // The run finishes at the scale last captured or written.
    startScale = from;
    endScale = value;
}
