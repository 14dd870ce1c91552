#pragma once

#include "platform/input/ButtonState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// Buttons of a game controller in the usual pad layout (A bottom, Y top of the face buttons).
enum class ControllerButton
{
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Sticks run -1..1 with x to the right and y up; triggers run 0..1.
enum class ControllerAxis
{
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

constexpr int kControllerButtonCount = static_cast<int>(ControllerButton::Count);
constexpr int kControllerAxisCount = static_cast<int>(ControllerAxis::Count);

// By the names above ("A", "Start", "DPadLeft", "LeftX", "RightTrigger"), any case.
std::optional<ControllerButton> ControllerButtonFromName(std::string_view aName);
std::optional<ControllerAxis> ControllerAxisFromName(std::string_view aName);
std::string_view ControllerButtonName(ControllerButton aButton);
std::string_view ControllerAxisName(ControllerAxis anAxis);

// One controller slot: connected with a name, or empty.
class GameController
{
public:
    bool IsConnected() const { return pConnected; }
    const std::string& Name() const { return pName; }
    bool GetButton(ControllerButton aButton) const;
    bool GetButtonDown(ControllerButton aButton) const;
    bool GetButtonUp(ControllerButton aButton) const;
    bool AnyButton() const;
    bool AnyButtonDown() const;
    float GetAxis(ControllerAxis anAxis) const;

    // Changes take effect at once, stamped with the current frame; hosts queue them through Input.
    void Connect(std::string aName);
    // Releases every button and centres every axis.
    void Disconnect();
    void SetButton(ControllerButton aButton, bool aDown);
    // Clamped to the axis's range.
    void SetAxis(ControllerAxis anAxis, float aValue);

    void BeginFrame(int64_t aFrame) { pFrame = aFrame; }
    void Reset();

private:
    bool pConnected = false;
    std::string pName;
    std::array<ButtonState, kControllerButtonCount> pButtons{};
    std::array<float, kControllerAxisCount> pAxes{};
    int64_t pFrame = 0;
};

} // namespace platform
