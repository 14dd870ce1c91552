#pragma once

#include <string>

// Applies the visual quality and toggles full screen from the options of the settings store.
class Options
{
public:
    // Selects the quality level named by Data::quality ("WebGL" in front on a web build), then the
    // cameras' post-processing and culling distances. An unknown name raises "Unknown quality setting!".
    static void SetVisuals();
    // Whether SetVisuals can select the quality level of that name on this platform.
    static bool IsKnownQuality(const std::string& aQuality);
    // Leaves full screen, or enters it at Data::fullScreenWidth by Data::fullScreenHeight.
    static void ToggleFullScreen();
};
