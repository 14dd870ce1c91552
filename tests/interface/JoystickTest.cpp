// The touch joystick: re-centring, easing, the virtual axes it feeds, release and double taps.
#include "core/Data.h"
#include "core/TextLoader.h"
#include "interface/MobileJoystick.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace
{
using platform::InputEvent;
using platform::Vector2;
using platform::Vector3;

// A 300 x 300 stick area at the bottom left of a 1280 x 720 touch screen, resting at (150, 150).
class Joystick : public ::testing::Test
{
protected:
    Joystick()
    {
        platform::Input::Reset();
        platform::Application::SetPlatform("Android", true);
        platform::SceneObject* canvas = world.Spawn("Canvas");
        canvas->AddComponent<platform::Canvas>();
        world.Spawn("EventSystem")->AddComponent<platform::EventSystem>();
        stickObject = world.Spawn("JoystickLeft");
        stickObject->SetParent(canvas, false);
        // The stick is built inactive and stays so until Start, so a test can still change its
        // options before the component's first frame.
        stickObject->SetActive(false);
        auto* rect = stickObject->AddComponent<platform::RectTransform>();
        // Both anchors sit on the canvas's bottom left corner, so anchoredPosition counts from
        // there.
        rect->anchorMin = rect->anchorMax = Vector2::zero;
        rect->anchoredPosition = {150.0f, 150.0f};
        rect->sizeDelta = {300.0f, 300.0f};
        stickObject->AddComponent<platform::Image>();
        stick = stickObject->AddComponent<MobileJoystick>();
    }
    ~Joystick() override
    {
        // The hook is static and would otherwise stay set for the next test.
        MobileJoystick::playerInVehicle = nullptr;
        platform::Input::Reset();
        Data::Reset();
    }
    void Start(bool aLerp = false)
    {
        stick->lerp = aLerp;
        stickObject->SetActive(true);
        world.Step();
    }
    // Only queues the event: the stick sees it in the next world.Step, so each touch in the tests
    // is followed by one.
    static void Touch(InputEvent::Kind aKind, Vector2 aPosition = {})
    {
        platform::Input::Queue(InputEvent::TouchChange(aKind, 0, aPosition));
    }
    Vector3 Knob() { return stickObject->GetComponent<platform::RectTransform>()->GetPosition(); }
    // Read through platform::Input and not from the stick, so the tests cover the whole way from
    // the finger to the axis.
    static float Horizontal() { return platform::Input::GetAxis("Horizontal"); }
    static float Vertical() { return platform::Input::GetAxis("Vertical"); }

    drovik::test::TestWorld world;
    platform::SceneObject* stickObject;
    MobileJoystick* stick;
};

TEST_F(Joystick, ReCentresUnderTheFingerAndCapsTheKnobAtItsRange)
{
    Start();
    EXPECT_EQ(stick->m_StartPos, Vector3(150.0f, 150.0f, 0.0f));
    Touch(InputEvent::Kind::TouchBegin, {200, 120});
    world.Step();
    EXPECT_TRUE(stick->onTouch);
    EXPECT_EQ(stick->m_TouchPos, Vector3(200.0f, 120.0f, 0.0f));
    // The finger lands 50 right of and 30 below the resting place, yet the axis reads 0: the touch
    // point itself becomes the new centre.
    EXPECT_EQ(Knob(), Vector3(200.0f, 120.0f, 0.0f));
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);

    Touch(InputEvent::Kind::TouchMove, {450, 120}); // 250 to the right
    world.Step();
    // The knob stops 100 from the centre: 200 + 100 = 300, although the finger is at 450. The axis
    // is the offset over that range, 100 / 100 = 1.
    EXPECT_EQ(Knob(), Vector3(300.0f, 120.0f, 0.0f));
    EXPECT_FLOAT_EQ(stick->x, 1.0f);
    EXPECT_FLOAT_EQ(Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(Vertical(), 0.0f);
}

TEST_F(Joystick, OffsetsCountInWholeUnitsAndMovesInsideTheDragThresholdDoNothing)
{
    Start();
    Touch(InputEvent::Kind::TouchBegin, {200, 200});
    world.Step();
    Touch(InputEvent::Kind::TouchMove, {206, 200}); // inside the 10 pixel drag threshold: a dead zone
    world.Step();
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
    Touch(InputEvent::Kind::TouchMove, {237.8f, 200});
    world.Step();
    // The offset of 37.8 loses its fraction and counts as 37, so the knob stands at 200 + 37 = 237
    // and the axis reads 37 / 100 = 0.37.
    EXPECT_FLOAT_EQ(Knob().x, 237.0f);
    EXPECT_FLOAT_EQ(Horizontal(), 0.37f);
    Touch(InputEvent::Kind::TouchMove, {200, 170});
    world.Step();
    EXPECT_FLOAT_EQ(Vertical(), -0.3f);
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
}

TEST_F(Joystick, WithEasingTheKnobFollowsAStillFingerOverSeveralFrames)
{
    Start(true);
    Touch(InputEvent::Kind::TouchBegin, {200, 200});
    world.Step();
    Touch(InputEvent::Kind::TouchMove, {280, 200});
    world.Step();
    const float first = Knob().x - 200.0f;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 80.0f);
    float previous = first;
    for (int frame = 0; frame < 30; ++frame)
    {
        world.Step(); // the finger holds still: the stored drag is replayed
        // Not strictly greater, because the knob may have arrived and stopped moving before the 30
        // frames are over.
        EXPECT_GE(Knob().x - 200.0f, previous);
        previous = Knob().x - 200.0f;
    }
    // The finger rests 80 from the centre, so the knob closes in on 80 and the axis on 80 / 100 =
    // 0.8. Easing only approaches the goal, hence the tolerances.
    EXPECT_NEAR(previous, 80.0f, 0.5f);
    EXPECT_NEAR(Horizontal(), 0.8f, 0.005f);
}

TEST_F(Joystick, AfterReleaseTheAxesHoldUntilTheKnobIsHomeThenReadZero)
{
    Start(true);
    Touch(InputEvent::Kind::TouchBegin, {200, 200});
    world.Step();
    Touch(InputEvent::Kind::TouchMove, {260, 260});
    // Forty frames let the easing settle, so the values read next are steady ones near 60 / 100 =
    // 0.6.
    world.Step(40);
    const float heldX = Horizontal();
    const float heldY = Vertical();
    EXPECT_NEAR(heldX, 0.6f, 0.01f);
    Touch(InputEvent::Kind::TouchEnd);
    world.Step();
    EXPECT_FALSE(stick->onTouch);
    // onTouch ends with the finger, but onJoystickDrag stays set while the knob is still on its
    // way home. The loop below relies on that difference.
    EXPECT_TRUE(stick->onJoystickDrag);
    int frames = 1;
    // The axes are checked before each step, so only frames in which the knob is still returning
    // are compared with the held values. The limit of 200 ends the loop if the knob never gets
    // home.
    while (stick->onJoystickDrag && frames < 200)
    {
        EXPECT_FLOAT_EQ(Horizontal(), heldX);
        EXPECT_FLOAT_EQ(Vertical(), heldY);
        world.Step();
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_FALSE(stick->onJoystickDrag);
    EXPECT_EQ(Knob(), stick->m_StartPos);
    EXPECT_FLOAT_EQ(Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(Vertical(), 0.0f);
}

TEST_F(Joystick, OnlyVerticalDrivesOneAxisAndDisablingUnregistersIt)
{
    // Chosen before Start, since the axes are already registered when Start returns.
    stick->axesToUse = MobileJoystick::AxisOption::OnlyVertical;
    Start();
    EXPECT_TRUE(platform::VirtualInput::IsAxisRegistered("Vertical"));
    EXPECT_FALSE(platform::VirtualInput::IsAxisRegistered("Horizontal"));
    Touch(InputEvent::Kind::TouchBegin, {200, 200});
    world.Step();
    Touch(InputEvent::Kind::TouchMove, {250, 250});
    world.Step();
    // The finger moves 50 on both axes, but the knob keeps its x of 200 and only rises to 250,
    // which gives 50 / 100 = 0.5.
    EXPECT_EQ(Knob(), Vector3(200.0f, 250.0f, 0.0f));
    EXPECT_FLOAT_EQ(Vertical(), 0.5f);
    stick->SetEnabled(false);
    EXPECT_FALSE(platform::VirtualInput::IsAxisRegistered("Vertical"));
}

TEST_F(Joystick, TwoTapsWithinTheWindowResetTheCameraOnFootButNotInAVehicle)
{
    // Camera sets without "Drovik": each reset attempt shows as the camera manager's warning.
    TextLoader::LoadText("Cameras_Begin\nDefault [#fieldOfView:60.0]\nCameras_End\n", *Data::Shared);
    stick->allowDoubleTap = true;
    Start();
    // One tap takes two frames, one for the touch and one for the release, so that the stick sees
    // them apart.
    auto tap = [&]
    {
        Touch(InputEvent::Kind::TouchBegin, {200, 200});
        world.Step();
        Touch(InputEvent::Kind::TouchEnd);
        world.Step();
    };
    const char* reset = "[CameraManager] Set does not exist";
    tap();
    world.Step(5);
    tap();
    EXPECT_EQ(world.Log().Count(reset), 1);
    EXPECT_FALSE(stick->doubleTap);

    // Taps further apart than the window are two single taps.
    world.Step(30);
    tap();
    world.Step(30);
    tap();
    EXPECT_EQ(world.Log().Count(reset), 1);

    MobileJoystick::playerInVehicle = [] { return true; };
    // Lets the window of the last tap run out, so the two taps that follow pair with each other
    // and not with it.
    world.Step(30);
    tap();
    tap();
    EXPECT_EQ(world.Log().Count(reset), 1);
    // The flag is cleared in a vehicle too, so the double tap is used up there and not kept for
    // later.
    EXPECT_FALSE(stick->doubleTap);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
}

TEST_F(Joystick, WhilePausedTheKnobDoesNotEaseAndTheTapWindowStaysOpen)
{
    stick->allowDoubleTap = true;
    Start(true);
    platform::Time::SetTimeScale(0.0f);
    Touch(InputEvent::Kind::TouchBegin, {200, 200});
    world.Step();
    Touch(InputEvent::Kind::TouchMove, {280, 200});
    world.Step(20);
    // With the time scale at 0 the knob stays at the touch point, 200, although the finger is
    // already at 280.
    EXPECT_FLOAT_EQ(Knob().x, 200.0f);
    // After 20 paused frames the timer still holds its full limit, so the window is counted in
    // scaled time.
    EXPECT_FLOAT_EQ(stick->tapTimer, stick->tapLimit);
    platform::Time::SetTimeScale(1.0f);
    world.Step(20);
    // Once time runs again the knob eases towards the finger at 280 without a new touch event.
    EXPECT_GT(Knob().x, 270.0f);
}

} // namespace
