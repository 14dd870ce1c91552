#pragma once

#include <cstdint>
#include <string>

namespace drovik
{

struct HostOptions
{
    bool headless = false;
    bool window = false;
    std::string contentDir;
    std::string saveDir;
    uint64_t seed = 1;
    double fps = 60.0;
    int64_t frames = -1;
    double seconds = -1.0;
    std::string scene;
    std::string inputFile;
    bool autoplay = false;
    std::string missions; // "A-B": the autopilot's missions (default: all of them)
    std::string recordFile;
    std::string dumpFile;
    std::string screenshotFile;
    // The window's (or the headless screen's) size in pixels; 0 keeps the default of 1280 by 720.
    int width = 0;
    int height = 0;
    std::string logFile;
    std::string logLevel = "info";
    // Headless: print the resident memory every this many simulated seconds (0: never), for soak runs.
    double memoryEvery = 0.0;
    std::string executable;
};

// Sets up content, preferences and the engine, runs the frames and prints the run's summary.
// Returns the process exit status: 0 unless the run itself failed.
int RunGame(const HostOptions& anOptions);

} // namespace drovik
