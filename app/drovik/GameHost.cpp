#include "app/drovik/GameHost.h"

#include "autopilot/Autopilot.h"
#include "autopilot/MissionRange.h"
#include "frontend/audio/OpenALAudioOutput.h"
#include "frontend/window/GlRenderer.h"
#include "frontend/window/WindowFrontEnd.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectDump.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTimeline.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Under the address sanitizer its own allocator serves the heap, and only it can say how much is in use.
#if defined(__SANITIZE_ADDRESS__)
#define DROVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DROVIK_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef DROVIK_ADDRESS_SANITIZER
// The sanitizer runtime's own figure; declared here because g++ ships the runtime without its headers.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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
    out << platform::DumpWorld().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
    return static_cast<bool>(out);
}

// A desktop session has one of these; CI machines and terminals over ssh have neither.
bool DisplayPresent()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0')
            return true;
    return false;
}

struct RunCounts
{
    int64_t frames = 0;
    double simulated = 0.0;
};

bool LimitReached(const RunCounts& aCounts, int64_t aFrameLimit, double aSecondsLimit)
{
    return (aFrameLimit >= 0 && aCounts.frames >= aFrameLimit) ||
           (aSecondsLimit >= 0.0 && aCounts.simulated + 1e-9 >= aSecondsLimit);
}

// Set by SIGINT or SIGTERM: the run ends after the frame in progress, with its summary, so a soak run
// stopped from outside still reports its errors (and a sanitizer build its leaks).
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void StopOnSignal(int aSignal)
{
    gStopSignal = aSignal;
}

// What runs before each frame (the autopilot); false ends the run before that frame.
using BeforeFrame = std::function<bool()>;

// The process's resident set in kB from the kernel's status file, or -1 where there is none.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The heap handed out now, in kB: unlike the resident set it drops when memory is freed, so a steady
// figure over a long run tells pages the allocator keeps from objects that are never freed.
long HeapInUseKilobytes()
{
#ifdef DROVIK_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

// Each mission reloads the city, and for a moment the old scene and the new one are both in memory; the
// allocator keeps the pages of that peak (and of anything else freed) unless asked to give them back.
// Once the new scene has run its first frame, the freed pages go back to the system, so the resident set
// follows what the game holds instead of its highest point so far.
class ReturnFreedPagesAfterLoads final : public platform::EngineSystem
{
public:
    void OnSceneUnloading() override { pUnloaded = true; }
    void EndFrame() override
    {
        if (!pUnloaded)
            return;
        pUnloaded = false;
#ifndef DROVIK_ADDRESS_SANITIZER
        malloc_trim(0);
#endif
    }

private:
    bool pUnloaded = false;
};

// Fixed virtual frames: a run is a pure function of its options, inputs and seed. With aMemoryEvery,
// the resident memory is printed each time the simulated time passes a multiple of it: a soak run reads
// its figures at known game times, however slowly it runs.
RunCounts RunHeadless(platform::Engine& anEngine, int64_t aFrameLimit, double aSecondsLimit, float aFrameTime,
                      double aMemoryEvery, const BeforeFrame& aBeforeFrame)
{
    RunCounts counts;
    double nextMemory = aMemoryEvery;
    while (!platform::Application::QuitRequested() && gStopSignal == 0 &&
           !LimitReached(counts, aFrameLimit, aSecondsLimit))
    {
        if (aBeforeFrame && !aBeforeFrame())
            break;
        anEngine.Frame(aFrameTime);
        ++counts.frames;
        counts.simulated += aFrameTime;
        if (aMemoryEvery > 0.0 && counts.simulated + 1e-9 >= nextMemory)
        {
            std::printf("drovik: memory at simulated %.0f s: resident %ld kB, heap in use %ld kB\n",
                        nextMemory, ResidentKilobytes(), HeapInUseKilobytes());
            std::fflush(stdout);
            nextMemory += aMemoryEvery;
        }
    }
    return counts;
}

// Real time: each frame advances by the time the previous one took. The last frame is written to the
// screenshot file before it is shown.
RunCounts RunWindowed(platform::Engine& anEngine, frontend::WindowFrontEnd& aFrontEnd, int64_t aFrameLimit,
                      double aSecondsLimit, const std::string& aScreenshot, int& aStatus,
                      const BeforeFrame& aBeforeFrame)
{
    using Clock = std::chrono::steady_clock;
    using platform::Application;
    RunCounts counts;
    std::vector<double> frameTimes;
    double drawing = 0.0;
    double presenting = 0.0;
    double drawCalls = 0.0;
    double triangles = 0.0;
    Clock::time_point previous = Clock::now();
    Clock::time_point due = previous;
    bool first = true;
    while (!Application::QuitRequested() && gStopSignal == 0 &&
           !LimitReached(counts, aFrameLimit, aSecondsLimit))
    {
        aFrontEnd.PumpEvents();
        if (Application::QuitRequested())
            break;
        Clock::time_point now = Clock::now();
        // Hold the game's target frame rate when it sets one (vsync may already hold it). Each frame is due
        // one period after the last one was due, not after it began: a sleep always wakes a little late,
        // and counting from the waking would lose that lateness every frame (57 frames a second for 60).
        // A frame more than a period late starts the count again rather than rushing to catch up.
        if (const int rate = Application::TargetFrameRate(); rate > 0 && !first)
        {
            const auto period =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
            due += period;
            if (now < due)
            {
                std::this_thread::sleep_until(due);
                now = Clock::now();
            }
            else if (now - due > period)
                due = now;
        }
        else
            due = now;
        const double elapsed = first ? 1.0 / 60.0 : std::chrono::duration<double>(now - previous).count();
        // This measures the previous frame; the very first one (shaders, uploads) stays out of the figures.
        if (counts.frames >= 2)
            frameTimes.push_back(elapsed);
        previous = now;
        first = false;

        if (aBeforeFrame && !aBeforeFrame())
            break;
        anEngine.Frame(static_cast<float>(elapsed));
        ++counts.frames;
        counts.simulated += elapsed;
        const bool measured = counts.frames >= 2;
        if (measured)
        {
            drawing += aFrontEnd.Renderer().LastDrawSeconds();
            drawCalls +=
                aFrontEnd.Renderer().SceneCounts().drawCalls + aFrontEnd.Renderer().InterfaceDrawCalls();
            triangles += static_cast<double>(aFrontEnd.Renderer().SceneCounts().triangles);
        }

        const bool last = Application::QuitRequested() || LimitReached(counts, aFrameLimit, aSecondsLimit);
        if (last && !aScreenshot.empty())
        {
            std::string error;
            if (aFrontEnd.SaveScreenshot(aScreenshot, error))
                platform::Log::Info(
                    fmt::format("[drovik] Screenshot of frame {} written to {}", counts.frames, aScreenshot));
            else
            {
                std::fprintf(stderr, "drovik: screenshot: %s\n", error.c_str());
                aStatus = 1;
            }
        }
        const Clock::time_point presentStart = Clock::now();
        aFrontEnd.Present();
        if (measured)
            presenting += std::chrono::duration<double>(Clock::now() - presentStart).count();
    }

    // Figures of the renderer: the first frame (shader and upload work) is left out of the frame times.
    if (!frameTimes.empty())
    {
        std::vector<double> sorted = frameTimes;
        std::sort(sorted.begin(), sorted.end());
        double total = 0.0;
        for (double t : frameTimes)
            total += t;
        const double mean = total / static_cast<double>(frameTimes.size());
        const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
        const double frames = static_cast<double>(counts.frames - 1);
        const frontend::SceneDrawCounts& drawn = aFrontEnd.Renderer().SceneCounts();
        std::printf(
            "drovik: window %dx%d, %s; frame time mean %.2f ms (%.1f fps), 95th percentile %.2f ms; "
            "drawing %.2f ms, presenting %.2f ms, %.1f draw calls and %.0f triangles per frame; last frame "
            "%d cameras, %d meshes (%d merged), %d culled (%d behind solid boxes), %d particles, %d draw "
            "calls (%d interface)\n",
            aFrontEnd.GetWindow().DrawableWidth(), aFrontEnd.GetWindow().DrawableHeight(),
            aFrontEnd.GetWindow().Description().c_str(), mean * 1000.0, 1.0 / mean, p95 * 1000.0,
            drawing / frames * 1000.0, presenting / frames * 1000.0, drawCalls / frames, triangles / frames,
            drawn.cameras, drawn.meshes, drawn.merged, drawn.culled, drawn.occluded, drawn.particles,
            drawn.drawCalls + aFrontEnd.Renderer().InterfaceDrawCalls(),
            aFrontEnd.Renderer().InterfaceDrawCalls());
    }
    return counts;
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
    if (anOptions.scene.empty() && ProjectSettings::BuildScenes().empty())
        return Fail("no scene to start: the build list is empty and no --scene was given");
    if (!ContentRoot::Set(content))
        return Fail(fmt::format("content folder \"{}\" cannot be used", content.string()));
    InstallContentLookup();

    const fs::path saveFolder =
        anOptions.saveDir.empty() ? DefaultPreferenceFolder() : fs::path(anOptions.saveDir);
    Preferences::SetStore(std::make_shared<FilePreferenceStore>(saveFolder / kPreferenceFileName));
    Random::Seed(anOptions.seed);

    // The autopilot's missions: all of them unless a range is given, which must name real missions.
    constexpr int kMissionCount = 30;
    std::optional<MissionRange> range = MissionRange{1, kMissionCount};
    if (!anOptions.missions.empty())
    {
        std::string reason;
        range = MissionRange::Parse(anOptions.missions, kMissionCount, &reason);
        if (!range)
            return Fail(reason);
        if (!anOptions.autoplay)
            Log::Warning(
                "[drovik] --missions chooses the autopilot's missions; without --autoplay it does nothing");
    }

    // Scripted input: the timeline is checked before anything runs; a malformed one ends the
    // run here with the line that is wrong.
    std::shared_ptr<InputTimeline> timeline;
    if (!anOptions.inputFile.empty())
    {
        std::string reason;
        timeline = LoadInputTimeline(anOptions.inputFile, &reason);
        if (!timeline)
            return Fail(reason);
    }

    if (anOptions.width > 0 && anOptions.height > 0)
        Screen::SetSize(anOptions.width, anOptions.height);
    // A window when a display is present (or asked for); anything that fails on the way runs headless.
    std::unique_ptr<frontend::WindowFrontEnd> frontEnd;
    if (!anOptions.headless && (anOptions.window || DisplayPresent()))
    {
        frontend::WindowSettings settings;
        settings.width = Screen::Width();
        settings.height = Screen::Height();
        settings.fullScreen = Screen::FullScreen();
        std::string reason;
        frontEnd = frontend::WindowFrontEnd::Open(settings, reason);
        if (!frontEnd)
            Log::Warning(fmt::format("[drovik] No window ({}); running headless", reason));
    }
    const bool headless = !frontEnd;
    if (headless && !anOptions.screenshotFile.empty())
        Log::Warning("[drovik] --screenshot needs a window; ignored");

    // The recorder sees the input layer from the first frame on, whoever feeds it.
    std::unique_ptr<InputRecorder> recorder;
    if (!anOptions.recordFile.empty())
        recorder = std::make_unique<InputRecorder>();
    ReturnFreedPagesAfterLoads returnFreedPages; // outlives the engine that calls it
    auto engine = std::make_unique<Engine>();
    engine->AddSystem(&returnFreedPages);
    if (timeline)
        InstallInputTimeline(timeline); // plays from the first frame
    if (frontEnd)
        frontEnd->Attach(*engine);
    // Real sound goes with the window; headless runs stay silent (and deterministic).
    if (frontEnd)
        frontend::InstallAudioOutput(true);
    const std::string first =
        anOptions.scene.empty() ? ProjectSettings::BuildScenes().front() : anOptions.scene;
    std::string error;
    if (!SceneManager::LoadSceneNow(first, &error))
    {
        if (frontEnd)
        {
            frontEnd->Detach();
            frontend::InstallAudioOutput(false);
        }
        return Fail(error);
    }

    // A headless run without a limit stops after a minute of game, so it always ends; the autopilot's
    // run ends when its missions are played (each one it gives up in bounded time), capped at a day.
    int64_t frameLimit = anOptions.frames;
    double secondsLimit = anOptions.seconds;
    if (headless && frameLimit < 0 && secondsLimit < 0.0)
        secondsLimit = anOptions.autoplay ? 24.0 * 3600.0 : 60.0;
    const float frameTime = static_cast<float>(1.0 / anOptions.fps);

    std::unique_ptr<Autopilot> autopilot;
    BeforeFrame beforeFrame;
    size_t printed = 0;
    if (anOptions.autoplay)
    {
        autopilot = std::make_unique<Autopilot>(*range);
        beforeFrame = [&]
        {
            autopilot->Think();
            for (; printed < autopilot->Results().size(); ++printed)
            {
                std::printf("%s\n", Autopilot::Line(autopilot->Results()[printed]).c_str());
                std::fflush(stdout);
            }
            return !autopilot->Finished();
        };
    }

    int status = 0;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    if (!headless && anOptions.memoryEvery > 0.0)
        Log::Warning("[drovik] --memory-every is for headless runs; ignored");
    const RunCounts counts = headless ? RunHeadless(*engine, frameLimit, secondsLimit, frameTime,
                                                    anOptions.memoryEvery, beforeFrame)
                                      : RunWindowed(*engine, *frontEnd, frameLimit, secondsLimit,
                                                    anOptions.screenshotFile, status, beforeFrame);
    const int64_t frames = counts.frames;
    const double simulated = counts.simulated;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (gStopSignal != 0)
        std::printf("drovik: stopped by signal %d\n", static_cast<int>(gStopSignal));
    engine->NotifyQuit();

    if (!anOptions.dumpFile.empty() && !WriteDump(anOptions.dumpFile))
    {
        std::fprintf(stderr, "drovik: cannot write the dump to \"%s\"\n", anOptions.dumpFile.c_str());
        status = 1;
    }
    if (recorder)
    {
        std::string reason;
        if (!recorder->Write(anOptions.recordFile, &reason))
        {
            std::fprintf(stderr, "drovik: --record: %s\n", reason.c_str());
            status = 1;
        }
        recorder.reset();
    }
    if (frontEnd)
    {
        frontEnd->Detach();
        // The sound device closes now rather than at process exit.
        frontend::InstallAudioOutput(false);
    }
    engine.reset();
    frontEnd.reset();
    Preferences::Save();

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::string played;
    if (autopilot)
    {
        int completed = 0;
        int score = 0;
        for (const Autopilot::Result& r : autopilot->Results())
        {
            completed += r.result == "completed" ? 1 : 0;
            score += r.score;
        }
        played = fmt::format(", missions played {}, completed {} of {}, score {}",
                             autopilot->Results().size(), completed, range->Count(), score);
        // Every mission asked for must be completed for the run to count as played.
        if (status == 0 && !autopilot->AllCompleted())
            status = 3;
    }
    std::printf("drovik: frames %lld, simulated %.2f s, wall %.2f s, errors logged %d%s\n",
                static_cast<long long>(frames), simulated, wall, Log::ErrorCount(), played.c_str());
    std::fflush(stdout);
    return status;
}

} // namespace drovik
