#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(Transform, DROVIK_NO_FIELDS);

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
    localPosition = parent != nullptr ? parent->InverseTransformPoint(aPosition) : aPosition;
}

Quaternion Transform::GetRotation() const
{
    const Transform* parent = GetParent();
    return parent != nullptr ? parent->GetRotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& aRotation)
{
    const Transform* parent = GetParent();
    localRotation = parent != nullptr ? Quaternion::Inverse(parent->GetRotation()) * aRotation : aRotation;
}

Vector3 Transform::GetLossyScale() const
{
    const Transform* parent = GetParent();
    return parent != nullptr ? Vector3::Scale(parent->GetLossyScale(), localScale) : localScale;
}

void Transform::SetPositionAndRotation(const Vector3& aPosition, const Quaternion& aRotation)
{
    SetPosition(aPosition);
    SetRotation(aRotation);
}

Matrix4x4 Transform::LocalToWorldMatrix() const
{
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    const Transform* parent = GetParent();
    return parent != nullptr ? parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& aPoint) const
{
    Vector3 p = localRotation * Vector3::Scale(localScale, aPoint) + Vector3(localPosition);
    const Transform* parent = GetParent();
    return parent != nullptr ? parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& aPoint) const
{
    const Transform* parent = GetParent();
    Vector3 p = parent != nullptr ? parent->InverseTransformPoint(aPoint) : aPoint;
    Vector3 unrotated = Quaternion::Inverse(localRotation) * (p - Vector3(localPosition));
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return Vector3(divide(unrotated.x, localScale->x), divide(unrotated.y, localScale->y),
                   divide(unrotated.z, localScale->z));
}

Vector3 Transform::InverseTransformDirection(const Vector3& aDirection) const
{
    return Quaternion::Inverse(GetRotation()) * aDirection;
}

Vector3 Transform::TransformVector(const Vector3& aVector) const
{
    Vector3 v = localRotation * Vector3::Scale(localScale, aVector);
    const Transform* parent = GetParent();
    return parent != nullptr ? parent->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(const Vector3& aVector) const
{
    const Transform* parent = GetParent();
    Vector3 v = parent != nullptr ? parent->InverseTransformVector(aVector) : aVector;
    Vector3 unrotated = Quaternion::Inverse(localRotation) * v;
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return Vector3(divide(unrotated.x, localScale->x), divide(unrotated.y, localScale->y),
                   divide(unrotated.z, localScale->z));
}

void Transform::Translate(const Vector3& anOffset, Space aSpace)
{
    if (aSpace == Space::World)
        SetPosition(GetPosition() + anOffset);
    else
        SetPosition(GetPosition() + TransformDirection(anOffset));
}

void Transform::Rotate(const Vector3& anEulerAngles, Space aSpace)
{
    const Quaternion turn = Quaternion::Euler(anEulerAngles);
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
    SetPosition(aPoint + turn * (GetPosition() - aPoint));
    SetRotation(turn * GetRotation());
}

void Transform::LookAt(const Vector3& aTarget, const Vector3& anUp)
{
    const Vector3 forward = aTarget - GetPosition();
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
    pWatchQueued = false;
}

bool Transform::IsChildOf(const Transform* aParent) const
{
    return aParent != nullptr &&
           (aParent == this || GetSceneObject()->IsDescendantOf(aParent->GetSceneObject()));
}

} // namespace platform
