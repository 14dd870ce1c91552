#include "platform/core/Transform.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;
using drovik::test::Recorder;
using drovik::test::TestWorld;

namespace
{
std::vector<std::string>& Events()
{
    return Recorder::Events();
}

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
    AddRecorder(child, "c");
    world.Step(3);
    EXPECT_TRUE(Events().empty()) << "no creation while the parent is inactive";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Only("c"), (std::vector<std::string>{"Awake", "OnEnable"}));
    world.Step();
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
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "bad.LateUpdate"), 2);
    EXPECT_EQ(world.Log().Count("[Recorder] boom"), 2);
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
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 2u);

    SceneObject* child = world.Spawn("B");
    child->SetParent(o);
    AddRecorder(child, "b");
    SceneObject* hidden = world.Spawn("C");
    hidden->SetParent(child);
    AddRecorder(hidden, "c");
    hidden->SetActive(false);
    EXPECT_EQ(o->GetComponentsInChildren<Recorder>().size(), 3u);
    EXPECT_EQ(o->GetComponentsInChildren<Recorder>(true).size(), 4u);
    EXPECT_EQ(hidden->GetComponentInParent<Recorder>(), hidden->GetComponent<Recorder>());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 3u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 4u);
    EXPECT_EQ(FindObjectOfType<Recorder>(), r);
}

TEST_F(LifecycleTest, FindByPathAndNameOrder)
{
    SceneObject* a = world.Spawn("A");
    SceneObject* b = world.Spawn("B");
    b->SetParent(a);
    SceneObject* c = world.Spawn("C");
    c->SetParent(b);
    SceneObject* second = world.Spawn("C");
    EXPECT_EQ(FindObject("C"), c) << "roots in creation order, depth first";
    EXPECT_EQ(FindObject("A/B/C"), c);
    EXPECT_EQ(FindObject("A/X"), nullptr);
    EXPECT_EQ(a->FindChild("B/C"), c);
    EXPECT_EQ(c->Path(), "A/B/C");
    (void)second;
}

TEST_F(LifecycleTest, MessagesWithAndWithoutReceiver)
{
    SceneObject* o = world.Spawn("A");
    AddRecorder(o, "a");
    o->SendMessage("Say", std::string("hi"));
    o->SendMessage("Missing");
    EXPECT_EQ(world.Log().CountAtLevel(LogLevel::Error), 0);
    o->SendMessage("Missing", {}, SendMessageOptions::RequireReceiver);
    EXPECT_EQ(Only("a").back(), "Say:hi");
    EXPECT_EQ(world.Log().CountAtLevel(LogLevel::Error), 1);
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
