/*
 * Turns the local position, rotation and scale of a transform into world values and back by
 * walking the hierarchy on each call. No world value is cached, so a change to a parent shows at
 * once in the results for its children. Walks that can start at the object follow GetParent
 * upwards, while those that must start at the root first collect the path in a Chain. World
 * setters convert into the parent's space and then assign a local value, which stamps the
 * transform and notifies its watch. Parent and child links are asked of SceneObject.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform
{

// Adds no fields of its own, so the three local values cannot be found through this type's field
// table.
DROVIK_REGISTER_COMPONENT(Transform, DROVIK_NO_FIELDS);

namespace
{
// The transforms from the root down to one, for walks that must start at the root: without
// recursion, so hierarchies of any depth work, and held inline for the usual depths.
class Chain
{
public:
    // Fills the list from the transform upwards, so slot 0 is the transform itself and the root
    // comes last.
    explicit Chain(const Transform* aTransform)
    {
        for (const Transform* t = aTransform; t != nullptr; t = t->GetParent())
        {
            if (pCount < pInline.size())
                pInline[pCount] = t;
            else
                pMore.push_back(t);
            ++pCount;
        }
    }
    size_t Size() const { return pCount; }
    // 0 is the root.
    const Transform& FromRoot(size_t anIndex) const
    {
        // Turns the root-based index into a count of steps up. With 40 transforms, index 0 gives
        // 39, found at pMore[7], and index 39 gives 0, the transform itself. The index must be
        // below Size(), or the unsigned subtraction wraps.
        const size_t up = pCount - 1 - anIndex;
        return *(up < pInline.size() ? pInline[up] : pMore[up - pInline.size()]);
    }

private:
    std::array<const Transform*, 32> pInline{};
    std::vector<const Transform*> pMore;
    size_t pCount = 0;
};

// An axis scaled by zero gives 0 instead of infinity or NaN; what was flattened on that axis
// cannot be recovered.
Vector3 InverseScale(const Vector3& aVector, const Vector3& aScale)
{
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return Vector3(divide(aVector.x, aScale.x), divide(aVector.y, aScale.y), divide(aVector.z, aScale.z));
}
} // namespace

Transform* Transform::GetParent() const
{
    SceneObject* parent = GetSceneObject()->GetParent();
    return parent != nullptr ? parent->GetTransform() : nullptr;
}

Transform* Transform::GetRoot() const
{
    return GetSceneObject()->GetRoot()->GetTransform();
}

Vector3 Transform::GetPosition() const
{
    const Transform* parent = GetParent();
    return parent != nullptr ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vector3& aPosition)
{
    const Transform* parent = GetParent();
    // The stored value is relative to the parent, so the wanted world point is first taken back
    // through the whole chain above.
    localPosition = parent != nullptr ? parent->InverseTransformPoint(aPosition) : aPosition;
}

Quaternion Transform::GetRotation() const
{
    if (GetParent() == nullptr)
        return localRotation;
    const Chain chain(this);
    Quaternion rotation = chain.FromRoot(0).localRotation;
    // Each child's rotation goes on the right of its ancestors'. Quaternion products depend on
    // order, so the walk has to begin at the root.
    for (size_t i = 1; i < chain.Size(); ++i)
        rotation = rotation * chain.FromRoot(i).localRotation;
    return rotation;
}

void Transform::SetRotation(const Quaternion& aRotation)
{
    const Transform* parent = GetParent();
    // Solves parent * local = wanted for the local rotation, hence the inverse on the left.
    localRotation = parent != nullptr ? Quaternion::Inverse(parent->GetRotation()) * aRotation : aRotation;
}

Vector3 Transform::GetLossyScale() const
{
    if (GetParent() == nullptr)
        return localScale;
    const Chain chain(this);
    Vector3 scale = chain.FromRoot(0).localScale;
    for (size_t i = 1; i < chain.Size(); ++i)
        scale = Vector3::Scale(scale, chain.FromRoot(i).localScale);
    return scale;
}

void Transform::SetPositionAndRotation(const Vector3& aPosition, const Quaternion& aRotation)
{
    // Neither call depends on the other's result, since both convert through the parent alone.
    // Each one marks the transform as changed.
    SetPosition(aPosition);
    SetRotation(aRotation);
}

Matrix4x4 Transform::LocalToWorldMatrix() const
{
    const Chain chain(this);
    auto localOf = [](const Transform& t)
    { return Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale); };
    // Matrices multiply parent first, so a point multiplied by the result meets this transform's
    // own placement first and the root's last.
    Matrix4x4 matrix = localOf(chain.FromRoot(0));
    for (size_t i = 1; i < chain.Size(); ++i)
        matrix = matrix * localOf(chain.FromRoot(i));
    return matrix;
}

uint64_t Transform::HierarchyChangeStamp() const
{
    // A change stamps only the transform it was made on, so ancestors must be looked at too. With
    // 7 here and 12 on the parent the result is 12, and a copy taken at clock 10 is out of date.
    uint64_t latest = 0;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        latest = std::max(latest, t->pChangedAt);
    return latest;
}

Vector3 Transform::TransformPoint(const Vector3& aPoint) const
{
    // Each step scales, rotates, then moves the point into the next space up. With scale 2, no
    // rotation and position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
    Vector3 p = aPoint;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        p = t->localRotation * Vector3::Scale(t->localScale, p) + t->localPosition;
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& aPoint) const
{
    const Chain chain(this);
    Vector3 p = aPoint;
    // Undoes TransformPoint from the root down, and within each level in reverse: move, rotation,
    // scale. In the same example 7 - 5 = 2, and 2 / 2 = 1.
    for (size_t i = 0; i < chain.Size(); ++i)
    {
        const Transform& t = chain.FromRoot(i);
        p = InverseScale(Quaternion::Inverse(t.localRotation) * (p - t.localPosition), t.localScale);
    }
    return p;
}

Vector3 Transform::InverseTransformDirection(const Vector3& aDirection) const
{
    return Quaternion::Inverse(GetRotation()) * aDirection;
}

Vector3 Transform::TransformVector(const Vector3& aVector) const
{
    Vector3 v = aVector;
    // The same walk as TransformPoint without the positions, as a vector has a length and
    // direction but no place.
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        v = t->localRotation * Vector3::Scale(t->localScale, v);
    return v;
}

Vector3 Transform::InverseTransformVector(const Vector3& aVector) const
{
    const Chain chain(this);
    Vector3 v = aVector;
    for (size_t i = 0; i < chain.Size(); ++i)
    {
        const Transform& t = chain.FromRoot(i);
        v = InverseScale(Quaternion::Inverse(t.localRotation) * v, t.localScale);
    }
    return v;
}

void Transform::Translate(const Vector3& anOffset, Space aSpace)
{
    // Both cases move in world units. Self only turns the offset by the world rotation, so the
    // object's scale does not stretch it.
    if (aSpace == Space::World)
        SetPosition(GetPosition() + anOffset);
    else
        SetPosition(GetPosition() + TransformDirection(anOffset));
}

void Transform::Rotate(const Vector3& anEulerAngles, Space aSpace)
{
    const Quaternion turn = Quaternion::Euler(anEulerAngles);
    // A turn on the right is about the object's own axes and needs no walk up the hierarchy. A
    // turn on the left of the world rotation is about the world axes.
    if (aSpace == Space::Self)
        localRotation = localRotation * turn;
    else
        SetRotation(turn * GetRotation());
}

void Transform::Rotate(const Vector3& anAxis, float anAngle, Space aSpace)
{
    if (aSpace == Space::Self)
        localRotation = localRotation * Quaternion::AngleAxis(anAngle, anAxis);
    else
        SetRotation(Quaternion::AngleAxis(anAngle, anAxis) * GetRotation());
}

void Transform::RotateAround(const Vector3& aPoint, const Vector3& anAxis, float anAngle)
{
    const Quaternion turn = Quaternion::AngleAxis(anAngle, anAxis);
    // Swings the offset from the pivot, then turns the object by the same amount so it keeps
    // facing the pivot the same way. Around the origin, 180 degrees about y takes (2, 0, 0) to
    // (-2, 0, 0).
    SetPosition(aPoint + turn * (GetPosition() - aPoint));
    SetRotation(turn * GetRotation());
}

void Transform::LookAt(const Vector3& aTarget, const Vector3& anUp)
{
    const Vector3 forward = aTarget - GetPosition();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // was.
    if (forward.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(forward, anUp));
}

void Transform::SetParent(Transform* aParent, bool aWorldPositionStays)
{
    GetSceneObject()->SetParent(aParent != nullptr ? aParent->GetSceneObject() : nullptr,
                                aWorldPositionStays);
}

int Transform::ChildCount() const
{
    return GetSceneObject()->ChildCount();
}

Transform* Transform::GetChild(int anIndex) const
{
    SceneObject* child = GetSceneObject()->GetChild(anIndex);
    return child != nullptr ? child->GetTransform() : nullptr;
}

Transform* Transform::Find(const std::string& aPath) const
{
    SceneObject* found = GetSceneObject()->FindChild(aPath);
    return found != nullptr ? found->GetTransform() : nullptr;
}

void Transform::SetWatch(TransformWatch* aWatch, int aToken)
{
    pWatch = aWatch;
    pWatchToken = aToken;
    // Clearing the flag lets the next change queue the new token even if the old one was never
    // taken. Tokens already in a list stay there. The watch is held by plain pointer, so it must
    // outlive the watching or be ended with nullptr.
    pWatchQueued = false;
}

bool Transform::IsChildOf(const Transform* aParent) const
{
    // A transform counts as a child of itself here; a null parent gives false.
    return aParent != nullptr &&
           (aParent == this || GetSceneObject()->IsDescendantOf(aParent->GetSceneObject()));
}

} // namespace platform
