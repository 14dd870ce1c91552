#pragma once

#include "interface/XTweener.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class Camera;
class RectTransform;
class SceneObject;
class Transform;
} // namespace platform

// Moves the object between the placements of two reference objects (world position, Euler angles, local
// scale and, for UI rectangles, size). An empty reference means the object itself as it stood at the
// (re)start.
class XTweenTransform : public XTweener
{
    DROVIK_COMPONENT(XTweenTransform, XTweener)

    platform::Ref<platform::SceneObject> from;
    platform::Ref<platform::RectTransform> fromRect;
    platform::Ref<platform::Transform> fromTrans;
    platform::Ref<platform::SceneObject> to;
    platform::Ref<platform::RectTransform> toRect;
    platform::Ref<platform::Transform> toTrans;
    platform::Vector3 fromPosition;
    platform::Vector3 fromRotation;
    platform::Vector3 fromScale;
    platform::Vector3 toPosition;
    platform::Vector3 toRotation;
    platform::Vector3 toScale;
    platform::Vector2 fromSize;
    platform::Vector2 toSize;
    std::string type; // unused
    platform::Ref<platform::RectTransform> valueRect;
    platform::Ref<platform::Transform> valueTrans;

    // Capture the from- or to-values from that object.
    virtual void SetFromValues(platform::SceneObject* anObject);
    virtual void SetToValues(platform::SceneObject* anObject);

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

    struct Placement
    {
        platform::Vector3 position;
        platform::Vector3 rotation;
        platform::Vector3 scale = platform::Vector3::one;
        platform::Vector2 size;
        bool hasSize = false;
    };

private:
    Placement pCurrent;
};

// As XTweenTransform, and the object's camera between the two objects' cameras: background colour,
// field of view and clip planes.
class XTweenTransformCamera : public XTweener
{
    DROVIK_COMPONENT(XTweenTransformCamera, XTweener)

    platform::Ref<platform::SceneObject> from;
    platform::Ref<platform::RectTransform> fromRect;
    platform::Ref<platform::Transform> fromTrans;
    platform::Ref<platform::SceneObject> to;
    platform::Ref<platform::RectTransform> toRect;
    platform::Ref<platform::Transform> toTrans;
    platform::Vector3 fromPosition;
    platform::Vector3 fromRotation;
    platform::Vector3 fromScale;
    platform::Vector3 toPosition;
    platform::Vector3 toRotation;
    platform::Vector3 toScale;
    platform::Vector2 fromSize;
    platform::Vector2 toSize;
    platform::Color fromColor;
    platform::Color toColor;
    float fromFOV = 0.0f;
    float fromFarClip = 0.0f;
    float fromNearClip = 0.0f;
    float toFOV = 0.0f;
    float toFarClip = 0.0f;
    float toNearClip = 0.0f;
    // The camera the interpolated values are written to: the object's own (the from-object's without one).
    platform::Ref<platform::Camera> valueCam;
    std::string type; // unused
    platform::Ref<platform::RectTransform> valueRect;
    platform::Ref<platform::Transform> valueTrans;

    virtual void SetFromValues(platform::SceneObject* anObject);
    virtual void SetToValues(platform::SceneObject* anObject);

    void SetValue() override;
    void ChangeValue(float aFactor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

private:
    XTweenTransform::Placement pCurrent;
};
