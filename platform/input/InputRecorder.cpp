/*
 * Turns the changes reported by the input layer into timeline entries and writes them out as JSON
 * text. The constructor registers an observer with Input; each change it is handed goes to Add,
 * which has EventEntry build one JSON object and appends it to pEvents in order of arrival. Text
 * and Write only read that array, so they can be called repeatedly and cover what has arrived so
 * far.
 */
#include "platform/input/InputRecorder.h"

#include "platform/input/Input.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform
{

using nlohmann::ordered_json;

InputRecorder::InputRecorder()
{
    // The observer holds a raw pointer to this recorder, so the object must stay at one address
    // and has to take the observer off before it goes, as the destructor does.
    Input::SetEventObserver([this](int64_t aFrame, const InputEvent& anEvent) { Add(aFrame, anEvent); });
}

InputRecorder::~InputRecorder()
{
    Input::SetEventObserver({});
}

// The keys written here must stay spelled as in the action table of InputTimeline.cpp, which reads
// them back. ordered_json keeps insertion order, so "frame" comes first: a key going down at frame
// 12 becomes {"frame": 12, "pressKey": "A"}.
ordered_json InputRecorder::EventEntry(int64_t aFrame, const InputEvent& anEvent)
{
    ordered_json e;
    e["frame"] = aFrame;
    // Positions and values go out as doubles: every float reads back as exactly itself.
    auto point = [](Vector2 aPoint) {
        return ordered_json::array({static_cast<double>(aPoint.x), static_cast<double>(aPoint.y)});
    };
    using Kind = InputEvent::Kind;
    switch (anEvent.kind)
    {
    case Kind::Key:
        e[anEvent.down ? "pressKey" : "releaseKey"] = std::string(KeyCodeName(anEvent.key));
        break;
    case Kind::Text:
        // Written as "text" and not as "type", because reading "type" also creates key presses,
        // and those are recorded as Key events of their own.
        e["text"] = anEvent.text;
        break;
    case Kind::MouseMove:
        e["movePointer"] = point(anEvent.position);
        break;
    case Kind::MouseMotion:
        e["moveMouse"] = point(anEvent.position);
        break;
    case Kind::MouseButton:
        e[anEvent.down ? "pressMouse" : "releaseMouse"] = anEvent.index;
        break;
    case Kind::Scroll:
        e["scroll"] = static_cast<double>(anEvent.position.y);
        break;
    case Kind::TouchBegin:
    case Kind::TouchMove:
        e[anEvent.kind == Kind::TouchBegin ? "touchBegin" : "touchMove"] = point(anEvent.position);
        e["finger"] = anEvent.index;
        break;
    case Kind::TouchEnd:
    case Kind::TouchCancel: // the game treats a cancelled touch as lifted
        e["touchEnd"] = true;
        e["finger"] = anEvent.index;
        break;
    case Kind::ControllerConnect:
        e["connectController"] = anEvent.text;
        e["controller"] = anEvent.index;
        break;
    case Kind::ControllerDisconnect:
        e["disconnectController"] = true;
        e["controller"] = anEvent.index;
        break;
    case Kind::ControllerButton:
        e[anEvent.down ? "pressController" : "releaseController"] =
            std::string(ControllerButtonName(anEvent.controllerButton));
        e["controller"] = anEvent.index;
        break;
    case Kind::ControllerAxis:
        e["controllerAxis"] = std::string(ControllerAxisName(anEvent.controllerAxis));
        e["controller"] = anEvent.index;
        e["value"] = static_cast<double>(anEvent.value);
        break;
    case Kind::VirtualButton:
        e[anEvent.down ? "pressButton" : "releaseButton"] = anEvent.text;
        break;
    case Kind::VirtualAxis:
        e["setAxis"] = ordered_json::array({anEvent.text, static_cast<double>(anEvent.value)});
        break;
    }
    return e;
}

void InputRecorder::Add(int64_t aFrame, const InputEvent& anEvent)
{
    // Text typed with no printable characters (and empty names) cannot be written as a timeline event.
    if ((anEvent.kind == InputEvent::Kind::Text || anEvent.kind == InputEvent::Kind::VirtualButton ||
         anEvent.kind == InputEvent::Kind::VirtualAxis) &&
        anEvent.text.empty())
        return;
    pEvents.push_back(EventEntry(aFrame, anEvent));
}

std::string InputRecorder::Text() const
{
    std::string text = "{\"events\": [\n";
    for (size_t i = 0; i < pEvents.size(); ++i)
    {
        text += "  ";
        text += pEvents[i].dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        // JSON allows no comma after the last element. With no events the result is still a valid,
        // empty timeline.
        text += i + 1 < pEvents.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}

bool InputRecorder::Write(const std::string& aPath, std::string* anError) const
{
    namespace fs = std::filesystem;
    const fs::path target(aPath);
    fs::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Text();
        // Pushes the buffered bytes out now, so that a full disk shows in the stream state tested
        // next. The inner block then closes the file before the rename, since Windows does not
        // rename a file that is open for writing.
        out.flush();
        if (!out)
        {
            if (anError != nullptr)
                *anError = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code error;
    // Replaces an existing target only once the new text is complete; if the rename fails, the
    // earlier recording is still there and the temporary file is removed.
    fs::rename(temporary, target, error);
    if (error)
    {
        fs::remove(temporary, error);
        if (anError != nullptr)
            *anError = "cannot write " + aPath;
        return false;
    }
    return true;
}

} // namespace platform
