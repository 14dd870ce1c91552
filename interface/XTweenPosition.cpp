/*
 * Moves an object between two positions, through the anchored position of its rectangle or else
 * its local position. SetValue captures where the object is, settles the base for relative offsets
 * and loads the ends; ChangeValue blends and ObjectType writes, then notes the position in
 * pApplied. The next SetValue compares against that note to tell whether something else moved the
 * object.
 */
#include "interface/XTweenPosition.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

DROVIK_REGISTER_COMPONENT(XTweenPosition,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenPosition::from);
                              t.Field("startPosition", &XTweenPosition::startPosition);
                              t.Field("to", &XTweenPosition::to);
                              t.Field("endPosition", &XTweenPosition::endPosition);
                              t.Field("relativeToObject", &XTweenPosition::relativeToObject);
                              t.Field("type", &XTweenPosition::type);
                              t.Field("value", &XTweenPosition::value);
                          });

platform::Vector3 XTweenPosition::Current() const
{
    if (platform::RectTransform* rect = GetSceneObject()->GetComponent<platform::RectTransform>())
    {
        const platform::Vector2 anchored = rect->GetAnchoredPosition();
        return platform::Vector3(anchored.x, anchored.y, GetTransform()->localPosition->z);
    }
    return GetTransform()->localPosition;
}

void XTweenPosition::SetValue()
{
    // The anchored position is what this tween writes, so it is also what it captures.
    value = Current();
    // With base 10 and a `to` of 5, a run ends at 15. A restart at 15 equals pApplied and keeps
    // base 10, so it ends at 15 again, not 20; an object moved to 40 gets base 40.
    if (!pHasBase || value != pApplied)
        pBase = value;
    pHasBase = true;
    if (relativeToObject)
    {
        startPosition = from + pBase;
        endPosition = to + pBase;
    }
    else
    {
        startPosition = from;
        endPosition = to;
    }
}

void XTweenPosition::ChangeValue(float aFactor)
{
    value = platform::Vector3::LerpUnclamped(startPosition, endPosition, aFactor);
    ObjectType();
}

void XTweenPosition::ObjectType()
{
    if (platform::RectTransform* rect = GetSceneObject()->GetComponent<platform::RectTransform>())
        rect->SetAnchoredPosition(platform::Vector2(value.x, value.y));
    else
        GetTransform()->localPosition = value;
    // Read back instead of copying `value`: a rectangle does not take over its z, so the
    // comparison in SetValue could otherwise fail.
    pApplied = Current();
}

void XTweenPosition::SetStartValue()
{
    // `value` is already an absolute position; only the set offset needs the base.
    startPosition = value;
    endPosition = relativeToObject ? to + pBase : to;
}

void XTweenPosition::SetEndValue()
{
    startPosition = relativeToObject ? from + pBase : from;
    endPosition = value;
}

void XTweenPosition::CopyExtraState(const platform::Component& aSource)
{
    // These three are not registered as fields, so they are carried over here; the cast needs the
    // source to be an XTweenPosition.
    const auto& source = static_cast<const XTweenPosition&>(aSource);
    pBase = source.pBase;
    pApplied = source.pApplied;
    pHasBase = source.pHasBase;
}
