/*
 * Turns the JSON input section into a list of named bindings and finds bindings by name. FromJson
 * walks the "bindings" object, has ReadSource read each source object, and stores the finished
 * binding through Add, which keeps names unique. Reading is strict: an unknown key, an unknown
 * name or a value of the wrong type ends it, and the caller gets an empty result with a message
 * instead of a partly filled map. Defaults sends built-in text down the same path once and keeps
 * the result.
 */
#include "platform/input/InputMap.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform
{

namespace
{

using nlohmann::json;

// Reads one source object; false with the reason in anError.
bool ReadSource(const json& aValue, InputSource& aSource, std::string* anError)
{
    // Fields are written as they are read, so a false return can leave aSource partly filled;
    // FromJson drops it in that case. A key that is left out keeps the default of InputSource, and
    // an empty object is accepted. anError must not be null here, unlike in FromJson, which passes
    // a string of its own.
    if (!aValue.is_object())
    {
        *anError = "a source must be an object";
        return false;
    }
    // Shared by the four name lists. The lookup and the output vector are parameters, so the same
    // checks serve key codes and controller buttons; a lookup has to return something that tests
    // false for an unknown name and otherwise dereferences to the element. Names before a bad one
    // have already been appended when it returns false.
    auto names = [&](const json& aList, const char* aKey, auto&& aLookup, auto& anOut) -> bool
    {
        if (!aList.is_array())
        {
            *anError = fmt::format("\"{}\" must be a list of names", aKey);
            return false;
        }
        for (const json& item : aList)
        {
            if (!item.is_string())
            {
                *anError = fmt::format("\"{}\" must be a list of names", aKey);
                return false;
            }
            auto found = aLookup(item.get<std::string>());
            if (!found)
            {
                *anError = fmt::format("\"{}\": unknown name \"{}\"", aKey, item.get<std::string>());
                return false;
            }
            anOut.push_back(*found);
        }
        return true;
    };
    auto number = [&](const json& aNumber, const char* aKey, float& anOut) -> bool
    {
        if (!aNumber.is_number())
        {
            *anError = fmt::format("\"{}\" must be a number", aKey);
            return false;
        }
        anOut = aNumber.get<float>();
        return true;
    };

    // Walking the keys that are present, rather than asking for the expected ones, is what lets
    // the last branch refuse a misspelt key. A JSON object holds a key once, so each list is
    // filled at most once per source.
    for (auto it = aValue.begin(); it != aValue.end(); ++it)
    {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "keys" || key == "negativeKeys")
        {
            if (!names(v, key.c_str(), KeyCodeFromName, key == "keys" ? aSource.keys : aSource.negativeKeys))
                return false;
        }
        else if (key == "controllerButtons" || key == "negativeControllerButtons")
        {
            if (!names(v, key.c_str(), ControllerButtonFromName,
                       key == "controllerButtons" ? aSource.controllerButtons
                                                  : aSource.negativeControllerButtons))
                return false;
        }
        else if (key == "mouseButtons")
        {
            if (!v.is_array())
            {
                *anError = "\"mouseButtons\" must be a list of button numbers";
                return false;
            }
            for (const json& item : v)
            {
                if (!item.is_number_integer() || item.get<int>() < 0 || item.get<int>() > 4)
                {
                    *anError = "\"mouseButtons\" must be a list of button numbers 0..4";
                    return false;
                }
                aSource.mouseButtons.push_back(item.get<int>());
            }
        }
        else if (key == "controllerAxis")
        {
            // A value that is not a string becomes nullopt, just like an unknown name, so one
            // message covers both. The message shows the value as JSON, and the replace handler
            // keeps dump from throwing on bytes that are not valid UTF-8.
            auto axis = v.is_string() ? ControllerAxisFromName(v.get<std::string>()) : std::nullopt;
            if (!axis)
            {
                *anError = fmt::format("\"controllerAxis\": unknown axis {}",
                                       v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return false;
            }
            aSource.controllerAxis = axis;
        }
        else if (key == "mouseAxis")
        {
            const std::string name = v.is_string() ? v.get<std::string>() : "";
            if (name == "X")
                aSource.mouseAxis = MouseAxis::X;
            else if (name == "Y")
                aSource.mouseAxis = MouseAxis::Y;
            else if (name == "ScrollWheel")
                aSource.mouseAxis = MouseAxis::ScrollWheel;
            else
            {
                *anError = fmt::format("\"mouseAxis\": unknown axis {} (X, Y or ScrollWheel)",
                                       v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return false;
            }
        }
        else if (key == "deadZone")
        {
            if (!number(v, "deadZone", aSource.deadZone))
                return false;
            // 1 is excluded because the range left outside the dead zone would be empty: a dead
            // zone of 0.19 leaves 0.81 to rescale, a dead zone of 1 leaves 0.
            if (aSource.deadZone < 0.0f || aSource.deadZone >= 1.0f)
            {
                *anError = "\"deadZone\" must be at least 0 and below 1";
                return false;
            }
        }
        else if (key == "sensitivity")
        {
            if (!number(v, "sensitivity", aSource.sensitivity))
                return false;
        }
        else if (key == "invert")
        {
            if (!v.is_boolean())
            {
                *anError = "\"invert\" must be true or false";
                return false;
            }
            aSource.invert = v.get<bool>();
        }
        else if (key == "controller")
        {
            if (!v.is_number_integer() || v.get<int>() < -1)
            {
                *anError = "\"controller\" must be a slot number (or -1 for any)";
                return false;
            }
            aSource.controller = v.get<int>();
        }
        else
        {
            *anError = fmt::format("unknown key \"{}\"", key);
            return false;
        }
    }
    return true;
}

} // namespace

// Stops at the first bad source and returns nothing, even when earlier bindings were good. The
// error is written on failure only, so after a success the caller's string still holds whatever it
// held before. A null anError sends the message to a local string, which spares the code below any
// null checks.
std::optional<InputMap> InputMap::FromJson(const nlohmann::json& aSection, std::string* anError)
{
    std::string scratch;
    std::string& error = anError != nullptr ? *anError : scratch;
    // The order of the tests matters: contains needs an object to look in, and the const
    // operator[] must not be called with a key that is absent.
    if (!aSection.is_object() || !aSection.contains("bindings") || !aSection["bindings"].is_object())
    {
        error = "the input section needs an object \"bindings\"";
        return std::nullopt;
    }
    InputMap map;
    const json& bindings = aSection["bindings"];
    // nlohmann's json sorts object keys, so the bindings arrive in name order and not in the order
    // of the file: "Fire1" is added before "Horizontal" wherever the two are written.
    for (auto it = bindings.begin(); it != bindings.end(); ++it)
    {
        InputBinding binding;
        binding.name = it.key();
        const json& value = it.value();
        // A lone source is wrapped into a list of one, so the loop below handles both spellings.
        // An empty list is accepted too and gives a binding without sources.
        const json list = value.is_array() ? value : json::array({value});
        for (const json& sourceJson : list)
        {
            InputSource source;
            std::string reason;
            if (!ReadSource(sourceJson, source, &reason))
            {
                // Puts the name in front of ReadSource's reason. For {"Jump": {"key": ["Space"]}}
                // the message is: input "Jump": unknown key "key".
                error = fmt::format("input \"{}\": {}", binding.name, reason);
                return std::nullopt;
            }
            binding.sources.push_back(std::move(source));
        }
        map.Add(std::move(binding));
    }
    return map;
}

// Compares names exactly, case included, and returns null when none matches. The pointer leads
// into pBindings, so it must not be kept across a later Add, which may move the elements or
// overwrite this one.
const InputBinding* InputMap::Find(std::string_view aName) const
{
    for (const InputBinding& binding : pBindings)
        if (binding.name == aName)
            return &binding;
    return nullptr;
}

// Keeps at most one binding per name, which is why Find can stop at the first match. A replacement
// takes the place of the old binding in the list, and the old sources are dropped, not merged.
void InputMap::Add(InputBinding aBinding)
{
    for (InputBinding& binding : pBindings)
        if (binding.name == aBinding.name)
        {
            binding = std::move(aBinding);
            return;
        }
    pBindings.push_back(std::move(aBinding));
}

// The lambda runs on the first call only, and the language makes later or concurrent callers wait
// for the finished map. The reference stays valid for the rest of the program.
const InputMap& InputMap::Defaults()
{
    // Kept equal to the "input" section of content/project.json (a test compares the two).
    static const InputMap defaults = []
    {
        static const char* const kText = R"({"bindings": {
            "Horizontal": [{"keys": ["D", "RightArrow"], "negativeKeys": ["A", "LeftArrow"]},
                           {"controllerAxis": "LeftX", "deadZone": 0.19}],
            "Vertical": [{"keys": ["W", "UpArrow"], "negativeKeys": ["S", "DownArrow"]},
                         {"controllerAxis": "LeftY", "deadZone": 0.19}],
            "Mouse X": [{"mouseAxis": "X", "sensitivity": 0.1},
                        {"controllerAxis": "RightX", "deadZone": 0.19}],
            "Mouse Y": [{"mouseAxis": "Y", "sensitivity": 0.1},
                        {"controllerAxis": "RightY", "deadZone": 0.19}],
            "Mouse ScrollWheel": {"mouseAxis": "ScrollWheel", "sensitivity": 0.1},
            "Fire1": {"keys": ["LeftControl"], "mouseButtons": [0]},
            "Fire2": {"keys": ["LeftAlt"], "mouseButtons": [1]},
            "Fire1 Joystick Trigger": {"controllerAxis": "RightTrigger", "deadZone": 0.1},
            "Fire2 Joystick Trigger": {"controllerAxis": "LeftTrigger", "deadZone": 0.1},
            "D-Pad Horizontal": {"controllerButtons": ["DPadRight"], "negativeControllerButtons": ["DPadLeft"]},
            "D-Pad Vertical": {"controllerButtons": ["DPadUp"], "negativeControllerButtons": ["DPadDown"]},
            "NextPrimaryWeapon": {"keys": ["E"], "controllerButtons": ["RightShoulder"]},
            "PreviousPrimaryWeapon": {"keys": ["Q"], "controllerButtons": ["LeftShoulder"]},
            "Use": {"keys": ["F"], "controllerButtons": ["Y"]},
            "Jump": {"keys": ["Space"], "controllerButtons": ["A"]},
            "Crouch": {"keys": ["C"], "controllerButtons": ["B"]},
            "DrovikTime": {"keys": ["LeftShift", "RightShift"], "controllerButtons": ["X"]},
            "LeftAnalogButton": {"controllerButtons": ["LeftStick"]},
            "Joystick Pause": {"controllerButtons": ["Start"]},
            "Submit": {"keys": ["Return", "KeypadEnter"], "controllerButtons": ["A"]},
            "Cancel": {"keys": ["Escape"], "controllerButtons": ["B"]}
        }})";
        std::string error;
        // The text gets the same strict reading as a project file: one key or button name that the
        // lookups do not know leaves the whole map empty, not just its own binding. A slip in the
        // JSON syntax shows itself differently, as an exception thrown by parse.
        auto map = FromJson(nlohmann::json::parse(kText), &error);
        return map ? *map : InputMap{};
    }();
    return defaults;
}

} // namespace platform
