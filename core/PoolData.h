#pragma once

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform
{
class Component;
class SceneObject;
struct TypeInfo;
} // namespace platform

// One pool: ready clones of a template parked, inactive, under one holder object. Taking a clone out
// activates it at the scene root; giving it back strips what was added to it since and parks it at the
// back of the queue. A clone is either free or in use, never both.
class PoolData
{
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;

    std::string templateName;            // also the pool's key
    ObjectRef holder;                    // templateName + "_Pool", under "Pools"
    std::vector<ObjectRef> freeObjects;  // oldest first
    std::vector<ObjectRef> inUseObjects; // oldest first
    bool allowNew = false;               // with nothing free, make another clone
    bool forceReturn = true; // with nothing free and no new clones, take back the oldest one in use
    ObjectRef source;        // the first clone, loaded from the template; later clones copy it
    ObjectRef lastClone;
    // Component classes a returned clone keeps (the placement, the mesh, its renderer, particles);
    // everything else added at run time is removed.
    std::vector<const platform::TypeInfo*> ignoreComponents = DefaultIgnoreComponents();

    static std::vector<const platform::TypeInfo*> DefaultIgnoreComponents();

    // Loads aPath + aTemplateName + "_Prefab" and fills the pool with anAmount clones (at least one).
    void Initialize(const std::string& aPath, const std::string& aTemplateName, int anAmount);
    void CreateObject(platform::SceneObject* aSource);
    platform::SceneObject* GetObject();
    void ReturnObject(platform::SceneObject* anObject);
    // Returns every clone in use, then destroys the holder with all clones.
    void Destroy();

private:
    bool pKeeps(const platform::Component& aComponent) const;
};
