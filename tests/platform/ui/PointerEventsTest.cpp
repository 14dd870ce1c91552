// Pointer events from the mouse and from touches, dispatched at the start of the frame.
#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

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
    int clicksSeenByUpdate = 0;

protected:
    void Update() override { clicksSeenByUpdate = clicks; }
};
DROVIK_REGISTER_COMPONENT(ClickCounter, DROVIK_NO_FIELDS);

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
        scene.Step();
        EventRecorder::Journal().clear();
    }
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
    scene.MoveMouse(150, 150);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter"}));
    scene.Mouse(true);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:down"}));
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
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(counter->clicks, 0);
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
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerEvents, ATouchClicksAndExitsWhenLifted)
{
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 3, {150, 150}));
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down"}));
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchEnd, 3));
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:up", "Button:click", "Button:exit"}));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(scene.eventSystem->GetPointer(3), nullptr);
}

TEST_F(PointerEvents, AFingerSlidingOffExitsAndDoesNotClick)
{
    UiTestScene::Queue(InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 0, {150, 150}));
    scene.Step();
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
    scene.MoveMouse(170, 150);
    scene.Step();
    scene.Step(); // holding still: no drag event
    scene.MoveMouse(180, 160);
    scene.Step();
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(Take(), (Journal{"Button:enter", "Button:down", "Button:begindrag", "Button:drag",
                               "Button:drag", "Button:up", "Button:click", "Button:enddrag"}));
    auto* recorder = button->GetSceneObject()->GetComponent<EventRecorder>();
    ASSERT_EQ(recorder->dragPositions.size(), 2u);
    EXPECT_EQ(recorder->dragPositions[1], platform::Vector2(180, 160));
}

TEST_F(PointerEvents, EnterAndExitWalkTheHierarchyBetweenTargets)
{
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
    scene.MoveMouse(700, 700);
    scene.Mouse(true);
    scene.Mouse(false);
    scene.Step();
    EXPECT_EQ(scene.eventSystem->GetCurrentSelectedGameObject(), nullptr);
    EXPECT_FALSE(scene.eventSystem->IsPointerOverGameObject());
}

} // namespace
