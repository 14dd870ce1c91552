#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// What the game may ask of the machine it runs on. Headless runs keep all of it as state; the window
// front-end reads and applies it.
class Application
{
public:
    // "PC", "Android", "iOS" or "web"; selectable for tests and headless runs.
    static const std::string& PlatformName();
    static void SetPlatform(std::string_view aName, bool aMobile);
    static bool IsMobile();
    static bool IsEditor() { return false; }
    static int TargetFrameRate();
    static void SetTargetFrameRate(int aRate);
    static void Quit();
    static bool QuitRequested();
    // Logs the address; a real browser hand-off would happen in the front-end.
    static void OpenURL(std::string_view anAddress);
    static void Reset();
};

enum class CursorLockMode
{
    None,
    Locked,
    Confined,
};

class Screen
{
public:
    static int Width();
    static int Height();
    static bool FullScreen();
    static void SetFullScreen(bool aFullScreen);
    static void SetResolution(int aWidth, int aHeight, bool aFullScreen);
    // The window reports its real size here.
    static void SetSize(int aWidth, int aHeight);
    static float Dpi();
};

class Cursor
{
public:
    static bool Visible();
    static void SetVisible(bool aVisible);
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode aMode);
};

// Quality levels by name from content/project.json.
class QualitySettings
{
public:
    static std::vector<std::string> Names();
    static int GetQualityLevel();
    static void SetQualityLevel(int anIndex, bool anApplyExpensiveChanges = true);
    // -1 when no level has that name.
    static int IndexOf(std::string_view aName);
};

} // namespace platform
