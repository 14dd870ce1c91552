/*
 * Turns an object by blending three Euler angles as plain numbers. SetValue captures the present
 * angles and loads the ends, ChangeValue blends them, and ObjectType sets them on the transform.
 */
#include "interface/XTweenRotation.h"

#include "platform/core/Transform.h"

DROVIK_REGISTER_COMPONENT(XTweenRotation,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenRotation::from);
                              t.Field("startRotation", &XTweenRotation::startRotation);
                              t.Field("to", &XTweenRotation::to);
                              t.Field("endRotation", &XTweenRotation::endRotation);
                              t.Field("type", &XTweenRotation::type);
                              t.Field("value", &XTweenRotation::value);
                          });

void XTweenRotation::SetValue()
{
    value = GetTransform()->GetEulerAngles();
    startRotation = from;
    endRotation = to;
}

void XTweenRotation::ChangeValue(float aFactor)
{
    // From 350 to 10 with a factor of 0.5 this gives 180, the long way round; a `to` of 370 turns
    // the short way.
    value = platform::Vector3::LerpUnclamped(startRotation, endRotation, aFactor);
    ObjectType();
}

void XTweenRotation::ObjectType()
{
    GetTransform()->SetEulerAngles(value);
}

void XTweenRotation::SetStartValue()
{
    startRotation = value;
    endRotation = to;
}

void XTweenRotation::SetEndValue()
{
    startRotation = from;
    endRotation = value;
}
