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

// Turns the command line into a HostOptions and hands it to RunGame, whose return value becomes
// the exit status. CLI11 writes straight into the fields, so an option left out keeps the default
// its field was declared with. The window size takes a detour: it is held as text, checked while
// parsing and split into two numbers afterwards. Nothing of the game is set up until the whole
// command line has been accepted.
int main(int argc, char** argv)
{
    drovik::HostOptions options;
    std::string sizeText;
    CLI::App app{"drovik: a 3D open-world action game"};
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_flag("--window", options.window, "Open a window even where none would be chosen");
    app.add_option("--content", options.contentDir, "Content folder (default: the game's content/)");
    app.add_option("--save-dir", options.saveDir, "Folder for saved preferences");
    app.add_option("--seed", options.seed, "Seed of the random generator");
    // RunGame divides 1 by this, so the lower bound keeps the frame time finite: 1 gives steps of
    // a second, 1000 of a millisecond.
    app.add_option("--fps", options.fps, "Virtual frame rate of headless runs")
        ->check(CLI::Range(1.0, 1000.0));
    // Negative means no limit to the host, so that is had only by leaving the option out; 0 ends
    // the run before its first frame.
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
    app.add_option("--size", sizeText, "Window (or headless screen) size WIDTHxHEIGHT (default 1280x720)")
        ->check(
            [](const std::string& aText)
            {
                int w = 0;
                int h = 0;
                char x = 0;
                // An empty string tells CLI11 the value is good. "1280x720" fills all three fields
                // and passes; "1280" fills one and "32x720" is too narrow, so both are refused.
                return std::sscanf(aText.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w >= 64 &&
                               h >= 64 && w <= 16384 && h <= 16384
                           ? std::string()
                           : std::string("expected WIDTHxHEIGHT, each 64 to 16384");
            });
    app.add_option("--log", options.logFile, "Also write the log to this file");
    app.add_option("--log-level", options.logLevel, "Lowest level logged: info, warning or error")
        ->check(CLI::IsMember({"info", "warning", "error"}, CLI::ignore_case));
    app.add_option("--memory-every", options.memoryEvery,
                   "Headless: print the resident memory every this many simulated seconds")
        ->check(CLI::Range(0.001, 86400.0));
    app.get_formatter()->column_width(40);

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // Asking for help also arrives as a ParseError; exit prints the help or the error and
        // picks the matching status.
        return app.exit(e);
    }
    if (options.headless && options.window)
    {
        std::fprintf(stderr, "drovik: --headless and --window exclude each other\n");
        return 2;
    }
    if (!sizeText.empty())
    {
        char x = 0;
        // The check has already matched this text with the same format, so the count needs no
        // second look.
        std::sscanf(sizeText.c_str(), "%d%c%d", &options.width, &x, &options.height);
    }
    options.executable = argv[0];
    return drovik::RunGame(options);
}
