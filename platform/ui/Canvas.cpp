/*
 * Sizes and places screen-space canvases and works out whether they show. The scale factor comes
 * first: the canvas size is the screen divided by it, and placement uses both to lay the root
 * rectangle over the screen in pixel units. Waking makes sure there is a rectangle, registers the
 * canvas with the UI system and places it once; destruction unregisters it. Placement reads the
 * screen size when called, so it has to run again after a resize.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Application.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <cmath>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<CanvasScaleMode>()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const EnumInfo info{
        "CanvasScaleMode",
        {{"ConstantPixelSize", static_cast<int64_t>(CanvasScaleMode::ConstantPixelSize)},
         {"ScaleWithScreenSize", static_cast<int64_t>(CanvasScaleMode::ScaleWithScreenSize)}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(Canvas,
                          [](auto& t)
                          {
                              t.Field("sortingOrder", &Canvas::sortingOrder);
                              t.Field("scaleMode", &Canvas::scaleMode);
                              t.Field("scaleFactor", &Canvas::scaleFactor);
                              t.Field("referenceResolution", &Canvas::referenceResolution);
                              t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
                          });

bool Canvas::IsRootCanvas() const
{
    // The search begins at the parent so that the canvas does not find itself.
    const SceneObject* parent = GetSceneObject()->GetParent();
    return parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr;
}

Canvas* Canvas::GetRootCanvas()
{
    // The walk goes on to the top of the hierarchy, so the outermost canvas wins, not the nearest.
    Canvas* root = this;
    for (const SceneObject* o = GetSceneObject()->GetParent(); o != nullptr; o = o->GetParent())
        if (Canvas* c = o->GetComponent<Canvas>())
            root = c;
    return root;
}

float Canvas::GetScaleFactor() const
{
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // A zero or negative reference side has no usable logarithm below, so the scale falls back to
    // 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    // Blending the logarithms keeps the scale symmetric: a screen twice as wide and half as high as the
    // reference gives 1 at an even match.
    const float logWidth = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // With a 1280x720 reference, a 2560x1440 screen gives 1 for both logarithms and so scale 2 at
    // any match. A 2560x720 screen gives 1 and 0, so an even match yields 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::CanvasSize() const
{
    const float scale = GetScaleFactor();
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / scale;
}

bool Canvas::IsShowing() const
{
    if (!IsActiveAndEnabled())
        return false;
    for (const SceneObject* o = GetSceneObject()->GetParent(); o != nullptr; o = o->GetParent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c != nullptr && !c->IsEnabled())
            return false;
    return true;
}

void Canvas::ApplyScreenPlacement()
{
    if (!IsRootCanvas())
        return;
    RectTransform* rect = GetSceneObject()->GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    const float scale = GetScaleFactor();
    // With both anchors on one point, sizeDelta is the full size of the rectangle.
    rect->anchorMin = Vector2(0.5f, 0.5f);
    rect->anchorMax = Vector2(0.5f, 0.5f);
    rect->pivot = Vector2(0.5f, 0.5f);
    rect->sizeDelta = CanvasSize();

    Transform* transform = GetTransform();
    const Transform* parent = transform->GetParent();
    // Dividing by the parent's world scale cancels it: scale 1.5 under a parent scaled by 2 needs
    // a local 0.75. A zero parent axis is left undivided to avoid infinity.
    const Vector3 parentScale = parent != nullptr ? parent->GetLossyScale() : Vector3::one;
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    transform->localScale =
        Vector3(divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z));
    transform->SetRotation(Quaternion::identity);
    // The pivot is the centre, so a 1920x1080 screen puts it at (960, 540) and the lower left
    // corner at the origin.
    transform->SetPosition(Vector3(static_cast<float>(Screen::Width()) * 0.5f,
                                   static_cast<float>(Screen::Height()) * 0.5f, 0.0f));
}

void Canvas::Awake()
{
    // Has to come before the placement, which does nothing without a RectTransform.
    if (GetSceneObject()->GetComponent<RectTransform>() == nullptr)
        GetSceneObject()->AddComponent<RectTransform>()->AdoptTransformPosition();
    UISystem::Get().AddCanvas(this);
    ApplyScreenPlacement();
}

void Canvas::OnDestroy()
{
    UISystem::Get().RemoveCanvas(this);
}

} // namespace platform
