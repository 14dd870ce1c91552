// Click listeners: run-time ones, persistent calls from scene data, and what clones keep.
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UIEventLog.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace
{
using drovik::test::UiTestScene;

class ButtonListeners : public ::testing::Test
{
protected:
    ButtonListeners()
    {
        object = scene.AddImage("PlayButton", 0, 0, 100, 40);
        button = object->AddComponent<platform::Button>();
    }
    UiTestScene scene;
    platform::SceneObject* object;
    platform::Button* button;
};

TEST_F(ButtonListeners, RemoveAllListenersThenAddOneLeavesOnlyThatOne)
{
    std::vector<std::string> calls;
    // The listeners capture local variables by reference, so those must outlive every Press.
    button->onClick.AddListener([&] { calls.push_back("first"); });
    const int second = button->onClick.AddListener([&] { calls.push_back("second"); });
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    button->onClick.RemoveListener(second);
    button->Press();
    // Two calls from the first press and one from the second, because the id returned by
    // AddListener removed just that listener.
    EXPECT_EQ(calls.size(), 3u);

    // The interface wiring: every frame, remove them all and add the one that reports the name.
    for (int frame = 0; frame < 3; ++frame)
    {
        // Without this line the three frames would leave three name listeners, plus "first" from
        // above, and one press would report the name three times.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] { calls.push_back("OnButton " + object->name); });
    }
    calls.clear();
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"OnButton PlayButton"}));
    EXPECT_EQ(button->onClick.ListenerCount(), 1);
}

TEST_F(ButtonListeners, AFailingListenerIsLoggedAndTheOthersStillRun)
{
    int later = 0;
    // The throwing listener is added first, so the second one runs only if Press carries on after
    // the exception.
    button->onClick.AddListener([] { throw std::runtime_error("listener broke"); });
    button->onClick.AddListener([&] { ++later; });
    button->Press();
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(scene.world.Log().Contains("[Button] listener broke"));
}

TEST_F(ButtonListeners, DisabledOrInactiveButtonsDoNotCall)
{
    int calls = 0;
    button->onClick.AddListener([&] { ++calls; });
    button->SetEnabled(false);
    button->Press();
    // Enabled again, so the second press is stopped by the inactive object alone.
    button->SetEnabled(true);
    object->SetActive(false);
    button->Press();
    EXPECT_EQ(calls, 0);
}

TEST_F(ButtonListeners, PersistentCallsSendTheirMessageAndSurviveCloningWhileListenersDoNot)
{
    platform::SceneObject* logger = scene.world.Spawn("Logger");
    logger->AddComponent<platform::UIEventLog>();
    // A persistent call is plain data: a target object, a method name and an argument. That is
    // what lets it be copied with the button, while a run-time listener is a function object.
    platform::PersistentCall call;
    call.target = logger;
    call.method = "Log";
    call.argument = "clicked";
    button->onClick.calls.push_back(call);
    int runtime = 0;
    button->onClick.AddListener([&] { ++runtime; });

    // The logger lies outside the cloned object, so the copied call must still point at the same
    // logger. Pressing the copy logs once and leaves runtime at 0.
    platform::SceneObject* clone = platform::Instantiate(*object, scene.canvasObject);
    auto* copy = clone->GetComponent<platform::Button>();
    EXPECT_EQ(copy->onClick.ListenerCount(), 0);
    ASSERT_EQ(copy->onClick.calls.size(), 1u);
    copy->Press();
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(scene.world.Log().Count("[UIEventLog] clicked"), 1);
    // The original still has both kinds, so this press raises runtime to 1 and the log count to 2.
    button->Press();
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(scene.world.Log().Count("[UIEventLog] clicked"), 2);
}

} // namespace
