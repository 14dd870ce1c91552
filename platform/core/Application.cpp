/*
 * Keeps the state behind Application, Screen, Cursor and QualitySettings in one Facts record. The
 * classes have only static methods, which read or write that record through State(), so a change
 * made by one caller is seen by the next. Nothing here acts on the machine itself: setters store a
 * value, and OpenURL writes a log line. Quality levels come from ProjectSettings, and the record
 * holds just the chosen index.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"

#include <fmt/format.h>

namespace platform
{

namespace
{
struct Facts
{
    std::string platform = "PC";
    bool mobile = false;
    int targetFrameRate = -1;
    bool quit = false;
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool cursorVisible = true;
    CursorLockMode lock = CursorLockMode::None;
    int quality = 0;
};

Facts& State()
{
    // Built on the first call, so static initialisers in other files can use these classes
    // whatever the link order.
    static Facts facts;
    return facts;
}
} // namespace

const std::string& Application::PlatformName()
{
    // A reference to the live string: after SetPlatform or Reset it reads the new name.
    return State().platform;
}

void Application::SetPlatform(std::string_view aName, bool aMobile)
{
    State().platform = std::string(aName);
    State().mobile = aMobile;
}

bool Application::IsMobile()
{
    return State().mobile;
}

int Application::TargetFrameRate()
{
    return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int aRate)
{
    State().targetFrameRate = aRate;
}

void Application::Quit()
{
    State().quit = true;
}

bool Application::QuitRequested()
{
    return State().quit;
}

void Application::OpenURL(std::string_view anAddress)
{
    Log::Info(fmt::format("[Application] OpenURL {}", anAddress));
}

void Application::Reset()
{
    // Also resets the screen, cursor and quality values, since they share the record.
    State() = Facts();
}

int Screen::Width()
{
    return State().width;
}

int Screen::Height()
{
    return State().height;
}

bool Screen::FullScreen()
{
    return State().fullScreen;
}

void Screen::SetFullScreen(bool aFullScreen)
{
    State().fullScreen = aFullScreen;
}

void Screen::SetResolution(int aWidth, int aHeight, bool aFullScreen)
{
    // A size that is not positive is ignored as a pair, yet the mode below still applies: (0, 600,
    // true) at 1280x720 keeps 1280x720 and turns full screen on.
    if (aWidth > 0 && aHeight > 0)
    {
        State().width = aWidth;
        State().height = aHeight;
    }
    State().fullScreen = aFullScreen;
}

void Screen::SetSize(int aWidth, int aHeight)
{
    if (aWidth > 0 && aHeight > 0)
    {
        State().width = aWidth;
        State().height = aHeight;
    }
}

float Screen::Dpi()
{
    return 96.0f;
}

bool Cursor::Visible()
{
    return State().cursorVisible;
}

void Cursor::SetVisible(bool aVisible)
{
    State().cursorVisible = aVisible;
}

CursorLockMode Cursor::LockState()
{
    return State().lock;
}

void Cursor::SetLockState(CursorLockMode aMode)
{
    State().lock = aMode;
}

std::vector<std::string> QualitySettings::Names()
{
    // Same order as the levels, so a position here is the index SetQualityLevel takes.
    std::vector<std::string> names;
    for (const QualityLevel& level : ProjectSettings::QualityLevels())
        names.push_back(level.name);
    return names;
}

int QualitySettings::GetQualityLevel()
{
    return State().quality;
}

void QualitySettings::SetQualityLevel(int anIndex, bool)
{
    const int count = static_cast<int>(ProjectSettings::QualityLevels().size());
    // With no levels defined, every index is refused and the old one stays.
    if (anIndex < 0 || anIndex >= count)
    {
        Log::Warning(fmt::format("[QualitySettings] No quality level {}", anIndex));
        return;
    }
    State().quality = anIndex;
}

int QualitySettings::IndexOf(std::string_view aName)
{
    const auto& levels = ProjectSettings::QualityLevels();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].name == aName)
            return static_cast<int>(i);
    return -1;
}

} // namespace platform
