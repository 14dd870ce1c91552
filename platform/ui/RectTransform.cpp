/*
 * Computes rectangles from anchors, pivot and size delta, and reconciles the anchored position
 * with the Transform's local position. Sizes are worked out afresh on each call by walking up the
 * parents until a root canvas or an object without a rectangle ends the chain. Positions are
 * settled in RefreshSelf, which compares both values with those it recorded last time to tell
 * which side changed. The public operations refresh before they read or write, so a pending move
 * of the Transform is taken in first.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(RectTransform,
                          [](auto& t)
                          {
                              t.Field("anchorMin", &RectTransform::anchorMin);
                              t.Field("anchorMax", &RectTransform::anchorMax);
                              t.Field("anchoredPosition", &RectTransform::anchoredPosition);
                              t.Field("sizeDelta", &RectTransform::sizeDelta);
                              t.Field("pivot", &RectTransform::pivot);
                          });

namespace
{
// The canvas that sizes and places this rectangle: a root canvas on the same object.
const Canvas* DrivingCanvas(const RectTransform& aRect)
{
    const Canvas* canvas = aRect.GetSceneObject()->GetComponent<Canvas>();
    // A canvas that is not a root is ignored here, so its rectangle is laid out by its anchors
    // like other elements.
    return canvas != nullptr && canvas->IsRootCanvas() ? canvas : nullptr;
}

// Compares by float equality without a tolerance, so even a tiny move counts as a change; 0 and -0
// are equal.
bool SameBits(const Vector2& aA, const Vector2& aB)
{
    return aA.x == aB.x && aA.y == aB.y;
}
} // namespace

RectTransform* RectTransform::GetParentRect() const
{
    const SceneObject* parent = GetSceneObject()->GetParent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::GetSize() const
{
    if (const Canvas* canvas = DrivingCanvas(*this))
        return canvas->CanvasSize();
    const RectTransform* parent = GetParentRect();
    const Vector2 parentSize = parent != nullptr ? parent->GetSize() : Vector2::zero;
    // A parent 800 wide with anchors at 0 and 1 and a size delta of -20 gives 780. Without a
    // parent rectangle the size delta alone counts.
    return Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(const Vector2& aSize)
{
    const RectTransform* parent = GetParentRect();
    const Vector2 parentSize = parent != nullptr ? parent->GetSize() : Vector2::zero;
    // The inverse of the sum in GetSize. Under a root canvas on the same object GetSize ignores
    // the size delta, so this has no effect on the size there.
    sizeDelta = aSize - Vector2::Scale(parentSize, anchorMax - anchorMin);
}

void RectTransform::SetAnchors(const Vector2& aMin, const Vector2& aMax)
{
    // Takes in a pending Transform move under the old anchors; otherwise it would be measured from
    // the new reference point. The second refresh then places the element at the same anchored
    // position from the new reference.
    RefreshSelf();
    anchorMin = aMin;
    anchorMax = aMax;
    RefreshSelf();
}

Rect RectTransform::GetRect() const
{
    const Vector2 size = GetSize();
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const
{
    const RectTransform* parent = GetParentRect();
    if (parent == nullptr)
        return Vector2::zero;
    const Rect parentRect = parent->GetRect();
    const Vector2 low = parentRect.Min() + Vector2::Scale(parentRect.Size(), anchorMin);
    const Vector2 high = parentRect.Min() + Vector2::Scale(parentRect.Size(), anchorMax);
    // For a parent 200 wide with its pivot at 0.5, anchors of 0.25 and 0.75 give -50 and 50; a
    // pivot of 0.5 picks 0, a pivot of 0 picks -50.
    return low + Vector2::Scale(high - low, pivot);
}

void RectTransform::RefreshSelf()
{
    // Done before the local position is read, so that the comparison below sees whatever the
    // placement wrote.
    if (Canvas* canvas = GetSceneObject()->GetComponent<Canvas>();
        canvas != nullptr && canvas->IsRootCanvas())
        canvas->ApplyScreenPlacement();
    Transform* transform = GetTransform();
    const Vector2 reference = AnchorReference();
    Vector2 local(transform->localPosition->x, transform->localPosition->y);
    // Before the first sync the stored position counts as changed. It also wins when both sides
    // changed, because only a Transform that moved alone is adopted.
    const bool storedChanged = !pSynced || !SameBits(anchoredPosition, pSyncedAnchored);
    const bool transformMoved = pSynced && !SameBits(local, pSyncedLocal);
    if (transformMoved && !storedChanged)
        anchoredPosition = local - reference;
    else
    {
        // Also reached when neither side changed, since the reference may have moved: with both
        // anchors at 1 and an anchored x of -10, a centred parent growing from 200 to 300 wide
        // moves x from 90 to 140.
        local = reference + anchoredPosition;
        transform->localPosition = Vector3(local.x, local.y, transform->localPosition->z);
    }
    pSyncedLocal = local;
    pSyncedAnchored = anchoredPosition;
    pSynced = true;
}

void RectTransform::Refresh()
{
    // Parents go first because world positions build on their Transforms.
    if (RectTransform* parent = GetParentRect())
        parent->Refresh();
    RefreshSelf();
}

void RectTransform::AdoptTransformPosition()
{
    const Transform* transform = GetTransform();
    anchoredPosition = Vector2(transform->localPosition->x, transform->localPosition->y) - AnchorReference();
    pSyncedLocal = Vector2(transform->localPosition->x, transform->localPosition->y);
    pSyncedAnchored = anchoredPosition;
    // Counting as synced keeps the next refresh from treating the stored position as new and
    // moving the Transform.
    pSynced = true;
}

Vector2 RectTransform::GetAnchoredPosition()
{
    RefreshSelf();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vector2& aPosition)
{
    // Needed when the new value equals the stored one while the Transform has moved: the
    // assignment would look like no change, and the Transform's move would win.
    RefreshSelf();
    anchoredPosition = aPosition;
    RefreshSelf();
}

Vector3 RectTransform::GetPosition()
{
    Refresh();
    return GetTransform()->GetPosition();
}

void RectTransform::SetPosition(const Vector3& aWorldPosition)
{
    // The parents must be in place before a world position is turned into a local one. The refresh
    // afterwards sees a moved Transform and derives the anchored position from it.
    Refresh();
    GetTransform()->SetPosition(aWorldPosition);
    RefreshSelf();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners()
{
    Refresh();
    const Rect rect = GetRect();
    const Transform* transform = GetTransform();
    return {transform->TransformPoint(Vector3(rect.XMin(), rect.YMin(), 0.0f)),
            transform->TransformPoint(Vector3(rect.XMin(), rect.YMax(), 0.0f)),
            transform->TransformPoint(Vector3(rect.XMax(), rect.YMax(), 0.0f)),
            transform->TransformPoint(Vector3(rect.XMax(), rect.YMin(), 0.0f))};
}

Rect RectTransform::GetWorldRect()
{
    // A rotated rectangle gets a larger box: 100 by 100 turned by 45 degrees spans about 141 each
    // way.
    const std::array<Vector3, 4> corners = GetWorldCorners();
    Vector2 low(corners[0].x, corners[0].y);
    Vector2 high = low;
    for (const Vector3& corner : corners)
    {
        low = Vector2::Min(low, Vector2(corner.x, corner.y));
        high = Vector2::Max(high, Vector2(corner.x, corner.y));
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

bool RectTransform::ScreenPointToLocal(const Vector2& aScreenPoint, Vector2& aLocalPoint)
{
    Refresh();
    const Transform* transform = GetTransform();
    const Vector3 scale = transform->GetLossyScale();
    if (Mathf::Abs(scale.x) < 1e-6f || Mathf::Abs(scale.y) < 1e-6f)
        return false;
    const Vector3 local = transform->InverseTransformPoint(Vector3(aScreenPoint.x, aScreenPoint.y, 0.0f));
    aLocalPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& aScreenPoint)
{
    Vector2 local;
    if (!ScreenPointToLocal(aScreenPoint, local))
        return false;
    return GetRect().Contains(local);
}

void RectTransform::CopyExtraState(const Component& aSource)
{
    // A clone judges its copied Transform and fields the way the original would have.
    const auto& source = static_cast<const RectTransform&>(aSource);
    pSyncedLocal = source.pSyncedLocal;
    pSyncedAnchored = source.pSyncedAnchored;
    pSynced = source.pSynced;
}

} // namespace platform
