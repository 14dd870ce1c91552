/*
 * Blends red, green and blue between two colours and writes them to the graphics. SetValue
 * captures the current colour and the kind of graphic; ChangeValue moves three channels of `value`
 * and calls ObjectType to write it. The alpha of `value` stays as captured, since no step here
 * interpolates it.
 */
#include "interface/XTweenColor.h"

#include "interface/XTweenGraphics.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

DROVIK_REGISTER_COMPONENT(XTweenColor,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenColor::from);
                              t.Field("startColor", &XTweenColor::startColor);
                              t.Field("to", &XTweenColor::to);
                              t.Field("endColor", &XTweenColor::endColor);
                              t.Field("includeChildren", &XTweenColor::includeChildren);
                              t.Field("type", &XTweenColor::type);
                              t.Field("value", &XTweenColor::value);
                          });

void XTweenColor::SetValue()
{
    const platform::Graphic* graphic = XTweenGraphics::Find(*GetSceneObject(), type);
    value = graphic != nullptr ? graphic->color : platform::Color::white;
    startColor = from;
    endColor = to;
}

void XTweenColor::ChangeValue(float aFactor)
{
    // Red from 1 to 0.5 with a factor of 0.5 gives 1 + (0.5 - 1) * 0.5 = 0.75.
    value.r = startColor.r + (endColor.r - startColor.r) * aFactor;
    value.g = startColor.g + (endColor.g - startColor.g) * aFactor;
    value.b = startColor.b + (endColor.b - startColor.b) * aFactor;
    ObjectType();
}

void XTweenColor::ObjectType()
{
    // The graphic's present alpha is read back, so a fade running on it is kept.
    if (platform::Graphic* graphic = XTweenGraphics::OfType(*GetSceneObject(), type))
        graphic->color = platform::Color(value.r, value.g, value.b, graphic->color.a);
    // This pass includes the object's own graphic, which then takes the captured alpha as well.
    if (includeChildren)
        for (platform::Graphic* graphic : XTweenGraphics::All(*GetSceneObject()))
            graphic->color = value;
}

void XTweenColor::SetStartValue()
{
    startColor = value;
    endColor = to;
}

void XTweenColor::SetEndValue()
{
    startColor = from;
    endColor = value;
}
