/*
 * Runs the world one frame at a time: Frame advances the clock, then takes physics steps, starts,
 * updates, routines, delayed calls, late updates and destruction in a fixed order. Starts,
 * destroys, delayed calls and end-of-frame actions are queued while game code runs and carried out
 * at their own point. Behaviours that leave the lists put a null in their slot and routines that
 * end are marked finished, so running loops keep their indices until the lists are squeezed.
 * Handles and routine ids are looked up again after game code has run, as it may have destroyed
 * what they name.
 */
#include "platform/core/Engine.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <fmt/format.h>

namespace platform
{

namespace
{
// Top of a stack of engines linked through pPrevious: with A made first and B second this is B,
// and A again once B is destroyed.
Engine* gCurrent = nullptr;
// Time comparisons for waits: tolerate float drift of summed frame times.
constexpr double kTimeSlack = 1e-7;

// Engine systems run game code too (a manager that drives itself at the end of the frame), so each hook
// goes through the exception boundary like a behaviour's callback. The list is copied: a hook may add
// or remove systems.
template <class F> void CallSystems(const std::vector<EngineSystem*>& aSystems, F&& aHook)
{
    // Because of the copy, a system removed by an earlier hook still gets its call in this pass,
    // so it has to stay alive until the pass is over.
    for (EngineSystem* s : std::vector<EngineSystem*>(aSystems))
        CallGuarded(nullptr, [&aHook, s] { aHook(*s); });
}
} // namespace

namespace
{
// A failing callback usually fails the same way every frame: after its first line, repeats of that
// line are counted and summarised at most once per this many real seconds.
constexpr double kRepeatInterval = 10.0;

// Reaches the message behind the pointer by throwing the exception again and catching it here.
// anError must not be null, as rethrowing a null pointer is undefined.
std::string ExceptionLine(const std::string& aSource, std::exception_ptr anError)
{
    try
    {
        std::rethrow_exception(anError);
    }
    catch (const std::exception& e)
    {
        return fmt::format("[{}] {}", aSource, e.what());
    }
    catch (...)
    {
        return fmt::format("[{}] unknown exception", aSource);
    }
}
} // namespace

// Without an engine there is no table of repeats, so the line goes straight to the log each time.
// A null component is reported under the name "Engine".
void LogCallbackException(const Component* aComponent, std::exception_ptr anError)
{
    std::string line = ExceptionLine(aComponent != nullptr ? aComponent->ClassName() : "Engine", anError);
    if (Engine* engine = Engine::Current())
        engine->LogRepeatableError(std::move(line));
    else
        Log::Error(line);
}

void Engine::LogRepeatableError(std::string aLine)
{
    // The key is the whole line, so two errors whose messages differ by one number are logged and
    // counted apart.
    auto [it, added] = pRepeats.try_emplace(std::move(aLine));
    if (added)
    {
        it->second.since = pTime.realtimeSinceStartup;
        Log::Error(it->first);
    }
    else
        ++it->second.count;
}

// Example: a line first logged at 100 s that comes back 50 times is summarised at 110 s as
// "repeated 50 times", the first one not counted. Its interval then restarts at 110 s, and if
// nothing more comes by 120 s the entry is dropped. With anAll the intervals are ignored and the
// table ends up empty.
void Engine::FlushRepeats(bool anAll)
{
    const double now = pTime.realtimeSinceStartup;
    for (auto it = pRepeats.begin(); it != pRepeats.end();)
    {
        Repeat& r = it->second;
        if (!anAll && now - r.since + kTimeSlack < kRepeatInterval)
        {
            ++it;
            continue;
        }
        if (r.count == 0)
        {
            // Quiet for a whole interval: the next occurrence is logged in full again.
            it = pRepeats.erase(it);
            continue;
        }
        Log::Error(fmt::format("{} ... repeated {} times", it->first, r.count));
        r.count = 0;
        r.since = now;
        ++it;
    }
    if (anAll)
        pRepeats.clear();
}

// One coroutine and what it waits for; kind decides which of until, frame, step and condition
// matter. parent and child are ids, with 0 for none, so a link to a routine that has ended finds
// nothing instead of dangling.
struct Engine::RoutineState
{
    RoutineId id = 0;
    Ref<Behaviour> owner;
    // Only compared by address; owner is what tells whether the behaviour still exists.
    const Behaviour* ownerKey = nullptr;
    std::string name;
    Routine::Handle handle;
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    int64_t frame = 0;
    int64_t step = 0;
    std::function<bool()> condition;
    RoutineId parent = 0;
    RoutineId child = 0;
    // Set while the coroutine or its condition executes. Its frame must not be destroyed in that
    // time, so a stop then just sets stopRequested.
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// A call by method name, due at a point in scaled time. frame is the frame in which it was queued
// or last called, which limits it to one call per frame.
struct Engine::PendingInvoke
{
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    std::string method;
    double at = 0.0;
    float repeat = 0.0f;
    int64_t frame = 0;
    bool cancelled = false;
};

// Holds an object or a component, not both. If the target dies before its time, the handle reads
// null and nothing is left to do.
struct Engine::PendingDestroy
{
    Ref<SceneObject> object;
    Ref<Component> component;
    double at = 0.0;
};

Engine::Engine() : pRoots(std::make_unique<ObjectList>())
{
    pPrevious = gCurrent;
    gCurrent = this;
}

// The order matters. Objects are destroyed while this engine is still current, so their callbacks
// can reach it through Get. Routine frames still left are freed next, then the shutdown actions
// run, last added first, and at the end the previous engine becomes current again.
Engine::~Engine()
{
    Clear();
    FlushRepeats(true);
    for (auto& r : pRoutines)
        if (r->handle)
            r->handle.destroy();
    pRoutines.clear();
    pRoutineIndex.clear();
    while (!pShutdownActions.empty())
    {
        // Taken off the list before it runs, so an action may add further ones and the loop will
        // pick them up.
        auto action = std::move(pShutdownActions.back());
        pShutdownActions.pop_back();
        CallGuarded(nullptr, action); // a destructor must not throw
    }
    if (gCurrent == this)
        gCurrent = pPrevious;
}

Engine* Engine::Current()
{
    return gCurrent;
}

Engine& Engine::Get()
{
    // The assert is gone in builds with NDEBUG, so callers must know that an engine exists; code
    // that may run without one uses Current and tests for null.
    assert(gCurrent != nullptr && "no engine is running");
    return *gCurrent;
}

// ---- World --------------------------------------------------------------------------------------

SceneObject* Engine::AddToWorld(std::unique_ptr<SceneObject> anObject, SceneObject* aParent)
{
    // Kept because ownership moves into a list below, which leaves anObject empty.
    SceneObject* raw = anObject.get();
    if (aParent != nullptr)
    {
        raw->pParent = aParent;
        raw->RefreshActiveInHierarchy(aParent->pActiveInHierarchy);
        aParent->pChildren.Add(std::move(anObject));
        // Under a parent outside the world the object is linked but does not enter the world here.
        if (!aParent->pInWorld)
            return raw;
    }
    else
    {
        raw->pParent = nullptr;
        // A root has no parent that could be inactive, so its own flag decides.
        raw->RefreshActiveInHierarchy(true);
        pRoots->Add(std::move(anObject));
    }
    // Comes last so that the parent link, the active state and the place in the list are settled
    // before entering runs any code.
    Lifecycle::EnterWorld(*raw);
    return raw;
}

const ObjectList& Engine::Roots() const
{
    return *pRoots;
}

// Takes ownership as a root. Unlike AddToWorld it neither refreshes the active state nor enters
// the world, so a caller that needs either must do it.
void Engine::TakeRoot(std::unique_ptr<SceneObject> anObject)
{
    anObject->pParent = nullptr;
    pRoots->Add(std::move(anObject));
}

// Hands ownership to the caller; dropping the result deletes the object.
std::unique_ptr<SceneObject> Engine::ReleaseRoot(SceneObject* anObject)
{
    return pRoots->Remove(anObject);
}

void Engine::NoteChildHoles(SceneObject* anObject)
{
    // Stored as a handle because the object may be destroyed before the lists are squeezed.
    pListsWithHoles.emplace_back(anObject);
}

void Engine::CompactObjectLists()
{
    // Squeezing costs the list's length, so a list waits until its holes are an eighth of it: objects
    // that come and go among many standing ones then cost nothing per frame.
    auto worthIt = [](const ObjectList& aList) { return aList.pHoles * 8 >= aList.pSlots.size(); };
    // With 100 slots, 12 holes are left alone (96 < 100) and 13 are squeezed out (104 >= 100).
    if (worthIt(*pRoots))
        pRoots->Compact();
    std::erase_if(pListsWithHoles,
                  [&worthIt](const Ref<SceneObject>& aRef)
                  {
                      SceneObject* o = aRef.Get();
                      if (o == nullptr)
                          return true;
                      // Not enough holes yet: the entry stays noted and is tested again next
                      // frame.
                      if (o->pChildren.HasHoles() && !worthIt(o->pChildren))
                          return false;
                      o->pChildren.Compact();
                      // Cleared when the entry leaves the list, so that later holes can be noted
                      // afresh.
                      o->pHolesNoted = false;
                      return true;
                  });
}

void Engine::AddSystem(EngineSystem* aSystem)
{
    // A system is listed once however often it is added, so it also gets each hook once. The list
    // holds plain pointers and does not own them.
    if (std::find(pSystems.begin(), pSystems.end(), aSystem) == pSystems.end())
        pSystems.push_back(aSystem);
}

void Engine::RemoveSystem(EngineSystem* aSystem)
{
    pSystems.erase(std::remove(pSystems.begin(), pSystems.end(), aSystem), pSystems.end());
}

void Engine::AddShutdownAction(std::function<void()> anAction)
{
    pShutdownActions.push_back(std::move(anAction));
}

void Engine::RequestAtEndOfFrame(std::function<void()> anAction)
{
    pEndOfFrame.push_back(std::move(anAction));
}

void Engine::UnloadScene()
{
    CallSystems(pSystems, [](EngineSystem& s) { s.OnSceneUnloading(); });
    // Collected first, because destroying changes the root list. Handles are used since the
    // callbacks of one root may destroy another that is still waiting here.
    std::vector<Ref<SceneObject>> doomed;
    for (auto& root : *pRoots)
        if (!root->pSurvives)
            doomed.emplace_back(root.get());
    for (auto& ref : doomed)
        if (SceneObject* o = ref.Get())
            Lifecycle::DestroyNow(*o);
    // Delayed destroys of objects that are gone are dropped with them (their handles read none).
}

void Engine::NotifySceneLoaded()
{
    CallSystems(pSystems, [](EngineSystem& s) { s.OnSceneLoaded(); });
}

void Engine::Clear()
{
    // Asks for the last root again each time round, so roots that callbacks add during the
    // clearing are destroyed too.
    while (SceneObject* last = pRoots->Last())
    {
        Lifecycle::DestroyNow(*last);
        if (pRoots->Last() == last)
        {
            auto owned = pRoots->Remove(last); // kept by a callback in an unexpected way; drop it anyway
        }
    }
    // Dropped after the objects, because destroy callbacks may have queued new entries.
    pDestroys.clear();
    pInvokes.clear();
    pStartQueue.clear();
}

// Unlike CallFrameCallback this does not ask for pStarted, so a behaviour can get a notification
// before its Start.
template <class F> void Engine::ForEachActiveBehaviour(F&& aCall)
{
    // By index: a notification may add behaviours.
    for (size_t i = 0; i < pBehaviours.size(); ++i)
        if (Behaviour* b = pBehaviours[i]; b != nullptr && b->IsActiveAndEnabled() && !b->pPendingDestroy)
            CallGuarded(b, [&aCall, b] { aCall(*b); });
}

void Engine::NotifyPause(bool aPaused)
{
    ForEachActiveBehaviour([aPaused](Behaviour& b) { b.OnApplicationPause(aPaused); });
}

void Engine::NotifyFocus(bool aFocused)
{
    ForEachActiveBehaviour([aFocused](Behaviour& b) { b.OnApplicationFocus(aFocused); });
}

void Engine::NotifyQuit()
{
    ForEachActiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
}

size_t Engine::BehaviourCount() const
{
    return pBehaviours.size() - pBehaviourHoles;
}

// Puts the behaviour in the full list, in a list for each frame callback it may have and in the
// list of its class. It stores its index in each one, so that UnregisterBehaviour can find the
// entries without searching. A second call does nothing while pSlot is set.
void Engine::RegisterBehaviour(Behaviour* aBehaviour)
{
    if (aBehaviour->pSlot >= 0)
        return;
    aBehaviour->pSlot = static_cast<int>(pBehaviours.size());
    pBehaviours.push_back(aBehaviour);
    // The flag is set by the empty base callback and stays set, so a behaviour that leaves and
    // returns is not listed again for a callback it lacks. An override must not call the base
    // version: that would set the flag and end its calls.
    for (int k = 0; k < 3; ++k)
        if (!aBehaviour->pNoCall[k])
        {
            aBehaviour->pCallSlot[k] = static_cast<int>(pCalls[k].list.size());
            pCalls[k].list.push_back(aBehaviour);
        }
    // typeid on the object gives its most derived class, so each class list holds one exact type.
    const std::type_info* type = &typeid(*aBehaviour);
    // The index offered is the one a new list would get; if the type is known, the stored index is
    // kept.
    auto [at, added] = pClassIndex.try_emplace(type, static_cast<int>(pClassLists.size()));
    if (added)
        pClassLists.push_back({type, {}, 0});
    ClassList& kind = pClassLists[static_cast<size_t>(at->second)];
    aBehaviour->pClassList = at->second;
    aBehaviour->pClassSlot = static_cast<int>(kind.list.size());
    kind.list.push_back(aBehaviour);
}

// Slots are set to null, not erased: CallFrameCallback or ForEachActiveBehaviour may be walking
// these lists by index, and shifting entries would make them skip one. The holes are counted and
// squeezed out later.
void Engine::UnregisterBehaviour(Behaviour* aBehaviour)
{
    if (aBehaviour->pSlot < 0)
        return;
    pBehaviours[static_cast<size_t>(aBehaviour->pSlot)] = nullptr;
    aBehaviour->pSlot = -1;
    ++pBehaviourHoles;
    for (int k = 0; k < 3; ++k)
        if (int& slot = aBehaviour->pCallSlot[k]; slot >= 0)
        {
            pCalls[k].list[static_cast<size_t>(slot)] = nullptr;
            slot = -1;
            ++pCalls[k].holes;
        }
    if (aBehaviour->pClassList >= 0)
    {
        ClassList& kind = pClassLists[static_cast<size_t>(aBehaviour->pClassList)];
        kind.list[static_cast<size_t>(aBehaviour->pClassSlot)] = nullptr;
        ++kind.holes;
        aBehaviour->pClassList = -1;
        aBehaviour->pClassSlot = -1;
    }
}

// Appends to aFound the behaviours whose class passes aTest, in scene order. It filters whole
// classes first, records where each match stands in the tree, sorts each class's matches and
// merges the sorted runs. aTest must depend on the class alone, as it is asked about one member
// per list.
void Engine::CollectBehaviours(bool (*aTest)(Component*), bool anIncludeInactive,
                               std::vector<Component*>& aFound)
{
    // The path is kept as a range of indices into paths, not as pointers, because paths
    // reallocates as it grows.
    struct Entry
    {
        Component* component;
        uint32_t pathStart;
        uint32_t pathEnd;
        uint32_t componentIndex;
    };
    std::vector<Entry> entries;
    std::vector<uint32_t> paths;
    std::vector<size_t> runs{0}; // where each class's entries start
    // Where an object stands in scene order: its slot in each list from the root down.
    auto scenePath = [&paths](const SceneObject* anObject)
    {
        const size_t start = paths.size();
        // Example: a child in slot 0 of the root in slot 2 is collected as 0, 2 on the way up,
        // then reversed to 2, 0.
        for (const SceneObject* o = anObject; o != nullptr; o = o->pParent)
            paths.push_back(static_cast<uint32_t>(o->pListIndex));
        std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(start), paths.end());
    };
    for (ClassList& kind : pClassLists)
    {
        // Class lists are squeezed here on use and not in CompactBehaviours. The slots are
        // rewritten with the move so that a later UnregisterBehaviour clears the right entry.
        if (kind.holes > 0)
        {
            size_t out = 0;
            for (Behaviour* b : kind.list)
                if (b != nullptr)
                {
                    b->pClassSlot = static_cast<int>(out);
                    kind.list[out++] = b;
                }
            kind.list.resize(out);
            kind.holes = 0;
        }
        // One answer for the whole class.
        if (kind.list.empty() || !aTest(kind.list.front()))
            continue;
        // Closes the previous class's run before this one begins; a class that gave no entries
        // leaves no empty run behind.
        if (entries.size() > runs.back())
            runs.push_back(entries.size());
        for (Behaviour* b : kind.list)
        {
            const SceneObject* owner = b->GetSceneObject();
            if (owner == nullptr || (!anIncludeInactive && !owner->ActiveInHierarchy()))
                continue;
            const auto& components = owner->Components();
            // The position in the owner's component list orders several matches on the same
            // object.
            uint32_t index = 0;
            while (index < components.size() && components[index].get() != b)
                ++index;
            const auto start = static_cast<uint32_t>(paths.size());
            scenePath(owner);
            entries.push_back({b, start, static_cast<uint32_t>(paths.size()), index});
        }
    }
    // Adds the end of the last run, so runs[r] to runs[r + 1] spans run r. With no entries runs
    // stays at {0} and the loops below do nothing.
    if (entries.size() > runs.back())
        runs.push_back(entries.size());
    // An object comes before its children, children in their list's order, components in theirs.
    // Behaviours mostly arrive in that order (a scene enters the world depth first): often no sorting.
    auto before = [&paths](const Entry& x, const Entry& y)
    {
        const uint32_t* xs = paths.data() + x.pathStart;
        const uint32_t* ys = paths.data() + y.pathStart;
        const uint32_t* xe = paths.data() + x.pathEnd;
        const uint32_t* ye = paths.data() + y.pathEnd;
        for (; xs != xe && ys != ye; ++xs, ++ys)
            if (*xs != *ys)
                return *xs < *ys;
        if (xs != xe || ys != ye)
            return xs == xe; // the shorter path is the ancestor
        return x.componentIndex < y.componentIndex;
    };
    // Each class's run is put in order, then the runs are merged pairwise.
    for (size_t r = 0; r + 1 < runs.size(); ++r)
    {
        const auto from = entries.begin() + static_cast<std::ptrdiff_t>(runs[r]);
        const auto to = entries.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]);
        if (!std::is_sorted(from, to, before))
            std::sort(from, to, before);
    }
    // Example with three runs, {0, 5, 9, 12}: the first pass merges 0..5 with 5..9 and carries
    // 9..12 over, giving {0, 9, 12}; the second merges those into {0, 12} and the loop ends.
    while (runs.size() > 2)
    {
        size_t out = 0;
        for (size_t r = 0; r + 1 < runs.size(); r += 2)
        {
            runs[out++] = runs[r];
            if (r + 2 < runs.size())
                std::inplace_merge(entries.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                                   entries.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                                   entries.begin() + static_cast<std::ptrdiff_t>(runs[r + 2]), before);
        }
        // The end mark has to survive each pass, or the last run would lose its upper limit.
        runs[out++] = runs.back();
        runs.resize(out);
    }
    aFound.reserve(aFound.size() + entries.size());
    for (const Entry& e : entries)
        aFound.push_back(e.component);
}

// Squeezes the nulls out of the callback lists and the full list, keeping their order and
// rewriting each stored index. Frame calls it after the update loops and RunDestroys, so holes
// left by this frame's destruction go as well and no callback loop is walking the lists.
void Engine::CompactBehaviours()
{
    for (int k = 0; k < 3; ++k)
    {
        CallList& calls = pCalls[k];
        if (calls.holes == 0)
            continue;
        size_t out = 0;
        for (size_t i = 0; i < calls.list.size(); ++i)
            if (Behaviour* b = calls.list[i])
            {
                b->pCallSlot[k] = static_cast<int>(out);
                calls.list[out++] = b;
            }
        calls.list.resize(out);
        calls.holes = 0;
    }
    if (pBehaviourHoles == 0)
        return;
    size_t out = 0;
    for (size_t i = 0; i < pBehaviours.size(); ++i)
        if (Behaviour* b = pBehaviours[i])
        {
            b->pSlot = static_cast<int>(out);
            pBehaviours[out++] = b;
        }
    pBehaviours.resize(out);
    pBehaviourHoles = 0;
}

template <class F> void Engine::CallFrameCallback(int aKind, F&& aCall)
{
    // By index: a callback may add behaviours (they wait for their start) or remove them.
    std::vector<Behaviour*>& list = pCalls[aKind].list;
    for (size_t i = 0; i < list.size(); ++i)
    {
        Behaviour* b = list[i];
        // Requiring pStarted keeps the frame callbacks from running before Start.
        if (b == nullptr || !b->pStarted || b->pPendingDestroy || !b->IsActiveAndEnabled())
            continue;
        CallGuarded(b, [&aCall, b] { aCall(*b); });
        // Still there and found to have nothing for this callback: it leaves the list.
        if (list[i] == b && b->pNoCall[aKind])
        {
            list[i] = nullptr;
            b->pCallSlot[aKind] = -1;
            ++pCalls[aKind].holes;
        }
    }
}

void Engine::QueueStart(Behaviour* aBehaviour)
{
    // Guards against a second Start and against two entries for one behaviour.
    if (aBehaviour->pStartQueued || aBehaviour->pStarted)
        return;
    aBehaviour->pStartQueued = true;
    pStartQueue.emplace_back(aBehaviour);
}

void Engine::QueueDestroy(Object* anObject, float aDelay)
{
    PendingDestroy d;
    if (auto* o = dynamic_cast<SceneObject*>(anObject))
        d.object = Ref<SceneObject>(o);
    else if (auto* c = dynamic_cast<Component*>(anObject))
        d.component = Ref<Component>(c);
    // Scaled time, so a delay does not run down while timeScale is 0. With no delay, or a negative
    // one, the object goes when destroys next run, at the end of the frame.
    d.at = pTime.time + std::max(0.0f, aDelay);
    pDestroys.push_back(std::move(d));
}

// ---- Frame --------------------------------------------------------------------------------------

void Engine::Frame(float aRealDeltaTime)
{
    TimeState& t = pTime;
    // A negative frame time counts as 0, so the clocks do not run backwards.
    const float real = std::max(0.0f, aRealDeltaTime);
    t.unscaledDeltaTime = real;
    t.unscaledTime += real;
    t.realtimeSinceStartup += real;
    // The limit applies before the scale: with a maximum of 0.1 and a scale of 2, a 0.5 s frame
    // moves scaled time by 0.2 s while the unscaled clocks move by 0.5 s. This also limits how
    // many physics steps a long frame can cause.
    t.deltaTime = std::min(real, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    // Moves a fifth of the way to the new value: from 0.02, a frame of 0.07 gives 0.03.
    t.smoothDeltaTime += (t.deltaTime - t.smoothDeltaTime) * 0.2f;
    ++t.frameCount;

    // 1. devices and interface events
    CallSystems(pSystems, [](EngineSystem& s) { s.BeginFrame(); });

    // 2. physics steps from scaled time
    RunPhysicsSteps();

    // 3. start
    RunStartQueue();
    // Tells behaviours once that the application is not paused, after the first starts so that
    // they are set up by then.
    if (!pFirstFrameDone)
    {
        pFirstFrameDone = true;
        NotifyPause(false);
    }

    // 4. frame update
    CallFrameCallback(Behaviour::kUpdateCall, [](Behaviour& b) { b.Update(); });

    // 5. timed routines, delayed calls, animation
    ResumeRoutines(false);
    // After the routines, so a call queued by a routine resumed above is already listed, though
    // its frame check holds it back until the next frame.
    RunInvokes();
    CallSystems(pSystems, [](EngineSystem& s) { s.AfterRoutines(); });

    // 6. late update
    CallFrameCallback(Behaviour::kLateUpdateCall, [](Behaviour& b) { b.LateUpdate(); });

    // 7. drawing, destruction, scene loads
    CallSystems(pSystems, [](EngineSystem& s) { s.EndFrame(); });
    RunDestroys();
    CompactBehaviours();
    // Actions run in batches, and those queued by an action form the next batch of the same frame.
    // An action that queues itself again every time would keep this loop from ending.
    while (!pEndOfFrame.empty())
    {
        auto actions = std::move(pEndOfFrame);
        pEndOfFrame.clear();
        for (auto& action : actions)
            CallGuarded(nullptr, action);
    }
    CompactObjectLists();
    // The index holds plain pointers to the states, so its entries must go before the states are
    // freed below.
    for (auto& r : pRoutines)
        if (r->finished)
            pRoutineIndex.erase(r->id);
    pRoutines.erase(std::remove_if(pRoutines.begin(), pRoutines.end(), [](auto& r) { return r->finished; }),
                    pRoutines.end());
    FlushRepeats(false);
}

// Turns scaled time into steps of fixed length: with 0.05 s gathered and a step of 0.02 s it takes
// two steps and carries 0.01 s over to the next frame. Each step calls FixedUpdate, then the
// systems' physics, then the routines waiting for a step, which therefore see its result.
void Engine::RunPhysicsSteps()
{
    TimeState& t = pTime;
    // At zero scale no steps are taken, and time already gathered is kept.
    if (t.timeScale <= 0.0f)
        return;
    pPhysicsAccumulator += t.deltaTime;
    while (t.fixedDeltaTime > 0.0f && pPhysicsAccumulator + kTimeSlack >= t.fixedDeltaTime)
    {
        // Read once per step, so a callback that changes fixedDeltaTime affects the next step and
        // not this one.
        const float step = t.fixedDeltaTime;
        pPhysicsAccumulator -= step;
        t.fixedTime += step;
        t.inFixedStep = true;
        CallFrameCallback(Behaviour::kFixedUpdateCall, [](Behaviour& b) { b.FixedUpdate(); });
        CallSystems(pSystems, [step](EngineSystem& s) { s.PhysicsStep(step); });
        // Raised before the routines resume: a routine that began its wait in this step's
        // FixedUpdate is due now, while one that waits again during ResumeRoutines is due at the
        // next step.
        ++pPhysicsStepCount;
        ResumeRoutines(true);
        t.inFixedStep = false;
    }
    // The slack can start a step slightly early and leave a tiny negative remainder, which is
    // dropped.
    if (pPhysicsAccumulator < 0.0)
        pPhysicsAccumulator = 0.0;
}

void Engine::RunStartQueue()
{
    // Moved out first, so a behaviour queued by a Start below waits for the next frame and the
    // loop's list does not change under it.
    auto queue = std::move(pStartQueue);
    pStartQueue.clear();
    for (Ref<Behaviour>& ref : queue)
    {
        Behaviour* b = ref.Get();
        if (b == nullptr)
            continue;
        // Cleared before the test, so that a behaviour skipped as inactive can be queued again.
        b->pStartQueued = false;
        if (b->pStarted || b->pPendingDestroy || !b->IsActiveAndEnabled())
            continue; // queued again when it is next enabled
        // Set before the call, so a Start that throws is not tried again.
        b->pStarted = true;
        CallGuarded(b, [b] { b->Start(); });
    }
}

// ---- Routines -----------------------------------------------------------------------------------

Engine::RoutineState* Engine::FindRoutine(RoutineId anId)
{
    // A finished state stays in the index until the end of the frame but counts as gone here.
    auto it = pRoutineIndex.find(anId);
    return it != pRoutineIndex.end() && !it->second->finished ? it->second : nullptr;
}

// Registers the coroutine and runs it up to its first wait before returning, so the id may belong
// to a routine that has already ended. 0 means it was not started. The owner must be attached to a
// scene object, which is read without a test.
RoutineId Engine::StartRoutine(Behaviour* anOwner, Routine aRoutine, std::string aName)
{
    if (!aRoutine.IsValid() || anOwner == nullptr)
        return 0;
    if (!anOwner->GetSceneObject()->ActiveInHierarchy() || anOwner->pPendingDestroy)
    {
        Log::Warning(fmt::format("[{}] Routine not started: \"{}\" is inactive", anOwner->ClassName(),
                                 anOwner->GetName()));
        return 0;
    }
    auto state = std::make_unique<RoutineState>();
    state->id = pNextRoutineId++;
    state->owner = Ref<Behaviour>(anOwner);
    state->ownerKey = anOwner;
    state->name = std::move(aName);
    state->handle = aRoutine.Release();
    RoutineState* raw = state.get();
    const RoutineId id = raw->id;
    // Indexed before the first run, so the coroutine can already be found and stopped by id from
    // inside itself.
    pRoutineIndex[id] = raw;
    pRoutines.push_back(std::move(state));
    Resume(*raw);
    return id;
}

// Runs the coroutine to its next suspension, then ends it or records what it now waits for. It
// must not be called while the routine is already running.
void Engine::Resume(RoutineState& aState)
{
    const RoutineId id = aState.id;
    aState.running = true;
    aState.kind = WaitKind::None;
    aState.handle.resume();
    // The state may have moved: routines started inside reallocate the list, so look it up again.
    RoutineState* state = FindRoutine(id);
    if (state == nullptr)
        return;
    state->running = false;
    Behaviour* owner = state->owner.Get();
    Routine::promise_type& promise = state->handle.promise();
    // Tested before done, so a failure is logged. Passing false ends the parents as well, as an
    // error in a nested routine stops the whole chain.
    if (promise.error)
    {
        LogRepeatableError(ExceptionLine(owner != nullptr ? owner->ClassName() : "Routine", promise.error));
        FinishRoutine(id, false);
        return;
    }
    if (state->handle.done() || state->stopRequested)
    {
        // A routine that reached its end lets its parent continue; one that was asked to stop
        // takes its parent with it.
        FinishRoutine(id, !state->stopRequested);
        return;
    }
    state->kind = promise.kind;
    // ResumeRoutines needs a later frame or step than these, so even a wait of 0 seconds lasts
    // until the next frame.
    state->frame = pTime.frameCount;
    state->step = pPhysicsStepCount;
    switch (promise.kind)
    {
    case WaitKind::ScaledSeconds:
        // Example: waiting 2 s at scaled time 10 is due at 12. The real-time case below uses
        // realtimeSinceStartup, so a zero timeScale does not hold it up.
        state->until = pTime.time + promise.amount;
        break;
    case WaitKind::RealSeconds:
        state->until = pTime.realtimeSinceStartup + promise.amount;
        break;
    case WaitKind::Condition:
        state->condition = std::move(promise.condition);
        break;
    case WaitKind::Child:
    {
        // Takes the handle out of the promise; from here FinishRoutine destroys the nested frame
        // through its new state.
        Routine::Handle childHandle = std::exchange(promise.child, {});
        auto child = std::make_unique<RoutineState>();
        child->id = pNextRoutineId++;
        // The nested routine shares the owner but gets no name: stopping by name finds the
        // outermost routine, which ends its children.
        child->owner = state->owner;
        child->ownerKey = state->ownerKey;
        child->handle = childHandle;
        child->parent = id;
        state->child = child->id;
        RoutineState* childRaw = child.get();
        pRoutineIndex[childRaw->id] = childRaw;
        pRoutines.push_back(std::move(child));
        // If the child ends at once, FinishRoutine resumes the parent inside this call and gives
        // it a new wait, so nothing of state may be used or changed afterwards.
        Resume(*childRaw);
        break;
    }
    default:
        break;
    }
}

// Ends a routine, its children and, depending on aResumeParent, either continues or ends its
// parent. An id that is unknown or already finished is ignored.
void Engine::FinishRoutine(RoutineId anId, bool aResumeParent)
{
    RoutineState* state = FindRoutine(anId);
    if (state == nullptr)
        return;
    if (state->running)
    {
        // Stopped from inside itself: the frame is destroyed once it suspends.
        state->stopRequested = true;
        return;
    }
    // Marked before anything else: the child's own call below then no longer finds this routine as
    // its parent, which stops the two from ending each other without end.
    state->finished = true;
    if (state->handle)
    {
        state->handle.destroy();
        state->handle = {};
    }
    if (state->child != 0)
        FinishRoutine(state->child, false);
    const RoutineId parent = state->parent;
    if (parent == 0)
        return;
    RoutineState* parentState = FindRoutine(parent);
    if (parentState == nullptr)
        return;
    // The parent must lose its child first, since a routine with a child is passed over by
    // ResumeRoutines.
    parentState->child = 0;
    if (aResumeParent && !parentState->running)
        Resume(*parentState);
    else if (!aResumeParent)
        FinishRoutine(parent, false);
}

void Engine::StopRoutine(RoutineId anId)
{
    FinishRoutine(anId, false);
}

void Engine::StopRoutines(const Behaviour* anOwner, const std::string* aName)
{
    // Ids are gathered first because ending a routine destroys its locals, and their destructors
    // may run more code. Only outermost routines are taken, as their children end with them.
    std::vector<RoutineId> ids;
    for (auto& r : pRoutines)
        if (!r->finished && r->ownerKey == anOwner && r->parent == 0 &&
            (aName == nullptr || r->name == *aName))
            ids.push_back(r->id);
    for (RoutineId id : ids)
        FinishRoutine(id, false);
}

bool Engine::IsRoutineRunning(const Behaviour* anOwner, const std::string& aName) const
{
    for (auto& r : pRoutines)
        if (!r->finished && !r->stopRequested && r->ownerKey == anOwner && r->name == aName)
            return true;
    return false;
}

// Nested routines count one each, so a routine waiting for a child adds two.
size_t Engine::RoutineCount() const
{
    return static_cast<size_t>(
        std::count_if(pRoutines.begin(), pRoutines.end(), [](auto& r) { return !r->finished; }));
}

// Resumes the routines whose wait is over: after a physics step just those waiting for one,
// otherwise those waiting for a frame, a time or a condition. It works in three passes, listing
// candidates, asking conditions and resuming.
void Engine::ResumeRoutines(bool aPhysicsStep)
{
    // The walk only reads: conditions run after it (they are game code and may start or stop
    // routines), and everything is found again by id.
    struct Candidate
    {
        RoutineId id;
        bool condition;
    };
    std::vector<Candidate> candidates;
    for (auto& r : pRoutines)
    {
        // A routine with a child is continued by the child's end, not from here.
        if (r->finished || r->running || r->child != 0)
            continue;
        Behaviour* owner = r->owner.Get();
        if (owner == nullptr || owner->pPendingDestroy || !owner->GetSceneObject()->ActiveInHierarchy())
            continue;
        bool ready = false;
        if (aPhysicsStep)
            ready = r->kind == WaitKind::PhysicsStep && pPhysicsStepCount > r->step;
        else if (pTime.frameCount > r->frame)
        {
            switch (r->kind)
            {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::ScaledSeconds:
                ready = pTime.time + kTimeSlack >= r->until;
                break;
            case WaitKind::RealSeconds:
                ready = pTime.realtimeSinceStartup + kTimeSlack >= r->until;
                break;
            case WaitKind::Condition:
                if (r->condition)
                    candidates.push_back({r->id, true});
                else
                    ready = true;
                break;
            default:
                break;
            }
        }
        if (ready)
            candidates.push_back({r->id, false});
    }
    std::vector<RoutineId> due;
    for (const Candidate& c : candidates)
        if (!c.condition)
            due.push_back(c.id);
        else if (ConditionHolds(c.id))
            due.push_back(c.id);
    // Looked up again, as a routine resumed earlier in this loop may have stopped this one or
    // given it a child.
    for (RoutineId id : due)
        if (RoutineState* r = FindRoutine(id); r != nullptr && r->child == 0)
            Resume(*r);
    // Routines of dead owners go.
    for (auto& r : pRoutines)
        if (!r->finished && !r->running && !r->owner)
            FinishRoutine(r->id, false);
}

bool Engine::ConditionHolds(RoutineId anId)
{
    RoutineState* state = FindRoutine(anId);
    // Repeats the tests of the walk, because another routine's condition may have changed this one
    // in between.
    if (state == nullptr || state->running || state->child != 0 || state->kind != WaitKind::Condition)
        return false;
    Behaviour* owner = state->owner.Get();
    if (owner == nullptr || owner->pPendingDestroy || !owner->GetSceneObject()->ActiveInHierarchy())
        return false;
    // Marked running so that stopping the routine from inside its own condition waits until the
    // condition has returned (it may read the routine's locals).
    state->running = true;
    bool holds = false;
    bool failed = false;
    try
    {
        holds = state->condition();
    }
    catch (...)
    {
        LogCallbackException(owner, std::current_exception());
        failed = true;
    }
    state->running = false;
    if (failed || state->stopRequested)
    {
        // A failing condition ends its routine, as an exception inside the routine does.
        FinishRoutine(anId, false);
        return false;
    }
    return holds;
}

// ---- Delayed calls ------------------------------------------------------------------------------

void Engine::Invoke(Behaviour* anOwner, const std::string& aMethod, float aDelay, float aRepeat)
{
    if (!anOwner->GetSceneObject()->ActiveInHierarchy())
        return;
    PendingInvoke p;
    p.owner = Ref<Behaviour>(anOwner);
    p.ownerKey = anOwner;
    p.method = aMethod;
    // A delay of 0 or less is due at once but still waits for the next frame through the frame
    // check in RunInvokes.
    p.at = pTime.time + std::max(0.0f, aDelay);
    p.repeat = aRepeat;
    p.frame = pTime.frameCount;
    pInvokes.push_back(std::move(p));
}

// Only marks the entries, because a method called by RunInvokes may cancel while that loop is
// going through the list by index.
void Engine::CancelInvokes(const Behaviour* anOwner, const std::string* aMethod)
{
    for (auto& p : pInvokes)
        if (p.ownerKey == anOwner && (aMethod == nullptr || p.method == *aMethod))
            p.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour* anOwner, const std::string& aMethod) const
{
    // Testing the handle as well leaves out entries whose owner has died but which have not been
    // removed yet.
    for (auto& p : pInvokes)
        if (!p.cancelled && p.ownerKey == anOwner && p.method == aMethod && p.owner)
            return true;
    return false;
}

void Engine::RunInvokes()
{
    // The count is fixed beforehand, so calls added by the methods below wait for the next frame.
    const size_t count = pInvokes.size();
    for (size_t i = 0; i < count; ++i)
    {
        PendingInvoke& p = pInvokes[i];
        if (p.cancelled)
            continue;
        Behaviour* owner = p.owner.Get();
        if (owner == nullptr)
        {
            p.cancelled = true;
            continue;
        }
        if (pTime.time + kTimeSlack < p.at || pTime.frameCount <= p.frame || owner->pPendingDestroy)
            continue;
        const std::string method = p.method;
        if (p.repeat > 0.0f)
        {
            // Counted from the planned time, not from now, so the rhythm does not drift. If a call
            // due at 2.0 with a repeat of 0.5 runs at 3.1, the next is due at 2.5 and follows one
            // frame later, until it has caught up.
            p.at += p.repeat;
            p.frame = pTime.frameCount;
        }
        else
            p.cancelled = true;
        const MethodHandler* handler = owner->GetTypeInfo().FindMethod(method);
        if (handler == nullptr)
        {
            Log::Error(fmt::format("[{}] Invoke: no method named {}", owner->ClassName(), method));
            // An unknown name ends a repeating call too, so the error is not logged again at each
            // interval.
            pInvokes[i].cancelled = true;
            continue;
        }
        // The handler may add invokes (reallocating the list), so nothing of p is used after this.
        CallGuarded(owner, [handler, owner] { (*handler)(*owner, std::any{}); });
    }
    pInvokes.erase(std::remove_if(pInvokes.begin(), pInvokes.end(), [](auto& p) { return p.cancelled; }),
                   pInvokes.end());
}

// ---- Destruction --------------------------------------------------------------------------------

void Engine::RunDestroys()
{
    // Destroy callbacks may queue more destroys; those wait for the next frame.
    auto pending = std::move(pDestroys);
    pDestroys.clear();
    // Entries not yet due go back after the loop, behind any that destroy callbacks queued
    // meanwhile.
    std::vector<PendingDestroy> later;
    for (auto& d : pending)
    {
        if (pTime.time + kTimeSlack < d.at)
        {
            later.push_back(std::move(d));
            continue;
        }
        // The handles are read only now, since an earlier destroy in this loop may have taken this
        // target along.
        if (SceneObject* o = d.object.Get())
            Lifecycle::DestroyNow(*o);
        else if (Component* c = d.component.Get())
            Lifecycle::DestroyNow(*c);
    }
    for (auto& d : later)
        pDestroys.push_back(std::move(d));
}

} // namespace platform
