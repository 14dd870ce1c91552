/*
 * Interpolates one alpha number and writes it to the graphics. SetValue captures the alpha and
 * kind of the object's graphic and loads both ends from the set values, ChangeValue blends between
 * the ends, and ObjectType writes the result. SetStartValue and SetEndValue swap one end for the
 * last captured or written alpha.
 */
#include "interface/XTweenAlpha.h"

#include "interface/XTweenGraphics.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

DROVIK_REGISTER_COMPONENT(XTweenAlpha,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenAlpha::from);
                              t.Field("startAlpha", &XTweenAlpha::startAlpha);
                              t.Field("to", &XTweenAlpha::to);
                              t.Field("endAlpha", &XTweenAlpha::endAlpha);
                              t.Field("includeChildren", &XTweenAlpha::includeChildren);
                              t.Field("type", &XTweenAlpha::type);
                              t.Field("value", &XTweenAlpha::value);
                          });

void XTweenAlpha::SetValue()
{
    const platform::Graphic* graphic = XTweenGraphics::Find(*GetSceneObject(), type);
    value = graphic != nullptr ? graphic->color.a : 1.0f;
    startAlpha = from;
    endAlpha = to;
}

void XTweenAlpha::ChangeValue(float aFactor)
{
    // From 1 to 0 with a factor of 0.25 this gives 1 + (0 - 1) * 0.25 = 0.75; a factor above 1
    // passes the end.
    value = startAlpha + (endAlpha - startAlpha) * aFactor;
    ObjectType();
}

void XTweenAlpha::ObjectType()
{
    // An empty type finds nothing here; the loop below can still reach graphics on children.
    if (platform::Graphic* graphic = XTweenGraphics::OfType(*GetSceneObject(), type))
        graphic->color.a = value;
    if (includeChildren)
        for (platform::Graphic* graphic : XTweenGraphics::All(*GetSceneObject()))
            graphic->color.a = value;
}

void XTweenAlpha::SetStartValue()
{
    startAlpha = value;
    endAlpha = to;
}

void XTweenAlpha::SetEndValue()
{
    startAlpha = from;
    endAlpha = value;
}
