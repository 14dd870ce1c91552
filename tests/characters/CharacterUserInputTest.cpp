/*
 * Feeds device events to CharacterUserInput and checks the requests it leaves in its fields and
 * the turn it gives its object. A test queues events, runs a frame and reads the driver before the
 * next frame, because pressed requests last only one. The fixture starts with a new world and
 * cleared input, and Start can be called again mid-test for the same clean state. Pause, game
 * flags and input are static, so they are cleared around each test as well.
 */
#include "characters/CharacterUserInput.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using platform::ControllerAxis;
using platform::ControllerButton;
using platform::Input;
using platform::InputEvent;
using platform::KeyCode;

namespace
{

// One player driver on a bare object, enabled, on the project's input map.
class UserInputTest : public ::testing::Test
{
protected:
    UserInputTest() { Start(); }
    ~UserInputTest() override { Clear(); }

    void Start()
    {
        Clear();
        // The driver belongs to the old world, so the pointer is dropped before that world goes.
        driver = nullptr;
        world.reset(); // one engine at a time
        world = std::make_unique<drovik::test::TestWorld>();
        world->UseRealContent();
        Input::Reset();
        driver = world->Spawn("Player")->AddComponent<CharacterUserInput>();
        driver->Initialize();
        world->Step();
    }
    static void Clear()
    {
        Data::Reset();
        GameData::Reset();
        Input::Reset();
    }
    // Queues the events ahead of the step, so they all arrive in the same frame. Called with none,
    // it runs a frame in which keys, buttons and axes stay as they were.
    void Frame(std::initializer_list<InputEvent> anEvents = {})
    {
        for (const InputEvent& e : anEvents)
            Input::Queue(e);
        world->Step();
    }
    float Yaw() const { return driver->GetTransform()->GetEulerAngles().y; }

    std::unique_ptr<drovik::test::TestWorld> world;
    CharacterUserInput* driver = nullptr;
};

// A snapshot filled by position, here and in the expected values of the test below. The six flags
// share a type, so reordering them in one place would still compile and compare the wrong
// requests.
struct Requests
{
    float horAxis, verAxis, yaw;
    bool primaryFire, secondaryFire, jump, use, bulletTime, nextPrimary;
};

// The yaw comes from the caller because turning is applied to the object's transform and is not
// stored as a request in the driver.
Requests Read(const CharacterUserInput& aDriver, float aYaw)
{
    return {aDriver.horAxis,     aDriver.verAxis,       aYaw,
            aDriver.primaryFire, aDriver.secondaryFire, aDriver.jump,
            aDriver.use,         aDriver.bulletTime,    aDriver.nextPrimary};
}

void ExpectSame(const Requests& anActual, const Requests& anExpected, const char* aDevice)
{
    EXPECT_NEAR(anActual.horAxis, anExpected.horAxis, 1e-5f) << aDevice;
    EXPECT_NEAR(anActual.verAxis, anExpected.verAxis, 1e-5f) << aDevice;
    // Wider than the axis tolerance, as the angle goes through a rotation and back to Euler
    // angles.
    EXPECT_NEAR(anActual.yaw, anExpected.yaw, 1e-3f) << aDevice;
    EXPECT_EQ(anActual.primaryFire, anExpected.primaryFire) << aDevice;
    EXPECT_EQ(anActual.secondaryFire, anExpected.secondaryFire) << aDevice;
    EXPECT_EQ(anActual.jump, anExpected.jump) << aDevice;
    EXPECT_EQ(anActual.use, anExpected.use) << aDevice;
    EXPECT_EQ(anActual.bulletTime, anExpected.bulletTime) << aDevice;
    EXPECT_EQ(anActual.nextPrimary, anExpected.nextPrimary) << aDevice;
}

// Forward-right at full deflection, a 10 degree turn, both fires, jump, use, bullet time and the next
// weapon: the same requests whichever device gives them.
TEST_F(UserInputTest, KeyboardControllerAndOnScreenControlsFillTheSameRequests)
{
    struct Device
    {
        const char* name;
        std::vector<InputEvent> press;
        std::vector<InputEvent> release;
    };
    // Each row asks for the same things in its own units: 10 pixels of mouse motion, a full right
    // stick and a "Mouse X" of 1 all mean 10 degrees in one frame. The mouse motion has no entry
    // in its release list because it is a movement and not a held state, while sticks and
    // on-screen axes must be returned to 0.
    const std::vector<Device> devices = {
        {"keyboard and mouse",
         {InputEvent::KeyChange(KeyCode::W, true), InputEvent::KeyChange(KeyCode::D, true),
          InputEvent::PointerMotion({10.0f, 0.0f}), InputEvent::PointerButton(0, true),
          InputEvent::KeyChange(KeyCode::LeftAlt, true), InputEvent::KeyChange(KeyCode::Space, true),
          InputEvent::KeyChange(KeyCode::F, true), InputEvent::KeyChange(KeyCode::LeftShift, true),
          InputEvent::KeyChange(KeyCode::E, true)},
         {InputEvent::KeyChange(KeyCode::W, false), InputEvent::KeyChange(KeyCode::D, false),
          InputEvent::PointerButton(0, false), InputEvent::KeyChange(KeyCode::LeftAlt, false),
          InputEvent::KeyChange(KeyCode::Space, false), InputEvent::KeyChange(KeyCode::F, false),
          InputEvent::KeyChange(KeyCode::LeftShift, false), InputEvent::KeyChange(KeyCode::E, false)}},
        {"game controller",
         {InputEvent::Connect(0, "Pad"), InputEvent::PadAxis(0, ControllerAxis::LeftY, 1.0f),
          InputEvent::PadAxis(0, ControllerAxis::LeftX, 1.0f),
          InputEvent::PadAxis(0, ControllerAxis::RightX, 1.0f),
          InputEvent::PadAxis(0, ControllerAxis::RightTrigger, 1.0f),
          InputEvent::PadAxis(0, ControllerAxis::LeftTrigger, 1.0f),
          InputEvent::PadButton(0, ControllerButton::A, true),
          InputEvent::PadButton(0, ControllerButton::Y, true),
          InputEvent::PadButton(0, ControllerButton::X, true),
          InputEvent::PadButton(0, ControllerButton::RightShoulder, true)},
         {InputEvent::PadAxis(0, ControllerAxis::LeftY, 0.0f),
          InputEvent::PadAxis(0, ControllerAxis::LeftX, 0.0f),
          InputEvent::PadAxis(0, ControllerAxis::RightX, 0.0f),
          InputEvent::PadAxis(0, ControllerAxis::RightTrigger, 0.0f),
          InputEvent::PadAxis(0, ControllerAxis::LeftTrigger, 0.0f),
          InputEvent::PadButton(0, ControllerButton::A, false),
          InputEvent::PadButton(0, ControllerButton::Y, false),
          InputEvent::PadButton(0, ControllerButton::X, false),
          InputEvent::PadButton(0, ControllerButton::RightShoulder, false)}},
        {"on-screen controls",
         {InputEvent::Axis("Vertical", 1.0f), InputEvent::Axis("Horizontal", 1.0f),
          InputEvent::Axis("Mouse X", 1.0f), InputEvent::Button("Fire1", true),
          InputEvent::Button("Fire2", true), InputEvent::Button("Jump", true),
          InputEvent::Button("Use", true), InputEvent::Button("DrovikTime", true),
          InputEvent::Button("NextPrimaryWeapon", true)},
         {InputEvent::Axis("Vertical", 0.0f), InputEvent::Axis("Horizontal", 0.0f),
          InputEvent::Axis("Mouse X", 0.0f), InputEvent::Button("Fire1", false),
          InputEvent::Button("Fire2", false), InputEvent::Button("Jump", false),
          InputEvent::Button("Use", false), InputEvent::Button("DrovikTime", false),
          InputEvent::Button("NextPrimaryWeapon", false)}},
    };
    // Both axes stay at 1 on the diagonal; the driver does not scale them down to about 0.7 each.
    const Requests pressed{1.0f, 1.0f, 10.0f, true, true, true, true, true, true};
    const Requests idle{0.0f, 0.0f, 0.0f, false, false, false, false, false, false};
    for (const Device& device : devices)
    {
        // A new world for each device, so nothing held or connected for the one before can help
        // the next.
        Start();
        const float start = Yaw();
        for (const InputEvent& e : device.press)
            Input::Queue(e);
        Frame();
        ExpectSame(Read(*driver, Yaw() - start), pressed, device.name);
        for (const InputEvent& e : device.release)
            Input::Queue(e);
        Frame();
        // The yaw is passed as 0, so this comparison covers the axes and flags only. The turn
        // already made is not something a release takes back.
        Requests after = Read(*driver, 0.0f);
        ExpectSame(after, idle, device.name);
    }
}

TEST_F(UserInputTest, PressedRequestsLastOneFrameHeldOnesWhileHeld)
{
    Frame({InputEvent::KeyChange(KeyCode::Space, true), InputEvent::KeyChange(KeyCode::F, true),
           InputEvent::KeyChange(KeyCode::LeftShift, true),
           InputEvent::KeyChange(KeyCode::LeftControl, true)});
    // Left control gives primary fire here, as the left mouse button does in the device table.
    EXPECT_TRUE(driver->jump && driver->use && driver->bulletTime && driver->primaryFire);
    // No events arrive, so all four keys are still down. Jump and use answer only to the press
    // itself, while bullet time and fire follow the key.
    Frame();
    EXPECT_FALSE(driver->jump);
    EXPECT_FALSE(driver->use);
    EXPECT_TRUE(driver->bulletTime);
    EXPECT_TRUE(driver->primaryFire);
    // The stick click holds bullet time as well; the driver never asks for a power or a dive.
    Frame({InputEvent::KeyChange(KeyCode::LeftShift, false), InputEvent::Connect(0, "Pad"),
           InputEvent::PadButton(0, ControllerButton::LeftStick, true)});
    // Shift went up in the same frame as the stick click went down, so the click alone is holding
    // bullet time.
    EXPECT_TRUE(driver->bulletTime);
    EXPECT_FALSE(driver->powerOn);
    EXPECT_FALSE(driver->dive);
}

TEST_F(UserInputTest, WeaponChangesComeOncePerDeflectionNotch)
{
    Frame({InputEvent::Connect(0, "Pad")});
    struct Step
    {
        std::vector<InputEvent> events;
        bool next, previous;
        const char* why;
    };
    // The rows run in order on one driver, and each depends on what the row before left held. In
    // the fifth the pad goes from right to left within one frame, with no centred frame between,
    // and must still count as a new notch. The sixth lets go of the pad as it scrolls, so the
    // wheel alone gives the change.
    const std::vector<Step> steps = {
        {{InputEvent::PadButton(0, ControllerButton::DPadRight, true)}, false, true, "right press: previous"},
        {{}, false, false, "held right: nothing more"},
        {{InputEvent::PadButton(0, ControllerButton::DPadRight, false)}, false, false, "centred"},
        {{InputEvent::PadButton(0, ControllerButton::DPadRight, true)}, false, true, "pressed again"},
        {{InputEvent::PadButton(0, ControllerButton::DPadRight, false),
          InputEvent::PadButton(0, ControllerButton::DPadLeft, true)},
         true,
         false,
         "straight to the left: next"},
        {{InputEvent::PadButton(0, ControllerButton::DPadLeft, false), InputEvent::Wheel({0.0f, -1.0f})},
         true,
         false,
         "scrolling down: next"},
        {{InputEvent::Wheel({0.0f, 1.0f})}, false, true, "scrolling up: previous"},
        {{InputEvent::KeyChange(KeyCode::Q, true)}, false, true, "the previous-weapon key"},
        {{}, false, false, "held key"},
    };
    for (const Step& step : steps)
    {
        for (const InputEvent& e : step.events)
            Input::Queue(e);
        Frame();
        EXPECT_EQ(driver->nextPrimary, step.next) << step.why;
        EXPECT_EQ(driver->previousPrimary, step.previous) << step.why;
    }
}

TEST_F(UserInputTest, TheDigitKeysBuildVehiclesOnlyWithTheGenerator)
{
    // Set to 0 by hand so the check below can tell an untouched field from one reset to -1.
    driver->selectedVehicle = 0;
    Frame({InputEvent::KeyChange(KeyCode::Alpha3, true)});
    Frame({InputEvent::KeyChange(KeyCode::Alpha3, false)});
    EXPECT_EQ(driver->selectedVehicle, 0) << "without the shop item the digits do nothing";
    EXPECT_FALSE(driver->buildVehicle);

    GameData::boughtShopItems = {"ShopItem5"};
    Frame();
    // With the generator bought, -1 means no choice in this frame, because 0 is itself a valid
    // digit.
    EXPECT_EQ(driver->selectedVehicle, -1);
    Frame({InputEvent::KeyChange(KeyCode::Alpha3, true)});
    EXPECT_FALSE(driver->buildVehicle) << "a press alone builds nothing";
    Frame({InputEvent::KeyChange(KeyCode::Alpha3, false)});
    // The choice is made when the key comes up, so the press and the release need separate frames.
    EXPECT_EQ(driver->selectedVehicle, 3);
    EXPECT_TRUE(driver->buildVehicle);
    Frame();
    EXPECT_FALSE(driver->buildVehicle) << "once";
    EXPECT_EQ(driver->selectedVehicle, -1);

    // Both digits go down together and come up together, so the release frame has two candidates,
    // 2 and 7.
    Frame({InputEvent::KeyChange(KeyCode::Alpha2, true), InputEvent::KeyChange(KeyCode::Alpha7, true)});
    Frame({InputEvent::KeyChange(KeyCode::Alpha2, false), InputEvent::KeyChange(KeyCode::Alpha7, false)});
    EXPECT_EQ(driver->selectedVehicle, 7) << "the highest digit wins";
    Frame({InputEvent::KeyChange(KeyCode::Alpha0, true)});
    Frame({InputEvent::KeyChange(KeyCode::Alpha0, false)});
    // Zero is a real choice, so code that reads this field must compare with -1 and not test for
    // non-zero.
    EXPECT_EQ(driver->selectedVehicle, 0);
    EXPECT_TRUE(driver->buildVehicle);
}

TEST_F(UserInputTest, TouchTurningStaysWithinItsAngleOfTheStartingHeading)
{
    GameData::mobile = true;
    // The fixture initialized the driver before the mobile flag was set, so it is initialized
    // again to take up touch turning.
    driver->Initialize();
    EXPECT_FALSE(driver->continuesX);
    driver->GetTransform()->SetEulerAngles({0.0f, 100.0f, 0.0f});
    Frame(); // at rest: the heading is stored
    EXPECT_NEAR(driver->storedY, 100.0f, 1e-3f);
    Frame({InputEvent::Axis("Mouse X", 1.0f)});
    // A full swipe aims 45 degrees from the stored heading, and the first frame covers 0.7 of the
    // gap: 100 + 31.5 = 131.5.
    EXPECT_NEAR(Yaw(), 100.0f + 45.0f * 0.7f, 1e-3f);
    // The axis stays at 1 through these frames. The heading closes in on 145 because the target is
    // measured from the stored heading; measured from the current one, it would turn without end.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_NEAR(Yaw(), 145.0f, 1e-2f) << "a full swipe ends 45 degrees away, not further";
    Frame({InputEvent::Axis("Mouse X", 0.0f)});
    EXPECT_NEAR(driver->storedY, 145.0f, 1e-2f) << "lifting keeps the new heading";
    Frame({InputEvent::Axis("Mouse X", -0.5f)});
    // Half a swipe to the left aims 22.5 degrees back from the new stored heading, and 0.7 of that
    // is 15.75, which gives 129.25.
    EXPECT_NEAR(Yaw(), 145.0f - 22.5f * 0.7f, 1e-2f);
}

TEST_F(UserInputTest, NothingIsReadWhilePaused)
{
    Data::pause = true;
    // Both events arrive during the pause, so neither the key nor the mouse motion may reach the
    // driver.
    Frame({InputEvent::KeyChange(KeyCode::W, true), InputEvent::PointerMotion({10.0f, 0.0f})});
    EXPECT_EQ(driver->verAxis, 0.0f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    Data::pause = false;
    Frame();
    // W was never released, so the input system still has it down and the first frame after the
    // pause picks it up without a new event.
    EXPECT_EQ(driver->verAxis, 1.0f);
}

} // namespace
