/*
 * Sends each log line to every registered sink and keeps running totals of errors and warnings.
 * The static Log calls share one state object holding sinks, minimum level and totals; Log::Write
 * counts, filters by level, then forwards. With no sink added, lines are counted but go nowhere.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace platform
{

namespace
{
struct LogState
{
    std::vector<std::shared_ptr<LogSink>> sinks;
    LogLevel minimum = LogLevel::Info;
    int errors = 0;
    int warnings = 0;
};

// Built on first use, so logging from another static initialiser works whatever the initialisation
// order.
LogState& State()
{
    static LogState state;
    return state;
}
} // namespace

const char* LogLevelName(LogLevel aLevel)
{
    switch (aLevel)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

// aLevel is left untouched when the text is not recognised, so a caller can preset a default.
bool ParseLogLevel(std::string_view aText, LogLevel& aLevel)
{
    std::string lower(aText);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "info")
        aLevel = LogLevel::Info;
    else if (lower == "warning")
        aLevel = LogLevel::Warning;
    else if (lower == "error")
        aLevel = LogLevel::Error;
    else
        return false;
    return true;
}

void StderrLogSink::Write(LogLevel aLevel, std::string_view aLine)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "%s: %.*s\n", LogLevelName(aLevel), static_cast<int>(aLine.size()), aLine.data());
}

FileLogSink::FileLogSink(const std::string& aPath)
{
    // Mode "w" empties an existing file, so each run starts a fresh log.
    pFile = std::fopen(aPath.c_str(), "w");
    if (pFile == nullptr)
        throw std::runtime_error("cannot open log file '" + aPath + "' for writing");
}

FileLogSink::~FileLogSink()
{
    if (pFile != nullptr)
        std::fclose(pFile);
}

void FileLogSink::Write(LogLevel aLevel, std::string_view aLine)
{
    std::fprintf(pFile, "%s: %.*s\n", LogLevelName(aLevel), static_cast<int>(aLine.size()), aLine.data());
    // Flushed per line so that the last lines before a crash are not lost in the stdio buffer.
    std::fflush(pFile);
}

void CaptureLogSink::Write(LogLevel aLevel, std::string_view aLine)
{
    entries.push_back({aLevel, std::string(aLine)});
}

bool CaptureLogSink::Contains(std::string_view aText) const
{
    return Count(aText) > 0;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
int CaptureLogSink::Count(std::string_view aText) const
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const Entry& e)
                                          { return e.line.find(aText) != std::string::npos; }));
}

int CaptureLogSink::CountAtLevel(LogLevel aLevel) const
{
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.level == aLevel; }));
}

void Log::Write(LogLevel aLevel, std::string_view aLine)
{
    LogState& state = State();
    // Counted before the level filter, so a warning hidden by a minimum of Error still shows in
    // WarningCount.
    if (aLevel == LogLevel::Error)
        ++state.errors;
    else if (aLevel == LogLevel::Warning)
        ++state.warnings;
    if (aLevel < state.minimum)
        return;
    // Copy so a sink may remove itself while writing.
    auto sinks = state.sinks;
    for (auto& sink : sinks)
        sink->Write(aLevel, aLine);
}

void Log::AddSink(std::shared_ptr<LogSink> aSink)
{
    State().sinks.push_back(std::move(aSink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& aSink)
{
    auto& sinks = State().sinks;
    // Removes every entry for this sink, including repeats if it was added twice; an unknown sink
    // changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), aSink), sinks.end());
}

void Log::ClearSinks()
{
    State().sinks.clear();
}

void Log::SetMinimumLevel(LogLevel aLevel)
{
    State().minimum = aLevel;
}

LogLevel Log::GetMinimumLevel()
{
    return State().minimum;
}

int Log::ErrorCount()
{
    return State().errors;
}

int Log::WarningCount()
{
    return State().warnings;
}

void Log::ResetCounts()
{
    State().errors = 0;
    State().warnings = 0;
}

} // namespace platform
