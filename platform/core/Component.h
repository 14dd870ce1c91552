#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

#include <string>

namespace platform
{

class SceneObject;
class Transform;

// Anything attached to a scene object. Engine components (colliders, cameras, emitters) use the
// creation, enable, disable and destroy hooks; behaviours add the per-frame ones.
class Component : public Object
{
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetTypeInfo() const { return StaticType(); }

    SceneObject* GetSceneObject() const { return pOwner; }
    Transform* GetTransform() const;
    const std::string& GetName() const;

    // Own enabled flag; the component acts only when it is enabled and its object is active.
    bool IsEnabled() const { return pEnabled; }
    void SetEnabled(bool anEnabled);
    bool IsActiveAndEnabled() const;
    bool IsPendingDestroy() const { return pPendingDestroy; }

    // The exact registered class name, for log lines ("[Rotator] ...").
    const std::string& ClassName() const { return GetTypeInfo().name; }

    // Cloning copies the field table; a component with state outside it (meshes, clips) copies that here.
    virtual void CopyExtraState(const Component& aSource) {}

protected:
    // Creation: once, when the component first finds itself on an active object in the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Set by a class whose marking for destruction is counted apart (Lifecycle::WatchedMarks), for
    // caches that depend on those components only.
    bool pWatchedForDestroy = false;

private:
    friend class SceneObject;
    friend class Engine;
    friend class Lifecycle;

    SceneObject* pOwner = nullptr;
    bool pEnabled = true;
    bool pAwoken = false;
    bool pEnableCalled = false; // OnEnable ran and OnDisable has not since
    bool pStarted = false;
    bool pStartQueued = false;
    bool pPendingDestroy = false;
    int pSlot = -1; // index in the engine's behaviour list
};

} // namespace platform
