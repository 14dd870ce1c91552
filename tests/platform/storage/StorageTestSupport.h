/*
 * Gives storage tests temporary folders, captured logs, changed environment variables and
 * whole-file reading and writing. The three classes make their change in the constructor and undo
 * it in the destructor, so clean-up also happens when a failed assertion leaves a test early. They
 * cannot be copied, since a copy would undo the same change twice.
 */
#pragma once

#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace storage_test
{

// A fresh folder under the system temporary folder, removed with everything in it afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the final
        // path is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "drovik-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        pPath = pattern;
    }
    ~TempFolder()
    {
        // The overload taking an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code error;
        std::filesystem::remove_all(pPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return pPath; }

private:
    std::filesystem::path pPath;
};

// Captures every log line while alive.
class LogCapture
{
public:
    LogCapture() { platform::Log::AddSink(pSink); }
    ~LogCapture() { platform::Log::RemoveSink(pSink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    platform::CaptureLogSink& operator*() const { return *pSink; }
    platform::CaptureLogSink* operator->() const { return pSink.get(); }

private:
    // Created before the constructor body runs, so AddSink gets a valid sink, and the same pointer
    // is later given to RemoveSink.
    std::shared_ptr<platform::CaptureLogSink> pSink = std::make_shared<platform::CaptureLogSink>();
};

// Sets or unsets an environment variable and puts the old value back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* aName, const char* aValue) : pName(aName)
    {
        // The old value is copied because setenv may invalidate the pointer from getenv. An unset
        // variable leaves pOld empty, which the destructor tells apart from a variable set to an
        // empty string.
        if (const char* old = std::getenv(aName))
            pOld = old;
        Apply(aValue);
    }
    ~ScopedEnv() { Apply(pOld ? pOld->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const char* aValue)
    {
        if (aValue != nullptr)
            ::setenv(pName.c_str(), aValue, 1);
        else
            ::unsetenv(pName.c_str());
    }

    std::string pName;
    std::optional<std::string> pOld;
};

inline void WriteFile(const std::filesystem::path& aFile, const std::string& aText)
{
    std::filesystem::create_directories(aFile.parent_path());
    std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
    out << aText;
    // A failed open also puts the stream in an error state, so this one check covers opening and
    // writing.
    if (!out)
        throw std::runtime_error("cannot write " + aFile.string());
}

inline std::string ReadFile(const std::filesystem::path& aFile)
{
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream in(aFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace storage_test
