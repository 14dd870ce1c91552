#include "app/drovik/GameHost.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectDump.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"

#ifndef DROVIK_DEFAULT_CONTENT_DIR
#define DROVIK_DEFAULT_CONTENT_DIR "content"
#endif

namespace drovik
{

namespace
{
namespace fs = std::filesystem;

int Fail(const std::string& aMessage)
{
    std::fprintf(stderr, "drovik: %s\n", aMessage.c_str());
    return 1;
}

// The content folder: as given, else next to the working folder, else the one the build came from.
fs::path FindContent(const HostOptions& anOptions)
{
    if (!anOptions.contentDir.empty())
        return anOptions.contentDir;
    if (fs::is_regular_file("content/project.json"))
        return "content";
    return DROVIK_DEFAULT_CONTENT_DIR;
}

bool WriteDump(const std::string& aFile)
{
    std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << platform::DumpWorld().dump(2) << "\n";
    return static_cast<bool>(out);
}
} // namespace

int RunGame(const HostOptions& anOptions)
{
    using namespace platform;
    const auto wallStart = std::chrono::steady_clock::now();

    LogLevel level = LogLevel::Info;
    ParseLogLevel(anOptions.logLevel, level);
    Log::SetMinimumLevel(level);
    Log::AddSink(std::make_shared<StderrLogSink>());
    if (!anOptions.logFile.empty())
    {
        try
        {
            Log::AddSink(std::make_shared<FileLogSink>(anOptions.logFile));
        }
        catch (const std::exception& e)
        {
            return Fail(e.what());
        }
    }

    const fs::path content = FindContent(anOptions);
    if (!fs::is_directory(content))
        return Fail(fmt::format("content folder \"{}\" not found (use --content DIR)", content.string()));
    try
    {
        ProjectSettings::Load((content / "project.json").string());
    }
    catch (const ContentError& e)
    {
        return Fail(e.what());
    }
    if (!ContentRoot::Set(content))
        return Fail(fmt::format("content folder \"{}\" cannot be used", content.string()));
    InstallContentLookup();

    const fs::path saveFolder = anOptions.saveDir.empty() ? DefaultPreferenceFolder() : fs::path(anOptions.saveDir);
    Preferences::SetStore(std::make_shared<FilePreferenceStore>(saveFolder / kPreferenceFileName));
    Random::Seed(anOptions.seed);

    // No window front-end in this build yet: every run is headless.
    const bool headless = true;
    if (anOptions.window)
        Log::Warning("[drovik] No window front-end in this build; running headless");
    if (!anOptions.screenshotFile.empty())
        Log::Warning("[drovik] --screenshot needs a window; ignored");

    auto engine = std::make_unique<Engine>();
    const std::string first = anOptions.scene.empty() ? ProjectSettings::BuildScenes().at(0) : anOptions.scene;
    std::string error;
    if (!SceneManager::LoadSceneNow(first, &error))
        return Fail(error);

    // A headless run without a limit stops after a minute of game, so it always ends.
    int64_t frameLimit = anOptions.frames;
    double secondsLimit = anOptions.seconds;
    if (headless && frameLimit < 0 && secondsLimit < 0.0)
        secondsLimit = 60.0;
    const float frameTime = static_cast<float>(1.0 / anOptions.fps);

    int64_t frames = 0;
    double simulated = 0.0;
    while (!Application::QuitRequested())
    {
        if (frameLimit >= 0 && frames >= frameLimit)
            break;
        if (secondsLimit >= 0.0 && simulated + 1e-9 >= secondsLimit)
            break;
        engine->Frame(frameTime);
        ++frames;
        simulated += frameTime;
    }
    engine->NotifyQuit();

    int status = 0;
    if (!anOptions.dumpFile.empty() && !WriteDump(anOptions.dumpFile))
    {
        std::fprintf(stderr, "drovik: cannot write the dump to \"%s\"\n", anOptions.dumpFile.c_str());
        status = 1;
    }
    engine.reset();
    Preferences::Save();

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("drovik: frames %lld, simulated %.2f s, wall %.2f s, errors logged %d\n",
                static_cast<long long>(frames), simulated, wall, Log::ErrorCount());
    std::fflush(stdout);
    return status;
}

} // namespace drovik
