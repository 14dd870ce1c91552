#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector2.h"

namespace platform
{

enum class CanvasScaleMode
{
    ConstantPixelSize,   // one canvas unit is scaleFactor pixels
    ScaleWithScreenSize, // the reference resolution is stretched to the screen
};
template <> const EnumInfo& EnumInfoOf<CanvasScaleMode>();

// A screen-space surface for interface elements: the elements below it are drawn over the 3D view in
// hierarchy order, and canvases by increasing sorting order. A root canvas (none above it) covers the
// whole screen: its rectangle is the screen divided by the scale factor and its world space is screen
// pixels, origin bottom left. A canvas below another only groups: disabling it hides everything below.
class Canvas final : public Component
{
    DROVIK_COMPONENT(Canvas, Component)

    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f; // ConstantPixelSize
    Vector2 referenceResolution{1280.0f, 720.0f};
    // ScaleWithScreenSize: 0 fits the width, 1 the height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.5f;

    bool IsRootCanvas() const;
    // The root canvas this one belongs to (itself when it is one).
    Canvas* GetRootCanvas();
    // Screen pixels per canvas unit.
    float GetScaleFactor() const;
    // The root canvas's rectangle size in canvas units.
    Vector2 CanvasSize() const;
    // Whether this canvas and every canvas above it are enabled on an active object.
    bool IsShowing() const;
    // Places a root canvas over the screen (its Transform and rectangle).
    void ApplyScreenPlacement();

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace platform
