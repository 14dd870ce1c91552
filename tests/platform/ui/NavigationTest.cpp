// Keyboard and controller navigation between selectables, and submit.
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace
{
using drovik::test::UiTestScene;
using platform::InputEvent;
using platform::KeyCode;
using platform::SceneObject;

// A plus of buttons around Middle, plus Far beyond Right:  Up / Left Middle Right Far / Down.
class Navigation : public ::testing::Test
{
protected:
    // All the buttons have the same size, so the offset between two corners equals the offset
    // between their centres. Right sits 10 above the row, and Up and Down are 20 off Middle's
    // column, so navigation has to cope with neighbours that are not exactly aligned.
    Navigation()
    {
        for (auto [name, x, y] : {std::tuple{"Middle", 500.0f, 300.0f},
                                  {"Left", 300.0f, 300.0f},
                                  {"Right", 700.0f, 310.0f},
                                  {"Far", 900.0f, 300.0f},
                                  {"Up", 480.0f, 500.0f},
                                  {"Down", 520.0f, 100.0f}})
        {
            SceneObject* object = scene.AddImage(name, x, y, 100, 50);
            auto* button = object->AddComponent<platform::Button>();
            // The listener holds its own string, since the loop variable is gone by the time a
            // click arrives.
            button->onClick.AddListener([this, name = std::string(name)] { clicked.push_back(name); });
            buttons[name] = button;
        }
        scene.Step();
        // Every test starts with Middle selected unless it selects something else.
        scene.eventSystem->SetSelectedGameObject(Object("Middle"));
    }
    // An unknown name throws from at() instead of adding an empty entry to the map.
    SceneObject* Object(const std::string& aName) { return buttons.at(aName)->GetSceneObject(); }
    std::string Selected()
    {
        // No selection becomes a readable name, so a failed comparison prints it and no null is
        // dereferenced.
        const SceneObject* selected = scene.eventSystem->GetCurrentSelectedGameObject();
        return selected != nullptr ? selected->name : "(none)";
    }
    // Press and release go out in separate frames. The ten frames that follow keep the next tap
    // from being held back as a repeat of this one.
    void Tap(KeyCode aKey)
    {
        UiTestScene::Queue(InputEvent::KeyChange(aKey, true));
        scene.Step();
        UiTestScene::Queue(InputEvent::KeyChange(aKey, false));
        scene.Step(10); // past the action rate
    }
    UiTestScene scene;
    std::map<std::string, platform::Button*> buttons;
    std::vector<std::string> clicked;
};

TEST_F(Navigation, ArrowKeysMoveToTheNearestSelectableInThatDirection)
{
    // Each step starts from where the previous one ended, so the order matters. The third press
    // finds nothing beyond Far and leaves the selection there.
    const std::vector<std::pair<KeyCode, std::string>> steps{
        {KeyCode::RightArrow, "Right"}, {KeyCode::RightArrow, "Far"},   {KeyCode::RightArrow, "Far"},
        {KeyCode::LeftArrow, "Right"},  {KeyCode::LeftArrow, "Middle"}, {KeyCode::UpArrow, "Up"},
        {KeyCode::DownArrow, "Middle"}, {KeyCode::DownArrow, "Down"},   {KeyCode::LeftArrow, "Left"}};
    for (const auto& [key, expected] : steps)
    {
        Tap(key);
        EXPECT_EQ(Selected(), expected) << platform::KeyCodeName(key);
    }
}

TEST_F(Navigation, ExplicitLinksOverrideAndNoneIsSkipped)
{
    platform::Button* middle = buttons.at("Middle");
    middle->navigation.mode = platform::NavigationMode::Explicit;
    // Down lies below Middle, so only the explicit link can explain its being reached with the
    // right arrow.
    middle->navigation.selectOnRight = Object("Down");
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Down");

    // From Left, Middle (now explicit, still reachable) is nearest; made unreachable, Right is next.
    scene.eventSystem->SetSelectedGameObject(Object("Left"));
    middle->navigation.mode = platform::NavigationMode::None;
    // Up is taken out as a rival too. Down stays available and is closer to Left than Right is,
    // about 297 against 400 from corner to corner, yet Right is expected: how well a candidate
    // lines up with the direction counts as well as its distance.
    buttons.at("Up")->interactable = false;
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Right");
    // Explicit "none" goes nowhere.
    buttons.at("Right")->navigation.mode = platform::NavigationMode::Explicit;
    // Right has no link set for the left side, and explicit mode does not fall back to searching
    // by position.
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Right");
}

TEST_F(Navigation, HorizontalModeIgnoresUpAndDown)
{
    // The mode limits moves that start from Middle: up is ignored although Up is there, while left
    // still searches by position.
    buttons.at("Middle")->navigation.mode = platform::NavigationMode::Horizontal;
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), "Middle");
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Left");
}

TEST_F(Navigation, HoldingRepeatsAfterTheDelayThenAtTheActionRate)
{
    // With Far out of the way Right is the end of the row, so a further repeat could not carry the
    // selection past it.
    buttons.at("Far")->SetEnabled(false);
    scene.eventSystem->SetSelectedGameObject(Object("Left"));
    // The key is never released in this test, so the later moves come from holding it.
    UiTestScene::Queue(InputEvent::KeyChange(KeyCode::RightArrow, true));
    scene.Step();
    EXPECT_EQ(Selected(), "Middle");
    // At 60 frames a second, 29 frames after the first move is about 0.48 s, just short of the
    // delay. The two further frames below bring it to about 0.52 s.
    scene.Step(29); // 0.5 s: not yet
    EXPECT_EQ(Selected(), "Middle");
    scene.Step(2);
    EXPECT_EQ(Selected(), "Right");
}

TEST_F(Navigation, SubmitClicksTheSelection)
{
    Tap(KeyCode::Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Middle"}));
    // With nothing selected, submit has no target, so the count stays at the one click from
    // before.
    scene.eventSystem->SetSelectedGameObject(nullptr);
    Tap(KeyCode::Return);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(Navigation, AControllersPadAndStickNavigateAndItsAButtonSubmits)
{
    using platform::ControllerAxis;
    using platform::ControllerButton;
    // The pad is connected ahead of its first button event in the same queue, and a single step
    // handles both.
    UiTestScene::Queue(InputEvent::Connect(0, "Test Pad"));
    UiTestScene::Queue(InputEvent::PadButton(0, ControllerButton::DPadRight, true));
    scene.Step();
    EXPECT_EQ(Selected(), "Right");
    // Letting go and waiting makes the stick below count as a new move and not as a continued
    // hold.
    UiTestScene::Queue(InputEvent::PadButton(0, ControllerButton::DPadRight, false));
    scene.Step(10);
    UiTestScene::Queue(InputEvent::PadAxis(0, ControllerAxis::LeftX, -1.0f));
    scene.Step();
    EXPECT_EQ(Selected(), "Middle");
    // The stick is centred in the same frame as the press, so Middle is still selected when the
    // button submits.
    UiTestScene::Queue(InputEvent::PadAxis(0, ControllerAxis::LeftX, 0.0f));
    UiTestScene::Queue(InputEvent::PadButton(0, ControllerButton::A, true));
    scene.Step();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Middle"}));
}

TEST_F(Navigation, SelectionAndStateTintTheTargetGraphic)
{
    platform::Button* middle = buttons.at("Middle");
    const platform::Graphic* graphic = middle->GetTargetGraphic();
    // The fixture has already selected Middle, so the selected tint applies before any input.
    EXPECT_EQ(graphic->StateTint(), middle->colors.selectedColor);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(graphic->StateTint(), middle->colors.normalColor);
    middle->interactable = false;
    // The flag is a plain field, and the step gives the button a frame in which to pass its new
    // state to the graphic.
    scene.Step();
    EXPECT_EQ(graphic->StateTint(), middle->colors.disabledColor);
    // The tint multiplies the graphic's own colour and does not overwrite it, so the base colour
    // survives state changes.
    EXPECT_EQ(graphic->DrawColor(), graphic->color * middle->colors.disabledColor);
}

} // namespace
