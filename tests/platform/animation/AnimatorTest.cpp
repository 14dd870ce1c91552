/*
 * Checks how the Animator moves through the states of a controller: events, bool-driven changes,
 * root motion, direct play, layer weights and parameter keys, and the errors raised for bad
 * controller text. Most of the tests start from the "Walker" controller in the fixture content and
 * step a world of 0.1 seconds a frame. The animator's events reach a catcher on the same object,
 * whose list shows what fired and in which order. Some tests replace the controller with one
 * parsed from inline JSON, and the last needs neither world nor animator.
 */
#include "platform/animation/Animator.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using drovik::test::TestWorld;

namespace
{
// Receives animation events as the characters do.
class EventCatcher : public Behaviour
{
    DROVIK_COMPONENT(EventCatcher, Behaviour)
    std::vector<std::string> heard;
    // The prefix records which method was called, so one list keeps the order of both kinds of
    // event.
    void PlaySFX(std::string aName) { heard.push_back("PlaySFX:" + aName); }
    void ResetAnimation(std::string aName) { heard.push_back("Reset:" + aName); }
};
// Events name their function as text, so both methods are registered under the names the
// controller uses.
DROVIK_REGISTER_COMPONENT(EventCatcher,
                          [](auto& t)
                          {
                              t.Method("PlaySFX", &EventCatcher::PlaySFX);
                              t.Method("ResetAnimation", &EventCatcher::ResetAnimation);
                          });

class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the content folder is set, so that a "Walker" loaded earlier by another
        // test is not handed out again.
        AnimatorController::ClearCache();
        world.UseContent(std::string(DROVIK_SOURCE_DIR) + "/tests/platform/animation/fixtures/content");
        object = world.Spawn("Walker");
        catcher = object->AddComponent<EventCatcher>();
        animator = object->AddComponent<Animator>();
        animator->controller = "Walker";
        // Added before its field was set: load now, as a scene or template would have.
        animator->SetController(AnimatorController::Load("Walker"));
    }
    // At this frame time ten steps make one second, which the step counts below rely on.
    TestWorld world{0.1f};
    SceneObject* object = nullptr;
    EventCatcher* catcher = nullptr;
    Animator* animator = nullptr;
};
} // namespace

TEST_F(AnimatorTest, LoopingStateFiresEventsEachCycle)
{
    world.Step(9); // most of the one-second idle loop
    EXPECT_EQ(catcher->heard, (std::vector<std::string>{"PlaySFX:Step_3", "PlaySFX:Breath"}));
    // Now 1.9 seconds in: the second cycle has passed both event times again and added two more
    // entries.
    world.Step(10);
    EXPECT_EQ(catcher->heard.size(), 4u);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Idle");
    EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Hold")
        << "a finished state with no next holds its pose";
}

TEST_F(AnimatorTest, BoolEntersAndLeavesStatesAndRootMotionMoves)
{
    // Lets the idle state run a frame first, so the jump is entered from a state already playing.
    world.Step();
    animator->SetBool("Jump", true);
    animator->applyRootMotion = true;
    world.Step(5);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Jump");
    // The walker starts at z = 0, and five frames of 0.1 seconds at 2 units a second bring it to
    // 1.
    EXPECT_NEAR(object->GetTransform()->GetPosition().z, 1.0f, 1e-4f) << "2 units/s forward for 0.5 s";
    // Dropping the bool ends the jump at the next step, and the state then goes to "Land" and not
    // straight to "Idle".
    animator->SetBool("Jump", false);
    world.Step();
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Land");
    world.Step(3);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Idle") << "a state with no next returns to the default";
    EXPECT_NE(std::find(catcher->heard.begin(), catcher->heard.end(), "Reset:Jump"), catcher->heard.end())
        << "an event at the very end of a state fires";
}

TEST_F(AnimatorTest, PlayByLayerAndParametersAndWeights)
{
    // The third argument is a share of the state's length and not seconds: 0.5 leads to 0.2
    // seconds, half of a 0.4-second state. The change shows at once, without a step.
    animator->Play("Hit1", 0, 0.5f);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Hit1");
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).time, 0.2f, 1e-6f);
    animator->Play("Hold", 1);
    EXPECT_EQ(animator->GetCurrentStateInfo(1).time, 0.0f) << "restart the current state of layer 1";
    EXPECT_FLOAT_EQ(animator->GetFloat("Horizontal"), 0.5f) << "parameters start at their defaults";
    animator->SetLayerWeight(1, 0.0f);
    EXPECT_EQ(animator->GetLayerWeight(1), 0.0f);

    // Setting a parameter the controller lacks changes nothing and reads back as false. The second
    // call is there to show that the warning is not repeated.
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_EQ(world.Log().Count("Parameter \"Nope\" does not exist"), 1) << "warned once";
}

TEST_F(AnimatorTest, ParameterKeysFollowTheControllerAndRestartReplaysTheCurrentState)
{
    // The keys are static and outlive any one controller, so what they remember about a
    // parameter's place must be looked up anew when the controller changes.
    static const AnimatorParameterKey horizontal("Horizontal");
    static const AnimatorParameterKey missing("Nope");
    animator->SetFloat(horizontal, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Horizontal"), 0.25f);

    // Another controller with more parameters before it: the same key finds it again by name.
    animator->SetController(AnimatorController::Parse(R"({"parameters": [
        {"name": "Aim", "type": "float"}, {"name": "Fire", "type": "bool"},
        {"name": "Horizontal", "type": "float"}],
        "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "Shoot", "length": 0.5, "enterOn": "Fire"}]}]})",
                                                      "Shooter"));
    animator->SetFloat(horizontal, 0.75f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Horizontal"), 0.75f);
    // "Aim" now stands before "Horizontal"; had the key kept an old place, the value could have
    // landed in the wrong parameter.
    EXPECT_FLOAT_EQ(animator->GetFloat("Aim"), 0.0f);
    animator->SetBool(missing, true);
    animator->SetBool(missing, true);
    EXPECT_FALSE(animator->GetBool(missing));
    EXPECT_EQ(world.Log().Count("Parameter \"Nope\" does not exist"), 1) << "warned once";

    animator->SetBool("Fire", true);
    // Two frames are 0.2 seconds, well inside the 0.5 of "Shoot", so the state is still running
    // when it is restarted.
    world.Step(2);
    ASSERT_EQ(animator->GetCurrentStateInfo(0).name, "Shoot");
    animator->Restart(0);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Shoot");
    EXPECT_EQ(animator->GetCurrentStateInfo(0).time, 0.0f);
    animator->Restart(5); // no such layer: nothing happens
}

TEST_F(AnimatorTest, BoolsThatRiseInOneStepEnterInTheOrderOfTheirNames)
{
    // B is both declared and set before A, so neither of those orders can explain the result.
    // Going by name, A is entered first and B then replaces it, which leaves "OnB".
    animator->SetController(AnimatorController::Parse(R"({"parameters": [
        {"name": "B", "type": "bool"}, {"name": "A", "type": "bool"}],
        "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "OnA", "length": 1, "enterOn": "A"}, {"name": "OnB", "length": 1, "enterOn": "B"}]}]})",
                                                      "Pair"));
    animator->SetBool("B", true);
    animator->SetBool("A", true);
    world.Step();
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "OnB") << "B's edge is looked at after A's";
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorsDoNotAdvance)
{
    animator->SetEnabled(false);
    // An enabled animator would have fired both idle events within these ten frames, so an empty
    // list means that time stood still.
    world.Step(10);
    EXPECT_TRUE(catcher->heard.empty());
    // The component is switched on again before the object is switched off, so each of the two
    // ways is tested by itself.
    animator->SetEnabled(true);
    object->SetActive(false);
    world.Step(10);
    EXPECT_TRUE(catcher->heard.empty());
}

TEST(AnimatorControllerData, ErrorsNameTheFileAndPlace)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Nested 100,000 deep, far beyond the limit of 256, so the parser has to give up with an error
    // and not recurse to the end. The string must outlive the table below, which keeps only its
    // c_str() pointer.
    const std::string deep = "{\"layers\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    // Each text has one mistake, and the expected part is only a piece of the message. Where it is
    // just "c: ", the test asks for no more than the name handed to Parse.
    const Case cases[] = {
        {deep.c_str(), "c:1: nested deeper than 256 levels"},
        {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})",
         "c: layer 0: state \"A\": length must be above 0"},
        {R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})", "no default state \"B\""},
        {R"({"layers": [{"states": [{"name": "A", "next": "Z"}]}]})", "goes to a missing state \"Z\""},
        {R"({"layers": [{"states": [{"name": "A", "enterOn": "Jump"}]}]})", "enterOn names no parameter"},
        {R"({"parameters": [{"name": "P", "type": "int"}]})", "unknown type \"int\""},
        {R"({"layers": [{"states": [{"name": "A", "loop": "yes"}]}]})", "\"loop\" has the wrong type"},
        {R"([)", "c: "},
        {R"({"layers": [{"weight": 1e999999}]})", "c: "},
        {R"({"layers": [{"states": [3]}]})", "c: layer 0: each entry of \"states\" is an object"},
        {R"({"layers": [{"states": [{"name": "A", "events": {"time": 1}}]}]})", "\"events\" must be a list"},
    };
    for (const Case& c : cases)
    {
        try
        {
            AnimatorController::Parse(c.text, "c");
            // The line after this is reached only if the bad text was accepted. An exception other
            // than ContentError is not caught here and fails the test as well.
            ADD_FAILURE() << c.text;
        }
        catch (const ContentError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
