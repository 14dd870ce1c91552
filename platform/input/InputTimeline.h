#pragma once

#include "platform/input/InputEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

// Scripted input for headless runs and end-to-end tests: a JSON file
//   {"events": [ {"frame": 12, "tapKey": "M"}, {"time": 2.5, "type": "hello\n"}, ... ]}
// Each event names when (exactly one of "frame", the engine's frame number counting from 1, or
// "time", seconds of real time since the start) and one action:
//   "pressKey" / "releaseKey" / "tapKey": a key name (tap releases it on the next frame);
//   "pressButton" / "releaseButton" / "tapButton": a named input, as an on-screen control would;
//   "setAxis": a named input with "value" (-1..1), as an on-screen stick would;
//   "pressMouse" / "releaseMouse": a mouse button number (0 left);
//   "movePointer": [x, y] in screen pixels; "click": [x, y] moves there, presses the left button and
//   releases it on the next frame; "scroll": notches (> 0 away from the user);
//   "moveMouse": [dx, dy], relative motion of a locked pointer;
//   "type": text (each character also taps its key); "text": the characters alone (a recorded run
//   has its keys as separate events);
//   "connectController": a name, "disconnectController": true, with "controller" (slot, default 0);
//   "pressController" / "releaseController" / "tapController": a controller button name;
//   "controllerAxis": an axis name with "value";
//   "touchBegin" / "touchMove": [x, y], "touchEnd": true, with "finger" (default 0).
// Events of the same moment apply in file order.
class InputTimeline
{
public:
    struct Entry
    {
        int64_t frame = -1;                // when >= 0
        double time = -1.0;                // when frame < 0
        std::vector<InputEvent> events;    // applied in order when the moment comes
        std::vector<InputEvent> nextFrame; // applied on the frame after (the release of a tap)
        int line = 0;                      // in the file, for messages
    };

    // Null when the text is not a valid timeline; anError then reads "FILE:LINE: reason".
    static std::shared_ptr<InputTimeline> Parse(const std::string& aText, const std::string& aFileName,
                                                std::string* anError);

    const std::vector<Entry>& Entries() const { return pEntries; }

private:
    std::vector<Entry> pEntries; // in file order
};

// Reads and checks a timeline file; null with the reason in anError when it cannot be used.
std::shared_ptr<InputTimeline> LoadInputTimeline(const std::string& aPath, std::string* anError);
// Plays it on the running engine (Input::PlayTimeline).
void InstallInputTimeline(std::shared_ptr<const InputTimeline> aTimeline);

} // namespace platform
