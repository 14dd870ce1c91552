/*
 * Implements the part of a component that depends on its owner and its enabled flag. The owner may
 * be null, and the getters then return null or an empty name instead of failing.
 */
#include "platform/core/Component.h"

#include "platform/core/Lifecycle.h"
#include "platform/core/SceneObject.h"

namespace platform
{

const TypeInfo& Component::StaticType()
{
    // Filled once on first use; the registration below calls it during static initialisation.
    static const TypeInfo info = []
    {
        TypeInfo t;
        t.name = "Component";
        t.isComponent = true;
        t.cppType = &typeid(Component);
        t.fromComponent = [](Component* c) -> void* { return c; };
        return t;
    }();
    return info;
}
[[maybe_unused]] static const bool drovikRegistered_Component =
    TypeRegistry::Register(Component::StaticType());

Transform* Component::GetTransform() const
{
    return pOwner != nullptr ? pOwner->GetTransform() : nullptr;
}

const std::string& Component::GetName() const
{
    // Gives the returned reference something lasting to point at when there is no owner.
    static const std::string none;
    return pOwner != nullptr ? pOwner->name : none;
}

void Component::SetEnabled(bool anEnabled)
{
    if (pEnabled == anEnabled)
        return;
    // Stored before the notification, so Lifecycle sees the new value.
    pEnabled = anEnabled;
    Lifecycle::ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const
{
    return pEnabled && pOwner != nullptr && pOwner->IsInWorld() && pOwner->ActiveInHierarchy();
}

} // namespace platform
