#pragma once

#include "platform/input/GameController.h"
#include "platform/input/KeyCode.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum class MouseAxis
{
    None,
    X,
    Y,
    ScrollWheel,
};

// One device feed of a named input: keys and buttons count as -1, 0 or 1; an analog axis is
// shaped by its dead zone (inputs inside it read 0, the rest is rescaled to start at 0), its
// sensitivity and its direction.
struct InputSource
{
    std::vector<KeyCode> keys;
    std::vector<KeyCode> negativeKeys;
    std::vector<int> mouseButtons;
    std::vector<ControllerButton> controllerButtons;
    std::vector<ControllerButton> negativeControllerButtons;
    std::optional<ControllerAxis> controllerAxis;
    MouseAxis mouseAxis = MouseAxis::None;
    float deadZone = 0.0f;
    float sensitivity = 1.0f; // mouse axes: per pixel (or per wheel notch)
    bool invert = false;
    int controller = -1; // the controller slot that feeds it; -1 any connected one
};

// A named axis and button: its value is the strongest of its sources; it is held while any source
// is active.
struct InputBinding
{
    std::string name;
    std::vector<InputSource> sources;
};

// The names the game reads and the devices that feed them: the "input" section of
// content/project.json, {"bindings": {"Name": source or [source...]}}, with a source written as
// {"keys": ["D", "RightArrow"], "negativeKeys": [...], "mouseButtons": [0], "controllerButtons":
// ["A"], "negativeControllerButtons": [...], "controllerAxis": "LeftX", "mouseAxis": "X" | "Y" |
// "ScrollWheel", "deadZone": 0.19, "sensitivity": 1, "invert": false, "controller": 0}.
class InputMap
{
public:
    // Empty when the section is malformed; anError then says where.
    static std::optional<InputMap> FromJson(const nlohmann::json& aSection, std::string* anError);
    // Every name the game reads, with the desktop and controller layout, for runs without a project
    // file (content/project.json carries the same).
    static const InputMap& Defaults();

    const InputBinding* Find(std::string_view aName) const;
    void Add(InputBinding aBinding); // replaces a binding of the same name
    const std::vector<InputBinding>& Bindings() const { return pBindings; }

private:
    std::vector<InputBinding> pBindings;
};

} // namespace platform
