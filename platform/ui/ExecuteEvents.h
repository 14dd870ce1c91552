#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

#include <vector>

namespace platform
{

// Delivery of interface events to the handler components of an object.
class ExecuteEvents
{
public:
    // Whether an enabled component of the object (on an active object) implements H.
    template <class H> static bool HasHandler(const SceneObject* anObject)
    {
        if (anObject == nullptr || !anObject->ActiveInHierarchy())
            return false;
        for (const auto& c : anObject->Components())
            if (dynamic_cast<H*>(c.get()) != nullptr && c->IsActiveAndEnabled() && !c->IsPendingDestroy())
                return true;
        return false;
    }

    // Calls aCall(handler) on each handler component of the object, each inside the engine's exception
    // boundary. A handler removed or disabled by an earlier one is skipped. True when one was called.
    template <class H, class F> static bool Execute(SceneObject* anObject, F&& aCall)
    {
        if (anObject == nullptr || !anObject->ActiveInHierarchy())
            return false;
        std::vector<Ref<Component>> handlers;
        for (const auto& c : anObject->Components())
            if (dynamic_cast<H*>(c.get()) != nullptr)
                handlers.emplace_back(c.get());
        bool called = false;
        for (const Ref<Component>& ref : handlers)
        {
            Component* c = ref.Get();
            if (c == nullptr || !c->IsActiveAndEnabled() || c->IsPendingDestroy())
                continue;
            H* handler = dynamic_cast<H*>(c);
            CallGuarded(c, [&] { aCall(*handler); });
            called = true;
        }
        return called;
    }

    // The object itself or the first one above it with an H handler; nullptr when none.
    template <class H> static SceneObject* GetEventHandler(SceneObject* anObject)
    {
        for (SceneObject* o = anObject; o != nullptr; o = o->GetParent())
            if (HasHandler<H>(o))
                return o;
        return nullptr;
    }

    // Sends to the first object up from anObject that handles H; returns it (nullptr when none).
    template <class H, class F> static SceneObject* ExecuteHierarchy(SceneObject* anObject, F&& aCall)
    {
        SceneObject* target = GetEventHandler<H>(anObject);
        if (target != nullptr)
            Execute<H>(target, aCall);
        return target;
    }
};

} // namespace platform
