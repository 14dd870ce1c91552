#pragma once

#include <memory>

namespace platform
{

class Object;

// Shared between an object and every handle to it; the object clears it when it is really destroyed.
struct ObjectLife
{
    Object* object = nullptr;
};

// Base of scene objects and components: owns the life record that weak handles watch.
class Object
{
public:
    Object() : pLife(std::make_shared<ObjectLife>()) { pLife->object = this; }
    virtual ~Object() { pLife->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& GetLife() const { return pLife; }

private:
    std::shared_ptr<ObjectLife> pLife;
};

// Weak handle to a scene object or component. Reads as none once its target is really destroyed
// (deferred destroys keep the target readable until the end of the frame).
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* aTarget)
    {
        if (aTarget != nullptr)
            pLife = static_cast<const Object*>(aTarget)->GetLife();
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& anOther) : Ref(anOther.Get()) {}

    T* Get() const
    {
        if (!pLife || pLife->object == nullptr)
            return nullptr;
        return static_cast<T*>(pLife->object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { pLife.reset(); }
    // True when the handle was never set (as opposed to set to something since destroyed).
    bool IsUnset() const { return !pLife; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<ObjectLife> pLife;
};

} // namespace platform
