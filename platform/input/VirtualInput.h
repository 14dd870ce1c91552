#pragma once

#include <string_view>

namespace platform
{

// The on-screen controls' side of the named inputs: touch buttons press and release names, touch
// sticks set axes. Changes take effect at once, stamped with the current frame, so a press made by
// the interface's pointer events at the start of a frame reads as pressed in every update of that
// frame, even when it is released again in the late update. Names need not be in the input map.
class VirtualInput
{
public:
    static void PressButton(std::string_view aName);
    static void ReleaseButton(std::string_view aName);
    static bool IsButtonPressedOnScreen(std::string_view aName);
    // Releases every button that on-screen controls hold.
    static void ReleaseAllButtons();

    // A touch stick registers its axes while it is enabled; a registered axis reads the value set here
    // (merged with the devices: the stronger wins).
    static void RegisterAxis(std::string_view aName);
    static void UnregisterAxis(std::string_view aName);
    static bool IsAxisRegistered(std::string_view aName);
    // Registers the axis when needed; clamped to -1..1.
    static void SetAxis(std::string_view aName, float aValue);
};

} // namespace platform
