/*
 * Checks how named inputs turn device changes into axis values and button edges, how a project's
 * settings replace the built-in map, and that the project file on disk holds that same map. The
 * fixture tests queue events, step a test world by a frame and then read Input by name, so data
 * runs from InputEvent through the map to GetAxis and GetButton. Input is reached through static
 * calls, so its state outlives a test unless it is reset. The two read tests at the end hand JSON
 * straight to InputMap::FromJson and need no world.
 */
#include "platform/input/InputMap.h"

#include "platform/core/ProjectSettings.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "tests/support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

using platform::ControllerAxis;
using platform::ControllerButton;
using platform::Input;
using platform::InputEvent;
using platform::InputMap;
using platform::KeyCode;
using platform::VirtualInput;

namespace
{

class InputMapTest : public ::testing::Test
{
protected:
    // A key left held by one test would be read as held by the next, hence a reset on both sides.
    // `world` is constructed before this body runs and destroyed after the destructor's body, so
    // both resets happen while it exists.
    InputMapTest() { Input::Reset(); }
    ~InputMapTest() override { Input::Reset(); }

    // The events of one call are all queued before the single step, so they land on the same
    // frame. Called with no events it still advances a frame, which is how a test sees a Down edge
    // expire while the input stays held.
    void Frame(std::initializer_list<InputEvent> anEvents = {})
    {
        for (const InputEvent& e : anEvents)
            Input::Queue(e);
        world.Step();
    }

    drovik::test::TestWorld world;
};

// Every name the game reads from the named inputs.
const char* const kGameNames[] = {
    "Horizontal",
    "Vertical",
    "Mouse X",
    "Mouse Y",
    "Mouse ScrollWheel",
    "Fire1",
    "Fire2",
    "Fire1 Joystick Trigger",
    "Fire2 Joystick Trigger",
    "D-Pad Horizontal",
    "NextPrimaryWeapon",
    "PreviousPrimaryWeapon",
    "Use",
    "Jump",
    "Crouch",
    "DrovikTime",
    "LeftAnalogButton",
    "Joystick Pause",
    "Submit",
};

TEST_F(InputMapTest, KeysFeedAxesAndOpposingKeysCancel)
{
    Frame({InputEvent::KeyChange(KeyCode::D, true)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Input::GetButton("Horizontal")) << "an axis also reads as a button";
    EXPECT_TRUE(Input::GetButtonDown("Horizontal"));
    // D is still held, so +1 and -1 meet and the axis reads 0. Releasing D next leaves the arrow's
    // -1, which shows that each key is tracked separately and the last one pressed does not simply
    // take over.
    Frame({InputEvent::KeyChange(KeyCode::LeftArrow, true)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Frame({InputEvent::KeyChange(KeyCode::D, false)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetButton("Horizontal"));
    Frame({InputEvent::KeyChange(KeyCode::S, true)});
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

TEST_F(InputMapTest, SticksAreShapedByTheirDeadZone)
{
    Frame({InputEvent::Connect(0, "Pad")});
    struct Case
    {
        float stick;
        float axis;
    };
    // Dead zone 0.19: inside reads 0, the rest is rescaled to start at 0 and reach 1.
    for (const Case& c : {Case{0.1f, 0.0f}, Case{0.19f, 0.0f}, Case{-0.19f, 0.0f}, Case{0.595f, 0.5f},
                          Case{-0.595f, -0.5f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}})
    {
        // A stick at 0.595 gives (0.595 - 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5. The limit 0.19
        // itself still counts as inside, and the sign passes through unchanged.
        Frame({InputEvent::PadAxis(0, ControllerAxis::LeftX, c.stick)});
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axis, 1e-5f) << "stick " << c.stick;
        EXPECT_EQ(Input::GetButton("Horizontal"), c.axis != 0.0f) << "stick " << c.stick;
    }
}

TEST_F(InputMapTest, AStickLeavingItsDeadZoneIsAButtonPress)
{
    // 0.05 lies inside the trigger's dead zone, so this frame sets up a connected pad that reads
    // exactly 0. The press that follows is then a real change from 0 and must give a Down edge.
    Frame({InputEvent::Connect(0, "Pad"), InputEvent::PadAxis(0, ControllerAxis::RightTrigger, 0.05f)});
    EXPECT_EQ(Input::GetAxis("Fire1 Joystick Trigger"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Fire1 Joystick Trigger"));
    Frame({InputEvent::PadAxis(0, ControllerAxis::RightTrigger, 1.0f)});
    EXPECT_EQ(Input::GetAxis("Fire1 Joystick Trigger"), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Fire1 Joystick Trigger"));
    // No event arrives here, yet the trigger keeps its last value. The empty frame separates
    // "held" from "just pressed".
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Fire1 Joystick Trigger"));
    EXPECT_TRUE(Input::GetButton("Fire1 Joystick Trigger"));
    Frame({InputEvent::PadAxis(0, ControllerAxis::RightTrigger, 0.0f)});
    EXPECT_TRUE(Input::GetButtonUp("Fire1 Joystick Trigger"));
}

TEST_F(InputMapTest, TheDPadIsAnAxisOfTwoButtons)
{
    Frame({InputEvent::Connect(0, "Pad"), InputEvent::PadButton(0, ControllerButton::DPadLeft, true)});
    EXPECT_EQ(Input::GetAxis("D-Pad Horizontal"), -1.0f);
    // Both changes fall in one frame, so the axis swings from -1 straight to 1. If the left half
    // were still held, the two would cancel to 0.
    Frame({InputEvent::PadButton(0, ControllerButton::DPadLeft, false),
           InputEvent::PadButton(0, ControllerButton::DPadRight, true)});
    EXPECT_EQ(Input::GetAxis("D-Pad Horizontal"), 1.0f);
}

TEST_F(InputMapTest, OnScreenControlsMergeWithTheDevicesAndTheStrongerWins)
{
    VirtualInput::RegisterAxis("Horizontal");
    VirtualInput::SetAxis("Horizontal", -0.4f);
    // Read without a frame in between: a value set on screen counts at once, unlike queued device
    // events, which this test reads only after a step.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);
    EXPECT_TRUE(Input::GetButton("Horizontal"));
    Frame({InputEvent::KeyChange(KeyCode::D, true)});
    // The larger magnitude wins, 1.0 against 0.4. Adding the two sources would give 0.6 instead.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Frame({InputEvent::KeyChange(KeyCode::D, false)});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f) << "the set value stays until changed";
    VirtualInput::UnregisterAxis("Horizontal");
    EXPECT_FALSE(VirtualInput::IsAxisRegistered("Horizontal"));
    // Unregistering also drops the stored -0.4, so nothing of the on-screen axis is left in the
    // merged value.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // A stick of the interface's own naming works without an entry in the map.
    VirtualInput::SetAxis("LookPad X", 2.0f);
    EXPECT_EQ(Input::GetAxis("LookPad X"), 1.0f) << "clamped";
    EXPECT_FALSE(world.Log().Contains("not set up"));

    // As with the axes, press and release are seen without a step. Only the end of the Down edge
    // needs a new frame.
    VirtualInput::PressButton("Crouch");
    EXPECT_TRUE(Input::GetButtonDown("Crouch"));
    EXPECT_TRUE(VirtualInput::IsButtonPressedOnScreen("Crouch"));
    Frame();
    EXPECT_TRUE(Input::GetButton("Crouch"));
    EXPECT_FALSE(Input::GetButtonDown("Crouch"));
    VirtualInput::ReleaseAllButtons();
    EXPECT_TRUE(Input::GetButtonUp("Crouch"));
    EXPECT_FALSE(VirtualInput::IsButtonPressedOnScreen("Crouch"));
}

TEST_F(InputMapTest, TheProjectSettingsReplaceTheBuiltInMapAndABrokenOneIsReported)
{
    // Jump moves from its built-in key to J, and Throttle is a new name whose entry gives no dead
    // zone.
    platform::ProjectSettings::LoadFromText(
        R"({"input": {"bindings": {"Jump": {"keys": ["J"]},
                                   "Throttle": {"controllerAxis": "RightY", "invert": true, "sensitivity": 0.5}}}})",
        "project.json");
    Frame({InputEvent::KeyChange(KeyCode::J, true), InputEvent::KeyChange(KeyCode::Space, true),
           InputEvent::Connect(0, "Pad"), InputEvent::PadAxis(0, ControllerAxis::RightY, 0.8f)});
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // Without a dead zone the stick is not rescaled: 0.8 times the sensitivity 0.5, negated by the
    // inversion, gives -0.4.
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), -0.4f);
    EXPECT_FALSE(Input::HasName("Fire1")) << "the project's map is the whole map";
    // Space went down together with J and is still held. Letting go of J alone therefore shows
    // that Space does not hold Jump any more.
    Frame({InputEvent::KeyChange(KeyCode::J, false)});
    EXPECT_FALSE(Input::GetButton("Jump")) << "Space no longer jumps";

    // One unknown key name spoils the whole section: no part of the broken map is used, and the
    // log names both the input and the bad key.
    platform::ProjectSettings::LoadFromText(R"({"input": {"bindings": {"Jump": {"keys": ["Jupiter"]}}}})",
                                            "project.json");
    Frame();
    EXPECT_TRUE(world.Log().Contains("[Input] The input map of the project settings is not valid: input "
                                     "\"Jump\": \"keys\": unknown name \"Jupiter\""));
    EXPECT_TRUE(Input::HasName("Fire1")) << "falls back to the built-in map";
}

TEST(InputMapReadTest, MalformedSectionsSayWhatIsWrong)
{
    struct Case
    {
        const char* json;
        const char* error;
    };
    // Each row is valid JSON with one wrong value in it. A dead zone of 1 is refused because the
    // rescaling would then divide by 1 - 1 = 0. The last row gives a list of sources whose first
    // entry is fine, so the check must reach the later entries too.
    const Case cases[] = {
        {R"({})", "needs an object \"bindings\""},
        {R"({"bindings": {"A": 3}})", "input \"A\": a source must be an object"},
        {R"({"bindings": {"A": {"keys": "W"}}})", "\"keys\" must be a list of names"},
        {R"({"bindings": {"A": {"controllerButtons": ["Z"]}}})", "\"controllerButtons\": unknown name \"Z\""},
        {R"({"bindings": {"A": {"controllerAxis": "Wheel"}}})", "\"controllerAxis\": unknown axis \"Wheel\""},
        {R"({"bindings": {"A": {"mouseAxis": "Z"}}})", "\"mouseAxis\": unknown axis \"Z\""},
        {R"({"bindings": {"A": {"mouseButtons": [9]}}})",
         "\"mouseButtons\" must be a list of button numbers 0..4"},
        {R"({"bindings": {"A": {"deadZone": 1.0}}})", "\"deadZone\" must be at least 0 and below 1"},
        {R"({"bindings": {"A": {"sensitivity": "high"}}})", "\"sensitivity\" must be a number"},
        {R"({"bindings": {"A": [{"keys": ["W"]}, {"gravity": 3}]}})", "input \"A\": unknown key \"gravity\""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // A refusal is an empty optional plus a message. Only a part of the message is compared,
        // so its wording may grow around the expected text.
        EXPECT_FALSE(InputMap::FromJson(nlohmann::json::parse(c.json), &error).has_value()) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
}

// Compares field by field, floats exactly. A field added to InputSource has to be added here as
// well, or a difference in it between file and built-in map goes unnoticed.
bool SameSources(const platform::InputSource& a, const platform::InputSource& b)
{
    return a.keys == b.keys && a.negativeKeys == b.negativeKeys && a.mouseButtons == b.mouseButtons &&
           a.controllerButtons == b.controllerButtons &&
           a.negativeControllerButtons == b.negativeControllerButtons &&
           a.controllerAxis == b.controllerAxis && a.mouseAxis == b.mouseAxis && a.deadZone == b.deadZone &&
           a.sensitivity == b.sensitivity && a.invert == b.invert && a.controller == b.controller;
}

TEST(InputMapReadTest, TheProjectFileHoldsTheBuiltInMapWithEveryNameTheGameReads)
{
    std::ifstream file(std::string(DROVIK_CONTENT_DIR) + "/project.json");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json project = nlohmann::json::parse(text.str());
    ASSERT_TRUE(project.contains("input"));
    std::string error;
    auto map = InputMap::FromJson(project["input"], &error);
    ASSERT_TRUE(map.has_value()) << error;

    const InputMap& defaults = InputMap::Defaults();
    // Equal counts, together with finding each built-in name in the file below, rule out an extra
    // name in the file as long as names do not repeat.
    ASSERT_EQ(map->Bindings().size(), defaults.Bindings().size());
    for (const platform::InputBinding& binding : defaults.Bindings())
    {
        const platform::InputBinding* inFile = map->Find(binding.name);
        ASSERT_NE(inFile, nullptr) << binding.name;
        // Checked before the loop, which indexes both lists with one counter. Sources are compared
        // by position, so a different order in the file counts as a difference.
        ASSERT_EQ(inFile->sources.size(), binding.sources.size()) << binding.name;
        for (size_t i = 0; i < binding.sources.size(); ++i)
            EXPECT_TRUE(SameSources(inFile->sources[i], binding.sources[i]))
                << binding.name << " source " << i;
    }
    // The comparison above would still pass if a name were dropped from the built-in map and the
    // file together. This list catches that.
    for (const char* name : kGameNames)
        EXPECT_NE(map->Find(name), nullptr) << name;
}

} // namespace
