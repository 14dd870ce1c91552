// Pointer events from the mouse and from touches, dispatched at the start of the frame.
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/ui/UiTestScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
using drovik::test::EventRecorder;
using drovik::test::UiTestScene;
using platform::InputEvent;
using Journal = std::vector<std::string>;

// Counts its button's clicks and the frame update that saw each one.
class ClickCounter : public platform::Behaviour
{
    DROVIK_COMPONENT(ClickCounter, platform::Behaviour)
    int clicks = 0;
    // Copied from clicks on each update. A click dispatched after the update would leave it one
    // behind, which is how the first test proves the order within a frame.
    int clicksSeenByUpdate = 0;

protected:
    void Update() override { clicksSeenByUpdate = clicks; }
};
DROVIK_REGISTER_COMPONENT(ClickCounter, DROVIK_NO_FIELDS);

// One button covering 100 to 300 by 100 to 200, with a click counter and a recorder on the same
// object. Tests queue input, step a frame and compare the journal.
class PointerEvents : public ::testing::Test
{
protected:
    PointerEvents()
    {
        platform::SceneObject* object = scene.AddImage("Button", 100, 100, 200, 100);
        button = object->AddComponent<platform::Button>();
        counter = object->AddComponent<ClickCounter>();
        button->onClick.AddListener([this] { ++counter->clicks; });
        object->AddComponent<EventRecorder>();
        // Runs the first frame before the journal is cleared. The journal is static and shared by
        // all recorders, so entries from set-up or from an earlier test would otherwise show up in
        // the first comparison.
        scene.Step();
        EventRecorder::Journal().clear();
    }
    // Empties the journal as it reads it, so each comparison covers only the events since the
    // previous call.
    Journal Take()
    {
        Journal j = EventRecorder::Journal();
        EventRecorder::Journal().clear();
        return j;
    }
    UiTestScene scene;
    platform::Button* button;
    ClickCounter* counter;
};

TEST_F(PointerEvents, PressAndReleaseInsideClicksInTheFrameOfTheRelease)
{
    // The pointer moves in a frame of its own, so enter is seen without a press.
    scene.MoveMouse(150, 150);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter"}));
    scene.Mouse(true);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:down"}));
    // A press alone does not count as a click; that waits for the release.
    EXPECT_EQ(counter->clicks, 0);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:up", "Button:click"}));
    EXPECT_EQ(counter->clicks, 1);
    // Events go out before the frame's updates run.
    EXPECT_EQ(counter->clicksSeenByUpdate, 1);
}

TEST_F(PointerEvents, ATapWithinOneFrameStillClicks)
{
    // All three changes are queued before a single step. They have to be handled one by one in
    // order, because looking only at the final button state would miss the press.
    scene.MoveMouse(150, 150);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down", "Button:up", "Button:click"}));
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(PointerEvents, ReleasedOutsideGivesUpButNoClick)
{
    scene.MoveMouse(150, 150);
    scene.Mouse(true);
    scene.Step();
    // The move leaves the button and passes the drag threshold at once: exit comes first, then the
    // drag starts on the object that was pressed. The release is still reported to that object,
    // but without a click.
    scene.MoveMouse(600, 600);
    scene.Step();
    scene.Mouse(false);
    scene.Step();
    // Leaving while held also drags: the recorder handles drags.
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down", "Button:exit", "Button:begindrag",
                               "Button:drag", "Button:up", "Button:enddrag"}));
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(PointerEvents, PressedOutsideAndReleasedInsideDoesNotClick)
{
    // Nothing lies at (600, 600), so the press has no target, and a release over the button has no
    // matching press to complete.
    scene.MoveMouse(600, 600);
    scene.Mouse(true);
    scene.Step();
    scene.MoveMouse(150, 150);
    scene.Step();
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(PointerEvents, ABlockedOrNonInteractableButtonDoesNotClick)
{
    // Not interactable: the press is taken (the button still blocks) but the click does nothing.
    button->interactable = false;
    scene.MoveMouse(150, 150);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(counter->clicks, 0);
    button->interactable = true;

    // An image drawn over it takes the press.
    scene.AddImage("Cover", 120, 120, 50, 50);
    // The mouse has not moved from (150, 150), which Cover, spanning 120 to 170, now takes. Cover
    // was added later and so lies on top.
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(counter->clicks, 0);
    // At x = 250 the pointer is past Cover but still inside the button, which shows that the
    // button became clickable again and that only the covered part is blocked.
    scene.MoveMouse(250, 150);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(PointerEvents, ALockedCursorPointsAtNothing)
{
    platform::Cursor::SetLockState(platform::CursorLockMode::Locked);
    scene.MoveMouse(150, 150);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(counter->clicks, 0);
    // Not even an enter is recorded, so the locked pointer is kept from hovering as well as from
    // clicking.
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerEvents, ATouchClicksAndExitsWhenLifted)
{
    // A finger does not hover first, so enter and down arrive in the same frame.
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 3, {150, 150}));
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down"}));
    // The end event carries no position; the click is judged by where the finger last was.
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchEnd, 3));
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:up", "Button:click", "Button:exit"}));
    EXPECT_EQ(counter->clicks, 1);
    // The pointer of a lifted finger is dropped, which is also why exit follows the click. A mouse
    // pointer stays and keeps hovering.
    EXPECT_EQ(scene.eventSystem->GetPointer(3), nullptr);
}

TEST_F(PointerEvents, AFingerSlidingOffExitsAndDoesNotClick)
{
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 0, {150, 150}));
    scene.Step();
    // At x = 500 the finger is off the button, whose right edge is at 300. Exit is sent during
    // this move, so lifting the finger later adds no second one.
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchMove, 0, {500, 150}));
    scene.Step();
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchEnd, 0));
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down", "Button:exit", "Button:begindrag",
                               "Button:drag", "Button:up", "Button:enddrag"}));
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(PointerEvents, DragsStartPastTheThresholdAndEndWithTheRelease)
{
    scene.MoveMouse(150, 150);
    scene.Mouse(true);
    scene.Step();
    scene.MoveMouse(155, 150); // inside the 10 pixel threshold
    scene.Step();
    // Now 20 pixels from the press, so the drag begins and its first drag event follows in the
    // same frame.
    scene.MoveMouse(170, 150);
    scene.Step();
    scene.Step(); // holding still: no drag event
    scene.MoveMouse(180, 160);
    scene.Step();
    // The release at (180, 160) is still inside the button, so a click is sent even after a drag,
    // between up and enddrag.
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down", "Button:begindrag", "Button:drag",
                               "Button:drag", "Button:up", "Button:click", "Button:enddrag"}));
    auto* recorder = button->GetSceneObject()->GetComponent<EventRecorder>();
    // One position for each drag event: neither the small move nor the frame without movement adds
    // one.
    ASSERT_EQ(recorder->dragPositions.size(), 2u);
    EXPECT_EQ(recorder->dragPositions[1], platform::Vector2(180, 160));
}

TEST_F(PointerEvents, EnterAndExitWalkTheHierarchyBetweenTargets)
{
    // Inner covers 110 to 160 on both axes. Entering it also enters its parent, the child first.
    platform::SceneObject* inner = scene.AddImage("Inner", 10, 10, 50, 50, button->GetSceneObject());
    inner->AddComponent<EventRecorder>();
    scene.MoveMouse(120, 120); // on Inner, inside Button
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Inner:enter", "Button:enter"}));
    scene.MoveMouse(250, 150); // on Button only: Inner exits, Button stays entered
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Inner:exit"}));
    scene.MoveMouse(700, 700);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:exit"}));
}

TEST_F(PointerEvents, PressingTheButtonSelectsItAndPressingNothingClearsTheSelection)
{
    scene.MoveMouse(150, 150);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(scene.eventSystem->GetCurrentSelectedGameObject(), button->GetSceneObject());
    EXPECT_TRUE(scene.eventSystem->IsPointerOverGameObject());
    // The press on empty space clears the selection; the two checks after it also show that the
    // pointer no longer counts as being over an object.
    scene.MoveMouse(700, 700);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(scene.eventSystem->GetCurrentSelectedGameObject(), nullptr);
    EXPECT_FALSE(scene.eventSystem->IsPointerOverGameObject());
}

// On a screen other than the reference resolution, canvas units are not pixels: a click must be judged in
// the element's own units, or buttons answer at the wrong places.
TEST(ScaledCanvasClicks, ButtonsAnswerExactlyWithinTheirScaledRectangles)
{
    struct Screen
    {
        int width, height;
    };
    // The first screen has the reference's shape and a scale of 1.5. The second has another shape
    // and scales down to about 0.72, so both enlarging and shrinking are covered.
    for (const Screen& screen : {Screen{1920, 1080}, Screen{800, 600}})
    {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // A new scene for each screen, so buttons and counts do not carry over.
        UiTestScene scene;
        platform::Screen::SetSize(screen.width, screen.height);
        scene.canvas->referenceResolution = {1280.0f, 720.0f};
        scene.canvas->matchWidthOrHeight = 0.5f;
        const float w = static_cast<float>(screen.width);
        const float h = static_cast<float>(screen.height);
        // An even blend of the width and height ratios, in logarithms.
        const float scale = std::sqrt((w / 1280.0f) * (h / 720.0f));

        // One button from the bottom left corner, one in the middle of the screen.
        int cornerClicks = 0;
        // The listeners hold references to both counters, so these must stay in scope for as long
        // as the scene is stepped.
        int middleClicks = 0;
        scene.AddImage("Corner", 100, 100, 200, 100)
            ->AddComponent<platform::Button>()
            ->onClick.AddListener([&] { ++cornerClicks; });
        platform::SceneObject* middle = scene.AddImage("Middle", 0, 0, 160, 80);
        auto* middleRect = middle->GetComponent<platform::RectTransform>();
        // With the anchors and the pivot at one half and a zero offset, the button stays centred
        // on a screen of any size.
        middleRect->anchorMin = middleRect->anchorMax = middleRect->pivot = {0.5f, 0.5f};
        middle->AddComponent<platform::Button>()->onClick.AddListener([&] { ++middleClicks; });
        scene.Step();
        // Stops here if the scale is wrong, since the boxes below are computed from it and would
        // only produce misleading failures.
        ASSERT_NEAR(scene.canvas->GetScaleFactor(), scale, 1e-4f);

        struct Box
        {
            float left, bottom, right, top;
            // Points at the counter of the button the box belongs to, so one loop can check both
            // buttons.
            int* clicks;
        };
        // Expected rectangles in screen pixels. At 1920 x 1080 the corner button spans 150 to 450
        // by 150 to 300, and the middle one 840 to 1080 by 480 to 600. Reading pixels as canvas
        // units would put the corner button's right edge at 300.
        const Box boxes[] = {
            {100 * scale, 100 * scale, 300 * scale, 200 * scale, &cornerClicks},
            {w / 2 - 80 * scale, h / 2 - 40 * scale, w / 2 + 80 * scale, h / 2 + 40 * scale, &middleClicks},
        };
        for (const Box& box : boxes)
        {
            // Probing at the middle of each side means that a failure points to one particular
            // edge.
            const float midX = (box.left + box.right) / 2;
            const float midY = (box.bottom + box.top) / 2;
            // Two pixels within each edge, then two pixels beyond it.
            const platform::Vector2 inside[] = {
                {box.left + 2, midY}, {box.right - 2, midY}, {midX, box.bottom + 2}, {midX, box.top - 2}};
            const platform::Vector2 outside[] = {
                {box.left - 2, midY}, {box.right + 2, midY}, {midX, box.bottom - 2}, {midX, box.top + 2}};
            for (const auto& point : inside)
            {
                // Counts are compared with the value just before the click, since they add up over
                // all the probes.
                const int before = *box.clicks;
                scene.MoveMouse(point.x, point.y);
                scene.Mouse(true);
                scene.Mouse(false);
                scene.Step();
                EXPECT_EQ(*box.clicks, before + 1) << "inside at " << point.x << ", " << point.y;
            }
            for (const auto& point : outside)
            {
                const int before = *box.clicks;
                scene.MoveMouse(point.x, point.y);
                scene.Mouse(true);
                scene.Mouse(false);
                scene.Step();
                EXPECT_EQ(*box.clicks, before) << "outside at " << point.x << ", " << point.y;
            }
        }
    }
}

} // namespace
