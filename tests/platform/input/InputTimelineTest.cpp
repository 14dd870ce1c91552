/*
 * Tests scripted input: JSON text that plays key, mouse, controller, touch and named-input changes
 * at set frames or times. The playing tests parse a script, install it and step the world, then
 * read Input as a game would. The reading tests give the parser malformed text and expect a null
 * result and a message, in many cases with the file name and line. One test goes through a real
 * file on disk. A timeline has to be installed before the frames it names are stepped.
 */
#include "platform/input/InputTimeline.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using platform::Input;
using platform::InputTimeline;
using platform::KeyCode;

namespace
{

class InputTimelineTest : public ::testing::Test
{
protected:
    InputTimelineTest() { Input::Reset(); }
    ~InputTimelineTest() override { Input::Reset(); }

    // ASSERT_TRUE returns from this helper only, not from the calling test. After a parse error no
    // timeline is installed and the caller carries on, so its later failures follow from the first
    // one.
    void Play(const std::string& aText)
    {
        std::string error;
        auto timeline = InputTimeline::Parse(aText, "play.json", &error);
        ASSERT_TRUE(timeline) << error;
        platform::InstallInputTimeline(timeline);
    }

    drovik::test::TestWorld world; // 60 frames a second
};

TEST_F(InputTimelineTest, EventsApplyAtTheirFrameOrTimeAndTapsReleaseOnTheNextFrame)
{
    // At 60 frames a second, time 0.1 falls on frame 0.1 * 60 = 6. The two entries of frame 11
    // show both ways to write setAxis: a name with a separate "value", or a [name, value] pair.
    Play(R"({"events": [
        {"frame": 3, "tapKey": "M"},
        {"time": 0.1, "pressButton": "Fire1", "comment": "frame 6"},
        {"frame": 8, "releaseButton": "Fire1"},
        {"frame": 8, "type": "go\n"},
        {"frame": 9, "click": [40, 30]},
        {"frame": 11, "setAxis": "Vertical", "value": 0.5},
        {"frame": 11, "setAxis": ["Horizontal", -1]}
    ]})");
    // The frames are collected and compared as whole lists, so an edge on an unexpected frame
    // fails as surely as a missing one.
    std::vector<int> mDown, mUp, fireHeld;
    for (int frame = 1; frame <= 12; ++frame)
    {
        world.Step();
        // Ties the loop counter to the frame numbers in the script: the first step is frame 1. If
        // they drifted apart, every check below would look at the wrong frame.
        ASSERT_EQ(platform::Time::FrameCount(), frame);
        if (Input::GetKeyDown(KeyCode::M))
            mDown.push_back(frame);
        if (Input::GetKeyUp(KeyCode::M))
            mUp.push_back(frame);
        if (Input::GetButton("Fire1"))
            fireHeld.push_back(frame);
        if (frame == 8)
        {
            EXPECT_EQ(Input::InputString(), "go\n");
            EXPECT_TRUE(Input::GetKeyDown(KeyCode::G)) << "typing taps the keys";
            // Typed characters press and release their keys within one frame, with the line break
            // as Return. tapKey differs: M goes down on frame 3 and up on frame 4.
            EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
        }
        if (frame == 9)
        {
            // A click moves the pointer and presses button 0 on the same frame; the release
            // follows on frame 10.
            EXPECT_EQ(Input::MousePosition(), platform::Vector2(40.0f, 30.0f));
            EXPECT_TRUE(Input::GetMouseButtonDown(0));
        }
        if (frame == 10)
        {
            EXPECT_TRUE(Input::GetMouseButtonUp(0));
        }
    }
    EXPECT_EQ(mDown, std::vector<int>{3});
    EXPECT_EQ(mUp, std::vector<int>{4});
    // Frame 8 releases the button; the click of frame 9 holds it through the mouse.
    EXPECT_EQ(fireHeld, (std::vector<int>{6, 7, 9}));
    // Both axes were set on frame 11 and are read after frame 12, so a scripted axis keeps its
    // value until something changes it.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::TimelineFinished());
}

TEST_F(InputTimelineTest, ControllersAndTouchesCanBeScripted)
{
    Play(R"({"events": [
        {"frame": 1, "connectController": "Scripted Pad", "controller": 2},
        {"frame": 2, "tapController": "Start", "controller": 2},
        {"frame": 2, "controllerAxis": "LeftY", "value": 1, "controller": 2},
        {"frame": 4, "touchBegin": [5, 5], "finger": 1},
        {"frame": 5, "touchEnd": true, "finger": 1},
        {"frame": 6, "disconnectController": true, "controller": 2}
    ]})");
    world.Step();
    // The pad sits at index 2, yet the list holds one name: free indices before it leave no blank
    // entries.
    EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"Scripted Pad"});
    world.Step();
    EXPECT_TRUE(Input::GetButtonDown("Joystick Pause"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // Frame 3 has no entry in the script; the release seen here is the second half of the tap from
    // frame 2.
    world.Step();
    EXPECT_TRUE(Input::GetButtonUp("Joystick Pause"));
    world.Step();
    // Has to stop the test on failure, because the next line takes the first touch without a
    // further check.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].fingerId, 1);
    // Runs frames 5 and 6, which end the touch and then disconnect the pad.
    world.Step(2);
    EXPECT_TRUE(Input::GetJoystickNames().empty());
}

TEST(InputTimelineReadTest, AMalformedTimelineIsRefusedWithTheLineThatIsWrong)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"events\": [\n  {\"frame\": 1, \"tapKey\": \"M\"},\n  {\"frame\": 2 \"tapKey\": \"M\"}\n]}",
         "t.json:3: not valid JSON"},
        {"{\"events\": [{\"frame\": 1e999999, \"tapKey\": \"M\"}]}", "t.json:1: not valid JSON"},
        {"{\"events\": [\n  {\"frame\": 1, \"tapKey\": \"M\"},\n\n  {\"frame\": 2, \"tapKey\": \"Mu\"}\n]}",
         "t.json:4: unknown key name \"Mu\""},
        {"{\"events\": [\n{\"tapKey\": \"M\"}]}",
         "t.json:2: an event needs exactly one of \"frame\" and \"time\""},
        {"{\"events\": [{\"frame\": 1, \"time\": 2, \"tapKey\": \"M\"}]}",
         "t.json:1: an event needs exactly one"},
        {"{\"events\": [{\"frame\": -1, \"tapKey\": \"M\"}]}", "t.json:1: \"frame\" must be a whole number"},
        {"{\"events\": [{\"frame\": 1.5, \"tapKey\": \"M\"}]}", "t.json:1: \"frame\" must be a whole number"},
        {"{\"events\": [{\"time\": \"soon\", \"tapKey\": \"M\"}]}", "t.json:1: \"time\" must be a number"},
        {"{\"events\": [{\"frame\": 1}]}", "t.json:1: an event needs an action"},
        {"{\"events\": [{\"frame\": 1, \"tapKey\": \"M\", \"pressKey\": \"P\"}]}", "one action, not both"},
        {"{\"events\": [{\"frame\": 1, \"tapKey\": \"M\", \"value\": 1}]}",
         "unknown key \"value\" for \"tapKey\""},
        {"{\"events\": [{\"frame\": 1, \"setAxis\": \"Horizontal\"}]}", "needs a number \"value\""},
        {"{\"events\": [{\"frame\": 1, \"setAxis\": \"Horizontal\", \"value\": 2}]}",
         "\"value\" must lie from -1 to 1"},
        {"{\"events\": [{\"frame\": 1, \"setAxis\": \"Horizontal\", \"value\": 1e300}]}",
         "\"value\" must lie from -1 to 1"},
        {"{\"events\": [{\"frame\": 1, \"setAxis\": [\"Horizontal\", 1.5]}]}",
         "\"value\" must lie from -1 to 1"},
        {"{\"events\": [{\"frame\": 1, \"setAxis\": [\"Horizontal\"]}]}", "needs [name, value]"},
        {"{\"events\": [{\"frame\": 1, \"setAxis\": [\"Horizontal\", 1], \"value\": 1}]}",
         "takes no \"value\""},
        {"{\"events\": [{\"frame\": 1, \"click\": [1]}]}", "\"click\" needs [x, y]"},
        {"{\"events\": [{\"frame\": 1, \"pressMouse\": 7}]}", "mouse button number from 0 to 4"},
        {"{\"events\": [{\"frame\": 1, \"pressController\": \"Z\"}]}", "unknown controller button \"Z\""},
        {"{\"events\": [{\"frame\": 1, \"tapController\": \"A\", \"controller\": 9}]}",
         "\"controller\" must be a whole number from 0 to 7"},
        {"{\"events\": [{\"frame\": 1, \"type\": \"\"}]}", "\"type\" needs the text to type"},
        {"{\"events\": [{\"frame\": 1, \"touchEnd\": false}]}", "\"touchEnd\" takes true"},
        {"{\"events\": [3]}", "t.json:1: an event must be an object"},
        {"{\"steps\": []}", "t.json:1: a timeline is {\"events\": [...]}"},
        {"{\"events\": [], \"speed\": 2}", "unknown key \"speed\""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(InputTimeline::Parse(c.text, "t.json", &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n gave: " << error;
    }
    std::string error;
    EXPECT_NE(InputTimeline::Parse("[{\"frame\": 1, \"tapKey\": \"M\"}]", "t.json", &error), nullptr)
        << "a bare list of events is a timeline too: " << error;
}

TEST(InputTimelineReadTest, LinesComeFromOnePassAndDeepNestingIsRefusedWithItsLine)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    std::string many = "{\"events\": [\n";
    for (int i = 0; i < 50'000; ++i)
        many += "{\"frame\": 1, \"tapKey\": \"M\"},\n";
    many += "{\"frame\": 2, \"tapKey\": \"Nope\"}\n]}";
    const Case cases[] = {
        {std::string(100'000, '[') + std::string(100'000, ']'), "t.json:1: nested deeper than 256 levels"},
        {"{\"events\": [\n{\"frame\": 1, \"tapKey\": \"M\",\n\"comment\": " + std::string(300, '[') + "}]}",
         "t.json:3: nested deeper than 256 levels"},
        // Brackets, quotes and the word "events" inside strings are text, not structure.
        {"{\"comment\": \"not [the] \\\"events\\\": [\",\n \"events\": [\n"
         "  {\"frame\": 1, \"tapKey\": \"M\", \"comment\": \"{[\\\"x\\\"]}\"},\n\n"
         "  {\"frame\": 2,\n   \"tapKey\": \"M\"}, {\"frame\": 3, \"tapKey\": \"Nope\"}\n]}",
         "t.json:6: unknown key name \"Nope\""},
        {many, "t.json:50002: unknown key name \"Nope\""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // The texts run to hundreds of thousands of characters, so a failure prints only the first
        // 80.
        EXPECT_EQ(InputTimeline::Parse(c.text, "t.json", &error), nullptr) << c.text.substr(0, 80);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text.substr(0, 80) << "\n gave: " << error;
    }
}

TEST(InputTimelineReadTest, ReadingAFileReportsAMissingFileAndNamesTheFileInErrors)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder, which is deleted at the end.
    const auto folder =
        std::filesystem::temp_directory_path() / ("drovik_timeline_test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bad.json").string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is loaded below.
    std::ofstream(path) << "{\"events\": [\n{\"frame\": 1, \"tapKey\": \"Nope\"}\n]}";
    std::string error;
    EXPECT_EQ(platform::LoadInputTimeline(path, &error), nullptr);
    EXPECT_NE(error.find(path + ":2: unknown key name \"Nope\""), std::string::npos) << error;
    EXPECT_EQ(platform::LoadInputTimeline((folder / "none.json").string(), &error), nullptr);
    // `error` still held the message of the first load, so finding this text proves that the
    // second load replaced it.
    EXPECT_NE(error.find("cannot read the input timeline"), std::string::npos) << error;
    // Only EXPECT checks come before this line, so the folder is removed even when one of them
    // fails.
    std::filesystem::remove_all(folder);
}

} // namespace
