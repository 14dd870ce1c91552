#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <array>

namespace platform
{

// The rectangle of an interface element, a component next to its object's Transform (which keeps the
// element's rotation and scale). Anchors are fractions of the parent's rectangle; the pivot is a
// fraction of this rectangle and the point the Transform's position stands for; the anchored position
// places the pivot relative to the anchor reference point (the anchors' rectangle at the pivot), so an
// element anchored to a corner stays at that corner when its parent changes size.
//
// Position is kept in step with the Transform both ways: a new anchored position (or a parent that
// changed size) moves the Transform, a moved Transform gives a new anchored position. Read and write
// through the operations below; the fields are the stored values (scene files, dumps) and may lag a
// Transform moved since the last refresh. On its first refresh the stored anchored position wins over
// the Transform's, as scene files expect.
class RectTransform final : public Component
{
    DROVIK_COMPONENT(RectTransform, Component)

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    // Size beyond the anchors' share of the parent; with both anchors at one point this is the size.
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    Vector2 GetAnchoredPosition();
    void SetAnchoredPosition(const Vector2& aPosition);
    // The rectangle's width and height in its own units (before the Transform's scale).
    Vector2 GetSize() const;
    // Keeps the anchors: only the size delta changes.
    void SetSize(const Vector2& aSize);
    void SetAnchors(const Vector2& aMin, const Vector2& aMax);
    // In the object's own space, the pivot at the origin.
    Rect GetRect() const;

    // World placement goes through the Transform; these keep the anchored position in step.
    Vector3 GetPosition();
    void SetPosition(const Vector3& aWorldPosition);

    // Bottom left, top left, top right, bottom right, in world space (screen pixels under a screen-space
    // canvas).
    std::array<Vector3, 4> GetWorldCorners();
    // The bounding box of the world corners in x and y.
    Rect GetWorldRect();
    // The screen point in this rectangle's own space (rotation and scale undone); false when the
    // rectangle is flat (a zero scale) and no point maps.
    bool ScreenPointToLocal(const Vector2& aScreenPoint, Vector2& aLocalPoint);
    bool ContainsScreenPoint(const Vector2& aScreenPoint);

    // The parent's rectangle, if the parent has one.
    RectTransform* GetParentRect() const;
    // Brings this rectangle and every one above it in step with their Transforms.
    void Refresh();
    // This rectangle only, its parents taken as they are (a pass that goes parents first).
    void RefreshSelf();
    // Takes the Transform's current local position as the truth (a rectangle added to an object that is
    // already placed).
    void AdoptTransformPosition();

    void CopyExtraState(const Component& aSource) override;

private:
    // The anchor reference point in the parent's space.
    Vector2 AnchorReference() const;

    Vector2 pSyncedLocal;
    Vector2 pSyncedAnchored;
    bool pSynced = false;
};

} // namespace platform
