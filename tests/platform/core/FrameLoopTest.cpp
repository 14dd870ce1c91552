/*
 * Drives a test world frame by frame and checks when routines, delayed calls, physics steps and
 * engine system hooks run. Waiter does most of the work: its routines suspend on one kind of wait
 * and then note the frame number, which the tests read back with FrameOf. Time scale and physics
 * step length are set after the world is made and before the frames that depend on them. The later
 * tests throw, stop routines or destroy objects from inside callbacks and check that the rest of
 * the frame still runs.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using drovik::test::TestWorld;

namespace
{
// Records the frame on which each kind of wait resumed.
class Waiter : public Behaviour
{
    DROVIK_COMPONENT(Waiter, Behaviour)

    std::vector<std::pair<std::string, int64_t>> marks;
    // Counts FixedUpdate calls. Tests set it back to 0 after the first frame, so that only the
    // frames being measured count.
    int physicsSteps = 0;
    int calls = 0;

    // Stores the frame number at the moment of the call, so a mark placed after a co_await tells
    // on which frame that wait ended.
    void Mark(const std::string& aWhat) { marks.emplace_back(aWhat, Time::FrameCount()); }
    void Called() { ++calls; }

    Routine Scaled(float aSeconds)
    {
        co_await WaitForSeconds{aSeconds};
        Mark("scaled");
    }
    Routine Real(float aSeconds)
    {
        co_await WaitForRealSeconds{aSeconds};
        Mark("real");
    }
    Routine Frames()
    {
        co_await NextFrame{};
        Mark("frame1");
        co_await NextFrame{};
        Mark("frame2");
    }
    Routine Steps()
    {
        // Two waits in a row can both end within one frame, because a frame may hold several
        // physics steps: 0.1 s at 0.02 s per step gives five.
        co_await NextPhysicsStep{};
        co_await NextPhysicsStep{};
        Mark("steps");
    }
    Routine Outer()
    {
        Mark("outer-begin");
        // Awaiting another routine runs it as part of this one: its first stretch runs at once,
        // and the next mark waits until it has ended.
        co_await Frames();
        Mark("outer-end");
    }
    Routine Throws()
    {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    // Both parameters are taken by value so that the coroutine owns them. A reference to the
    // caller's temporary would dangle after the first suspension.
    Routine WaitsOn(std::function<bool()> aCondition, std::string aMark)
    {
        co_await WaitUntil{std::move(aCondition)};
        Mark(aMark);
    }
    // Waits far longer than the test that starts it runs, so each one still counts as a running
    // routine at the end.
    Routine Idle() { co_await WaitForSeconds{100.0f}; }

protected:
    void FixedUpdate() override { ++physicsSteps; }
};

// Invoke and InvokeRepeating take a method by its text name, so Called has to be registered under
// that name to be found.
DROVIK_REGISTER_COMPONENT(Waiter, [](auto& t) { t.Method("Called", &Waiter::Called); });

// Gives the frame of the first mark with this text, or -1 when the routine never got that far.
int64_t FrameOf(const Waiter& w, const std::string& aWhat)
{
    for (auto& [what, frame] : w.marks)
        if (what == aWhat)
            return frame;
    return -1;
}

struct ScaleCase
{
    float scale;
    // Seconds per physics step. The bullet time case shrinks it along with the scale, 0.02 to
    // 0.002.
    float step;
    int64_t scaledFrame; // frame on which a 1 s scaled wait started at frame 0 resumes; -1 never
    int64_t realFrame;
};
} // namespace

class FrameLoopScales : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(FrameLoopScales, WaitsFollowTheirClocks)
{
    const ScaleCase c = GetParam();
    TestWorld world(0.1f); // ten frames per real second keeps the arithmetic plain
    Time::SetTimeScale(c.scale);
    Time::SetFixedDeltaTime(c.step);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Scaled(1.0f));
    w->StartRoutine(w->Real(1.0f));
    w->Invoke("Called", 1.0f);
    // 120 frames are 12 real seconds, enough for the slowest wait that ends: at scale 0.1 a frame
    // adds 0.01 scaled seconds, so 1 s takes 100 frames. At scale 0 scaled time stands still and
    // the wait never ends.
    world.Step(120);
    EXPECT_EQ(FrameOf(*w, "scaled"), c.scaledFrame);
    EXPECT_EQ(FrameOf(*w, "real"), c.realFrame);
    EXPECT_EQ(w->calls, c.scaledFrame < 0 ? 0 : 1) << "delayed calls run on scaled time";
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameLoopScales,
                         ::testing::Values(ScaleCase{1.0f, 0.02f, 10, 10}, ScaleCase{0.1f, 0.002f, 100, 10},
                                           ScaleCase{0.0f, 0.02f, -1, 10}));

TEST(FrameLoop, PhysicsStepsPerFrameFollowScaledTime)
{
    struct Case
    {
        float frame, scale, step;
        int framesRun, expectedSteps;
    };
    // Expected steps are frame * scale / step * framesRun. Bullet time gives 0.1 * 0.1 / 0.002 = 5
    // per frame, so 50 in ten frames. The capped frame gives 0.333 / 0.02 = 16.65, of which 16
    // whole steps run.
    const Case cases[] = {
        {0.02f, 1.0f, 0.02f, 50, 50}, // one per frame
        {0.1f, 1.0f, 0.02f, 10, 50},  // five per frame
        {0.1f, 0.1f, 0.002f, 10, 50}, // bullet time keeps about fifty per real second
        {0.1f, 0.0f, 0.02f, 10, 0},   // paused: none
        {1.0f, 1.0f, 0.02f, 1, 16},   // a long frame is capped at 0.333 s
    };
    for (const Case& c : cases)
    {
        TestWorld world(c.frame);
        Time::SetTimeScale(c.scale);
        Time::SetFixedDeltaTime(c.step);
        auto* w = world.Spawn("W")->AddComponent<Waiter>();
        world.Step(); // start
        w->physicsSteps = 0;
        world.Step(c.framesRun);
        // One step of tolerance, since rounding in the accumulated time can move a step across a
        // frame border.
        EXPECT_NEAR(w->physicsSteps, c.expectedSteps, 1) << "frame " << c.frame << " scale " << c.scale;
    }
}

TEST(FrameLoop, StepLengthChangesAtRunTime)
{
    TestWorld world(0.02f);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    world.Step();
    w->physicsSteps = 0;
    world.Step(10);
    EXPECT_EQ(w->physicsSteps, 10);
    // From here a 0.02 s frame holds ten steps of 0.002 s instead of one, so ten frames give about
    // 100.
    Time::SetFixedDeltaTime(0.002f);
    w->physicsSteps = 0;
    world.Step(10);
    EXPECT_NEAR(w->physicsSteps, 100, 1);
}

TEST(FrameLoop, FrameAndPhysicsWaitsAndNestedRoutines)
{
    TestWorld world(0.1f);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Outer());
    EXPECT_EQ(FrameOf(*w, "outer-begin"), 0) << "runs at once up to its first wait";
    w->StartRoutine(w->Steps());
    world.Step(3);
    EXPECT_EQ(FrameOf(*w, "frame1"), 1);
    EXPECT_EQ(FrameOf(*w, "frame2"), 2);
    EXPECT_EQ(FrameOf(*w, "outer-end"), 2) << "the outer routine goes on when the inner one ends";
    EXPECT_EQ(FrameOf(*w, "steps"), 1) << "frame 1 holds five physics steps";
}

TEST(FrameLoop, RoutinesStopOnDeactivationAndByName)
{
    TestWorld world(0.1f);
    SceneObject* o = world.Spawn("W");
    auto* w = o->AddComponent<Waiter>();
    w->StartRoutine(w->Scaled(0.5f), "slow");
    EXPECT_TRUE(w->IsRoutineRunning("slow"));
    w->StopRoutine("slow");
    EXPECT_FALSE(w->IsRoutineRunning("slow"));

    w->StartRoutine(w->Scaled(0.5f));
    w->Invoke("Called", 0.5f);
    // Off and on again with no frame between. The ten frames that follow cover 1 s, well past both
    // 0.5 s delays, so anything that had survived would show.
    o->SetActive(false);
    o->SetActive(true);
    world.Step(10);
    EXPECT_EQ(FrameOf(*w, "scaled"), -1) << "deactivation drops routines";
    EXPECT_EQ(w->calls, 0) << "and delayed calls";

    w->SetEnabled(false);
    // No "scaled" mark exists yet, so the one found below can only come from this routine.
    w->StartRoutine(w->Scaled(0.1f));
    world.Step(3);
    EXPECT_NE(FrameOf(*w, "scaled"), -1) << "a disabled behaviour's routines go on";
}

TEST(FrameLoop, RoutineExceptionIsLoggedAndEndsOnlyThatRoutine)
{
    TestWorld world(0.1f);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Throws());
    w->StartRoutine(w->Frames());
    world.Step(3);
    EXPECT_TRUE(world.Log().Contains("[Waiter] routine failed"));
    EXPECT_EQ(FrameOf(*w, "frame2"), 2);
    // Zero means that the routine that threw was removed as well as the one that finished.
    EXPECT_EQ(world.GetEngine().RoutineCount(), 0u);
}

TEST(FrameLoop, WaitConditionsRunInsideTheBoundaryAndMayChangeRoutines)
{
    TestWorld world(0.1f);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitsOn([]() -> bool { throw std::runtime_error("condition failed"); }, "thrown"));
    int checks = 0;
    // Starts enough routines to move the scheduler's own list while it decides who is due.
    w->StartRoutine(w->WaitsOn(
        [w, &checks]
        {
            // The condition runs once on frame 1 and once on frame 2, where it returns true and is
            // not asked again. That leaves 2 * 64 = 128 idle routines, the count checked at the
            // end, while all the others have ended.
            for (int i = 0; i < 64; ++i)
                w->StartRoutine(w->Idle());
            return ++checks == 2;
        },
        "starter"));
    w->StartRoutine(w->WaitsOn(
                        [w]
                        {
                            // Stops the routine that is being checked and then reports it as due.
                            // The missing "self" mark shows that the stop wins over the true
                            // result.
                            w->StopRoutine("self");
                            return true;
                        },
                        "self"),
                    "self");
    w->StartRoutine(w->Frames());
    EXPECT_NO_THROW(world.Step(3));
    EXPECT_TRUE(world.Log().Contains("[Waiter] condition failed"));
    EXPECT_EQ(FrameOf(*w, "thrown"), -1) << "a failing condition ends its routine";
    EXPECT_EQ(FrameOf(*w, "starter"), 2);
    EXPECT_EQ(FrameOf(*w, "self"), -1) << "stopped from its own condition";
    EXPECT_EQ(FrameOf(*w, "frame2"), 2) << "other routines go on";
    EXPECT_EQ(world.GetEngine().RoutineCount(), 128u);
}

TEST(FrameLoop, InvokeRepeatingAndCancel)
{
    TestWorld world(0.1f);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    w->InvokeRepeating("Called", 0.2f, 0.3f);
    world.Step(10); // calls at 0.2, 0.5, 0.8 s
    EXPECT_EQ(w->calls, 3);
    EXPECT_TRUE(w->IsInvoking("Called"));
    w->CancelInvoke("Called");
    // Another second of frames, in which the calls due from 1.1 s on would have come without the
    // cancel.
    world.Step(10);
    EXPECT_EQ(w->calls, 3);
    w->Invoke("Nope", 0.0f);
    world.Step();
    EXPECT_TRUE(world.Log().Contains("no method named Nope"));
}

TEST(FrameLoop, FirstFrameSendsOnePauseNotification)
{
    struct Listener : Behaviour
    {
        // Local behaviours like this one are not registered, so they report the type information
        // of Behaviour.
        const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
        std::vector<bool> pauses;
        void OnApplicationPause(bool aPaused) override { pauses.push_back(aPaused); }
    };
    TestWorld world;
    auto* l = world.Spawn("L")->AddComponent<Listener>();
    world.Step(3);
    EXPECT_EQ(l->pauses, std::vector<bool>{false});
}

TEST(FrameLoop, EngineSystemsThatThrowAreLoggedAndTheFrameGoesOn)
{
    // Systems run game code too (managers that drive themselves); no hook may end the program.
    struct Thrower final : EngineSystem
    {
        int ends = 0;
        void BeginFrame() override { throw std::runtime_error("begin failed"); }
        void PhysicsStep(float) override { throw std::runtime_error("step failed"); }
        void AfterRoutines() override { throw std::runtime_error("routines failed"); }
        void EndFrame() override
        {
            // Counted before the throw, so the number shows how often the hook was entered: once
            // per frame, although each call fails.
            ++ends;
            throw std::runtime_error("end failed");
        }
        // An int is not a std::exception and carries no text, so this reaches the log as "unknown
        // exception".
        void OnSceneUnloading() override { throw 42; }
    };
    TestWorld world(0.1f);
    auto* w = world.Spawn("W")->AddComponent<Waiter>();
    Thrower thrower;
    world.GetEngine().AddSystem(&thrower);
    w->StartRoutine(w->Frames());
    world.Step(3);
    EXPECT_EQ(thrower.ends, 3);
    EXPECT_EQ(FrameOf(*w, "frame2"), 2) << "the rest of each frame ran";
    world.GetEngine().UnloadScene(); // W goes too
    // The engine was given the address of a local that is destroyed before the world is, so the
    // system has to be taken out first.
    world.GetEngine().RemoveSystem(&thrower);
    for (const char* text : {"[Engine] begin failed", "[Engine] step failed", "[Engine] routines failed",
                             "[Engine] end failed", "[Engine] unknown exception"})
        EXPECT_TRUE(world.Log().Contains(text)) << text;
}

TEST(FrameLoop, CallbacksKeepTheirOrderAmongBehavioursWithoutThem)
{
    // Behaviours without a frame callback are left out of it after the first frame; the others keep
    // their order, a late one joins at the end, and one may destroy the next from its own update.
    std::vector<std::string> calls;
    struct Quiet : Behaviour
    {
        const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
    };
    struct Loud : Behaviour
    {
        const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
        std::vector<std::string>* calls = nullptr;
        std::string name;
        SceneObject* victim = nullptr;
        void Update() override
        {
            calls->push_back(name + ".Update");
            // Clears victim before destroying it, so the next Update does not use a pointer to a
            // destroyed object.
            if (victim != nullptr)
                DestroyImmediate(std::exchange(victim, nullptr));
        }
        void LateUpdate() override { calls->push_back(name + ".LateUpdate"); }
    };
    TestWorld world;
    auto loud = [&](const std::string& aName)
    {
        SceneObject* o = world.Spawn(aName);
        // A behaviour without callbacks stands before each Loud, so dropping the quiet ones shifts
        // the places of the others.
        o->AddComponent<Quiet>();
        auto* l = o->AddComponent<Loud>();
        l->calls = &calls;
        l->name = aName;
        return l;
    };
    Loud* a = loud("A");
    world.Spawn("Q")->AddComponent<Quiet>();
    Loud* b = loud("B");
    Loud* c = loud("C");
    // Two frames, because the first still runs with the quiet behaviours listed and the second
    // without them. Both must give the same order.
    world.Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "B.Update", "C.Update", "A.LateUpdate",
                                               "B.LateUpdate", "C.LateUpdate", "A.Update", "B.Update",
                                               "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));

    calls.clear();
    // B is next in line when A destroys it, so its Update must be skipped without skipping D. D is
    // added between frames and therefore takes part in this one.
    a->victim = b->GetSceneObject();
    c->SetEnabled(false);
    loud("D");
    world.Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "D.Update", "A.LateUpdate", "D.LateUpdate"}));
    calls.clear();
    // Enabled again, C returns to its old place between A and D and not to the end.
    c->SetEnabled(true);
    world.Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "C.Update", "D.Update", "A.LateUpdate",
                                               "C.LateUpdate", "D.LateUpdate"}));
}
