#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum class LogLevel
{
    Info = 0,
    Warning = 1,
    Error = 2,
};

const char* LogLevelName(LogLevel aLevel);
// Accepts "info", "warning", "error" (any case); false when the text is none of them.
bool ParseLogLevel(std::string_view aText, LogLevel& aLevel);

// Where log lines go. Each line is one event, already formatted by its caller.
class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel aLevel, std::string_view aLine) = 0;
};

class StderrLogSink final : public LogSink
{
public:
    void Write(LogLevel aLevel, std::string_view aLine) override;
};

class FileLogSink final : public LogSink
{
public:
    // Throws std::runtime_error when the file cannot be opened for writing.
    explicit FileLogSink(const std::string& aPath);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    void Write(LogLevel aLevel, std::string_view aLine) override;

private:
    std::FILE* pFile = nullptr;
};

// Keeps every line for tests to assert on.
class CaptureLogSink final : public LogSink
{
public:
    struct Entry
    {
        LogLevel level;
        std::string line;
    };

    void Write(LogLevel aLevel, std::string_view aLine) override;
    bool Contains(std::string_view aText) const;
    int Count(std::string_view aText) const;
    int CountAtLevel(LogLevel aLevel) const;
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};

// The process-wide log. Lines below the minimum level are dropped; errors are counted for run summaries.
class Log
{
public:
    static void Info(std::string_view aLine) { Write(LogLevel::Info, aLine); }
    static void Warning(std::string_view aLine) { Write(LogLevel::Warning, aLine); }
    static void Error(std::string_view aLine) { Write(LogLevel::Error, aLine); }
    static void Write(LogLevel aLevel, std::string_view aLine);

    static void AddSink(std::shared_ptr<LogSink> aSink);
    static void RemoveSink(const std::shared_ptr<LogSink>& aSink);
    static void ClearSinks();
    static void SetMinimumLevel(LogLevel aLevel);
    static LogLevel GetMinimumLevel();

    static int ErrorCount();
    static int WarningCount();
    static void ResetCounts();
};

} // namespace platform
