#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform
{

class Behaviour;
class Component;
class ObjectList;
class SceneObject;

// An engine area that takes part in the frame (physics world, input devices, animation, drawing).
class EngineSystem
{
public:
    virtual ~EngineSystem() = default;
    // Start of the frame: read devices, dispatch interface events.
    virtual void BeginFrame() {}
    // One physics step of aStep seconds, after the behaviours' physics-step callbacks.
    virtual void PhysicsStep(float aStep) {}
    // After timed routines: animation controllers advance.
    virtual void AfterRoutines() {}
    // After late update: drawing.
    virtual void EndFrame() {}
    // The non-surviving objects are about to go, and a new scene has been built.
    virtual void OnSceneUnloading() {}
    virtual void OnSceneLoaded() {}
};

// Logs an exception that escaped a callback, at error level with the component's class.
void LogCallbackException(const Component* aComponent, std::exception_ptr anError);

// Runs a callback of a component inside the engine's exception boundary: an exception is logged and
// the frame goes on.
template <class F> void CallGuarded(const Component* aComponent, F&& aCallback)
{
    try
    {
        aCallback();
    }
    catch (...)
    {
        LogCallbackException(aComponent, std::current_exception());
    }
}

// The running world and its frame loop. One is current at a time; tests make a fresh one each.
class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Get();

    // Runs one frame of aRealDeltaTime real seconds.
    void Frame(float aRealDeltaTime);

    TimeState& GetTime() { return pTime; }
    const TimeState& GetTime() const { return pTime; }

    // Root objects in creation order.
    const ObjectList& Roots() const;
    // Moves a detached tree into the world at the root; its creation callbacks run at once if active.
    SceneObject* AddToWorld(std::unique_ptr<SceneObject> anObject, SceneObject* aParent = nullptr);

    void AddSystem(EngineSystem* aSystem);
    void RemoveSystem(EngineSystem* aSystem);
    // Runs once while the engine is being destroyed, after every object is gone (latest added first):
    // systems made on demand for this engine release themselves here.
    void AddShutdownAction(std::function<void()> anAction);

    // Runs at the end of the frame, after deferred destruction: the scene loader replaces the scene.
    void RequestAtEndOfFrame(std::function<void()> anAction);
    // Destroys every object that does not survive scene loads, now, with their callbacks.
    void UnloadScene();
    // Tells the systems that the new scene's objects are in the world (the scene loader calls it).
    void NotifySceneLoaded();
    // Destroys every object, survivors included.
    void Clear();

    // Application notifications to every behaviour on an active object.
    void NotifyPause(bool aPaused);
    void NotifyFocus(bool aFocused);
    void NotifyQuit();

    // Number of behaviours alive (for figures and tests).
    size_t BehaviourCount() const;

    // The behaviours of the world that aTest takes (it is asked once per class), on objects active in
    // the hierarchy unless anIncludeInactive, in scene order: lookups by type need not walk the city.
    void CollectBehaviours(bool (*aTest)(Component*), bool anIncludeInactive,
                           std::vector<Component*>& aFound);

    // Internal to the object model.
    void RegisterBehaviour(Behaviour* aBehaviour);
    void UnregisterBehaviour(Behaviour* aBehaviour);
    void QueueStart(Behaviour* aBehaviour);
    void QueueDestroy(Object* anObject, float aDelay);
    void TakeRoot(std::unique_ptr<SceneObject> anObject);
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* anObject);
    // A child list of anObject has holes; it is squeezed at the end of the frame.
    void NoteChildHoles(SceneObject* anObject);

    // Routines and delayed calls, owned per behaviour.
    RoutineId StartRoutine(Behaviour* anOwner, Routine aRoutine, std::string aName);
    void StopRoutine(RoutineId anId);
    void StopRoutines(const Behaviour* anOwner, const std::string* aName);
    bool IsRoutineRunning(const Behaviour* anOwner, const std::string& aName) const;
    void Invoke(Behaviour* anOwner, const std::string& aMethod, float aDelay, float aRepeat);
    void CancelInvokes(const Behaviour* anOwner, const std::string* aMethod);
    bool IsInvoking(const Behaviour* anOwner, const std::string& aMethod) const;
    size_t RoutineCount() const;

    // Logs an error line from a callback. The first of a kind is written as it is; repeats of the same
    // line are counted and summarised ("<line> ... repeated N times") at most once per 10 real
    // seconds, and when the engine ends, so one callback failing every frame does not flood the log.
    void LogRepeatableError(std::string aLine);

private:
    struct RoutineState;
    struct PendingInvoke;
    struct PendingDestroy;

    template <class F> void ForEachActiveBehaviour(F&& aCall);
    void RunStartQueue();
    void RunPhysicsSteps();
    void ResumeRoutines(bool aPhysicsStep);
    void Resume(RoutineState& aState);
    void FinishRoutine(RoutineId anId, bool aResumeParent);
    RoutineState* FindRoutine(RoutineId anId);
    // Evaluates a waiting routine's condition inside the exception boundary.
    bool ConditionHolds(RoutineId anId);
    void FlushRepeats(bool anAll);
    void RunInvokes();
    void RunDestroys();
    void CompactBehaviours();
    // Calls one of the frame callbacks on every started, active and enabled behaviour in order.
    template <class F> void CallFrameCallback(int aKind, F&& aCall);
    void CompactObjectLists();

    TimeState pTime;
    double pPhysicsAccumulator = 0.0;
    int64_t pPhysicsStepCount = 0;
    bool pFirstFrameDone = false;
    std::unique_ptr<ObjectList> pRoots;
    std::vector<Ref<SceneObject>> pListsWithHoles;
    std::vector<Behaviour*> pBehaviours;
    size_t pBehaviourHoles = 0;
    // Per frame callback (update, physics step, late update): the behaviours in pBehaviours' order
    // that may do something in it; nullptr where one left.
    struct CallList
    {
        std::vector<Behaviour*> list;
        size_t holes = 0;
    };
    CallList pCalls[3];
    // The behaviours of the world by class, for lookups by type.
    struct ClassList
    {
        const std::type_info* type = nullptr;
        std::vector<Behaviour*> list;
        size_t holes = 0;
    };
    std::vector<ClassList> pClassLists;
    std::unordered_map<const std::type_info*, int> pClassIndex;
    std::vector<Ref<Behaviour>> pStartQueue;
    std::vector<EngineSystem*> pSystems;
    std::vector<std::unique_ptr<RoutineState>> pRoutines;
    std::unordered_map<RoutineId, RoutineState*> pRoutineIndex;
    RoutineId pNextRoutineId = 1;
    std::vector<PendingInvoke> pInvokes;
    std::vector<PendingDestroy> pDestroys;
    std::vector<std::function<void()>> pEndOfFrame;
    std::vector<std::function<void()>> pShutdownActions;
    struct Repeat
    {
        double since = 0.0; // when the line or its last summary was written
        int64_t count = 0;  // repeats since then
    };
    std::map<std::string, Repeat> pRepeats;
    Engine* pPrevious = nullptr;
};

} // namespace platform
