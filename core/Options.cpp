#include "core/Options.h"

#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/GameErrors.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

void Options::SetVisuals()
{
    const std::string wanted =
        platform::Application::PlatformName() == "web" ? "WebGL" + Data::quality : Data::quality;
    platform::Log::Info("[Options] SetVisuals quality: " + Data::quality);
    const int level = platform::QualitySettings::IndexOf(wanted);
    if (level < 0)
        throw GameError("Unknown quality setting!");
    platform::QualitySettings::SetQualityLevel(level, true);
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
