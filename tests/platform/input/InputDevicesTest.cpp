/*
 * Drives the input layer with made-up device events and checks what game code reads from it.
 * Events are queued and take effect when the world steps; edges, typed text and mouse motion last
 * for that one frame, while held keys stay held until a release. A separate test presses a named
 * button from an engine system and releases it from a component, with the system added before or
 * after the input state. Input is static, so the fixture resets it before and after each test.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Keyboard.h"
#include "platform/input/VirtualInput.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

using platform::Input;
using platform::InputEvent;
using platform::KeyCode;
using platform::VirtualInput;

namespace
{

class InputTest : public ::testing::Test
{
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so both
    // resets happen while the world exists.
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }

    // Queues the events and runs one frame, in which they take effect.
    void Frame(std::initializer_list<InputEvent> anEvents = {})
    {
        for (const InputEvent& e : anEvents)
            Input::Queue(e);
        world.Step();
    }

    drovik::test::TestWorld world;
};

TEST(KeyCodeTest, NamesReadBothWaysAndAliasesResolve)
{
    struct Case
    {
        const char* name;
        KeyCode key;
    };
    // Covers the lookup rules: letters match in either case, a bare digit means the Alpha key and
    // not the keypad one, and Enter is another name for Return.
    for (const Case& c : {Case{"M", KeyCode::M}, Case{"m", KeyCode::M}, Case{"escape", KeyCode::Escape},
                          Case{"3", KeyCode::Alpha3}, Case{"Alpha0", KeyCode::Alpha0},
                          Case{"Keypad0", KeyCode::Keypad0}, Case{"KeypadEnter", KeyCode::KeypadEnter},
                          Case{"Enter", KeyCode::Return}, Case{"RightArrow", KeyCode::RightArrow}})
    {
        auto key = platform::KeyCodeFromName(c.name);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(*key, c.key) << c.name;
    }
    // None is an enumerator but not a key, so its name is refused like an unknown one. Alpha10
    // checks that a valid beginning is not enough.
    for (const char* bad : {"", "Foo", "None", "Count", "Alpha10"})
        EXPECT_FALSE(platform::KeyCodeFromName(bad).has_value()) << bad;
    // Each code must survive the trip to its name and back, so a key added without a readable name
    // fails here.
    for (int i = 1; i < platform::kKeyCodeCount; ++i)
    {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(platform::KeyCodeFromName(platform::KeyCodeName(key)), key) << platform::KeyCodeName(key);
    }
    EXPECT_EQ(platform::KeyCodeForCharacter('q'), KeyCode::Q);
    EXPECT_EQ(platform::KeyCodeForCharacter('\r'), KeyCode::Return);
    EXPECT_EQ(platform::KeyCodeForCharacter('7'), KeyCode::Alpha7);
    EXPECT_EQ(platform::KeyCodeForCharacter('\x01'), KeyCode::None);
}

TEST_F(InputTest, KeyChangesTakeEffectInTheNextFrameAndEdgesLastOneFrame)
{
    Input::Queue(InputEvent::KeyChange(KeyCode::M, true));
    EXPECT_FALSE(Input::GetKey(KeyCode::M)) << "queued input waits for the next frame";
    world.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::M));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::M));
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());
    // A frame without events turns the press into a plain hold: the key stays down but its edge is
    // over.
    Frame();
    EXPECT_TRUE(Input::GetKey("M"));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::M));
    EXPECT_FALSE(Input::AnyKeyDown());
    Frame({InputEvent::KeyChange(KeyCode::M, false)});
    EXPECT_FALSE(Input::GetKey(KeyCode::M));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::M));
    EXPECT_FALSE(Input::AnyKey());
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::M));
}

TEST_F(InputTest, PressAndReleaseInsideOneFrameReadsAsPressedHeldAndReleasedThere)
{
    // If only the last event of a frame counted, a quick tap would leave no trace. The key
    // therefore has to read as held for this frame although its release has already arrived.
    Frame({InputEvent::KeyChange(KeyCode::Space, true), InputEvent::KeyChange(KeyCode::Space, false)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(InputTest, TypedCharactersBelongToTheirFrameOnly)
{
    // Text from several events in one frame is joined in queue order, and the newline is kept.
    Frame({InputEvent::TypedText("ab"), InputEvent::TypedText("c\n")});
    EXPECT_EQ(Input::InputString(), "abc\n");
    Frame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputTest, UnknownNamesReadNothingAndAreReportedOnce)
{
    EXPECT_EQ(Input::GetAxis("Warp"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Warp"));
    EXPECT_FALSE(Input::GetButtonDown("Warp"));
    // Three reads through two kinds of call leave a single message, so code that polls a wrong
    // name every frame does not flood the log.
    EXPECT_EQ(world.Log().Count("[Input] Input name is not set up: Warp"), 1);
    EXPECT_FALSE(Input::GetKey("Hyper"));
    EXPECT_TRUE(world.Log().Contains("[Input] Unknown key name: Hyper"));
}

// Plays the interface's part: presses a named button while the frame's devices are read.
class PressingSystem final : public platform::EngineSystem
{
public:
    void BeginFrame() override
    {
        if (pressNextFrame)
            VirtualInput::PressButton("Use");
        // Cleared every frame, so one request gives one press.
        pressNextFrame = false;
    }
    bool pressNextFrame = false;
};

// Reads the button in its update and releases it in its late update, as the touch controls do.
class PressReader : public platform::Behaviour
{
    DROVIK_COMPONENT(PressReader, platform::Behaviour)
    int pressesSeen = 0;
    // Counts frames rather than presses, so a button that stayed down would push it past 1.
    int heldSeen = 0;

protected:
    void Update() override
    {
        pressesSeen += Input::GetButtonDown("Use") ? 1 : 0;
        heldSeen += Input::GetButton("Use") ? 1 : 0;
    }
    // Runs after Update in the same frame, so a press made in BeginFrame is still there for Update
    // to read. It also runs in frames without a press, where the release must do no harm.
    void LateUpdate() override { VirtualInput::ReleaseButton("Use"); }
};
DROVIK_REGISTER_COMPONENT(PressReader, DROVIK_NO_FIELDS);

class OnScreenPressTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(OnScreenPressTest, ATouchPressReleasedInTheLateUpdateIsSeenOnceByTheUpdate)
{
    drovik::test::TestWorld world;
    PressingSystem pressing;
    // With the parameter set the interface's system joins the frame before the input state does.
    if (GetParam())
        world.GetEngine().AddSystem(&pressing);
    // This call stands between the two places where the system may be added, and that is what
    // makes the two orders differ.
    Input::Reset();
    if (!GetParam())
        world.GetEngine().AddSystem(&pressing);
    auto* reader = world.Spawn("Reader")->AddComponent<PressReader>();
    world.Step(); // the reader starts
    pressing.pressNextFrame = true;
    world.Step();
    EXPECT_EQ(reader->pressesSeen, 1);
    EXPECT_EQ(reader->heldSeen, 1);
    EXPECT_TRUE(Input::GetButtonUp("Use")) << "released in the same frame";
    // Two more frames without a press must leave both counts at 1, which shows that the edge does
    // not repeat and the button does not stick.
    world.Step(2);
    EXPECT_EQ(reader->pressesSeen, 1);
    EXPECT_EQ(reader->heldSeen, 1);
    // The system is declared after the world and so is destroyed before it; the engine must let go
    // of it first.
    world.GetEngine().RemoveSystem(&pressing);
}

// Runs the test with false and with true, so both system orders are covered.
INSTANTIATE_TEST_SUITE_P(SystemOrder, OnScreenPressTest, ::testing::Bool());

TEST_F(InputTest, MouseMotionAndScrollFeedTheirAxesForOneFrame)
{
    // Sets a known starting position, so that the next move has a definite delta.
    Frame({InputEvent::PointerMove({100.0f, 50.0f})});
    Frame({InputEvent::PointerMove({130.0f, 40.0f}), InputEvent::Wheel({0.0f, -1.0f})});
    EXPECT_EQ(Input::MousePosition(), platform::Vector2(130.0f, 40.0f));
    // The pointer moved 30 to the right and the axis reads a tenth of that, 3. Vertically it went
    // from 50 to 40, which gives -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
    // Relative motion feeds the axis, -5 * 0.1 = -0.5, but leaves the pointer position as it was.
    Frame({InputEvent::PointerMotion({-5.0f, 0.0f})});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -0.5f) << "locked-cursor motion counts too";
    EXPECT_EQ(Input::MousePosition(), platform::Vector2(130.0f, 40.0f));
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputTest, MouseButtonsFeedFireAndHaveEdges)
{
    Frame({InputEvent::PointerButton(0, true)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire2"));
    Frame({InputEvent::PointerButton(0, false)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    // An index without a button reads as not pressed instead of failing.
    EXPECT_FALSE(Input::GetMouseButton(7)) << "no such button";
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndAQuickTapKeepsItsBeginning)
{
    // The finger's id is 3, yet the touch is read at index 0: the list is indexed by place, not by
    // id.
    Frame({InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 3, {10.0f, 20.0f})});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, platform::TouchPhase::Began);
    EXPECT_TRUE(Input::Touches()[0].began);
    Frame();
    EXPECT_EQ(Input::Touches()[0].phase, platform::TouchPhase::Stationary);
    Frame({InputEvent::TouchChange(InputEvent::Kind::TouchMove, 3, {15.0f, 20.0f})});
    EXPECT_EQ(Input::Touches()[0].phase, platform::TouchPhase::Moved);
    // The finger went from x = 10 to x = 15, so the delta is (5, 0).
    EXPECT_EQ(Input::Touches()[0].deltaPosition, platform::Vector2(5.0f, 0.0f));
    Frame({InputEvent::TouchChange(InputEvent::Kind::TouchEnd, 3)});
    // An ended touch stays in the list for the frame of its end, so game code can react to it, and
    // is gone in the next.
    EXPECT_EQ(Input::Touches()[0].phase, platform::TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    // A tap that begins and ends in one frame gives a single entry. Its phase can hold only the
    // end, so the began flag is what preserves the start.
    Frame({InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 0, {1.0f, 1.0f}),
           InputEvent::TouchChange(InputEvent::Kind::TouchEnd, 0)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, platform::TouchPhase::Ended);
    EXPECT_TRUE(Input::Touches()[0].began);
}

TEST_F(InputTest, ControllersAreListedByNameAndReleaseEverythingWhenUnplugged)
{
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    // The order matters: the controller has to be connected before its button counts, as the press
    // on an empty slot at the end shows.
    Frame({InputEvent::Connect(1, "Pad One"), InputEvent::PadButton(1, platform::ControllerButton::A, true)});
    EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"Pad One"});
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::AnyKey());
    // No button release is queued, yet Jump must report one; otherwise the game would go on seeing
    // a held button on a controller that is gone.
    Frame({InputEvent::Disconnect(1)});
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    Frame({InputEvent::PadButton(1, platform::ControllerButton::A, true)});
    EXPECT_FALSE(Input::GetButton("Jump")) << "an empty slot has no buttons";
}

TEST_F(InputTest, AnotherEngineStartsWithoutTheInputOfTheLastOne)
{
    Frame({InputEvent::KeyChange(KeyCode::W, true), InputEvent::Connect(0, "Pad")});
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    // The fixture's world is still alive here, so it is the creation of a second one that has to
    // clear the held key and the controller.
    auto next = std::make_unique<drovik::test::TestWorld>();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    Input::Queue(InputEvent::KeyChange(KeyCode::S, true));
    next->Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::S)) << "the new engine latches its input";
    next.reset();
}

} // namespace
