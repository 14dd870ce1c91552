/*
 * Holds the state of one controller slot and translates button and axis names to enum values and
 * back. Changes enter through Connect, SetButton, SetAxis and Disconnect, and button changes are
 * stamped with pFrame. The button queries pass the same pFrame to ButtonState, so BeginFrame has
 * to set the new frame before that frame's changes are applied. Each index taken from an enum is
 * checked against its array, so values outside it, Count included, read as released, 0 or an empty
 * name.
 */
#include "platform/input/GameController.h"

#include <algorithm>
#include <cctype>

namespace platform
{

namespace
{

// Indexed by enum value, so the order must match ControllerButton exactly; swapping two entries
// would rename buttons in both directions.
constexpr std::array<std::string_view, kControllerButtonCount> kButtonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight",
};
constexpr std::array<std::string_view, kControllerAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // tolower is undefined for negative values other
                                                  // than EOF, which a plain char can hold, hence the
                                                  // casts.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// E cannot be deduced from the arguments, so callers name it; the position of the match becomes
// the enum value.
template <class E, size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& aNames, std::string_view aName)
{
    for (size_t i = 0; i < N; ++i)
        if (SameIgnoringCase(aNames[i], aName))
            return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

std::optional<ControllerButton> ControllerButtonFromName(std::string_view aName)
{
    return Lookup<ControllerButton>(kButtonNames, aName);
}

std::optional<ControllerAxis> ControllerAxisFromName(std::string_view aName)
{
    return Lookup<ControllerAxis>(kAxisNames, aName);
}

std::string_view ControllerButtonName(ControllerButton aButton)
{
    const auto index = static_cast<size_t>(aButton);
    return index < kButtonNames.size() ? kButtonNames[index] : "";
}

std::string_view ControllerAxisName(ControllerAxis anAxis)
{
    const auto index = static_cast<size_t>(anAxis);
    return index < kAxisNames.size() ? kAxisNames[index] : "";
}

bool GameController::GetButton(ControllerButton aButton) const
{
    const auto index = static_cast<size_t>(aButton);
    return index < pButtons.size() && pButtons[index].Held(pFrame);
}

bool GameController::GetButtonDown(ControllerButton aButton) const
{
    const auto index = static_cast<size_t>(aButton);
    return index < pButtons.size() && pButtons[index].Pressed(pFrame);
}

bool GameController::GetButtonUp(ControllerButton aButton) const
{
    const auto index = static_cast<size_t>(aButton);
    return index < pButtons.size() && pButtons[index].Released(pFrame);
}

bool GameController::AnyButton() const
{
    return std::any_of(pButtons.begin(), pButtons.end(),
                       [&](const ButtonState& b) { return b.Held(pFrame); });
}

bool GameController::AnyButtonDown() const
{
    return std::any_of(pButtons.begin(), pButtons.end(),
                       [&](const ButtonState& b) { return b.Pressed(pFrame); });
}

float GameController::GetAxis(ControllerAxis anAxis) const
{
    const auto index = static_cast<size_t>(anAxis);
    return index < pAxes.size() ? pAxes[index] : 0.0f;
}

void GameController::Connect(std::string aName)
{
    pConnected = true;
    pName = std::move(aName);
}

void GameController::Disconnect()
{
    // Releasing through Set stamps the change with this frame, so the release can still be seen as
    // an edge. Assigning fresh states, as Reset does, would drop it.
    for (ButtonState& button : pButtons)
        button.Set(false, pFrame);
    pAxes = {};
    pConnected = false;
    pName.clear();
}

void GameController::SetButton(ControllerButton aButton, bool aDown)
{
    const auto index = static_cast<size_t>(aButton);
    if (pConnected && index < pButtons.size())
        pButtons[index].Set(aDown, pFrame);
}

void GameController::SetAxis(ControllerAxis anAxis, float aValue)
{
    const auto index = static_cast<size_t>(anAxis);
    if (!pConnected || index >= pAxes.size())
        return;
    const bool trigger = anAxis == ControllerAxis::LeftTrigger || anAxis == ControllerAxis::RightTrigger;
    // A trigger given -0.3 stores 0, while a stick keeps -0.3; 1.2 becomes 1 on both.
    pAxes[index] = std::clamp(aValue, trigger ? 0.0f : -1.0f, 1.0f);
}

void GameController::Reset()
{
    // Forgets everything without release edges. pFrame stays as it was until the next BeginFrame.
    pConnected = false;
    pName.clear();
    pButtons = {};
    pAxes = {};
}

} // namespace platform
