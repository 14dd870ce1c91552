/*
 * Keeps a set of clones of one template for reuse. Initialize must come first: it makes the
 * inactive holder and the first clones. GetObject moves a clone from the free list to the in-use
 * list and activates it, and ReturnObject strips it, hides it and moves it back. The lists hold
 * references that go empty when a clone is destroyed elsewhere, so they are purged before use.
 */
#include "core/PoolData.h"

#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/TransformExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>

using platform::SceneObject;

namespace
{
platform::Transform* TransformOf(SceneObject* anObject)
{
    return anObject != nullptr ? anObject->GetTransform() : nullptr;
}

// Destroyed clones (the level went, or someone destroyed one) drop out of the lists.
void DropDead(std::vector<PoolData::ObjectRef>& aList)
{
    std::erase_if(aList, [](const PoolData::ObjectRef& anObject) { return !anObject; });
}

bool Holds(const std::vector<PoolData::ObjectRef>& aList, const SceneObject* anObject)
{
    return std::any_of(aList.begin(), aList.end(), [&](const auto& o) { return o == anObject; });
}
} // namespace

void PoolData::Initialize(const std::string& aPath, const std::string& aTemplateName, int anAmount)
{
    templateName = aTemplateName;
    SceneObject* newHolder = SceneObject::Create(aTemplateName + "_Pool");
    SceneObject* pools = PoolManager::poolHolder.Get();
    TransformExtensions::ResetToParent(newHolder->GetTransform(), TransformOf(pools));
    holder = newHolder;
    freeObjects.clear();
    inUseObjects.clear();

    // With "Effects/" and "LandSmoke" this loads "Effects/LandSmoke_Prefab". This first clone is
    // both the source of later copies and a pool member that can be handed out itself.
    SceneObject* first = Loader::LoadTemplateObject(aPath + aTemplateName + "_Prefab");
    source = first;
    lastClone = first;
    if (first != nullptr)
    {
        TransformExtensions::ResetToParent(first->GetTransform(), newHolder->GetTransform());
        freeObjects.emplace_back(first);
        // Starts at 1 because the first clone counts: an amount of 5 makes four more, and an
        // amount of 0 still leaves one.
        for (int i = 1; i < anAmount; ++i)
            CreateObject(first);
    }
    newHolder->SetActive(false);
}

void PoolData::CreateObject(SceneObject* aSource)
{
    SceneObject* parent = holder.Get();
    if (aSource == nullptr || parent == nullptr)
        return;
    SceneObject* clone = platform::Instantiate(*aSource, parent, false);
    // The copy takes its source's name, so all clones in the pool are named alike.
    clone->name = aSource->name;
    TransformExtensions::ResetToParent(clone->GetTransform(), parent->GetTransform());
    freeObjects.emplace_back(clone);
    lastClone = clone;
}

SceneObject* PoolData::GetObject()
{
    // Purged first, so that an empty free list really means nothing is left and the front entry
    // taken below is a live object.
    DropDead(freeObjects);
    DropDead(inUseObjects);
    if (freeObjects.empty())
    {
        // Growing takes precedence; forceReturn counts only when allowNew is off. It then takes
        // back the clone handed out longest ago, since new users are added at the end of the
        // in-use list.
        if (allowNew)
            CreateObject(source.Get());
        else if (forceReturn && !inUseObjects.empty())
            ReturnObject(inUseObjects.front().Get());
    }
    if (freeObjects.empty())
        return nullptr;
    SceneObject* object = freeObjects.front().Get();
    freeObjects.erase(freeObjects.begin());
    // Taken out of the inactive holder before it is activated, as an object under an inactive
    // parent would stay inactive in the scene.
    object->SetParent(nullptr, true);
    object->SetActive(true);
    inUseObjects.emplace_back(object);
    return object;
}

std::vector<const platform::TypeInfo*> PoolData::DefaultIgnoreComponents()
{
    return {&platform::Transform::StaticType(), &platform::MeshFilter::StaticType(),
            &platform::MeshRenderer::StaticType(), &platform::ParticleSystem::StaticType()};
}

bool PoolData::pKeeps(const platform::Component& aComponent) const
{
    // IsA also matches derived classes, so a subclass of a listed kind is kept too.
    return std::any_of(ignoreComponents.begin(), ignoreComponents.end(),
                       [&](const platform::TypeInfo* aKind) { return aComponent.GetTypeInfo().IsA(*aKind); });
}

void PoolData::ReturnObject(SceneObject* anObject)
{
    if (anObject == nullptr)
        return;
    // Handing the same clone out twice would give two users one object.
    if (Holds(freeObjects, anObject))
    {
        if (PoolManager::debug)
            platform::Log::Warning("[PoolManager] " + anObject->name + " was returned to " + templateName +
                                   " twice");
        return;
    }
    // Leaves the in-use list before it joins the free list, so a clone is never in both. Dead
    // entries go in the same pass.
    std::erase_if(inUseObjects, [&](const ObjectRef& o) { return o == anObject || !o; });
    // Components outside the keep list go, whether a user added them or the template brought them,
    // so the next user must add its own again.
    for (auto& component : anObject->Components())
        if (!pKeeps(*component))
            platform::Destroy(component.get());
    if (SceneObject* parent = holder.Get())
        TransformExtensions::ResetToParent(anObject->GetTransform(), parent->GetTransform());
    anObject->SetActive(false);
    freeObjects.emplace_back(anObject);
}

void PoolData::Destroy()
{
    // Needed for the loop below to end: a dead entry would give ReturnObject a null, which returns
    // early without shortening the list.
    DropDead(inUseObjects);
    while (!inUseObjects.empty())
        ReturnObject(inUseObjects.back().Get());
    // Returning the clones first puts them under the holder, so destroying it takes them along.
    if (SceneObject* parent = holder.Get())
        platform::Destroy(parent);
    freeObjects.clear();
}
