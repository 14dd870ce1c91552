/*
 * Finds an element's rectangle and canvas, decides whether it shows and is hit, and assembles its
 * mesh. BuildMesh runs the virtual OnPopulateMesh first and then passes the same mesh through the
 * enabled effects, each working on what the one before left. The rectangle comes from Awake, which
 * adds one when the object has none.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(Graphic,
                          [](auto& t)
                          {
                              t.Field("color", &Graphic::color);
                              t.Field("raycastTarget", &Graphic::raycastTarget);
                          });
DROVIK_REGISTER_COMPONENT(MeshEffect, DROVIK_NO_FIELDS);

void Graphic::Awake()
{
    if (GetSceneObject()->GetComponent<RectTransform>() == nullptr)
        GetSceneObject()->AddComponent<RectTransform>()->AdoptTransformPosition();
}

RectTransform* Graphic::GetRectTransform() const
{
    return GetSceneObject()->GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const
{
    return GetSceneObject()->GetComponentInParent<Canvas>();
}

bool Graphic::IsDrawn() const
{
    if (!IsActiveAndEnabled() || GetRectTransform() == nullptr)
        return false;
    const Canvas* canvas = GetCanvas();
    return canvas != nullptr && canvas->IsShowing();
}

bool Graphic::HitTest(const Vector2& aScreenPoint) const
{
    // IsDrawn has also found the rectangle, so the line below may use it without a test.
    if (!raycastTarget || !IsDrawn())
        return false;
    return GetRectTransform()->ContainsScreenPoint(aScreenPoint);
}

void Graphic::BuildMesh(UIMesh& aMesh) const
{
    // Cleared before the early return, so a reused mesh does not keep old geometry.
    aMesh.Clear();
    if (GetRectTransform() == nullptr)
        return;
    OnPopulateMesh(aMesh);
    for (MeshEffect* effect : GetSceneObject()->GetComponents<MeshEffect>())
        if (effect->IsEnabled())
            effect->ModifyMesh(aMesh);
}

void Graphic::OnPopulateMesh(UIMesh& aMesh) const
{
    const Rect rect = GetRectTransform()->GetRect();
    const Color32 c = DrawColor().ToColor32();
    // Corners run clockwise from the lower left, with texture coordinates 0 to 1 over the
    // rectangle.
    aMesh.AddQuad({Vector3(rect.XMin(), rect.YMin(), 0.0f), c, Vector2(0.0f, 0.0f)},
                  {Vector3(rect.XMin(), rect.YMax(), 0.0f), c, Vector2(0.0f, 1.0f)},
                  {Vector3(rect.XMax(), rect.YMax(), 0.0f), c, Vector2(1.0f, 1.0f)},
                  {Vector3(rect.XMax(), rect.YMin(), 0.0f), c, Vector2(1.0f, 0.0f)});
}

} // namespace platform
