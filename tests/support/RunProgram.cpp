/*
 * Runs a command through the shell, reads its combined output until the pipe ends and then turns
 * the wait status into a result.
 */
#include "tests/support/RunProgram.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace drovik::test
{

ProgramRun RunProgram(const std::string& aCommandLine)
{
    ProgramRun run;
    FILE* pipe = popen((aCommandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    // If the shell itself ends by a signal there is no exit code to read.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

ProgramRun RunDrovik(const std::string& anArguments)
{
    return RunProgram(std::string(DROVIK_BINARY_DIR) + "/app/drovik/drovik " + anArguments);
}

} // namespace drovik::test
