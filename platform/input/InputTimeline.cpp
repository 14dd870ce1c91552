/*
 * Reads a scripted input timeline from JSON and turns each entry into the InputEvents it stands
 * for. Parse first scans the raw text with FindEventLines, which bounds the nesting and notes the
 * line where each event starts, then runs the JSON parser and hands the events one by one to
 * ReadEvent. ReadEvent checks the timing, finds the single action and fills the entry's two event
 * lists, using Reader for checks on single fields. The first problem ends the reading with a
 * message that starts with file and line, and no partial timeline is returned. LoadInputTimeline
 * adds the file reading in front.
 */
#include "platform/input/InputTimeline.h"

#include "platform/core/Limits.h"
#include "platform/input/Input.h"
#include "platform/storage/FileText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

namespace platform
{

namespace
{

using nlohmann::json;

int LineAt(const std::string& aText, size_t anOffset)
{
    anOffset = std::min(anOffset, aText.size());
    return 1 + static_cast<int>(
                   std::count(aText.begin(), aText.begin() + static_cast<std::ptrdiff_t>(anOffset), '\n'));
}

// Where each event of the timeline starts (the parsed tree keeps no positions), and where the text
// nests too deep, in one pass over the bytes without recursion. Strings are skipped; only the brackets
// that hold the events are followed. Safe on any text: it runs before the parser.
struct EventLines
{
    std::vector<int> lines; // the first line of each event
    int deepLine = 0;       // where the nesting passes limits::kMaxJsonDepth; 0 when it does not
};

EventLines FindEventLines(const std::string& aText)
{
    EventLines found;
    int line = 1;
    int depth = 0;        // arrays and objects open
    int eventsDepth = -1; // the depth just inside the events array; -1 outside it
    bool rootIsObject = false;
    bool expectKey = false;   // directly in the root object, where a string is a key
    bool eventsKey = false;   // the root object's last key was "events"
    bool expectEvent = false; // directly in the events array, before an element
    for (size_t i = 0; i < aText.size(); ++i)
    {
        const char c = aText[i];
        if (c == '\n')
            ++line;
        // isspace is undefined for negative values, which bytes above 127 have where char is
        // signed, hence the cast.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        // Runs before the switch, while depth still has its value outside the element and no
        // newline inside a string has been counted. Any first character counts, so even an event
        // that is a bare number or string gets a line for its error message. The closing bracket
        // is left out so that an empty array records nothing.
        if (expectEvent && depth == eventsDepth && c != ']' && c != ',')
        {
            found.lines.push_back(line);
            expectEvent = false;
        }
        switch (c)
        {
        case '"':
        {
            const size_t start = i + 1;
            // Brackets and commas inside a string must not count as structure. A backslash takes
            // the next character with it, so an escaped quote does not end the string. The loop
            // stops on the closing quote, which the outer loop then steps over; an unterminated
            // string runs to the end of the text.
            for (++i; i < aText.size() && aText[i] != '"'; ++i)
            {
                if (aText[i] == '\\' && i + 1 < aText.size())
                    ++i;
                if (aText[i] == '\n')
                    ++line;
            }
            // expectKey tells keys from values. In {"comment": "events"} the first string clears
            // it, so the value "events" is not taken for the key.
            if (depth == 1 && rootIsObject && expectKey)
            {
                eventsKey = std::string_view(aText).substr(start, i - start) == "events";
                expectKey = false;
            }
            break;
        }
        case '[':
        case '{':
            // Returns at the first bracket past the limit, so the lines found so far are
            // incomplete; Parse looks at deepLine before it uses them. Exactly kMaxJsonDepth
            // levels are still accepted.
            if (++depth > limits::kMaxJsonDepth)
            {
                found.deepLine = line;
                return found;
            }
            // The root may be an object or the events array itself. In an object, an array counts
            // as the events only at depth 2 and only while "events" is the latest root key, so
            // arrays under other keys or inside an event are passed over.
            if (depth == 1 && c == '{')
            {
                rootIsObject = true;
                expectKey = true;
            }
            else if (c == '[' && (depth == 1 || (depth == 2 && rootIsObject && eventsKey)))
            {
                // A repeated "events" key: the parser keeps the last one, so do the lines.
                eventsDepth = depth;
                expectEvent = true;
                found.lines.clear();
            }
            break;
        case ']':
        case '}':
            // Must come before the decrement: depth still includes the bracket being closed, which
            // is what eventsDepth was set to.
            if (depth == eventsDepth)
            {
                eventsDepth = -1;
                expectEvent = false;
            }
            // A stray closing bracket would otherwise take depth below 0. The text is malformed
            // then, and the parser reports it.
            if (depth > 0)
                --depth;
            break;
        case ',':
            // Commas inside an event sit deeper than eventsDepth and match neither test, so they
            // start no new event.
            if (depth == eventsDepth)
                expectEvent = true;
            else if (depth == 1 && rootIsObject)
                expectKey = true;
            break;
        default:
            break;
        }
    }
    return found;
}

// Typed access to the fields of one event. Each check returns false after storing its reason in
// error, which ReadEvent passes on. The event is held by reference and must outlive the reader.
// Point, Name and True index the key directly, so they may be called only for a key known to be
// present, such as the action key; Integer and Value test for presence themselves.
struct Reader
{
    const json& event;
    std::string error;

    bool Fail(std::string aReason)
    {
        error = std::move(aReason);
        return false;
    }

    bool Point(const char* aKey, Vector2& anOut)
    {
        const json& v = event[aKey];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(fmt::format("\"{}\" needs [x, y] in screen pixels", aKey));
        anOut = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }

    bool Name(const char* aKey, std::string& anOut)
    {
        const json& v = event[aKey];
        if (!v.is_string() || v.get<std::string>().empty())
            return Fail(fmt::format("\"{}\" needs a name", aKey));
        anOut = v.get<std::string>();
        return true;
    }

    // An absent key is not an error and gives aDefault, which is how "controller" and "finger" can
    // be left out. The value is compared as 64 bits before it is narrowed, so 4294967297 is
    // refused rather than wrapping to 1.
    bool Integer(const char* aKey, int aMin, int aMax, int aDefault, int& anOut)
    {
        if (!event.contains(aKey))
        {
            anOut = aDefault;
            return true;
        }
        const json& v = event[aKey];
        if (!v.is_number_integer() || v.get<int64_t>() < aMin || v.get<int64_t>() > aMax)
            return Fail(fmt::format("\"{}\" must be a whole number from {} to {}", aKey, aMin, aMax));
        anOut = v.get<int>();
        return true;
    }

    // Unlike Integer it has no default: an axis event without a "value" is an error.
    bool Value(float aMin, float aMax, float& anOut)
    {
        if (!event.contains("value") || !event["value"].is_number())
            return Fail("needs a number \"value\"");
        return InRange(event["value"], aMin, aMax, anOut);
    }

    // Compared before narrowing: a double outside the float range has no float to become.
    bool InRange(const json& aNumber, float aMin, float aMax, float& anOut)
    {
        const double value = aNumber.get<double>();
        if (!std::isfinite(value) || value < aMin || value > aMax)
            return Fail(fmt::format("\"value\" must lie from {} to {}", aMin, aMax));
        anOut = static_cast<float>(value);
        return true;
    }

    // For actions that need no argument but still have to be written as a key with some value.
    // Accepting only true keeps "touchEnd": false from being read as a lifted finger.
    bool True(const char* aKey)
    {
        if (!event[aKey].is_boolean() || !event[aKey].get<bool>())
            return Fail(fmt::format("\"{}\" takes true", aKey));
        return true;
    }
};

// The action keys and, for each, the extra keys it may carry.
const std::vector<std::pair<std::string, std::set<std::string>>>& Actions()
{
    // A new action needs a row here and a branch in ReadEvent. Without the row its key is not
    // recognised as an action; without the branch it falls through to the touch code at the end
    // and is read as a touchMove. The extra keys listed are allowed, not required.
    static const std::vector<std::pair<std::string, std::set<std::string>>> actions = {
        {"pressKey", {}},
        {"releaseKey", {}},
        {"tapKey", {}},
        {"pressButton", {}},
        {"releaseButton", {}},
        {"tapButton", {}},
        {"setAxis", {"value"}},
        {"pressMouse", {}},
        {"releaseMouse", {}},
        {"movePointer", {}},
        {"moveMouse", {}},
        {"click", {}},
        {"scroll", {}},
        {"type", {}},
        {"text", {}},
        {"connectController", {"controller"}},
        {"disconnectController", {"controller"}},
        {"pressController", {"controller"}},
        {"releaseController", {"controller"}},
        {"tapController", {"controller"}},
        {"controllerAxis", {"controller", "value"}},
        {"touchBegin", {"finger"}},
        {"touchMove", {"finger"}},
        {"touchEnd", {"finger"}},
    };
    return actions;
}

// Checks run from general to specific: timing, then a single action, then stray keys, then the
// action's own value. On success the entry has its time or frame and at least one event in events;
// its line is set by Parse. On false, anError holds the reason and the entry is to be dropped.
bool ReadEvent(const json& anEvent, InputTimeline::Entry& anEntry, std::string& anError)
{
    if (!anEvent.is_object())
    {
        anError = "an event must be an object";
        return false;
    }
    Reader r{anEvent, {}};
    auto fail = [&](std::string aReason)
    {
        anError = std::move(aReason);
        return false;
    };

    const bool hasFrame = anEvent.contains("frame");
    const bool hasTime = anEvent.contains("time");
    // Equal flags mean both keys or neither, and both cases are refused.
    if (hasFrame == hasTime)
        return fail("an event needs exactly one of \"frame\" and \"time\"");
    if (hasFrame)
    {
        const json& f = anEvent["frame"];
        if (!f.is_number_integer() || f.get<int64_t>() < 0)
            return fail("\"frame\" must be a whole number of at least 0");
        anEntry.frame = f.get<int64_t>();
    }
    else
    {
        const json& t = anEvent["time"];
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0)
            return fail("\"time\" must be a number of seconds of at least 0");
        anEntry.time = t.get<double>();
    }

    // Walks the whole table even after a match, so that a second action in the same event is
    // noticed. An event with both "pressKey" and "click" is refused, because an object's keys
    // carry no order to play them in. The pointer leads into the static table and stays valid.
    const std::pair<std::string, std::set<std::string>>* action = nullptr;
    for (const auto& candidate : Actions())
        if (anEvent.contains(candidate.first))
        {
            if (action != nullptr)
                return fail(fmt::format("an event has one action, not both \"{}\" and \"{}\"", action->first,
                                        candidate.first));
            action = &candidate;
        }
    if (action == nullptr)
        return fail("an event needs an action (\"pressKey\", \"tapButton\", \"type\", ...)");
    // Extra keys are judged against the action found, so this has to follow the search above.
    // "finger" passes with "touchMove", but with "pressKey" it gives: unknown key "finger" for
    // "pressKey". "comment" is accepted everywhere and ignored.
    for (auto it = anEvent.begin(); it != anEvent.end(); ++it)
    {
        const std::string& key = it.key();
        if (key != "frame" && key != "time" && key != "comment" && key != action->first &&
            action->second.count(key) == 0)
            return fail(fmt::format("unknown key \"{}\" for \"{}\"", key, action->first));
    }

    const std::string& a = action->first;
    // Presses and single changes go to events. The release half of a tap or click goes to
    // nextFrame instead, which keeps it apart from its press. Both lists are filled in the order
    // the changes are meant to happen.
    auto& now = anEntry.events;
    auto& next = anEntry.nextFrame;
    // Covers three actions with two flags: "pressKey" is (true, false), "releaseKey" (false,
    // false) and "tapKey" (true, true), which puts a press in events and a release in nextFrame.
    // The lambdas for named buttons and controller buttons use the flags the same way.
    auto keyEvent = [&](bool aPress, bool aTap)
    {
        std::string name;
        if (!r.Name(a.c_str(), name))
            return fail(r.error);
        auto key = KeyCodeFromName(name);
        if (!key)
            return fail(fmt::format("unknown key name \"{}\"", name));
        now.push_back(InputEvent::KeyChange(*key, aPress));
        if (aTap)
            next.push_back(InputEvent::KeyChange(*key, false));
        return true;
    };
    auto buttonEvent = [&](bool aPress, bool aTap)
    {
        std::string name;
        if (!r.Name(a.c_str(), name))
            return fail(r.error);
        // Named buttons are not looked up here, so any name that is not empty is accepted, unlike
        // keys and controller buttons, whose names must be known.
        now.push_back(InputEvent::Button(name, aPress));
        if (aTap)
            next.push_back(InputEvent::Button(name, false));
        return true;
    };
    auto padEvent = [&](bool aPress, bool aTap)
    {
        std::string name;
        int slot = 0;
        if (!r.Name(a.c_str(), name) || !r.Integer("controller", 0, Input::kMaxControllers - 1, 0, slot))
            return fail(r.error);
        auto button = ControllerButtonFromName(name);
        if (!button)
            return fail(fmt::format("unknown controller button \"{}\"", name));
        now.push_back(InputEvent::PadButton(slot, *button, aPress));
        if (aTap)
            next.push_back(InputEvent::PadButton(slot, *button, false));
        return true;
    };
    auto mouseEvent = [&](bool aPress)
    {
        const json& v = anEvent[a];
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 4)
            return fail(fmt::format("\"{}\" needs a mouse button number from 0 to 4", a));
        now.push_back(InputEvent::PointerButton(v.get<int>(), aPress));
        return true;
    };

    if (a == "pressKey" || a == "releaseKey" || a == "tapKey")
        return keyEvent(a != "releaseKey", a == "tapKey");
    if (a == "pressButton" || a == "releaseButton" || a == "tapButton")
        return buttonEvent(a != "releaseButton", a == "tapButton");
    if (a == "pressController" || a == "releaseController" || a == "tapController")
        return padEvent(a != "releaseController", a == "tapController");
    if (a == "pressMouse" || a == "releaseMouse")
        return mouseEvent(a == "pressMouse");
    if (a == "setAxis")
    {
        std::string name;
        float value = 0.0f;
        // Either "setAxis": ["Horizontal", 1] or "setAxis": "Horizontal" with a "value".
        const json& pair = anEvent["setAxis"];
        if (pair.is_array())
        {
            if (pair.size() != 2 || !pair[0].is_string() || pair[0].get<std::string>().empty() ||
                !pair[1].is_number())
                return fail("\"setAxis\" needs [name, value] or a name and a \"value\"");
            // The pair already holds the value, so a separate "value" would leave two candidates.
            // The action table has to allow that key for the other spelling, so the conflict is
            // caught here.
            if (anEvent.contains("value"))
                return fail("\"setAxis\" with [name, value] takes no \"value\"");
            name = pair[0].get<std::string>();
            if (!r.InRange(pair[1], -1.0f, 1.0f, value))
                return fail(r.error);
        }
        else if (!r.Name("setAxis", name) || !r.Value(-1.0f, 1.0f, value))
            return fail(r.error);
        now.push_back(InputEvent::Axis(name, value));
        return true;
    }
    if (a == "movePointer" || a == "click")
    {
        Vector2 at;
        if (!r.Point(a.c_str(), at))
            return fail(r.error);
        // The move goes in ahead of the press, so that a click lands on the given point and not
        // where the pointer was before.
        now.push_back(InputEvent::PointerMove(at));
        if (a == "click")
        {
            now.push_back(InputEvent::PointerButton(0, true));
            next.push_back(InputEvent::PointerButton(0, false));
        }
        return true;
    }
    if (a == "moveMouse")
    {
        Vector2 by;
        if (!r.Point(a.c_str(), by))
            return fail(r.error);
        now.push_back(InputEvent::PointerMotion(by));
        return true;
    }
    if (a == "scroll")
    {
        const json& v = anEvent["scroll"];
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            return fail("\"scroll\" needs a number of notches");
        now.push_back(InputEvent::Wheel({0.0f, v.get<float>()}));
        return true;
    }
    if (a == "type")
    {
        const json& v = anEvent["type"];
        if (!v.is_string() || v.get<std::string>().empty())
            return fail("\"type\" needs the text to type");
        const std::string text = v.get<std::string>();
        // The whole string goes in as one text event, followed by a press and release for each
        // character that has a key. Characters without a key appear in the text only. Both halves
        // of each key stroke go into the same list here, unlike "tapKey", which puts the release
        // in nextFrame.
        now.push_back(InputEvent::TypedText(text));
        for (char c : text)
        {
            const KeyCode key = KeyCodeForCharacter(c);
            if (key == KeyCode::None)
                continue;
            now.push_back(InputEvent::KeyChange(key, true));
            now.push_back(InputEvent::KeyChange(key, false));
        }
        return true;
    }
    if (a == "text")
    {
        const json& v = anEvent["text"];
        if (!v.is_string() || v.get<std::string>().empty())
            return fail("\"text\" needs the characters typed");
        // Characters only, with no key events. InputRecorder writes typed text this way, so a
        // replay does not press the keys a second time.
        now.push_back(InputEvent::TypedText(v.get<std::string>()));
        return true;
    }
    if (a == "connectController" || a == "disconnectController")
    {
        int slot = 0;
        // Slots run from 0 to kMaxControllers - 1, and slot 0 is meant when the key is absent.
        if (!r.Integer("controller", 0, Input::kMaxControllers - 1, 0, slot))
            return fail(r.error);
        if (a == "disconnectController")
        {
            if (!r.True("disconnectController"))
                return fail(r.error);
            now.push_back(InputEvent::Disconnect(slot));
            return true;
        }
        std::string name;
        if (!r.Name("connectController", name))
            return fail(r.error);
        now.push_back(InputEvent::Connect(slot, name));
        return true;
    }
    if (a == "controllerAxis")
    {
        std::string name;
        int slot = 0;
        float value = 0.0f;
        if (!r.Name("controllerAxis", name) ||
            !r.Integer("controller", 0, Input::kMaxControllers - 1, 0, slot) || !r.Value(-1.0f, 1.0f, value))
            return fail(r.error);
        auto axis = ControllerAxisFromName(name);
        if (!axis)
            return fail(fmt::format("unknown controller axis \"{}\"", name));
        now.push_back(InputEvent::PadAxis(slot, *axis, value));
        return true;
    }
    // touches
    int finger = 0;
    // Reached only by the three touch actions, since the branches above return for every other
    // action in the table. Fingers are numbered 0 to 31, with 0 as the default, so a script with
    // one finger need not name it.
    if (!r.Integer("finger", 0, 31, 0, finger))
        return fail(r.error);
    if (a == "touchEnd")
    {
        if (!r.True("touchEnd"))
            return fail(r.error);
        // Carries no position: "touchEnd" takes true where the other two touch actions take a
        // point.
        now.push_back(InputEvent::TouchChange(InputEvent::Kind::TouchEnd, finger));
        return true;
    }
    Vector2 at;
    if (!r.Point(a.c_str(), at))
        return fail(r.error);
    now.push_back(InputEvent::TouchChange(
        a == "touchBegin" ? InputEvent::Kind::TouchBegin : InputEvent::Kind::TouchMove, finger, at));
    return true;
}

} // namespace

// Returns null on failure, with the message in anError when that is not null. aFileName is used
// only in messages; no file is opened here. A message reads like run.json:3: unknown key name
// "Foo".
std::shared_ptr<InputTimeline> InputTimeline::Parse(const std::string& aText, const std::string& aFileName,
                                                    std::string* anError)
{
    std::string scratch;
    std::string& error = anError != nullptr ? *anError : scratch;
    // Nesting first: the parser would build the whole deep tree before anything could refuse it.
    const EventLines lines = FindEventLines(aText);
    if (lines.deepLine > 0)
    {
        error = fmt::format("{}:{}: nested deeper than {} levels", aFileName, lines.deepLine,
                            limits::kMaxJsonDepth);
        return nullptr;
    }
    json document;
    try
    {
        document = json::parse(aText);
    }
    catch (const json::exception& e)
    {
        // Syntax errors know their byte; a number too large for any type does not.
        size_t byte = 0;
        if (const auto* syntax = dynamic_cast<const json::parse_error*>(&e))
            byte = syntax->byte > 0 ? syntax->byte - 1 : 0;
        std::string what = e.what();
        // Cuts the library's own tag off the front, so "[json.exception.parse_error.101] parse
        // error ..." becomes "parse error ...". A message without that tag is kept whole.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        error = fmt::format("{}:{}: not valid JSON: {}", aFileName, LineAt(aText, byte), what);
        return nullptr;
    }

    const json* events = nullptr;
    // Takes either a bare array of events or an object with an "events" array, the same two shapes
    // that FindEventLines follows. The pointer leads into document, which therefore has to live
    // until the loop below is done.
    if (document.is_array())
        events = &document;
    else if (document.is_object() && document.contains("events") && document["events"].is_array())
        events = &document["events"];
    if (events == nullptr)
    {
        error = fmt::format("{}:1: a timeline is {{\"events\": [...]}}", aFileName);
        return nullptr;
    }
    // Only the object form can have stray keys. Refusing them catches a misspelling beside a valid
    // "events" instead of ignoring it.
    if (document.is_object())
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.key() != "events" && it.key() != "comment")
            {
                error =
                    fmt::format("{}:1: unknown key \"{}\" (a timeline has \"events\")", aFileName, it.key());
                return nullptr;
            }

    auto timeline = std::make_shared<InputTimeline>();
    for (size_t i = 0; i < events->size(); ++i)
    {
        Entry entry;
        entry.line = i < lines.lines.size() ? lines.lines[i] : 0;
        std::string reason;
        // One bad event rejects the whole timeline, since playing the rest would be a different
        // run. Good entries are kept in file order; nothing here sorts them by frame or time.
        if (!ReadEvent((*events)[i], entry, reason))
        {
            error = fmt::format("{}:{}: {}", aFileName, entry.line, reason);
            return nullptr;
        }
        timeline->pEntries.push_back(std::move(entry));
    }
    return timeline;
}

// The path doubles as the file name in Parse's messages. A file that cannot be read is reported
// without a line number, as there is no text to point into.
std::shared_ptr<InputTimeline> LoadInputTimeline(const std::string& aPath, std::string* anError)
{
    std::string reason;
    std::optional<std::string> text = ReadFileText(aPath, reason);
    if (!text)
    {
        if (anError != nullptr)
            *anError = fmt::format("{}: cannot read the input timeline: {}", aPath, reason);
        return nullptr;
    }
    return InputTimeline::Parse(*text, aPath, anError);
}

// Hands the timeline to Input as const: from here on it is shared for reading only.
void InstallInputTimeline(std::shared_ptr<const InputTimeline> aTimeline)
{
    Input::PlayTimeline(std::move(aTimeline));
}

} // namespace platform
