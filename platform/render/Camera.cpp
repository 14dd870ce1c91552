/*
 * Turns a camera's fields and its object's placement into matrices, point conversions, rays and
 * culling answers, and lists the active cameras in drawing order. World points pass through view
 * and clip space to the viewport and then to pixels; the way back rebuilds a view-space point from
 * the field of view or orthographic size and the aspect, without inverting the projection.
 * Matrices and the pixel rectangle are worked out anew on every call, so a changed field or screen
 * size counts at once.
 */
#include "platform/render/Camera.h"

#include "platform/core/Application.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"

#include <algorithm>
#include <cmath>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<CameraClearFlags>()
{
    // Built on the first call and kept, so the returned reference stays valid. The numbers must
    // follow the order of the enumerators in the header.
    static EnumInfo info{"CameraClearFlags",
                         {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<RenderingPath>()
{
    static EnumInfo info{"RenderingPath",
                         {{"UsePlayerSettings", 0}, {"Forward", 1}, {"Deferred", 2}, {"VertexLit", 3}}};
    return info;
}

// The quoted names are the keys in scene files: a member may be renamed, but changing its string
// cuts existing scenes off from the field.
DROVIK_REGISTER_COMPONENT(Camera,
                          [](auto& t)
                          {
                              t.Field("fieldOfView", &Camera::fieldOfView);
                              t.Field("nearClipPlane", &Camera::nearClipPlane);
                              t.Field("farClipPlane", &Camera::farClipPlane);
                              t.Field("orthographic", &Camera::orthographic);
                              t.Field("orthographicSize", &Camera::orthographicSize);
                              t.Field("depth", &Camera::depth);
                              t.Field("cullingMask", &Camera::cullingMask);
                              t.Field("clearFlags", &Camera::clearFlags);
                              t.Field("backgroundColor", &Camera::backgroundColor);
                              t.Field("renderingPath", &Camera::renderingPath);
                              t.Field("rect", &Camera::rect);
                              t.Field("layerCullSpherical", &Camera::layerCullSpherical);
                              t.Field("layerCullDistances", &Camera::layerCullDistances);
                          });

namespace
{
// The camera's placement without scale: views are never stretched by their object's scale.
Matrix4x4 CameraToWorld(const Transform& aTransform)
{
    return Matrix4x4::TRS(aTransform.GetPosition(), aTransform.GetRotation(), Vector3::one);
}
} // namespace

Camera::Camera()
{
    // Entered whether enabled or not; AllCameras filters by state when it is called.
    InstanceList<Camera>::Add(this);
}

Camera::~Camera()
{
    InstanceList<Camera>::Remove(this);
}

void Camera::Awake()
{
    // The padding value 0 leaves the added layers at the far plane, as EffectiveCullDistance reads
    // it.
    layerCullDistances.resize(kLayerCount, 0.0f);
}

Rect Camera::PixelRect() const
{
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // The viewport is clipped to the screen.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    // The far edge is clamped after adding, so a rectangle hanging off the screen loses its outer
    // part: x -0.25 with width 0.5 covers 0 to 0.25, which is 480 pixels of a 1920 wide screen.
    const float x1 = Mathf::Clamp01(rect.x + rect.z), y1 = Mathf::Clamp01(rect.y + rect.w);
    // Max turns a negative size into an empty rectangle instead of an inverted one.
    return Rect::MinMaxRect(x0 * width, y0 * height, Mathf::Max(x0, x1) * width, Mathf::Max(y0, y1) * height);
}

float Camera::Aspect() const
{
    const Rect pixels = PixelRect();
    // An empty viewport answers 1, which avoids a division by zero and keeps the projection
    // finite.
    return pixels.height > 0.0f && pixels.width > 0.0f ? pixels.width / pixels.height : 1.0f;
}

void Camera::SetLayerCullDistances(const std::array<float, kLayerCount>& aDistances)
{
    layerCullDistances.assign(aDistances.begin(), aDistances.end());
}

float Camera::EffectiveCullDistance(int aLayer) const
{
    // Checked against the table's real size, since the public vector can have another length than
    // kLayerCount before Awake or after an assignment.
    if (aLayer < 0 || aLayer >= static_cast<int>(layerCullDistances.size()))
        return farClipPlane;
    const float distance = layerCullDistances[aLayer];
    return distance > 0.0f ? distance : farClipPlane;
}

bool Camera::IsCulled(int aLayer, const Vector3& aWorldPoint) const
{
    // The range check has to come first because shifting by a negative count or by 32 and more is
    // undefined. A layer outside the range is not masked out. With a mask of 5 (binary 101),
    // layers 0 and 2 pass and layer 1 is culled.
    if (aLayer >= 0 && aLayer < kLayerCount && (static_cast<uint32_t>(cullingMask) & (1u << aLayer)) == 0)
        return true;
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return false;
    const Vector3 offset = aWorldPoint - transform->GetPosition();
    const float along = Vector3::Dot(offset, transform->Forward());
    // The far plane is tested by depth along the view even when layer distances are spherical.
    if (along > farClipPlane)
        return true;
    // For a camera looking along +z, an offset of (30, 0, 40) is 40 deep but 50 away, so a layer
    // distance of 45 keeps it by depth and culls it when spherical.
    const float distance = layerCullSpherical ? offset.Magnitude() : along;
    return distance > EffectiveCullDistance(aLayer);
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    const Transform* transform = GetTransform();
    // The inverted placement has no scale, so lengths survive and view z stays in world units.
    return transform != nullptr ? CameraToWorld(*transform).Inverse() : Matrix4x4::identity;
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    const float aspect = Aspect();
    // Only the height is set by the field and the width follows the aspect: size 5 at aspect 2
    // spans -10..10 by -5..5.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& aWorldPoint) const
{
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(aWorldPoint);
    const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
    // A point in the camera's plane has no projection; keep it finite.
    float w = clip.w;
    if (std::fabs(w) < 1e-7f)
        w = w < 0.0f ? -1e-7f : 1e-7f;
    // Clip x and y of -1..1 become 0..1. The z comes from view space, not clip space, so the
    // result can be passed straight to ViewportToWorldPoint.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& aWorldPoint) const
{
    const Vector3 viewport = WorldToViewportPoint(aWorldPoint);
    const Rect pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ViewportToView(const Vector3& aViewportPoint) const
{
    // In perspective the visible half height grows with distance: at 90 degrees and z 10 it is 10,
    // so viewport y 0.75 lands 5 units above the axis. In orthographic views z does not affect x
    // and y.
    const float halfHeight =
        orthographic ? orthographicSize : aViewportPoint.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float halfWidth = halfHeight * Aspect();
    return {(aViewportPoint.x * 2.0f - 1.0f) * halfWidth, (aViewportPoint.y * 2.0f - 1.0f) * halfHeight,
            aViewportPoint.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& aViewportPoint) const
{
    const Transform* transform = GetTransform();
    const Vector3 view = ViewportToView(aViewportPoint);
    return transform != nullptr ? CameraToWorld(*transform).MultiplyPoint3x4(view) : view;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& aScreenPoint) const
{
    const Rect pixels = PixelRect();
    // A size of 1 stands in for an empty viewport so that the division stays defined.
    const float width = pixels.width > 0.0f ? pixels.width : 1.0f;
    const float height = pixels.height > 0.0f ? pixels.height : 1.0f;
    return ViewportToWorldPoint(
        {(aScreenPoint.x - pixels.x) / width, (aScreenPoint.y - pixels.y) / height, aScreenPoint.z});
}

Ray Camera::ViewportPointToRay(const Vector3& aViewportPoint) const
{
    const Vector3 onNear = ViewportToWorldPoint({aViewportPoint.x, aViewportPoint.y, nearClipPlane});
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return Ray(onNear, Vector3::forward);
    if (orthographic)
        return Ray(onNear, transform->Forward());
    // The line from the camera through the near-plane point needs a nonzero near distance; at 0
    // both points coincide and give no direction.
    return Ray(onNear, onNear - transform->GetPosition());
}

Ray Camera::ScreenPointToRay(const Vector3& aScreenPoint) const
{
    const Rect pixels = PixelRect();
    const float width = pixels.width > 0.0f ? pixels.width : 1.0f;
    const float height = pixels.height > 0.0f ? pixels.height : 1.0f;
    // The z of 0 is a filler, as ViewportPointToRay puts the near distance in its place.
    return ViewportPointToRay(
        {(aScreenPoint.x - pixels.x) / width, (aScreenPoint.y - pixels.y) / height, 0.0f});
}

std::vector<Camera*> Camera::AllCameras()
{
    auto cameras = InstanceList<Camera>::Active();
    // Works on a fresh vector, so the instance list keeps its creation order, which the stable
    // sort preserves among equal depths.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Camera* Camera::Main()
{
    // With several tagged cameras the one of lowest depth wins. Each call collects and sorts the
    // list again.
    for (Camera* camera : AllCameras())
        if (camera->GetSceneObject()->CompareTag("MainCamera"))
            return camera;
    return nullptr;
}

} // namespace platform
