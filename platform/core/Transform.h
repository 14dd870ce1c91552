#pragma once

#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform
{

enum class Space
{
    World,
    Self,
};

class Transform;

// The transforms that changed since their tokens were last taken, for what keeps its own copy of
// world placements (physics), so it looks at those alone.
struct TransformWatch
{
    std::vector<int> changed;
};

// A local value of a transform: read like the value itself, written only whole (`->` reads a
// part), so that every write reaches the transform's watch.
template <class T> class TransformValue
{
public:
    TransformValue(Transform& anOwner, const T& aValue) : pOwner(&anOwner), pValue(aValue) {}
    TransformValue(const TransformValue&) = delete;
    TransformValue& operator=(const TransformValue& anOther) { return *this = anOther.pValue; }
    TransformValue& operator=(const T& aValue);

    operator const T&() const { return pValue; }
    const T* operator->() const { return &pValue; }

    friend bool operator==(const TransformValue& aLeft, const T& aRight) { return aLeft.pValue == aRight; }
    friend bool operator!=(const TransformValue& aLeft, const T& aRight) { return aLeft.pValue != aRight; }
    template <class U>
    friend auto operator*(const TransformValue& aLeft, const U& aRight)
        -> decltype(std::declval<const T&>() * aRight)
    {
        return aLeft.pValue * aRight;
    }
    template <class U>
    friend auto operator+(const TransformValue& aLeft, const U& aRight)
        -> decltype(std::declval<const T&>() + aRight)
    {
        return aLeft.pValue + aRight;
    }
    template <class U>
    friend auto operator-(const TransformValue& aLeft, const U& aRight)
        -> decltype(std::declval<const T&>() - aRight)
    {
        return aLeft.pValue - aRight;
    }

private:
    Transform* pOwner;
    T pValue;
};

// Placement of a scene object relative to its parent. Every object has exactly one, as its first
// component; the hierarchy itself lives on SceneObject. World values are computed on demand.
class Transform final : public Component
{
    DROVIK_COMPONENT(Transform, Component)

    TransformValue<Vector3> localPosition{*this, Vector3::zero};
    TransformValue<Quaternion> localRotation{*this, Quaternion::identity};
    TransformValue<Vector3> localScale{*this, Vector3::one};

    Transform* GetParent() const;
    Transform* GetRoot() const;

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& aPosition);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& aRotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& anAngles) { SetRotation(Quaternion::Euler(anAngles)); }
    Vector3 GetLocalEulerAngles() const { return localRotation->EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& anAngles) { localRotation = Quaternion::Euler(anAngles); }
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 GetLossyScale() const;
    void SetPositionAndRotation(const Vector3& aPosition, const Quaternion& aRotation);

    Vector3 Forward() const { return GetRotation() * Vector3::forward; }
    Vector3 Right() const { return GetRotation() * Vector3::right; }
    Vector3 Up() const { return GetRotation() * Vector3::up; }
    void SetForward(const Vector3& aForward) { SetRotation(Quaternion::LookRotation(aForward)); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& aPoint) const;
    Vector3 InverseTransformPoint(const Vector3& aPoint) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& aDirection) const { return GetRotation() * aDirection; }
    Vector3 InverseTransformDirection(const Vector3& aDirection) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& aVector) const;
    Vector3 InverseTransformVector(const Vector3& aVector) const;

    void Translate(const Vector3& anOffset, Space aSpace = Space::Self);
    void Rotate(const Vector3& anEulerAngles, Space aSpace = Space::Self);
    void Rotate(const Vector3& anAxis, float anAngle, Space aSpace = Space::Self);
    void RotateAround(const Vector3& aPoint, const Vector3& anAxis, float anAngle);
    void LookAt(const Vector3& aTarget, const Vector3& anUp = Vector3::up);

    void SetParent(Transform* aParent, bool aWorldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int anIndex) const;
    // Child by name or "A/B" path below this one, inactive children included.
    Transform* Find(const std::string& aPath) const;
    bool IsChildOf(const Transform* aParent) const;

    // Starts watching (nullptr ends it): the first change of the local values or of the parent
    // adds aToken to the watch's list, once until the watcher calls WatchTaken.
    void SetWatch(TransformWatch* aWatch, int aToken);
    void WatchTaken() { pWatchQueued = false; }
    // The latest change of this transform or one above it, on one clock for all transforms (creation
    // counts): what keeps its own copy of a world placement knows it still holds while this is no later
    // than when it was taken.
    uint64_t HierarchyChangeStamp() const;
    static uint64_t ChangeClock() { return sChangeClock; }
    // A change the local values do not show: a new parent.
    void MarkChanged()
    {
        pChangedAt = ++sChangeClock;
        if (pWatch != nullptr && !pWatchQueued)
        {
            pWatchQueued = true;
            pWatch->changed.push_back(pWatchToken);
        }
    }

private:
    static inline uint64_t sChangeClock = 0;
    uint64_t pChangedAt = ++sChangeClock;
    TransformWatch* pWatch = nullptr;
    int pWatchToken = -1;
    bool pWatchQueued = false;
};

template <class T> TransformValue<T>& TransformValue<T>::operator=(const T& aValue)
{
    pValue = aValue;
    pOwner->MarkChanged();
    return *this;
}

} // namespace platform
