/*
 * Moves, turns, scales and resizes an object from the placement of one object to that of another;
 * the camera variant also blends background colour, field of view and clip planes. SetValue reads
 * both ends once into plain numbers, with the tween's own object standing in for an unset
 * reference. ChangeValue blends those numbers into pCurrent and applies it, and ObjectType applies
 * pCurrent again without needing a factor. Both classes share the templates below, which reach
 * their members by name. SetStartValue and SetEndValue only change a reference, so SetValue has to
 * run after them.
 */
#include "interface/XTweenTransform.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

DROVIK_REGISTER_COMPONENT(XTweenTransform,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenTransform::from);
                              t.Field("fromRect", &XTweenTransform::fromRect);
                              t.Field("fromTrans", &XTweenTransform::fromTrans);
                              t.Field("to", &XTweenTransform::to);
                              t.Field("toRect", &XTweenTransform::toRect);
                              t.Field("toTrans", &XTweenTransform::toTrans);
                              t.Field("fromPosition", &XTweenTransform::fromPosition);
                              t.Field("fromRotation", &XTweenTransform::fromRotation);
                              t.Field("fromScale", &XTweenTransform::fromScale);
                              t.Field("toPosition", &XTweenTransform::toPosition);
                              t.Field("toRotation", &XTweenTransform::toRotation);
                              t.Field("toScale", &XTweenTransform::toScale);
                              t.Field("fromSize", &XTweenTransform::fromSize);
                              t.Field("toSize", &XTweenTransform::toSize);
                              t.Field("type", &XTweenTransform::type);
                              t.Field("valueRect", &XTweenTransform::valueRect);
                              t.Field("valueTrans", &XTweenTransform::valueTrans);
                          });

DROVIK_REGISTER_COMPONENT(XTweenTransformCamera,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenTransformCamera::from);
                              t.Field("fromRect", &XTweenTransformCamera::fromRect);
                              t.Field("fromTrans", &XTweenTransformCamera::fromTrans);
                              t.Field("to", &XTweenTransformCamera::to);
                              t.Field("toRect", &XTweenTransformCamera::toRect);
                              t.Field("toTrans", &XTweenTransformCamera::toTrans);
                              t.Field("fromPosition", &XTweenTransformCamera::fromPosition);
                              t.Field("fromRotation", &XTweenTransformCamera::fromRotation);
                              t.Field("fromScale", &XTweenTransformCamera::fromScale);
                              t.Field("toPosition", &XTweenTransformCamera::toPosition);
                              t.Field("toRotation", &XTweenTransformCamera::toRotation);
                              t.Field("toScale", &XTweenTransformCamera::toScale);
                              t.Field("fromSize", &XTweenTransformCamera::fromSize);
                              t.Field("toSize", &XTweenTransformCamera::toSize);
                              t.Field("fromColor", &XTweenTransformCamera::fromColor);
                              t.Field("toColor", &XTweenTransformCamera::toColor);
                              t.Field("fromFOV", &XTweenTransformCamera::fromFOV);
                              t.Field("fromFarClip", &XTweenTransformCamera::fromFarClip);
                              t.Field("fromNearClip", &XTweenTransformCamera::fromNearClip);
                              t.Field("toFOV", &XTweenTransformCamera::toFOV);
                              t.Field("toFarClip", &XTweenTransformCamera::toFarClip);
                              t.Field("toNearClip", &XTweenTransformCamera::toNearClip);
                              t.Field("valueCam", &XTweenTransformCamera::valueCam);
                              t.Field("type", &XTweenTransformCamera::type);
                              t.Field("valueRect", &XTweenTransformCamera::valueRect);
                              t.Field("valueTrans", &XTweenTransformCamera::valueTrans);
                          });

namespace
{
using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// One end of the tween read from an object: rectangles by their world position and size, other objects
// by their transform (and a nominal size).
struct End
{
    // References into the tween, so Capture writes straight to its members; an End must not
    // outlive the tween it was made from.
    platform::Ref<RectTransform>& rect;
    platform::Ref<platform::Transform>& trans;
    Vector3& position;
    Vector3& rotation;
    Vector3& scale;
    Vector2& size;
};

// Reads a placement once; later movement of anObject is not followed until the next call. A null
// object leaves the end as it was.
void Capture(const End& anEnd, SceneObject* anObject)
{
    if (anObject == nullptr)
        return;
    platform::Transform* transform = anObject->GetTransform();
    if (RectTransform* rect = anObject->GetComponent<RectTransform>())
    {
        anEnd.rect = rect;
        anEnd.position = rect->GetPosition();
        anEnd.size = rect->GetSize();
    }
    else
    {
        anEnd.trans = transform;
        anEnd.position = transform->GetPosition();
        // A plain object has no size, yet the blend needs a number: against a rectangle 300 wide,
        // halfway gives (100 + 300) / 2 = 200.
        anEnd.size = Vector2(100.0f, 100.0f);
    }
    // Taken from the transform for rectangles too. The scale is the local one, so scaling by
    // parents is not included.
    anEnd.rotation = transform->GetEulerAngles();
    anEnd.scale = transform->localScale;
}

// The order must match the members of End, since the braces fill them by position.
template <class T> End FromEnd(T& aTween)
{
    return {aTween.fromRect,     aTween.fromTrans, aTween.fromPosition,
            aTween.fromRotation, aTween.fromScale, aTween.fromSize};
}

template <class T> End ToEnd(T& aTween)
{
    return {aTween.toRect,     aTween.toTrans, aTween.toPosition,
            aTween.toRotation, aTween.toScale, aTween.toSize};
}

// The target is the object itself: its rectangle when it has one, else its transform.
template <class T> void ChooseTarget(T& aTween)
{
    // Records the target in the tween's fields; Apply looks it up again for itself.
    SceneObject* self = aTween.GetSceneObject();
    if (RectTransform* rect = self->template GetComponent<RectTransform>())
        aTween.valueRect = rect;
    else
        aTween.valueTrans = self->GetTransform();
}

// Works on the captured numbers and moves no object. The factor is not clamped, so an overshooting
// one passes the end, and angles blend as plain numbers: 350 to 10 goes through 180.
template <class T> XTweenTransform::Placement Interpolate(const T& aTween, float aFactor)
{
    XTweenTransform::Placement p;
    p.position = Vector3::LerpUnclamped(aTween.fromPosition, aTween.toPosition, aFactor);
    p.rotation = Vector3::LerpUnclamped(aTween.fromRotation, aTween.toRotation, aFactor);
    p.scale = Vector3::LerpUnclamped(aTween.fromScale, aTween.toScale, aFactor);
    // One end with a rectangle is enough. With none, the sizes are only nominal and must not reach
    // the target.
    p.hasSize = aTween.fromRect || aTween.toRect;
    p.size = Vector2::LerpUnclamped(aTween.fromSize, aTween.toSize, aFactor);
    return p;
}

template <class T> void Apply(T& aTween, const XTweenTransform::Placement& aPlacement)
{
    SceneObject* self = aTween.GetSceneObject();
    platform::Transform* transform = self->GetTransform();
    if (RectTransform* rect = self->template GetComponent<RectTransform>())
    {
        if (aPlacement.hasSize)
            rect->SetSize(aPlacement.size);
        // Set after the size, so the interpolated position stands even if resizing shifted the
        // rectangle.
        rect->SetPosition(aPlacement.position);
    }
    else
        transform->SetPosition(aPlacement.position);
    transform->SetEulerAngles(aPlacement.rotation);
    transform->localScale = aPlacement.scale;
}

// Lets an unset end mean the tween's own object, so a tween with only `to` set starts where the
// object is.
SceneObject* OrSelf(const platform::Ref<SceneObject>& aReference, SceneObject* aSelf)
{
    return aReference ? aReference.Get() : aSelf;
}

// Reads a camera's values into one end; an object without a camera logs and leaves them.
void ReadCamera(SceneObject* anObject, platform::Color& aColor, float& aFov, float& aFar, float& aNear)
{
    if (anObject == nullptr)
        return;
    const platform::Camera* camera = anObject->GetComponent<platform::Camera>();
    if (camera == nullptr)
    {
        platform::Log::Error("[XTweenTransformCamera] Camera missing on " + anObject->name);
        return;
    }
    aColor = camera->backgroundColor;
    aFov = camera->fieldOfView;
    aFar = camera->farClipPlane;
    aNear = camera->nearClipPlane;
}
} // namespace

void XTweenTransform::SetFromValues(platform::SceneObject* anObject)
{
    Capture(FromEnd(*this), anObject);
}

void XTweenTransform::SetToValues(platform::SceneObject* anObject)
{
    Capture(ToEnd(*this), anObject);
}

void XTweenTransform::SetValue()
{
    ChooseTarget(*this);
    // Read at every SetValue: an end that refers to the object itself takes its present place,
    // which may be where an earlier run left it.
    SetFromValues(OrSelf(from, GetSceneObject()));
    SetToValues(OrSelf(to, GetSceneObject()));
}

void XTweenTransform::ChangeValue(float aFactor)
{
    // Kept in a member because ObjectType gets no factor and must repeat the last placement.
    pCurrent = Interpolate(*this, aFactor);
    Apply(*this, pCurrent);
    ObjectType();
}

void XTweenTransform::ObjectType()
{
    Apply(*this, pCurrent);
}

void XTweenTransform::SetStartValue()
{
    // Takes effect at the next SetValue, which reads this object's placement; the numbers already
    // captured stay.
    from = GetSceneObject();
}

void XTweenTransform::SetEndValue()
{
    to = GetSceneObject();
}

void XTweenTransformCamera::SetFromValues(platform::SceneObject* anObject)
{
    // Placement and camera values are read separately: an object without a camera still gives its
    // placement.
    Capture(FromEnd(*this), anObject);
    ReadCamera(anObject, fromColor, fromFOV, fromFarClip, fromNearClip);
}

void XTweenTransformCamera::SetToValues(platform::SceneObject* anObject)
{
    Capture(ToEnd(*this), anObject);
    ReadCamera(anObject, toColor, toFOV, toFarClip, toNearClip);
}

void XTweenTransformCamera::SetValue()
{
    // The object's own camera takes the values; the from-object's camera is only read, so a restart finds
    // its from-values unchanged. Without a camera of its own the from-object's camera is driven instead.
    platform::Camera* own = GetSceneObject()->GetComponent<platform::Camera>();
    // `from` may be unset, so it is tested before its camera is looked up.
    platform::Camera* fromCamera = from ? from->GetComponent<platform::Camera>() : nullptr;
    valueCam = own != nullptr ? own : fromCamera;
    // A missing camera is logged but does not stop the run; the placement still animates.
    if (!valueCam)
        platform::Log::Error("[XTweenTransformCamera] Missing Camera on " + GetSceneObject()->name);
    ChooseTarget(*this);
    SetFromValues(OrSelf(from, GetSceneObject()));
    SetToValues(OrSelf(to, GetSceneObject()));
}

void XTweenTransformCamera::ChangeValue(float aFactor)
{
    pCurrent = Interpolate(*this, aFactor);
    Apply(*this, pCurrent);
    if (platform::Camera* camera = valueCam.Get())
    {
        camera->backgroundColor = platform::Color::LerpUnclamped(fromColor, toColor, aFactor);
        // From 60 to 30 with a factor of 0.25 this gives 60 - 7.5 = 52.5; a far plane from 1000 to
        // 200 gives 800.
        camera->fieldOfView = fromFOV + (toFOV - fromFOV) * aFactor;
        camera->farClipPlane = fromFarClip + (toFarClip - fromFarClip) * aFactor;
        camera->nearClipPlane = fromNearClip + (toNearClip - fromNearClip) * aFactor;
    }
    // Comes after the camera writes, because ObjectType may copy these values on to the object's
    // own camera.
    ObjectType();
}

void XTweenTransformCamera::ObjectType()
{
    Apply(*this, pCurrent);
    platform::Camera* own = GetSceneObject()->GetComponent<platform::Camera>();
    if (own == nullptr)
    {
        platform::Log::Error("[XTweenTransformCamera] Camera missing on " + GetSceneObject()->name);
        return;
    }
    // The two differ when, for example, SetValue took the from-object's camera and this object
    // gained one later. The values then pass on to it; when both are the same camera there is
    // nothing to copy.
    if (const platform::Camera* source = valueCam.Get(); source != nullptr && source != own)
    {
        own->backgroundColor = source->backgroundColor;
        own->fieldOfView = source->fieldOfView;
        own->farClipPlane = source->farClipPlane;
        own->nearClipPlane = source->nearClipPlane;
    }
}

void XTweenTransformCamera::SetStartValue()
{
    // The next SetValue reads the object's own placement and camera values as the start.
    from = GetSceneObject();
}

void XTweenTransformCamera::SetEndValue()
{
    // The captured to-values stay in use until SetValue runs again.
    to = GetSceneObject();
}
