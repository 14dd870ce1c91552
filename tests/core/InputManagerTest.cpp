/*
 * Checks how key, pad and connection events fed through the engine reach InputManager and end in a
 * pause, a resume or a changed Data flag. The fixture installs counting callbacks in the manager's
 * static hooks, and each test drives it frame by frame: events are queued, the world steps, then
 * the manager updates. The hooks, Data and Input are shared statics, so the fixture sets them up
 * and puts them back around each test.
 */
#include "core/InputManager.h"

#include "core/Data.h"
#include "platform/input/Input.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using platform::Input;
using platform::InputEvent;
using platform::KeyCode;

namespace
{

class InputManagerTest : public ::testing::Test
{
protected:
    InputManagerTest()
    {
        Data::Reset();
        Input::Reset();
        // The callbacks count their calls and also switch Data::pause, so a test can check both
        // the call and the resulting state.
        InputManager::pauseGame = [this]
        {
            ++pauses;
            Data::pause = true;
        };
        InputManager::unPauseGame = [this]
        {
            ++resumes;
            Data::pause = false;
        };
    }
    ~InputManagerTest() override
    {
        // The hooks are static and the lambdas hold this, so they must be emptied before the
        // fixture goes away.
        InputManager::pauseGame = nullptr;
        InputManager::unPauseGame = nullptr;
        Data::Reset();
        Input::Reset();
    }

    // One frame with the events, then the manager's step, as the level script runs it.
    void Frame(std::initializer_list<InputEvent> anEvents = {})
    {
        // Queued before the step, so that Update sees the events in this same frame.
        for (const InputEvent& e : anEvents)
            Input::Queue(e);
        world.Step();
        manager.Update();
    }

    drovik::test::TestWorld world;
    InputManager manager;
    int pauses = 0;
    int resumes = 0;
};

TEST_F(InputManagerTest, PAndEscapeAndThePadsPauseButtonToggleThePauseOnRelease)
{
    Frame({InputEvent::Connect(0, "Pad")});
    const InputEvent presses[] = {InputEvent::KeyChange(KeyCode::P, true),
                                  InputEvent::KeyChange(KeyCode::Escape, true),
                                  InputEvent::PadButton(0, platform::ControllerButton::Start, true)};
    // Each input goes through press, release, press, release: the first release pauses, the second
    // resumes. The loop takes a copy of the event because its down flag is flipped along the way.
    // At the end Data::pause is false again and the counters are zeroed, so the next input starts
    // from the same state.
    for (InputEvent press : presses)
    {
        Frame({press});
        EXPECT_EQ(pauses + resumes, 0) << "a press alone does nothing";
        press.down = false;
        Frame({press});
        EXPECT_EQ(pauses, 1);
        EXPECT_TRUE(Data::pause);
        press.down = true;
        Frame({press});
        press.down = false;
        Frame({press});
        EXPECT_EQ(resumes, 1);
        EXPECT_FALSE(Data::pause);
        pauses = resumes = 0;
    }
}

TEST_F(InputManagerTest, NoPauseKeyActsWhilePausingIsNotAllowed)
{
    Data::pausingAllowed = false;
    Frame({InputEvent::Connect(0, "Pad"), InputEvent::KeyChange(KeyCode::Escape, true),
           InputEvent::KeyChange(KeyCode::P, true),
           InputEvent::PadButton(0, platform::ControllerButton::Start, true)});
    // The releases matter here, because a pause is triggered on release and presses alone would
    // prove nothing.
    Frame({InputEvent::KeyChange(KeyCode::Escape, false), InputEvent::KeyChange(KeyCode::P, false),
           InputEvent::PadButton(0, platform::ControllerButton::Start, false)});
    EXPECT_EQ(pauses + resumes, 0);
}

TEST_F(InputManagerTest, WithoutALevelScriptThePauseKeysDoNothing)
{
    // Only the pause hook is emptied, so the release must pass without a call and leave
    // Data::pause false.
    InputManager::pauseGame = nullptr;
    Frame({InputEvent::KeyChange(KeyCode::P, true), InputEvent::KeyChange(KeyCode::P, false)});
    EXPECT_FALSE(Data::pause);
}

TEST_F(InputManagerTest, AConnectedControllerCountsAsInUse)
{
    Frame();
    EXPECT_FALSE(Data::controllerUseDetected);
    // Index 3 shows that the controller need not be the first one.
    Frame({InputEvent::Connect(3, "Late Pad")});
    EXPECT_TRUE(Data::controllerUseDetected);
    Frame({InputEvent::Disconnect(3)});
    EXPECT_TRUE(Data::controllerUseDetected) << "once used, the interface keeps its controller navigation";
}

} // namespace
