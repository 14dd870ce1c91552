/*
 * Applies the stored display options to the engine and the cameras. SetVisuals and IsKnownQuality
 * share one name lookup, so a name that passes the check is one SetVisuals accepts.
 */
#include "core/Options.h"

#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/GameErrors.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace
{
int QualityLevel(const std::string& aQuality)
{
    // On the web, "Fantastic" is looked up as "WebGLFantastic"; a negative result means no such
    // level.
    const std::string wanted = platform::Application::PlatformName() == "web" ? "WebGL" + aQuality : aQuality;
    return platform::QualitySettings::IndexOf(wanted);
}
} // namespace

bool Options::IsKnownQuality(const std::string& aQuality)
{
    return QualityLevel(aQuality) >= 0;
}

void Options::SetVisuals()
{
    platform::Log::Info("[Options] SetVisuals quality: " + Data::quality);
    // Looked up before anything is changed, so an unknown name raises with the current visuals
    // untouched.
    const int level = QualityLevel(Data::quality);
    if (level < 0)
        throw GameError("Unknown quality setting!");
    platform::QualitySettings::SetQualityLevel(level, true);
    // The cameras get the plain name, without the web prefix.
    CameraManager::SetPostProcessingEffects(Data::quality == "Fantastic");
    CameraManager::SetCullingDistances(Data::quality);
}

void Options::ToggleFullScreen()
{
    if (platform::Screen::FullScreen())
    {
        platform::Screen::SetFullScreen(false);
        return;
    }
    platform::Screen::SetResolution(Data::fullScreenWidth, Data::fullScreenHeight, true);
    platform::Screen::SetFullScreen(true);
}
