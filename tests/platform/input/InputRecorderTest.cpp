// A recorded input change, written as a timeline event, reads back as the same change.
#include "platform/input/InputRecorder.h"

#include "platform/input/Input.h"
#include "platform/input/InputTimeline.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::ControllerAxis;
using platform::ControllerButton;
using platform::InputEvent;
using platform::InputRecorder;
using platform::InputTimeline;
using platform::KeyCode;

namespace
{
// Uses EXPECT throughout, so one run shows each field that got lost instead of stopping at the
// first.
void ExpectSame(const InputEvent& aRead, const InputEvent& aWritten)
{
    EXPECT_EQ(aRead.kind, aWritten.kind);
    EXPECT_EQ(aRead.key, aWritten.key);
    EXPECT_EQ(aRead.down, aWritten.down);
    EXPECT_EQ(aRead.index, aWritten.index);
    // Exactly: a replay must see the very same numbers.
    EXPECT_EQ(aRead.position.x, aWritten.position.x);
    EXPECT_EQ(aRead.position.y, aWritten.position.y);
    EXPECT_EQ(aRead.value, aWritten.value);
    EXPECT_EQ(aRead.text, aWritten.text);
    // The controller button and axis are compared only for the kind they belong to; for other
    // kinds a difference in them does not count.
    if (aWritten.kind == InputEvent::Kind::ControllerButton)
    {
        EXPECT_EQ(aRead.controllerButton, aWritten.controllerButton);
    }
    if (aWritten.kind == InputEvent::Kind::ControllerAxis)
    {
        EXPECT_EQ(aRead.controllerAxis, aWritten.controllerAxis);
    }
}
} // namespace

// Sends changes through InputRecorder::Add, takes the recorder's text and parses that with
// InputTimeline, so writer and reader are tested against each other. A new kind of event needs a
// row here to be covered.
TEST(InputRecorder, EveryKindOfChangeReadsBackAsItselfAtItsFrame)
{
    // The values are picked to strain the text form: -12.345678f and 0.1f have no exact short
    // decimal, so enough digits must be written to restore the same float, and the line break in
    // the typed text has to be escaped in JSON.
    const std::vector<InputEvent> events = {
        InputEvent::KeyChange(KeyCode::Escape, true),
        InputEvent::KeyChange(KeyCode::LeftControl, false),
        InputEvent::TypedText("drovik\n"),
        InputEvent::PointerMove({640.25f, 359.1f}),
        InputEvent::PointerMotion({-12.345678f, 0.1f}),
        InputEvent::PointerButton(1, true),
        InputEvent::PointerButton(0, false),
        InputEvent::Wheel({0.0f, -2.0f}),
        InputEvent::TouchChange(InputEvent::Kind::TouchBegin, 3, {10.5f, 20.0f}),
        InputEvent::TouchChange(InputEvent::Kind::TouchMove, 3, {11.0f, 21.0f}),
        InputEvent::TouchChange(InputEvent::Kind::TouchEnd, 3),
        InputEvent::Connect(1, "Pad One"),
        InputEvent::PadButton(1, ControllerButton::Start, true),
        InputEvent::PadAxis(1, ControllerAxis::RightX, -0.3333333f),
        InputEvent::Disconnect(1),
        InputEvent::Button("Fire1", true),
        InputEvent::Axis("Vertical", 0.2f),
    };
    InputRecorder recorder;
    // Each change gets a frame of its own, from 10 up to 26 for the 17 changes, so entry i can be
    // matched to event i and its frame.
    for (size_t i = 0; i < events.size(); ++i)
        recorder.Add(static_cast<int64_t>(10 + i), events[i]);
    std::string error;
    const auto timeline = InputTimeline::Parse(recorder.Text(), "recorded.json", &error);
    ASSERT_NE(timeline, nullptr) << error << "\n" << recorder.Text();
    ASSERT_EQ(timeline->Entries().size(), events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        // The 0 is only a frame number for the label shown on failure; the recorded frame is
        // checked below.
        SCOPED_TRACE(InputRecorder::EventEntry(0, events[i]).dump());
        const InputTimeline::Entry& entry = timeline->Entries()[i];
        EXPECT_EQ(entry.frame, static_cast<int64_t>(10 + i));
        ASSERT_EQ(entry.events.size(), 1u) << "a recorded change is one change, never a tap";
        // A tap puts its release on the following frame. Press and release are recorded as
        // separate changes, so nothing may wait there.
        EXPECT_TRUE(entry.nextFrame.empty());
        ExpectSame(entry.events.front(), events[i]);
    }
}
