#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <array>
#include <vector>

namespace platform
{

enum class CameraClearFlags
{
    Skybox,     // the background colour, then whatever sky objects draw
    SolidColor, // the background colour
    Depth,      // keeps the colour of cameras drawn before, clears depth only (overlays)
    Nothing,
};

enum class RenderingPath
{
    UsePlayerSettings,
    Forward,
    Deferred,
    VertexLit,
};

template <> const EnumInfo& EnumInfoOf<CameraClearFlags>();
template <> const EnumInfo& EnumInfoOf<RenderingPath>();

// A view into the world from its object: the object's forward (+z) is the view direction, its up the
// screen's up. Screen coordinates are pixels of the whole screen (platform::Screen) from the bottom left;
// viewport coordinates are 0..1 across this camera's own rectangle.
class Camera : public Component
{
    DROVIK_COMPONENT(Camera, Component)

    static constexpr int kLayerCount = 32;

    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.0f;
    int cullingMask = -1; // layers drawn, a bit per layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
    // Viewport rectangle as x, y, width, height in 0..1 of the screen (see GetRect).
    Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Per-layer culling: objects of a layer farther than its distance are not drawn; 0 means the far
    // plane. Distances are measured from the camera position when spherical, else along the view direction.
    bool layerCullSpherical = false;
    std::vector<float> layerCullDistances = std::vector<float>(kLayerCount, 0.0f);

    Rect GetRect() const { return {rect.x, rect.y, rect.z, rect.w}; }
    void SetRect(const Rect& aRect) { rect = {aRect.x, aRect.y, aRect.width, aRect.height}; }
    // The viewport in screen pixels.
    Rect PixelRect() const;
    float PixelWidth() const { return PixelRect().width; }
    float PixelHeight() const { return PixelRect().height; }
    // Width / height of the viewport in pixels.
    float Aspect() const;

    void SetLayerCullDistances(const std::array<float, kLayerCount>& aDistances);
    // The distance that applies to a layer: its table entry, or the far plane for 0 (and bad layers).
    float EffectiveCullDistance(int aLayer) const;
    // Whether an object of aLayer at aWorldPoint is left out: not in the culling mask, beyond the layer's
    // distance, or beyond the far plane.
    bool IsCulled(int aLayer, const Vector3& aWorldPoint) const;

    // World to view space (x right, y up, +z ahead; left-handed).
    Matrix4x4 WorldToCameraMatrix() const;
    // View space to OpenGL clip space (Matrix4x4::Perspective or Ortho with this camera's values).
    Matrix4x4 ProjectionMatrix() const;

    // x, y in screen pixels; z = the point's distance ahead of the camera along its view direction in
    // world units (negative behind it, where x and y mirror).
    Vector3 WorldToScreenPoint(const Vector3& aWorldPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& aWorldPoint) const;
    // The inverse: z is the distance ahead of the camera to place the point at.
    Vector3 ScreenToWorldPoint(const Vector3& aScreenPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& aViewportPoint) const;
    // From the near plane through that pixel (z ignored), direction unit length.
    Ray ScreenPointToRay(const Vector3& aScreenPoint) const;
    Ray ScreenPointToRay(const Vector2& aScreenPoint) const
    {
        return ScreenPointToRay(Vector3(aScreenPoint));
    }
    Ray ViewportPointToRay(const Vector3& aViewportPoint) const;

    // Every camera drawing now (enabled, on an active object in the running world), by increasing depth,
    // equal depths in creation order.
    static std::vector<Camera*> AllCameras();
    // The first of AllCameras whose object is tagged "MainCamera"; nullptr when none is.
    static Camera* Main();

protected:
    // A table of another length from a scene file is padded (or cut) to one entry per layer.
    void Awake() override;

private:
    Vector3 ViewportToView(const Vector3& aViewportPoint) const;
};

} // namespace platform
