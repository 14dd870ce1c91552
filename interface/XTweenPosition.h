#pragma once

#include "interface/XTweener.h"
#include "platform/core/Vector3.h"

#include <string>

// Tweens the anchored position of the object's UI rectangle (x and y of the value; an object without
// one moves its local position). With relativeToObject, `from` and `to` are offsets from where the
// object stood when the tween was (re)started.
class XTweenPosition : public XTweener
{
    DROVIK_COMPONENT(XTweenPosition, XTweener)

    platform::Vector3 from;
    platform::Vector3 startPosition;
    platform::Vector3 to;
    platform::Vector3 endPosition;
    bool relativeToObject = false;
    std::string type; // unused
    platform::Vector3 value;

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

    void CopyExtraState(const platform::Component& aSource) override;

private:
    platform::Vector3 Current() const;

    // The place relative offsets count from, and the last position this tween wrote: a restart that
    // finds the object still where the tween left it counts from the same place again.
    platform::Vector3 pBase;
    platform::Vector3 pApplied;
    bool pHasBase = false;
};
