/*
 * Checks the life of objects and components in a test world: order of callbacks, activation,
 * destruction, error logging, lookups, moves between trees, messages and cloning. Recorder
 * components write each callback as "label.Callback" into one shared list, and Only picks out the
 * entries of one label. The fixture empties that list before each test, and tests empty it again
 * just before the step they measure. Frames pass only through Step or Simulate, so what is due at
 * the end of a frame, such as a deferred destroy, has not happened until one of them runs.
 */
#include "platform/core/Transform.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <any>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using namespace platform;
using drovik::test::Recorder;
using drovik::test::TestWorld;

namespace
{
std::vector<std::string>& Events()
{
    return Recorder::Events();
}

// The label is set after AddComponent returns. On an active object in the world Awake and OnEnable
// have then already been recorded under the default label "r"; on an inactive or detached one they
// come later and carry the given label.
Recorder* AddRecorder(SceneObject* anObject, const std::string& aLabel)
{
    auto* r = anObject->AddComponent<Recorder>();
    r->label = aLabel;
    return r;
}

std::vector<std::string> Only(const std::string& aLabel)
{
    std::vector<std::string> out;
    for (auto& e : Events())
        if (e.rfind(aLabel + ".", 0) == 0)
            out.push_back(e.substr(aLabel.size() + 1));
    return out;
}

// Handlers of every argument kind, for message conversions.
class Receiver : public Behaviour
{
    DROVIK_COMPONENT(Receiver, Behaviour)

    float speed = -1.0f;
    // This and the other number and text fields start at values that no accepted message in the
    // tests sets, so an untouched field shows that the handler was not called.
    int count = -1;
    bool flag = false;
    std::string text = "unset";
    void SetSpeed(float aSpeed) { speed = aSpeed; }
    void SetCount(int aCount) { count = aCount; }
    void SetFlag(bool aFlag) { flag = aFlag; }
    void SetText(const std::string& aText) { text = aText; }
};
// SendMessage finds handlers by text name, so each has to be registered here to receive anything.
DROVIK_REGISTER_COMPONENT(Receiver,
                          [](auto& t)
                          {
                              t.Method("SetSpeed", &Receiver::SetSpeed);
                              t.Method("SetCount", &Receiver::SetCount);
                              t.Method("SetFlag", &Receiver::SetFlag);
                              t.Method("SetText", &Receiver::SetText);
                          });

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { Events().clear(); }
    TestWorld world;
};
} // namespace

TEST_F(LifecycleTest, CallbackOrderAcrossFrames)
{
    // Creation runs inside AddComponent (so "a" sees its label only after); the rest is the frame loop.
    SceneObject* o = world.Spawn("A");
    auto* r = o->AddComponent<Recorder>();
    r->label = "a";
    EXPECT_EQ(Events(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Events().clear();

    world.Step(); // 1/60 s: no physics step yet (0.02 s per step)
    EXPECT_EQ(Only("a"), (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
    Events().clear();
    // 2/60 s is about 0.033 s, which holds one step of 0.02 s and carries about 0.013 s over to
    // the next frame.
    world.Step(); // accumulated 2/60 > 0.02: one step before the updates
    EXPECT_EQ(Only("a"), (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsInTheNextOne)
{
    SceneObject* o = world.Spawn("A");
    AddRecorder(o, "a");
    world.Step();
    Events().clear();

    class Adder : public Behaviour
    {
    public:
        const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
        SceneObject* target = nullptr;
        bool done = false;

    protected:
        void Update() override
        {
            if (!done)
            {
                // Set before adding, so just one "late" recorder is ever made, although Update
                // runs again on the next frame.
                done = true;
                AddRecorder(target, "late");
            }
        }
    };
    auto* adder = o->AddComponent<Adder>();
    adder->target = o;
    world.Step(); // adder starts and adds "late" in its update
    EXPECT_TRUE(Only("late").empty()) << "no start, update or late update in the frame it was added";
    world.Step();
    EXPECT_EQ(Only("late"), (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallbacksUntilActivated)
{
    SceneObject* parent = world.Spawn("Parent");
    SceneObject* child = world.Spawn("Child");
    child->SetParent(parent);
    parent->SetActive(false);
    // Added while the parent is inactive, so creation is put off until the activation below. By
    // then the label is set, and Awake is recorded as "c.Awake".
    AddRecorder(child, "c");
    world.Step(3);
    EXPECT_TRUE(Events().empty()) << "no creation while the parent is inactive";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Only("c"), (std::vector<std::string>{"Awake", "OnEnable"}));
    world.Step();
    // The list still holds Awake and OnEnable from the activation, so Start is the third entry.
    EXPECT_EQ(Only("c")[2], "Start");

    Events().clear();
    parent->SetActive(false);
    EXPECT_EQ(Only("c"), (std::vector<std::string>{"OnDisable"}));
    world.Step();
    EXPECT_EQ(Only("c").size(), 1u);
    EXPECT_EQ(FindObject("Child"), nullptr) << "find by name skips inactive objects";
    EXPECT_EQ(parent->FindChild("Child"), child) << "finding under an object includes inactive children";
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdatesAndStartWaitsForEnable)
{
    SceneObject* o = world.Spawn("A");
    Recorder* r = AddRecorder(o, "a");
    // Disabled before the first frame. Awake has already run, but Start is held back until a frame
    // finds the behaviour enabled.
    r->SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.Start"), 0);
    r->SetEnabled(true);
    world.Step();
    auto a = Only("a");
    EXPECT_NE(std::find(a.begin(), a.end(), "Start"), a.end());
}

TEST_F(LifecycleTest, DeferredDestroyKeepsTargetUntilFrameEnd)
{
    SceneObject* o = world.Spawn("Doomed");
    SceneObject* child = world.Spawn("Kid");
    child->SetParent(o);
    Recorder* r = AddRecorder(child, "k");
    Ref<SceneObject> handle(o);
    Ref<Recorder> componentHandle(r);
    world.Step();
    Events().clear();

    Destroy(o);
    EXPECT_TRUE(handle) << "still readable until the end of the frame";
    EXPECT_EQ(FindObject("Doomed"), o);
    EXPECT_EQ(child->GetComponent<Recorder>(), r);
    // Being marked also holds back the OnDisable that deactivation would bring. It comes once,
    // together with OnDestroy, when the object really goes.
    o->SetActive(false);
    EXPECT_TRUE(Events().empty()) << "marked: deactivating it calls nothing";
    world.Step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(Only("k"), (std::vector<std::string>{"OnDisable", "OnDestroy"}))
        << "no updates after being marked, then the destroy callbacks";
    EXPECT_EQ(FindObject("Doomed"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds)
{
    SceneObject* o = world.Spawn("Later");
    Ref<SceneObject> handle(o);
    Destroy(o, 0.5f);
    // Set after Destroy was called, so the delay has to follow the scaled clock as it runs. After
    // 0.9 real seconds 0.45 scaled ones have passed, too few; after 1.1 it is 0.55 and the object
    // is gone.
    Time::SetTimeScale(0.5f); // 0.5 scaled seconds take 1 real second
    world.Simulate(0.9f);
    EXPECT_TRUE(handle);
    world.Simulate(0.2f);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy)
{
    SceneObject* o = world.Spawn("A");
    Recorder* r = AddRecorder(o, "a");
    Ref<Recorder> rh(r);
    // Destroys only the component, and at the end of the frame. The object stays and merely loses
    // it.
    Destroy(r);
    EXPECT_TRUE(rh);
    world.Step();
    EXPECT_FALSE(rh);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);

    Ref<SceneObject> oh(o);
    DestroyImmediate(o);
    EXPECT_FALSE(oh);
}

TEST_F(LifecycleTest, ThrowingUpdateDoesNotStopOthersOrLaterFrames)
{
    Recorder* bad = AddRecorder(world.Spawn("Bad"), "bad");
    bad->throwInUpdate = true;
    AddRecorder(world.Spawn("Good"), "good");
    world.Step(2);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "good.Update"), 2);
    // A throw in Update ends only that callback: LateUpdate of the same behaviour still runs in
    // the same frame.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "bad.LateUpdate"), 2);
    ASSERT_EQ(world.Log().Count("[Recorder] boom"), 1) << "the repeat is counted, not written";
    EXPECT_EQ(world.Log().entries[0].line, "[Recorder] boom");
}

TEST_F(LifecycleTest, AnErrorRepeatedEveryFrameIsSummarisedNotWrittenEachTime)
{
    Recorder* bad = AddRecorder(world.Spawn("Bad"), "bad");
    bad->throwInUpdate = true;
    // 25 s at 60 frames per second are about 1500 throws. The check below asks only for more than
    // 1400, to leave room for rounding.
    world.Simulate(25.0f);
    const auto thrown = std::count(Events().begin(), Events().end(), "bad.Update");
    ASSERT_GT(thrown, 1400);
    EXPECT_LE(world.Log().Count("[Recorder] boom"), 3) << "the first line, then one summary per 10 s";
    bad->throwInUpdate = false;
    world.Simulate(20.0f); // the last summary comes out, then the error is forgotten

    int64_t counted = 0;
    int full = 0;
    for (const auto& e : world.Log().entries)
    {
        const std::string prefix = "[Recorder] boom ... repeated ";
        if (e.line == "[Recorder] boom")
            ++full;
        else if (e.line.rfind(prefix, 0) == 0)
            counted += std::stoll(e.line.substr(prefix.size()));
        EXPECT_EQ(e.level, LogLevel::Error);
    }
    EXPECT_EQ(full, 1);
    // The line written in full stands for one throw and the summaries for all the others, so
    // together they must match the number of updates that threw.
    EXPECT_EQ(1 + counted, thrown) << "every occurrence is accounted for";

    bad->throwInUpdate = true;
    world.Step();
    EXPECT_EQ(world.Log().entries.back().line, "[Recorder] boom")
        << "after a quiet spell it is written again";
}

TEST_F(LifecycleTest, ComponentsByTypeBaseAndName)
{
    SceneObject* o = world.Spawn("A");
    Recorder* r = AddRecorder(o, "a");
    EXPECT_EQ(o->GetComponent<Behaviour>(), r);
    EXPECT_EQ(o->GetComponent("Recorder"), r);
    EXPECT_EQ(o->GetComponent("Behaviour"), r);
    EXPECT_EQ(o->GetComponent("Nope"), nullptr);
    EXPECT_NE(o->AddComponent("Recorder"), nullptr);
    EXPECT_EQ(o->AddComponent("Nope"), nullptr);
    // An object may hold several components of one type: AddRecorder added the first and the
    // lookup by name the second.
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 2u);

    SceneObject* child = world.Spawn("B");
    child->SetParent(o);
    AddRecorder(child, "b");
    SceneObject* hidden = world.Spawn("C");
    hidden->SetParent(child);
    AddRecorder(hidden, "c");
    hidden->SetActive(false);
    // Two on A and one on B. The one on the inactive C counts only when inactive objects are asked
    // for, which makes four.
    EXPECT_EQ(o->GetComponentsInChildren<Recorder>().size(), 3u);
    EXPECT_EQ(o->GetComponentsInChildren<Recorder>(true).size(), 4u);
    // The search upwards begins with the object itself and finds its component although it is
    // inactive.
    EXPECT_EQ(hidden->GetComponentInParent<Recorder>(), hidden->GetComponent<Recorder>());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 3u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 4u);
    EXPECT_EQ(FindObjectOfType<Recorder>(), r);
}

// Lookups by type must give what a walk over the world gives, in the same order, however the objects
// and components came to stand where they are.
TEST_F(LifecycleTest, FindByTypeKeepsSceneOrder)
{
    // The reference answer: each root in order, an object's own components before those of its
    // children. Inactive objects are left out, as in FindObjectsOfType without an argument.
    auto walk = []
    {
        std::vector<Behaviour*> all;
        for (auto& root : WorldRoots())
            for (Behaviour* b : root->GetComponentsInChildren<Behaviour>())
                all.push_back(b);
        return all;
    };
    SceneObject* a = world.Spawn("A");
    SceneObject* b = world.Spawn("B");
    AddRecorder(b, "b");
    SceneObject* late = world.Spawn("Late");
    late->AddComponent<Receiver>();
    AddRecorder(late, "late");
    late->SetParent(a);  // made after B, now before it
    AddRecorder(a, "a"); // added last, found before its child's
    SceneObject* deep = world.Spawn("Deep");
    AddRecorder(deep, "deep");
    deep->SetParent(late);
    SceneObject* gone = world.Spawn("Gone");
    AddRecorder(gone, "gone");
    gone->SetParent(a);
    DestroyImmediate(gone);
    SceneObject* hidden = world.Spawn("Hidden");
    AddRecorder(hidden, "hidden");
    hidden->SetParent(b);
    hidden->SetActive(false);
    SceneObject* again = world.Spawn("Again");
    AddRecorder(again, "again");
    again->SetParent(b);
    // Leaving and joining a parent puts the child at the end, so Again comes after Late even
    // though it was under B in between.
    again->SetParent(a); // last among A's children

    std::vector<std::string> labels;
    for (Recorder* r : FindObjectsOfType<Recorder>())
        labels.push_back(r->label);
    // A's own recorder comes first, then Late with Deep below it, then Again, and only then the
    // root B. Gone was destroyed and Hidden is inactive, so neither appears.
    EXPECT_EQ(labels, (std::vector<std::string>{"a", "late", "deep", "again", "b"}));
    const std::vector<Behaviour*> all = FindObjectsOfType<Behaviour>();
    EXPECT_EQ(all, walk());
    EXPECT_EQ(all.size(), 6u) << "the receiver too, by its base";
    // The five active recorders and the one on Hidden. Gone would make it seven if the lookup
    // still held it.
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 6u);
    EXPECT_EQ(FindObjectOfType<Receiver>(), late->GetComponent<Receiver>());
}

TEST_F(LifecycleTest, FindByPathAndNameOrder)
{
    SceneObject* a = world.Spawn("A");
    SceneObject* b = world.Spawn("B");
    b->SetParent(a);
    SceneObject* c = world.Spawn("C");
    c->SetParent(b);
    // A second C, this time a root. It stands after A, whose whole tree is searched first, so the
    // nested C is found.
    SceneObject* second = world.Spawn("C");
    EXPECT_EQ(FindObject("C"), c) << "roots in creation order, depth first";
    EXPECT_EQ(FindObject("A/B/C"), c);
    EXPECT_EQ(FindObject("A/X"), nullptr);
    EXPECT_EQ(a->FindChild("B/C"), c);
    EXPECT_EQ(c->Path(), "A/B/C");
    (void)second;
}

TEST_F(LifecycleTest, MovingUnderADetachedTreeLeavesTheWorldAndBack)
{
    SceneObject* o = world.Spawn("Mover");
    AddRecorder(o, "m");
    world.Step();
    auto holder = SceneObject::CreateDetached("Holder");
    Events().clear();
    // Moving under a parent outside the world takes the object out of it at once: it is disabled
    // here, not at the next frame.
    o->SetParent(holder.get());
    EXPECT_FALSE(o->IsInWorld());
    EXPECT_EQ(world.GetEngine().BehaviourCount(), 0u);
    world.Step();
    EXPECT_EQ(Only("m"), (std::vector<std::string>{"OnDisable"})) << "no updates outside the world";

    Events().clear();
    world.GetEngine().AddToWorld(std::move(holder));
    world.Step();
    auto back = Only("m");
    // Whether a physics step falls into this frame depends on the time carried over from earlier
    // ones, which is not what is tested here.
    std::erase(back, "FixedUpdate");
    EXPECT_EQ(back, (std::vector<std::string>{"OnEnable", "Update", "LateUpdate"}))
        << "back in the world: enabled again, not created again";

    // Out again, and this time the detached tree goes: the engine must hold nothing of it.
    auto doomed = SceneObject::CreateDetached("Doomed");
    o->SetParent(doomed.get());
    // Destroys the tree together with o, which must not be used from here on. The frames that
    // follow would call into freed memory if the engine had kept the behaviour in a list.
    doomed.reset();
    world.Step(2);
    EXPECT_EQ(world.GetEngine().BehaviourCount(), 0u);

    // A detached object moved under a world object enters the world.
    auto tree = SceneObject::CreateDetached("Tree");
    tree->AdoptDetachedChild(SceneObject::CreateDetached("Leaf"));
    SceneObject* leaf = tree->GetChild(0);
    // In a detached tree even Awake waits, so all of this recorder's callbacks come after the move
    // into the world and carry its label.
    AddRecorder(leaf, "leaf");
    EXPECT_TRUE(Only("leaf").empty());
    leaf->SetParent(world.Spawn("Ground"));
    world.Step();
    EXPECT_EQ(Only("leaf"), (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, RemovalKeepsTheOrderOfRootsAndChildren)
{
    // Joins the names in list order, so a whole list can be compared with one short text.
    auto names = [](const ObjectList& aList)
    {
        std::string all;
        for (auto& o : aList)
            all += o->name;
        return all;
    };
    for (const char* n : {"A", "B", "C", "D", "E"})
        world.Spawn(n);
    DestroyImmediate(FindObject("B"));
    DestroyImmediate(FindObject("D"));
    world.Spawn("F");
    EXPECT_EQ(names(world.GetEngine().Roots()), "ACEF");
    EXPECT_EQ(world.GetEngine().Roots().size(), 4u);

    SceneObject* parent = world.Spawn("P");
    std::vector<SceneObject*> kids;
    for (const char* n : {"0", "1", "2", "3", "4"})
    {
        kids.push_back(world.Spawn(n));
        kids.back()->SetParent(parent);
    }
    Destroy(kids[1]);
    DestroyImmediate(kids[3]);
    EXPECT_EQ(parent->ChildCount(), 4) << "a deferred destroy is still there";
    // Kid 3 went at once and kid 1 is only marked, so the children are 0, 1, 2, 4 and index 2 is
    // still kid 2.
    EXPECT_EQ(parent->GetChild(2), kids[2]);
    world.Step();
    EXPECT_EQ(names(parent->Children()), "024");
    // Without a parent the kid becomes a root and the remaining children move up by one. Put back
    // below, it joins at the end, which turns "024" into "240".
    kids[0]->SetParent(nullptr);
    EXPECT_EQ(parent->GetChild(0), kids[2]);
    kids[0]->SetParent(parent);
    EXPECT_EQ(names(parent->Children()), "240");
    EXPECT_EQ(parent->GetChild(2), kids[0]);
    // Kid 0 was a root for a moment and must have left no trace in the list.
    EXPECT_EQ(names(world.GetEngine().Roots()), "ACEFP");
    EXPECT_EQ(FindObject("0"), kids[0]);
}

TEST_F(LifecycleTest, DeepTreesCloneWalkAndGoWithoutRecursion)
{
    // Deep enough that cloning, searching or destroying with one nested call per level would need
    // 50,000 stack frames at once.
    constexpr int kDepth = 50000;
    auto root = SceneObject::CreateDetached("Level0");
    SceneObject* deepest = root.get();
    for (int i = 1; i < kDepth; ++i)
    {
        deepest->AdoptDetachedChild(SceneObject::CreateDetached("Level" + std::to_string(i)));
        deepest = deepest->GetChild(0);
        deepest->GetTransform()->localPosition = Vector3(0, 1, 0);
    }
    AddRecorder(deepest, "deep");
    SceneObject* copy = Instantiate(*root);
    // The original tree is detached and a search by name covers only the world, so this finds the
    // deepest object of the copy.
    SceneObject* copyDeepest = FindObject("Level" + std::to_string(kDepth - 1));
    ASSERT_NE(copyDeepest, nullptr);
    EXPECT_TRUE(copyDeepest->IsDescendantOf(copy));
    // Each level below the root adds 1 to y, so the deepest stands at 49,999.
    EXPECT_NEAR(copyDeepest->GetTransform()->GetPosition().y, kDepth - 1, 1e-3);
    EXPECT_EQ(copy->GetComponentsInChildren<Recorder>().size(), 1u);
    // "Level0" is six characters long. Cutting it off leaves the rest of the path, from the first
    // slash on, which must be the same in both trees.
    EXPECT_EQ(copyDeepest->Path(), "Level0(Clone)" + deepest->Path().substr(6));
    copyDeepest->GetTransform()->SetPosition(Vector3(1, 2, 3));
    // All the parents shift only y, so x must come back from the conversion to local space
    // unchanged.
    EXPECT_NEAR(copyDeepest->GetTransform()->localPosition->x, 1.0f, 1e-3);
    world.Step();
    // The detached original gets no callbacks, so these all belong to the copy. Its Awake already
    // carries "deep", so the label was copied before creation ran.
    EXPECT_EQ(Only("deep"), (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    Destroy(copy);
    world.Step();
    EXPECT_EQ(Only("deep").back(), "OnDestroy");
    // Destroys the original here, so that taking down a detached tree of this depth is part of the
    // test too.
    root.reset();
}

TEST_F(LifecycleTest, MessagesWithAndWithoutReceiver)
{
    SceneObject* o = world.Spawn("A");
    AddRecorder(o, "a");
    o->SendMessage("Say", std::string("hi"));
    o->SendMessage("Missing");
    EXPECT_EQ(world.Log().CountAtLevel(LogLevel::Error), 0);
    // A message without a handler is normally ignored in silence. This option turns it into one
    // logged error.
    o->SendMessage("Missing", {}, SendMessageOptions::RequireReceiver);
    EXPECT_EQ(Only("a").back(), "Say:hi");
    EXPECT_EQ(world.Log().CountAtLevel(LogLevel::Error), 1);
}

TEST_F(LifecycleTest, MessageArgumentsConvertBetweenNumbersOrAreRefusedByName)
{
    struct Case
    {
        const char* method;
        std::any value;
        std::string expected; // the receiver's state afterwards, or the error line
    };
    // Numbers convert when the target can hold them exactly. 2147483648 is one more than the
    // largest 32-bit int and is refused, -2147483648 is the smallest and passes, and 2.5 has a
    // fraction, so SetCount refuses it.
    const Case cases[] = {
        {"SetSpeed", 2.5f, "speed 2.5"},
        {"SetSpeed", 3, "speed 3"},
        {"SetSpeed", 0.25, "speed 0.25"},
        {"SetSpeed", true, "speed 1"},
        {"SetCount", 7.0, "count 7"},
        {"SetCount", 7L, "count 7"},
        {"SetCount", 1e30, "[Receiver] SetCount takes an integer, not 1e+30"},
        {"SetCount", 2.5f, "[Receiver] SetCount takes an integer, not 2.5"},
        {"SetCount", 2147483648.0, "[Receiver] SetCount takes an integer, not 2147483648"},
        {"SetCount", -2147483648.0, "count -2147483648"},
        {"SetFlag", 1, "flag 1"},
        {"SetText", "plain", "text plain"},
        {"SetSpeed", std::string("Play"), "[Receiver] SetSpeed takes a float, not the text \"Play\""},
        {"SetText", 4, "[Receiver] SetText takes a text, not 4"},
        {"SetSpeed", Vector3::one, "[Receiver] SetSpeed takes a float, not a platform::Vector3"},
        {"SetSpeed", std::any{}, "speed 0"}, // no argument at all: the default
    };
    for (const Case& c : cases)
    {
        auto* r = world.Spawn("R")->AddComponent<Receiver>();
        // Starts each case with an empty log, so that an error found afterwards belongs to this
        // message.
        world.Log().Clear();
        r->GetSceneObject()->SendMessage(c.method, c.value);
        std::string state;
        if (world.Log().CountAtLevel(LogLevel::Error) > 0)
            state = world.Log().entries.back().line;
        else if (std::string(c.method) == "SetSpeed")
            state = fmt::format("speed {}", r->speed);
        else if (std::string(c.method) == "SetCount")
            state = fmt::format("count {}", r->count);
        else if (std::string(c.method) == "SetFlag")
            state = fmt::format("flag {}", r->flag ? 1 : 0);
        else
            state = "text " + r->text;
        EXPECT_EQ(state, c.expected) << c.method;
        // Error lines begin with the component name in brackets, while the states built above
        // begin with a word, so the first character tells a refusal from a call.
        if (state.front() == '[')
        {
            EXPECT_TRUE(r->speed == -1.0f && r->count == -1 && r->text == "unset")
                << "the handler is not called";
        }
    }
}

TEST_F(LifecycleTest, CloneCopiesFieldsAndRemapsInnerReferences)
{
    SceneObject* root = world.Spawn("Root");
    Recorder* r = AddRecorder(root, "orig");
    SceneObject* kid = world.Spawn("Kid");
    kid->SetParent(root);
    kid->GetTransform()->localPosition = Vector3(1, 2, 3);
    kid->layer = 4;
    auto* link = root->AddComponent<drovik::test::Linker>();
    // Points at a child inside the tree being cloned, so the copy has to point at its own child.
    // The link from the kid to Outside leaves the tree and has to stay as it is.
    link->target = Ref<SceneObject>(kid);
    link->recorder = Ref<Recorder>(r);
    SceneObject* outside = world.Spawn("Outside");
    auto* outerLink = kid->AddComponent<drovik::test::Linker>();
    outerLink->target = Ref<SceneObject>(outside);

    SceneObject* copy = Instantiate(*root);
    Recorder* rc = copy->GetComponent<Recorder>();
    ASSERT_NE(rc, nullptr);
    EXPECT_NE(rc, r);
    EXPECT_EQ(rc->label, "orig");
    rc->label = "changed";
    EXPECT_EQ(r->label, "orig") << "clones are independent";
    ASSERT_EQ(copy->ChildCount(), 1);
    EXPECT_EQ(copy->GetChild(0)->layer, 4);
    EXPECT_EQ(copy->GetChild(0)->GetTransform()->localPosition, Vector3(1, 2, 3));
    auto* copiedLink = copy->GetComponent<drovik::test::Linker>();
    EXPECT_EQ(copiedLink->target.Get(), copy->GetChild(0)) << "inner references point into the clone";
    EXPECT_EQ(copiedLink->recorder.Get(), rc);
    EXPECT_EQ(copy->GetChild(0)->GetComponent<drovik::test::Linker>()->target.Get(), outside)
        << "outer references stay";
}
