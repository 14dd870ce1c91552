// drovik: the game. Headless runs (tests, soak runs, the autopilot) use a virtual clock with a fixed
// frame time, so a run is a pure function of its options, inputs and seed.
#include "app/drovik/GameHost.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    drovik::HostOptions options;
    CLI::App app{"drovik: a 3D open-world action game"};
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_flag("--window", options.window, "Open a window even where none would be chosen");
    app.add_option("--content", options.contentDir, "Content folder (default: the game's content/)");
    app.add_option("--save-dir", options.saveDir, "Folder for saved preferences");
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--fps", options.fps, "Virtual frame rate of headless runs")
        ->check(CLI::Range(1.0, 1000.0));
    app.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", options.seconds, "Stop after this many simulated seconds")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--scene", options.scene,
                   "Start from this scene name or scene file instead of build index 0");
    app.add_option("--input", options.inputFile, "Scripted input timeline (JSON)");
    app.add_flag("--autoplay", options.autoplay, "Let the autopilot play");
    app.add_option("--missions", options.missions, "The missions the autopilot plays, A-B or A");
    app.add_option("--record", options.recordFile, "Write the run's input as a timeline for --input");
    app.add_option("--dump", options.dumpFile, "Write the final state of every object as JSON");
    app.add_option("--screenshot", options.screenshotFile, "Write a PNG of the last frame (window)");
    app.add_option("--log", options.logFile, "Also write the log to this file");
    app.add_option("--log-level", options.logLevel, "Lowest level logged: info, warning or error")
        ->check(CLI::IsMember({"info", "warning", "error"}, CLI::ignore_case));
    app.get_formatter()->column_width(40);

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        return app.exit(e);
    }
    if (options.headless && options.window)
    {
        std::fprintf(stderr, "drovik: --headless and --window exclude each other\n");
        return 2;
    }
    options.executable = argv[0];
    return drovik::RunGame(options);
}
