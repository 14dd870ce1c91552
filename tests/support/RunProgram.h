#pragma once

#include <string>

namespace drovik::test
{

struct ProgramRun
{
    int status = -1;    // exit status; -1 when the program could not start or was killed
    std::string output; // stdout and stderr together
};

// Runs a shell command line and collects what it prints, for tests that drive the real programs.
ProgramRun RunProgram(const std::string& aCommandLine);
// The drovik program of this build with the given arguments.
ProgramRun RunDrovik(const std::string& anArguments);

} // namespace drovik::test
