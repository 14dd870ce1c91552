#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform
{

class Behaviour;
class Transform;
class Engine;
class SceneObject;

// The children of an object, or the roots of the world, in insertion order. Removing one leaves a
// hole, so removal costs the same at any size; walks skip holes, the engine squeezes them out at the
// end of a frame once they are an eighth of the list, and indexed access squeezes them out first. A
// walk by iterator tolerates objects being removed or added during it (added ones are visited too).
class ObjectList
{
public:
    using Slots = std::vector<std::unique_ptr<SceneObject>>;

    class Iterator
    {
    public:
        using value_type = std::unique_ptr<SceneObject>;
        using difference_type = std::ptrdiff_t;
        using reference = const std::unique_ptr<SceneObject>&;
        using pointer = const std::unique_ptr<SceneObject>*;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        reference operator*() const { return (*pSlots)[pIndex]; }
        pointer operator->() const { return &(*pSlots)[pIndex]; }
        Iterator& operator++()
        {
            ++pIndex;
            SkipHoles();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b)
        {
            return a.AtEnd() ? b.AtEnd() : !b.AtEnd() && a.pIndex == b.pIndex;
        }

    private:
        friend class ObjectList;
        Iterator(const Slots* aSlots, size_t anIndex) : pSlots(aSlots), pIndex(anIndex) { SkipHoles(); }
        void SkipHoles()
        {
            while (pIndex < pSlots->size() && !(*pSlots)[pIndex])
                ++pIndex;
        }
        bool AtEnd() const { return pSlots == nullptr || pIndex >= pSlots->size(); }

        const Slots* pSlots = nullptr;
        size_t pIndex = 0;
    };

    Iterator begin() const { return Iterator(&pSlots, 0); }
    Iterator end() const { return Iterator(&pSlots, static_cast<size_t>(-1)); }
    size_t size() const { return pSlots.size() - pHoles; }
    bool empty() const { return size() == 0; }
    // The anIndex-th object in order.
    const std::unique_ptr<SceneObject>& operator[](size_t anIndex) const;

private:
    friend class SceneObject;
    friend class Engine;
    friend class Lifecycle;

    void Add(std::unique_ptr<SceneObject> anObject);
    // Constant cost; null when anObject is not in this list.
    std::unique_ptr<SceneObject> Remove(SceneObject* anObject);
    bool HasHoles() const { return pHoles > 0; }
    void Compact() const;
    // The last object in order, or null; drops trailing holes on the way.
    SceneObject* Last();
    // Takes every object out, in order, leaving the list empty.
    Slots TakeAll();

    mutable Slots pSlots;
    mutable size_t pHoles = 0;
};

enum class SendMessageOptions
{
    RequireReceiver,
    DontRequireReceiver,
};

// An object's layer: reads as its number. A write that changes it is counted, so that what keeps layers
// of its own (the physics pairs) looks at them again only after one changed.
class ObjectLayer
{
public:
    ObjectLayer() = default;
    ObjectLayer(int aLayer) : pValue(aLayer) {}
    ObjectLayer(const ObjectLayer&) = default;
    ObjectLayer& operator=(int aLayer)
    {
        if (aLayer != pValue)
        {
            pValue = aLayer;
            ++sChanges;
        }
        return *this;
    }
    ObjectLayer& operator=(const ObjectLayer& anOther) { return *this = anOther.pValue; }
    operator int() const { return pValue; }
    int Value() const { return pValue; }
    // Layer changes of any object so far.
    static uint64_t Changes() { return sChanges; }

private:
    int pValue = 0;
    static inline uint64_t sChanges = 0;
};

// dynamic_cast<T*> of a component, worked out once per component class: lookups by type walk the
// whole city, and the cast itself is the dearest part of them. The answer of a cast (none, or where
// the T sits in the object) is the same for every object of one class.
template <class T> T* CastComponent(Component* aComponent)
{
    if constexpr (std::is_same_v<T, Component>)
        return aComponent;
    else
    {
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        struct Known
        {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = kNotA;
        };
        static Known last;
        static std::unordered_map<const std::type_info*, std::ptrdiff_t> known;
        if (aComponent == nullptr)
            return nullptr;
        const std::type_info* type = &typeid(*aComponent);
        if (type != last.type)
        {
            auto it = known.find(type);
            if (it == known.end())
            {
                T* cast = dynamic_cast<T*>(aComponent);
                const std::ptrdiff_t offset =
                    cast == nullptr ? kNotA
                                    : reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(aComponent);
                it = known.emplace(type, offset).first;
            }
            last = {type, it->second};
        }
        if (last.offset == kNotA)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(aComponent) + last.offset);
    }
}

// A named node of the scene: layer, tag, active flags, components and children.
class SceneObject final : public Object
{
public:
    // A new active object at the root of the running world.
    static SceneObject* Create(const std::string& aName = "New Object");
    // A new object outside the world (templates are kept this way): no callbacks until it is
    // cloned or moved into the world.
    static std::unique_ptr<SceneObject> CreateDetached(const std::string& aName);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    ObjectLayer layer;

    Transform* GetTransform() const { return pTransform; }

    bool ActiveSelf() const { return pActiveSelf; }
    bool ActiveInHierarchy() const { return pActiveInHierarchy; }
    void SetActive(bool anActive);
    bool IsInWorld() const { return pInWorld; }
    bool IsPendingDestroy() const { return pPendingDestroy; }
    bool SurvivesSceneLoads() const { return pSurvives; }

    // Hierarchy. Children keep insertion order.
    SceneObject* GetParent() const { return pParent; }
    SceneObject* GetRoot();
    void SetParent(SceneObject* aParent, bool aWorldPositionStays = true);
    int ChildCount() const { return static_cast<int>(pChildren.size()); }
    SceneObject* GetChild(int anIndex) const;
    const ObjectList& Children() const { return pChildren; }
    // Below this object by name or "A/B/C" path, inactive objects included.
    SceneObject* FindChild(const std::string& aPath) const;
    bool IsDescendantOf(const SceneObject* anAncestor) const;
    // "Root/Child/Grandchild".
    std::string Path() const;

    // Components.
    template <class T> T* AddComponent()
    {
        auto component = std::make_unique<T>();
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    // By registered class name; nullptr when no such class exists.
    Component* AddComponent(const std::string& aTypeName);
    Component* AttachComponent(std::unique_ptr<Component> aComponent);

    template <class T> T* GetComponent() const
    {
        for (auto& c : pComponents)
            if (T* t = CastComponent<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (auto& c : pComponents)
            if (T* t = CastComponent<T>(c.get()))
                found.push_back(t);
        return found;
    }
    Component* GetComponent(const TypeInfo& aType) const;
    Component* GetComponent(std::string_view aTypeName) const;
    // This object and its descendants, depth first; only active objects unless asked.
    template <class T> std::vector<T*> GetComponentsInChildren(bool anIncludeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, anIncludeInactive);
        return found;
    }
    template <class T> T* GetComponentInChildren(bool anIncludeInactive = false) const
    {
        auto all = GetComponentsInChildren<T>(anIncludeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const SceneObject* o = this; o != nullptr; o = o->pParent)
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return pComponents; }
    // Counts components added to or removed from this object, so a lookup by type can be kept until then.
    uint64_t ComponentChanges() const { return pComponentChanges; }

    // Calls the handler of that name on this object's behaviours.
    void SendMessage(const std::string& aMethod, const std::any& aValue = {},
                     SendMessageOptions anOptions = SendMessageOptions::DontRequireReceiver);

    bool CompareTag(std::string_view aTag) const { return tag == aTag; }

    // Pushes the children last first, so popping visits them in order (depth-first walks).
    void PushChildrenReversed(std::vector<const SceneObject*>& aStack) const;

    // Appends a child to this object; used while building detached trees (scene reading, cloning).
    void AdoptDetachedChild(std::unique_ptr<SceneObject> aChild);
    // A copy of the whole tree with its component fields, outside the world. References that point
    // into the copied tree are moved to the copy's own objects and components.
    std::unique_ptr<SceneObject> CloneDetached() const;

private:
    friend class Engine;
    friend class Lifecycle;
    friend class ObjectList;
    friend class Transform;

    SceneObject() = default;
    void RefreshActiveInHierarchy(bool aParentActive);
    // Takes a child out of this object's list (constant cost).
    std::unique_ptr<SceneObject> TakeChild(SceneObject* aChild);
    // Iterative, so trees of any depth are walked without deep recursion.
    template <class T> void CollectInChildren(std::vector<T*>& aFound, bool anIncludeInactive) const
    {
        std::vector<const SceneObject*> pending{this};
        while (!pending.empty())
        {
            const SceneObject* o = pending.back();
            pending.pop_back();
            if (!anIncludeInactive && !o->pActiveInHierarchy)
                continue;
            const std::unique_ptr<Component>* components = o->pComponents.data();
            for (size_t i = 0, count = o->pComponents.size(); i < count; ++i)
                if (T* t = CastComponent<T>(components[i].get()))
                    aFound.push_back(t);
            o->PushChildrenReversed(pending);
        }
    }

    Transform* pTransform = nullptr;
    SceneObject* pParent = nullptr;
    ObjectList pChildren;
    size_t pListIndex = 0;    // slot in the parent's children or the world's roots
    bool pHolesNoted = false; // the engine will look at this object's child list at the end of a frame
    std::vector<std::unique_ptr<Component>> pComponents;
    uint64_t pComponentChanges = 0;
    bool pActiveSelf = true;
    bool pActiveInHierarchy = true;
    bool pInWorld = false;
    bool pPendingDestroy = false;
    bool pSurvives = false;
    float pDestroyAt = -1.0f;
};

// Engine-wide operations on objects, as free functions so game code reads naturally.
SceneObject* Instantiate(const SceneObject& anOriginal);
SceneObject* Instantiate(const SceneObject& anOriginal, const Vector3& aPosition,
                         const Quaternion& aRotation);
SceneObject* Instantiate(const SceneObject& anOriginal, SceneObject* aParent,
                         bool aWorldPositionStays = false);
// Deferred to the end of the frame (or after aDelay scaled seconds).
void Destroy(SceneObject* anObject, float aDelay = 0.0f);
void Destroy(Component* aComponent, float aDelay = 0.0f);
void DestroyImmediate(SceneObject* anObject);
void DestroyImmediate(Component* aComponent);
// Only root objects can survive; a child is made a root first.
void DontDestroyOnLoad(SceneObject* anObject);

// Global lookups over the running world: active objects only, roots in creation order, depth first.
// A name with "/" is a path from a root.
SceneObject* FindObject(const std::string& aNameOrPath);
std::vector<SceneObject*> FindObjectsWithTag(const std::string& aTag);
SceneObject* FindWithTag(const std::string& aTag);
// Root objects of the running world in creation order (empty when no engine runs).
const ObjectList& WorldRoots();
// The behaviours of the running world that aTest takes (asked once per class), in scene order.
void CollectBehaviours(bool (*aTest)(Component*), bool anIncludeInactive, std::vector<Component*>& aFound);
// Every component of type T in the world, in scene order; active objects only unless asked.
// Behaviours come from the engine's lists by class, other components from a walk over the world.
template <class T> std::vector<T*> FindObjectsOfType(bool anIncludeInactive = false)
{
    std::vector<T*> found;
    if constexpr (std::is_base_of_v<Behaviour, T>)
    {
        std::vector<Component*> behaviours;
        CollectBehaviours([](Component* aComponent) { return CastComponent<T>(aComponent) != nullptr; },
                          anIncludeInactive, behaviours);
        found.reserve(behaviours.size());
        for (Component* c : behaviours)
            found.push_back(CastComponent<T>(c));
    }
    else
        for (auto& root : WorldRoots())
            for (T* t : root->GetComponentsInChildren<T>(anIncludeInactive))
                found.push_back(t);
    return found;
}
template <class T> T* FindObjectOfType(bool anIncludeInactive = false)
{
    if constexpr (std::is_base_of_v<Behaviour, T>)
    {
        std::vector<T*> all = FindObjectsOfType<T>(anIncludeInactive);
        return all.empty() ? nullptr : all.front();
    }
    else
    {
        for (auto& root : WorldRoots())
            if (T* t = root->GetComponentInChildren<T>(anIncludeInactive))
                return t;
        return nullptr;
    }
}

} // namespace platform
