#pragma once

#include "platform/input/InputEvent.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace platform
{

// Writes what the input layer applies, frame by frame, as a timeline in the "--input" format: every
// device change, scripted event and on-screen press (a person at the window, a timeline or the
// autopilot), so that replaying it with the same seed and frame time leads to the same end state.
// Presses the interface makes from pointer events are not written: the pointer events make them again.
class InputRecorder
{
public:
    // Starts seeing the input layer (replaces any other observer); stops when destroyed.
    InputRecorder();
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The timeline entry of one applied change at that frame ({"frame": N, action...}).
    static nlohmann::ordered_json EventEntry(int64_t aFrame, const InputEvent& anEvent);

    void Add(int64_t aFrame, const InputEvent& anEvent);
    size_t Count() const { return pEvents.size(); }
    // The whole timeline as text, one event a line.
    std::string Text() const;
    // Written to a temporary file and renamed; false with the reason when it cannot be written.
    bool Write(const std::string& aPath, std::string* anError) const;

private:
    nlohmann::ordered_json pEvents = nlohmann::ordered_json::array();
};

} // namespace platform
