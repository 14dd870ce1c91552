#pragma once

#include <cstdint>
#include <memory>

namespace platform
{

class Component;
class SceneObject;

// The creation, enable, disable and destroy rules shared by objects, components and the engine.
class Lifecycle
{
public:
    // A tree just entered the world: mark it, register its behaviours, run creation for active parts.
    static void EnterWorld(SceneObject& aRoot);
    // Creation and enable for every component under anObject that has become active.
    static void Activated(SceneObject& anObject);
    // Disable for every component under anObject that was enabled; routines and delayed calls drop.
    static void Deactivated(SceneObject& anObject);
    // A tree of the world moves under a detached one: disable, drop routines and delayed calls, and
    // take its behaviours out of the engine's lists. Entering the world again starts them afresh.
    static void LeaveWorld(SceneObject& aRoot);
    // A component was added to an object (in the world or not).
    static void ComponentAdded(Component& aComponent);
    static void ComponentEnabledChanged(Component& aComponent);
    // Runs disable and destroy callbacks and frees the tree or component now.
    static void DestroyNow(SceneObject& anObject);
    static void DestroyNow(Component& aComponent);
    static void MarkPendingDestroy(SceneObject& anObject);
    static void MarkPendingDestroy(Component& aComponent);
    static void MarkSurvives(SceneObject& anObject);
    // Objects and components marked for destruction so far (or unmarked), for caches of what is live.
    static uint64_t DestroyMarks() { return sDestroyMarks; }
    // The same, counting only the components that asked to be watched (and their objects).
    static uint64_t WatchedMarks() { return sWatchedMarks; }

private:
    static inline uint64_t sDestroyMarks = 0;
    static inline uint64_t sWatchedMarks = 0;
};

} // namespace platform
