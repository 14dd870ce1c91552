/*
 * Keeps the tree of scene objects and drives their components through waking, enabling, disabling
 * and destruction. An object is owned by its parent's child list, by the engine's roots or, while
 * detached, by whoever holds its unique_ptr; moving it between these is what makes it enter or
 * leave the world. Callbacks may change or destroy what is being walked, so the tree-wide
 * lifecycle passes work on a list of weak refs taken beforehand and look again after calls.
 * Cloning first builds the whole copy and then copies fields, so references can be redirected.
 * Tree walks use explicit stacks because depth is not bounded.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <fmt/format.h>
#include <unordered_map>

namespace platform
{

namespace
{
// Depth first in scene order, without recursion (trees may be thousands of levels deep).
void CollectTree(SceneObject& anObject, std::vector<SceneObject*>& aList)
{
    std::vector<SceneObject*> pending{&anObject};
    while (!pending.empty())
    {
        SceneObject* o = pending.back();
        pending.pop_back();
        aList.push_back(o);
        const size_t mark = pending.size();
        for (auto& child : o->Children())
            pending.push_back(child.get());
        // The stack pops from its end, so the children just pushed are reversed to make the first
        // one come out next. With A holding B and C, and B holding D, the list becomes A, B, D, C.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

// Takes weak refs rather than pointers, so an entry reads as null once its component has been
// freed by an earlier callback. Components added after this point are not in the list.
std::vector<Ref<Component>> ComponentsOfTree(SceneObject& aRoot)
{
    std::vector<SceneObject*> objects;
    CollectTree(aRoot, objects);
    std::vector<Ref<Component>> components;
    for (SceneObject* o : objects)
        for (auto& c : o->Components())
            components.emplace_back(c.get());
    return components;
}
} // namespace

// ---- Lifecycle ----------------------------------------------------------------------------------

void Lifecycle::EnterWorld(SceneObject& aRoot)
{
    std::vector<SceneObject*> objects;
    CollectTree(aRoot, objects);
    Engine& engine = Engine::Get();
    // The whole tree is flagged and its behaviours registered before the first callback, so an
    // Awake finds the rest of its tree already in the world. Inactive objects are registered too;
    // their callbacks wait for Activated.
    for (SceneObject* o : objects)
    {
        o->pInWorld = true;
        for (auto& c : o->pComponents)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                engine.RegisterBehaviour(b);
    }
    if (aRoot.pActiveInHierarchy)
        Activated(aRoot);
}

// Takes each component in turn through Awake, OnEnable and the queue for Start, whichever of these
// it has not had yet. One component is finished before the next begins, so an OnEnable can run
// before a later component's Awake. Awake does not depend on the component being enabled, while
// the other two do.
void Lifecycle::Activated(SceneObject& anObject)
{
    // Callbacks may change the tree, so the list is taken first and each entry re-checked.
    for (Ref<Component>& ref : ComponentsOfTree(anObject))
    {
        Component* c = ref.Get();
        if (c == nullptr || c->pPendingDestroy || c->pOwner == nullptr || !c->pOwner->pActiveInHierarchy ||
            !c->pOwner->pInWorld)
            continue;
        if (!c->pAwoken)
        {
            // The flag is set before the call, so if Awake leads back here, for instance by
            // switching its object off and on, it is not called a second time.
            c->pAwoken = true;
            CallGuarded(c, [c] { c->Awake(); });
            // Awake may have destroyed the component or switched its object off. In the second
            // case it stays awoken but not enabled, and the next activation carries on from there.
            if ((c = ref.Get()) == nullptr || !c->pOwner->pActiveInHierarchy)
                continue;
        }
        if (c->pEnabled && !c->pEnableCalled)
        {
            c->pEnableCalled = true;
            CallGuarded(c, [c] { c->OnEnable(); });
            if ((c = ref.Get()) == nullptr)
                continue;
        }
        // pStarted is tested so that an object switched off and on again does not queue another
        // Start for a behaviour that has had it.
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && c->pEnabled && !c->pStarted)
            Engine::Get().QueueStart(b);
    }
}

void Lifecycle::Deactivated(SceneObject& anObject)
{
    Engine& engine = Engine::Get();
    for (Ref<Component>& ref : ComponentsOfTree(anObject))
    {
        Component* c = ref.Get();
        // An earlier OnDisable may have switched part of the tree on again; those components are
        // active and must keep their routines.
        if (c == nullptr || c->pOwner->pActiveInHierarchy)
            continue;
        if (auto* b = dynamic_cast<Behaviour*>(c))
        {
            engine.StopRoutines(b, nullptr);
            engine.CancelInvokes(b, nullptr);
        }
        // A part marked for destruction gets no further callbacks; its disable runs when it goes.
        if (c->pEnableCalled && !c->pPendingDestroy)
        {
            c->pEnableCalled = false;
            CallGuarded(c, [c] { c->OnDisable(); });
        }
    }
}

void Lifecycle::LeaveWorld(SceneObject& aRoot)
{
    Engine& engine = Engine::Get();
    // The disable callbacks below run while the tree is still flagged as in the world and may
    // destroy it, so the root is held weakly and tested before aRoot is used again.
    Ref<SceneObject> root(&aRoot);
    for (Ref<Component>& ref : ComponentsOfTree(aRoot))
    {
        Component* c = ref.Get();
        if (c == nullptr)
            continue;
        if (auto* b = dynamic_cast<Behaviour*>(c))
        {
            engine.StopRoutines(b, nullptr);
            engine.CancelInvokes(b, nullptr);
        }
        if (c->pEnableCalled && !c->pPendingDestroy)
        {
            c->pEnableCalled = false;
            CallGuarded(c, [c] { c->OnDisable(); });
        }
    }
    if (root.Get() == nullptr)
        return; // a disable callback destroyed it
    // Collected anew, since the callbacks may have added or removed objects. pAwoken is left
    // alone, so a tree that later enters the world again gets OnEnable but no second Awake.
    std::vector<SceneObject*> objects;
    CollectTree(aRoot, objects);
    for (SceneObject* o : objects)
    {
        o->pInWorld = false;
        for (auto& c : o->pComponents)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            {
                // Stopped again: a disable callback may have started some.
                engine.StopRoutines(b, nullptr);
                engine.CancelInvokes(b, nullptr);
                engine.UnregisterBehaviour(b);
            }
    }
}

// Catches a new component up with the state of its object. Outside the world nothing happens,
// because EnterWorld will register it later; on an inactive object it is registered, but Awake
// waits for Activated.
void Lifecycle::ComponentAdded(Component& aComponent)
{
    SceneObject* owner = aComponent.pOwner;
    if (!owner->pInWorld)
        return;
    if (auto* b = dynamic_cast<Behaviour*>(&aComponent))
        Engine::Get().RegisterBehaviour(b);
    if (!owner->pActiveInHierarchy)
        return;
    Ref<Component> ref(&aComponent);
    aComponent.pAwoken = true;
    CallGuarded(&aComponent, [&aComponent] { aComponent.Awake(); });
    // Awake may have destroyed the component, so from here on it is reached through the ref and no
    // longer through aComponent.
    Component* c = ref.Get();
    if (c == nullptr || !c->pOwner->pActiveInHierarchy)
        return;
    if (c->pEnabled && !c->pEnableCalled)
    {
        c->pEnableCalled = true;
        CallGuarded(c, [c] { c->OnEnable(); });
        if ((c = ref.Get()) == nullptr)
            return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && c->pEnabled)
        Engine::Get().QueueStart(b);
}

// Acts only on live components of active objects in the world; elsewhere the changed flag is
// simply read at the next activation. For a component marked for destruction nothing is called
// here, so pEnableCalled stays set and DestroyNow still gives it its one OnDisable.
void Lifecycle::ComponentEnabledChanged(Component& aComponent)
{
    SceneObject* owner = aComponent.pOwner;
    if (owner == nullptr || !owner->pInWorld || !owner->pActiveInHierarchy || aComponent.pPendingDestroy)
        return;
    if (aComponent.pEnabled)
    {
        if (!aComponent.pAwoken)
        {
            aComponent.pAwoken = true;
            CallGuarded(&aComponent, [&aComponent] { aComponent.Awake(); });
        }
        // Both flags are read again because Awake may have switched the component off, or off and
        // on, in a nested call.
        if (!aComponent.pEnableCalled && aComponent.pEnabled)
        {
            aComponent.pEnableCalled = true;
            CallGuarded(&aComponent, [&aComponent] { aComponent.OnEnable(); });
        }
        if (auto* b = dynamic_cast<Behaviour*>(&aComponent); b != nullptr && !b->pStarted)
            Engine::Get().QueueStart(b);
    }
    else if (aComponent.pEnableCalled)
    {
        aComponent.pEnableCalled = false;
        CallGuarded(&aComponent, [&aComponent] { aComponent.OnDisable(); });
    }
}

// Only sets flags: the objects stay in the tree, and their OnDisable and OnDestroy are left to
// DestroyNow. sDestroyMarks rises by one for the call whatever the size of the tree, sWatchedMarks
// by one for each watched component. Marking a tree twice counts twice, so the counters tell that
// marks have changed, not how many objects are marked.
void Lifecycle::MarkPendingDestroy(SceneObject& anObject)
{
    ++sDestroyMarks;
    std::vector<SceneObject*> objects;
    CollectTree(anObject, objects);
    for (SceneObject* o : objects)
    {
        o->pPendingDestroy = true;
        for (auto& c : o->pComponents)
        {
            c->pPendingDestroy = true;
            sWatchedMarks += c->pWatchedForDestroy ? 1 : 0;
        }
    }
}

void Lifecycle::MarkPendingDestroy(Component& aComponent)
{
    ++sDestroyMarks;
    sWatchedMarks += aComponent.pWatchedForDestroy ? 1 : 0;
    aComponent.pPendingDestroy = true;
}

void Lifecycle::MarkSurvives(SceneObject& anObject)
{
    anObject.pSurvives = true;
}

// Ends a tree in fixed stages: mark everything, disable everything, call OnDestroy, unregister,
// then free. An OnDestroy therefore meets components that have already had their OnDisable but
// still exist, unless a callback freed them. A tree outside the world gets no callbacks.
void Lifecycle::DestroyNow(SceneObject& anObject)
{
    Ref<SceneObject> self(&anObject);
    if (anObject.pInWorld)
    {
        Engine& engine = Engine::Get();
        MarkPendingDestroy(anObject);
        auto components = ComponentsOfTree(anObject);
        for (Ref<Component>& ref : components)
            if (Component* c = ref.Get(); c != nullptr && c->pEnableCalled)
            {
                c->pEnableCalled = false;
                CallGuarded(c, [c] { c->OnDisable(); });
            }
        for (Ref<Component>& ref : components)
            if (Component* c = ref.Get(); c != nullptr && c->pAwoken)
            {
                // Only components that had Awake get OnDestroy. Clearing the flag first means that
                // a nested destroy of the same tree from within a callback does not call it twice.
                c->pAwoken = false;
                CallGuarded(c, [c] { c->OnDestroy(); });
            }
        // This comes after both rounds of callbacks, since either may have started routines or
        // invokes that would otherwise stay in the engine's lists.
        for (Ref<Component>& ref : components)
            if (auto* b = dynamic_cast<Behaviour*>(ref.Get()))
            {
                engine.StopRoutines(b, nullptr);
                engine.CancelInvokes(b, nullptr);
                engine.UnregisterBehaviour(b);
            }
    }
    SceneObject* target = self.Get();
    if (target == nullptr)
        return; // a destroy callback already removed it
    if (SceneObject* parent = target->pParent)
    {
        // The returned unique_ptr is the sole owner, so the object and the tree below it are freed
        // at the end of this block.
        auto owned = parent->TakeChild(target);
    }
    else if (target->pInWorld)
    {
        auto owned = Engine::Get().ReleaseRoot(target);
    }
    // A detached root is owned by its caller; it is freed when they drop it.
}

void Lifecycle::DestroyNow(Component& aComponent)
{
    SceneObject* owner = aComponent.pOwner;
    if (&aComponent == owner->pTransform)
    {
        Log::Error(fmt::format("[SceneObject] Cannot remove the Transform of \"{}\"", owner->name));
        // Destroy may already have marked the Transform. The mark is taken back because it stays,
        // and the counter is raised since the marks changed again.
        aComponent.pPendingDestroy = false;
        ++sDestroyMarks;
        return;
    }
    Ref<Component> ref(&aComponent);
    aComponent.pPendingDestroy = true;
    ++sDestroyMarks;
    sWatchedMarks += aComponent.pWatchedForDestroy ? 1 : 0;
    if (owner->pInWorld)
    {
        if (aComponent.pEnableCalled)
        {
            aComponent.pEnableCalled = false;
            CallGuarded(&aComponent, [&aComponent] { aComponent.OnDisable(); });
        }
        // OnDisable may have freed the component, so the ref is tested before aComponent is
        // touched.
        if (ref && aComponent.pAwoken)
        {
            aComponent.pAwoken = false;
            CallGuarded(&aComponent, [&aComponent] { aComponent.OnDestroy(); });
        }
        // A freed component makes ref.Get() null, and dynamic_cast of null is null, so this needs
        // no test of its own.
        if (auto* b = dynamic_cast<Behaviour*>(ref.Get()))
        {
            Engine::Get().StopRoutines(b, nullptr);
            Engine::Get().CancelInvokes(b, nullptr);
            Engine::Get().UnregisterBehaviour(b);
        }
    }
    if (Component* c = ref.Get())
    {
        auto& list = c->pOwner->pComponents;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end())
        {
            // The component is moved out before the slot is erased, so its destructor runs at the
            // end of the block, when the list is whole again and the change has been counted.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            ++c->pOwner->pComponentChanges;
        }
    }
}

// ---- SceneObject --------------------------------------------------------------------------------

SceneObject* SceneObject::Create(const std::string& aName)
{
    return Engine::Get().AddToWorld(CreateDetached(aName));
}

// Makes an object that belongs to the caller and is not in the world. Its Transform is placed
// first in the component list, without going through AttachComponent; pTransform is a plain
// pointer to that entry and stays good because DestroyNow refuses to remove a Transform.
std::unique_ptr<SceneObject> SceneObject::CreateDetached(const std::string& aName)
{
    std::unique_ptr<SceneObject> object(new SceneObject());
    object->name = aName;
    auto transform = std::make_unique<Transform>();
    object->pTransform = transform.get();
    transform->pOwner = object.get();
    object->pComponents.push_back(std::move(transform));
    return object;
}

SceneObject::~SceneObject()
{
    // Without recursion, so a tree of any depth can go. Components go children first (each subtree in
    // order, then its root, as a recursive teardown has it), so nothing outlives what it points to;
    // then the objects, each with no children left.
    if (pChildren.empty())
    {
        pComponents.clear();
        return;
    }
    // With A holding B and C, and B holding D, the walk gives A, C, B, D; read backwards that is
    // D, B, C, A, each object after its own children.
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> pending{this};
    while (!pending.empty())
    {
        SceneObject* o = pending.back();
        pending.pop_back();
        tree.push_back(o);
        for (auto& child : o->pChildren)
            pending.push_back(child.get());
    }
    // tree holds each object before its children, children last first: reversed, it is post-order.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        (*it)->pComponents.clear();
    // The child pointers of the whole tree are moved into one flat list. By the time it is cleared
    // no object has children, so each nested destructor takes the short way out above and the call
    // depth does not grow with the tree.
    std::vector<std::unique_ptr<SceneObject>> owned;
    for (SceneObject* o : tree)
        for (auto& child : o->pChildren.TakeAll())
            owned.push_back(std::move(child));
    owned.clear();
}

// Recomputes the flag for this object and the tree below it. A parent is updated before its
// children are popped, so they read its new value; the order among siblings does not matter. No
// callbacks are made here: callers compare the flag before and after, and then call into
// Lifecycle.
void SceneObject::RefreshActiveInHierarchy(bool aParentActive)
{
    pActiveInHierarchy = aParentActive && pActiveSelf;
    std::vector<SceneObject*> pending;
    for (auto& child : pChildren)
        pending.push_back(child.get());
    while (!pending.empty())
    {
        SceneObject* o = pending.back();
        pending.pop_back();
        o->pActiveInHierarchy = o->pParent->pActiveInHierarchy && o->pActiveSelf;
        for (auto& child : o->pChildren)
            pending.push_back(child.get());
    }
}

// Hands ownership of a child to the caller, or returns null if it is not in this list. The child's
// pParent is left as it was, so a caller that keeps the child must set it, as SetParent does.
// pHolesNoted keeps an object from being noted with the engine more than once.
std::unique_ptr<SceneObject> SceneObject::TakeChild(SceneObject* aChild)
{
    std::unique_ptr<SceneObject> owned = pChildren.Remove(aChild);
    if (owned != nullptr && pChildren.HasHoles() && !pHolesNoted)
    {
        // The world's lists are squeezed at the end of the frame; a detached tree's at once.
        if (Engine* engine = Engine::Current(); engine != nullptr && pInWorld)
        {
            engine->NoteChildHoles(this);
            pHolesNoted = true;
        }
        else
            pChildren.Compact();
    }
    return owned;
}

void SceneObject::PushChildrenReversed(std::vector<const SceneObject*>& aStack) const
{
    // A plain loop over the slots, last first: walks over the whole city run every frame, and debug
    // builds call every iterator function.
    const std::unique_ptr<SceneObject>* slots = pChildren.pSlots.data();
    // Slots can be null: those of children taken out since the list was last squeezed.
    for (size_t i = pChildren.pSlots.size(); i-- > 0;)
        if (const SceneObject* child = slots[i].get())
            aStack.push_back(child);
}

// ---- ObjectList ---------------------------------------------------------------------------------

const std::unique_ptr<SceneObject>& ObjectList::operator[](size_t anIndex) const
{
    // Squeezed first, so that an index counts living children only. This can move slots, so a slot
    // position remembered from earlier may no longer fit.
    Compact();
    return pSlots[anIndex];
}

void ObjectList::Add(std::unique_ptr<SceneObject> anObject)
{
    // The object remembers its slot, so Remove finds it without a search.
    anObject->pListIndex = pSlots.size();
    pSlots.push_back(std::move(anObject));
}

// Taking an object from the middle leaves a null slot, so the others keep their indices. From A,
// B, C, removing B leaves A, null, C and one hole; Compact then moves C to slot 1. Both the index
// and the pointer are checked, because pListIndex may stem from another list.
std::unique_ptr<SceneObject> ObjectList::Remove(SceneObject* anObject)
{
    const size_t index = anObject->pListIndex;
    if (index >= pSlots.size() || pSlots[index].get() != anObject)
        return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(pSlots[index]);
    if (index + 1 == pSlots.size())
        pSlots.pop_back();
    else
        ++pHoles;
    return owned;
}

void ObjectList::Compact() const
{
    if (pHoles == 0)
        return;
    size_t out = 0;
    for (size_t i = 0; i < pSlots.size(); ++i)
        if (pSlots[i] != nullptr)
        {
            pSlots[i]->pListIndex = out;
            if (out != i)
                pSlots[out] = std::move(pSlots[i]);
            ++out;
        }
    pSlots.resize(out);
    pHoles = 0;
}

SceneObject* ObjectList::Last()
{
    // Remove pops only the slot it empties, so holes may be left at the end: A, null, C without C
    // is A, null. They are dropped here and taken off the count.
    while (!pSlots.empty() && pSlots.back() == nullptr)
    {
        pSlots.pop_back();
        --pHoles;
    }
    return pSlots.empty() ? nullptr : pSlots.back().get();
}

ObjectList::Slots ObjectList::TakeAll()
{
    // Gives up ownership of the objects in their order, without the holes. Their pListIndex values
    // are not renewed, so they mean nothing until Add puts the objects into a list again.
    Slots all = std::move(pSlots);
    pSlots.clear();
    pHoles = 0;
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    return all;
}

void SceneObject::SetActive(bool anActive)
{
    if (pActiveSelf == anActive)
        return;
    pActiveSelf = anActive;
    const bool was = pActiveInHierarchy;
    RefreshActiveInHierarchy(pParent == nullptr || pParent->pActiveInHierarchy);
    // Callbacks follow the state in the hierarchy, not the object's own flag. Switching a child on
    // under an inactive parent only records the wish; its Awake and OnEnable come when the parent
    // is activated.
    if (!pInWorld || was == pActiveInHierarchy)
        return;
    if (pActiveInHierarchy)
        Lifecycle::Activated(*this);
    else
        Lifecycle::Deactivated(*this);
}

SceneObject* SceneObject::GetRoot()
{
    SceneObject* o = this;
    while (o->pParent != nullptr)
        o = o->pParent;
    return o;
}

// Moves this object and the tree below it under another parent, or to the world's roots for null.
// The order matters: world placement is read while the old parent still counts, disable callbacks
// run before ownership moves, and enable callbacks only once the parent, transform and flags are
// all settled.
void SceneObject::SetParent(SceneObject* aParent, bool aWorldPositionStays)
{
    if (aParent == pParent)
        return;
    if (aParent != nullptr && (aParent == this || aParent->IsDescendantOf(this)))
    {
        Log::Error(fmt::format("[SceneObject] Cannot parent \"{}\" under its own descendant", name));
        return;
    }
    const Vector3 worldPosition = pTransform->GetPosition();
    const Quaternion worldRotation = pTransform->GetRotation();
    const Vector3 worldScale = pTransform->GetLossyScale();

    // A detached root belongs to a unique_ptr held by the caller, which cannot be taken over from
    // in here.
    if (pParent == nullptr && !pInWorld)
    {
        Log::Error(
            fmt::format("[SceneObject] \"{}\" is a detached root; move it into the world first", name));
        return;
    }
    // Under a detached tree the object leaves the world (its behaviours must not outlive that tree in
    // the engine's lists); under a world object a detached one enters it.
    const bool toWorld = aParent == nullptr || aParent->pInWorld;
    Ref<SceneObject> alive(this);
    Ref<SceneObject> target(aParent);
    if (pInWorld && !toWorld)
    {
        Lifecycle::LeaveWorld(*this);
        if (!alive || (aParent != nullptr && !target))
            return; // a disable callback destroyed one of the two
    }

    // Until it is added to the new list, this local pointer is the only owner. It is null when the
    // old list did not hold the object, for instance because a callback moved it, and then nothing
    // is changed.
    std::unique_ptr<SceneObject> self =
        pParent != nullptr ? pParent->TakeChild(this) : Engine::Get().ReleaseRoot(this);
    if (self == nullptr)
        return;
    pParent = aParent;
    pTransform->MarkChanged();
    if (aParent != nullptr)
        aParent->pChildren.Add(std::move(self));
    else
        Engine::Get().TakeRoot(std::move(self));

    // Without this the local values are kept, so the object shifts along with its new parent. The
    // scale is divided axis by axis: a world scale of 2 under a parent of scale 4 becomes 0.5.
    // Where the parent's scale is 0, the world value is taken as it is.
    if (aWorldPositionStays)
    {
        pTransform->SetPosition(worldPosition);
        pTransform->SetRotation(worldRotation);
        const Vector3 parentScale = aParent != nullptr ? aParent->pTransform->GetLossyScale() : Vector3::one;
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        pTransform->localScale =
            Vector3(divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                    divide(worldScale.z, parentScale.z));
    }

    const bool was = pActiveInHierarchy;
    RefreshActiveInHierarchy(pParent == nullptr || pParent->pActiveInHierarchy);
    // pInWorld may have been cleared by LeaveWorld above. EnterWorld activates the tree itself, so
    // the change of the active flag is handled only for objects that were in the world throughout;
    // handling both would go over the tree twice.
    if (!pInWorld && toWorld)
        Lifecycle::EnterWorld(*this);
    else if (pInWorld && was != pActiveInHierarchy)
    {
        if (pActiveInHierarchy)
            Lifecycle::Activated(*this);
        else
            Lifecycle::Deactivated(*this);
    }
}

SceneObject* SceneObject::GetChild(int anIndex) const
{
    if (anIndex < 0 || anIndex >= ChildCount())
        return nullptr;
    return pChildren[static_cast<size_t>(anIndex)].get();
}

// Follows names separated by slashes, one level for each part, and finds inactive children too.
// "Body/Arm" looks for "Body" among the children, then for "Arm" below it. The first child of a
// matching name is followed without going back, so a second "Body" is not tried when the first has
// no "Arm".
SceneObject* SceneObject::FindChild(const std::string& aPath) const
{
    const SceneObject* current = this;
    size_t start = 0;
    while (current != nullptr && start <= aPath.size())
    {
        size_t slash = aPath.find('/', start);
        std::string part =
            aPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (auto& child : current->pChildren)
            if (child->name == part)
            {
                next = child.get();
                break;
            }
        current = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

bool SceneObject::IsDescendantOf(const SceneObject* anAncestor) const
{
    for (const SceneObject* o = pParent; o != nullptr; o = o->pParent)
        if (o == anAncestor)
            return true;
    return false;
}

std::string SceneObject::Path() const
{
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o != nullptr; o = o->pParent)
        chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (it != chain.rbegin())
            path += '/';
        path += (*it)->name;
    }
    return path;
}

Component* SceneObject::AddComponent(const std::string& aTypeName)
{
    const TypeInfo* type = TypeRegistry::Find(aTypeName);
    if (type == nullptr || !type->isComponent || !type->create)
        return nullptr;
    return AttachComponent(type->create());
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> aComponent)
{
    // Owner and list entry are set before ComponentAdded, because that may call Awake at once,
    // which may ask for its object or the other components.
    Component* raw = aComponent.get();
    raw->pOwner = this;
    pComponents.push_back(std::move(aComponent));
    ++pComponentChanges;
    Lifecycle::ComponentAdded(*raw);
    return raw;
}

Component* SceneObject::GetComponent(const TypeInfo& aType) const
{
    for (auto& c : pComponents)
        if (c->GetTypeInfo().IsA(aType))
            return c.get();
    return nullptr;
}

Component* SceneObject::GetComponent(std::string_view aTypeName) const
{
    const TypeInfo* type = TypeRegistry::Find(aTypeName);
    return type != nullptr ? GetComponent(*type) : nullptr;
}

// Calls the named handler on the behaviours of this object only, not on its children. Whether they
// are enabled plays no part, but those marked for destruction are passed over. The targets are
// taken as refs first, so a handler may add or remove components during the loop.
void SceneObject::SendMessage(const std::string& aMethod, const std::any& aValue,
                              SendMessageOptions anOptions)
{
    bool received = false;
    std::vector<Ref<Component>> targets;
    for (auto& c : pComponents)
        if (dynamic_cast<Behaviour*>(c.get()) != nullptr)
            targets.emplace_back(c.get());
    for (Ref<Component>& ref : targets)
    {
        Component* c = ref.Get();
        if (c == nullptr || c->IsPendingDestroy())
            continue;
        if (const MethodHandler* handler = c->GetTypeInfo().FindMethod(aMethod))
        {
            received = true;
            CallGuarded(c, [&] { (*handler)(*c, aValue); });
        }
    }
    if (!received && anOptions == SendMessageOptions::RequireReceiver)
        Log::Error(fmt::format("[SceneObject] SendMessage {} has no receiver on \"{}\"", aMethod, name));
}

// ---- Cloning ------------------------------------------------------------------------------------

namespace
{
using CloneMap = std::unordered_map<const Object*, Object*>;

// Makes the copy of one object without its children and notes each source and copy in aMap.
// Component fields are left for CopyFields, since they may refer to parts that have not been
// cloned yet. Only the Transform is filled in here, as CreateDetached has already made one.
std::unique_ptr<SceneObject> CloneOne(const SceneObject& aSource, CloneMap& aMap,
                                      std::vector<std::pair<const Component*, Component*>>& aPairs)
{
    auto copy = SceneObject::CreateDetached(aSource.name);
    copy->tag = aSource.tag;
    copy->layer = aSource.layer;
    if (!aSource.ActiveSelf())
        copy->SetActive(false);
    aMap[&aSource] = copy.get();
    for (auto& c : aSource.Components())
    {
        if (auto* t = dynamic_cast<const Transform*>(c.get()))
        {
            Transform* ct = copy->GetTransform();
            ct->localPosition = t->localPosition;
            ct->localRotation = t->localRotation;
            ct->localScale = t->localScale;
            aMap[t] = ct;
            continue;
        }
        const TypeInfo& type = c->GetTypeInfo();
        if (!type.create)
        {
            Log::Error(
                fmt::format("[SceneObject] Cannot clone component {} of \"{}\"", type.name, aSource.name));
            // The component is left out of the copy and out of the map, so references to it in the
            // clone go on pointing at the original.
            continue;
        }
        Component* cc = copy->AttachComponent(type.create());
        cc->SetEnabled(c->IsEnabled());
        aMap[c.get()] = cc;
        aPairs.emplace_back(c.get(), cc);
    }
    return copy;
}

// Depth first in scene order without recursion; each copy joins its parent's copy as it is made.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& aSource, CloneMap& aMap,
                                       std::vector<std::pair<const Component*, Component*>>& aPairs)
{
    auto root = CloneOne(aSource, aMap, aPairs);
    std::vector<std::pair<const SceneObject*, SceneObject*>> pending; // source, its parent's copy
    auto pushChildren = [&pending](const SceneObject& aFrom, SceneObject* aCopy)
    {
        const size_t mark = pending.size();
        for (auto& child : aFrom.Children())
            pending.emplace_back(child.get(), aCopy);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    };
    pushChildren(aSource, root.get());
    while (!pending.empty())
    {
        // Taken by value, because pop_back and the pushes below would leave a reference into the
        // vector dangling.
        auto [source, parentCopy] = pending.back();
        pending.pop_back();
        auto copy = CloneOne(*source, aMap, aPairs);
        SceneObject* raw = copy.get();
        parentCopy->AdoptDetachedChild(std::move(copy));
        pushChildren(*source, raw);
    }
    return root;
}

// Redirects a reference only when its target was cloned. A null reference or one to something
// outside the tree is not in the map and is kept, so the clone shares such targets with its
// source.
void RemapRef(const ValueShape& aShape, void* aValue, const CloneMap& aMap)
{
    if (aShape.type != FieldType::ObjectRef && aShape.type != FieldType::ComponentRef)
        return;
    auto it = aMap.find(aShape.getRef(aValue));
    if (it != aMap.end())
        aShape.setRef(aValue, it->second);
}

// Copies the described fields from one component to another of the same type, then corrects the
// references in place. A list is copied whole first and then gone through by element.
// CopyExtraState comes last, when the fields of the copy already hold their new values.
void CopyFields(const Component& aSource, Component& aCopy, const CloneMap& aMap)
{
    const TypeInfo& type = aSource.GetTypeInfo();
    void* src = type.fromComponent(const_cast<Component*>(&aSource));
    void* dst = type.fromComponent(&aCopy);
    for (const FieldInfo& f : type.fields)
    {
        void* to = f.address(dst);
        f.copy(to, f.address(src));
        // References into the cloned tree point at the clone's own parts.
        if (f.shape.type == FieldType::List)
        {
            if (f.element.type == FieldType::ObjectRef || f.element.type == FieldType::ComponentRef)
                for (size_t i = 0, n = f.listOps.size(to); i < n; ++i)
                    RemapRef(f.element, f.listOps.at(to, i), aMap);
        }
        else
            RemapRef(f.shape, to, aMap);
    }
    aCopy.CopyExtraState(aSource);
}
} // namespace

void SceneObject::AdoptDetachedChild(std::unique_ptr<SceneObject> aChild)
{
    aChild->pParent = this;
    aChild->pTransform->MarkChanged();
    // Needs pParent to be set: the new subtree takes its active state from this object before
    // EnterWorld decides whether to activate it.
    aChild->RefreshActiveInHierarchy(pActiveInHierarchy);
    SceneObject* raw = aChild.get();
    pChildren.Add(std::move(aChild));
    if (pInWorld)
        Lifecycle::EnterWorld(*raw);
}

std::unique_ptr<SceneObject> SceneObject::CloneDetached() const
{
    // Works in two passes, so that a field may refer to a part cloned after it: the first pass
    // fills the map, the second looks targets up in it. The copy is detached, so attaching
    // components raises no callbacks and no Awake sees fields that are not copied yet.
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copy = CloneTree(*this, map, pairs);
    for (auto& [src, dst] : pairs)
        CopyFields(*src, *dst, map);
    return copy;
}

SceneObject* Instantiate(const SceneObject& anOriginal)
{
    auto copy = anOriginal.CloneDetached();
    copy->name += "(Clone)";
    if (anOriginal.GetParent() == nullptr || !anOriginal.IsInWorld())
    {
        // Keep the template's own placement at the root.
    }
    else
    {
        // The copy becomes a root, where local and world placement are the same, so it takes the
        // original's world values. An original at 2 under an unrotated, unscaled parent at 10 is
        // copied to 12.
        copy->GetTransform()->localPosition = anOriginal.GetTransform()->GetPosition();
        copy->GetTransform()->localRotation = anOriginal.GetTransform()->GetRotation();
        copy->GetTransform()->localScale = anOriginal.GetTransform()->GetLossyScale();
    }
    return Engine::Get().AddToWorld(std::move(copy));
}

SceneObject* Instantiate(const SceneObject& anOriginal, const Vector3& aPosition, const Quaternion& aRotation)
{
    auto copy = anOriginal.CloneDetached();
    copy->name += "(Clone)";
    // As a root the copy can take the given world placement as its local one; its scale stays the
    // original's local scale.
    copy->GetTransform()->localPosition = aPosition;
    copy->GetTransform()->localRotation = aRotation;
    return Engine::Get().AddToWorld(std::move(copy));
}

SceneObject* Instantiate(const SceneObject& anOriginal, SceneObject* aParent, bool aWorldPositionStays)
{
    auto copy = anOriginal.CloneDetached();
    copy->name += "(Clone)";
    if (aParent == nullptr)
        return Engine::Get().AddToWorld(std::move(copy));
    // Position and rotation are carried over in world space, but the scale stays local and so
    // follows the new parent. In the other case the local values are kept, and the copy sits
    // relative to aParent as the original did to its own parent.
    if (aWorldPositionStays && anOriginal.IsInWorld())
    {
        Transform* t = anOriginal.GetTransform();
        Vector3 p = t->GetPosition();
        Quaternion r = t->GetRotation();
        SceneObject* placed = Engine::Get().AddToWorld(std::move(copy), aParent);
        placed->GetTransform()->SetPosition(p);
        placed->GetTransform()->SetRotation(r);
        return placed;
    }
    return Engine::Get().AddToWorld(std::move(copy), aParent);
}

// ---- Destruction --------------------------------------------------------------------------------

void Destroy(SceneObject* anObject, float aDelay)
{
    if (anObject == nullptr)
        return;
    // Without a delay the mark is set at once, so IsPendingDestroy() is true for the rest of the
    // frame while the removal itself waits in the engine's queue. With a delay the object stays
    // unmarked for now.
    if (aDelay <= 0.0f)
        Lifecycle::MarkPendingDestroy(*anObject);
    Engine::Get().QueueDestroy(anObject, aDelay);
}

void Destroy(Component* aComponent, float aDelay)
{
    if (aComponent == nullptr)
        return;
    // As for objects: marked now, removed through the queue.
    if (aDelay <= 0.0f)
        Lifecycle::MarkPendingDestroy(*aComponent);
    Engine::Get().QueueDestroy(aComponent, aDelay);
}

void DestroyImmediate(SceneObject* anObject)
{
    if (anObject != nullptr)
        Lifecycle::DestroyNow(*anObject);
}

void DestroyImmediate(Component* aComponent)
{
    if (aComponent != nullptr)
        Lifecycle::DestroyNow(*aComponent);
}

void DontDestroyOnLoad(SceneObject* anObject)
{
    if (anObject == nullptr)
        return;
    // Moved to the roots first, keeping its place in the world, so that it does not go down with
    // its parent. The mark is put on this object alone, not on its children.
    if (anObject->GetParent() != nullptr)
        anObject->SetParent(nullptr, true);
    Lifecycle::MarkSurvives(*anObject);
}

// ---- Global lookups -----------------------------------------------------------------------------

namespace
{
// Visits the active objects of a tree depth first in scene order until aVisit returns true.
// Iterative, for trees of any depth; the stack is kept between calls, as lookups by name run every
// frame over the whole city.
template <class F> SceneObject* WalkActive(SceneObject& anObject, F& aVisit)
{
    static std::vector<const SceneObject*> kept;
    std::vector<const SceneObject*> pending = std::move(kept); // a nested walk makes its own
    pending.clear();
    pending.push_back(&anObject);
    SceneObject* found = nullptr;
    while (!pending.empty())
    {
        // The walk starts from a non-const object, so every object on it may be handed out as one.
        SceneObject* o = const_cast<SceneObject*>(pending.back());
        pending.pop_back();
        // An inactive object has no active descendants, so its whole subtree can be left out.
        if (!o->ActiveInHierarchy())
            continue;
        if (aVisit(*o))
        {
            found = o;
            break;
        }
        o->PushChildrenReversed(pending);
    }
    // Gives the buffer back for the next call, so its capacity is reused.
    kept = std::move(pending);
    return found;
}

SceneObject* FindByNameIn(SceneObject& anObject, const std::string& aName)
{
    const size_t length = aName.size();
    auto sameName = [&aName, length](SceneObject& o) { return o.name.size() == length && o.name == aName; };
    return WalkActive(anObject, sameName);
}

void FindByTagIn(SceneObject& anObject, const std::string& aTag, std::vector<SceneObject*>& aFound)
{
    auto sameTag = [&](SceneObject& o)
    {
        if (o.tag == aTag)
            aFound.push_back(&o);
        // Never stops the walk, so the whole active tree is searched.
        return false;
    };
    WalkActive(anObject, sameTag);
}
} // namespace

SceneObject* FindObject(const std::string& aNameOrPath)
{
    Engine* engine = Engine::Current();
    if (engine == nullptr)
        return nullptr;
    const size_t slash = aNameOrPath.find('/');
    if (slash == std::string::npos)
    {
        for (auto& root : engine->Roots())
            if (SceneObject* found = FindByNameIn(*root, aNameOrPath))
                return found;
        return nullptr;
    }
    // A path: first part names a root ("/A/B" anchors the same way).
    std::string path = aNameOrPath[0] == '/' ? aNameOrPath.substr(1) : aNameOrPath;
    // "/City/Gate" becomes "City/Gate", with root name "City" and the rest "Gate" for FindChild.
    // "/Gate" has no further slash and so matches only a root, unlike plain "Gate", which is
    // looked for at any depth. Roots may share a name: if one lacks an active match, the next is
    // tried.
    const size_t first = path.find('/');
    const std::string rootName = path.substr(0, first);
    for (auto& root : engine->Roots())
    {
        if (root->name != rootName || !root->ActiveInHierarchy())
            continue;
        if (first == std::string::npos)
            return root.get();
        SceneObject* found = root->FindChild(path.substr(first + 1));
        if (found != nullptr && found->ActiveInHierarchy())
            return found;
    }
    return nullptr;
}

std::vector<SceneObject*> FindObjectsWithTag(const std::string& aTag)
{
    std::vector<SceneObject*> found;
    if (Engine* engine = Engine::Current())
        for (auto& root : engine->Roots())
            FindByTagIn(*root, aTag, found);
    return found;
}

const ObjectList& WorldRoots()
{
    // The function returns a reference, so without an engine it needs an empty list that outlives
    // the call.
    static const ObjectList none;
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->Roots() : none;
}

void CollectBehaviours(bool (*aTest)(Component*), bool anIncludeInactive, std::vector<Component*>& aFound)
{
    if (Engine* engine = Engine::Current())
        engine->CollectBehaviours(aTest, anIncludeInactive, aFound);
}

SceneObject* FindWithTag(const std::string& aTag)
{
    // Collects the matches in all roots and returns the first in scene order, so it costs as much
    // as finding them all.
    auto all = FindObjectsWithTag(aTag);
    return all.empty() ? nullptr : all.front();
}

} // namespace platform
