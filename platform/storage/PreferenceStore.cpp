/*
 * Keeps string preferences in a sorted map and, in the file-backed store, mirrors that map to one
 * JSON object on disk. The constructor loads the file once; after that, reads and changes touch
 * only memory until Save writes the whole map out. Save works in a fixed order: write and sync a
 * temporary file, rename it over the real one, then sync the folder. Nothing here locks, so
 * threads sharing a store must take turns.
 */
#include "platform/storage/PreferenceStore.h"

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/storage/FileText.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>

namespace platform
{

namespace fs = std::filesystem;

namespace
{
std::string ErrnoText(int anError)
{
    return std::error_code(anError, std::generic_category()).message();
}

// Makes the rename itself durable; a failure here only weakens that, so it is not reported.
void SyncFolder(const fs::path& aFolder)
{
    // A folder can be opened only for reading; O_DIRECTORY makes the open fail when the path is
    // something else.
    const int fd = ::open(aFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool MemoryPreferenceStore::HasKey(const std::string& aKey) const
{
    return pValues.find(aKey) != pValues.end();
}

std::optional<std::string> MemoryPreferenceStore::GetString(const std::string& aKey) const
{
    auto found = pValues.find(aKey);
    if (found == pValues.end())
        return std::nullopt;
    // Returned as a copy, so it stays valid after the key is changed or deleted.
    return found->second;
}

void MemoryPreferenceStore::SetString(const std::string& aKey, const std::string& aValue)
{
    pValues[aKey] = aValue;
}

void MemoryPreferenceStore::DeleteKey(const std::string& aKey)
{
    pValues.erase(aKey);
}

void MemoryPreferenceStore::DeleteAll()
{
    pValues.clear();
}

FilePreferenceStore::FilePreferenceStore(fs::path aFile) : pFile(std::move(aFile))
{
    // Virtual calls made during construction stop at this class, so a subclass's own SetString
    // does not see the loaded values.
    Load();
}

fs::path FilePreferenceStore::TemporaryFile() const
{
    fs::path temporary = pFile;
    // Appends to the whole name, so "preferences.json" gives "preferences.json.tmp" in the same
    // folder; a rename cannot cross file systems.
    temporary += ".tmp";
    return temporary;
}

void FilePreferenceStore::Load()
{
    auto ignore = [this](const std::string& aReason)
    {
        Log::Warning("[PreferenceStore] Ignoring '" + pFile.string() + "': " + aReason +
                     "; starting with no saved preferences");
    };

    std::error_code error;
    const fs::file_status status = fs::status(pFile, error);
    // Tested before the error code, which a missing file may set as well; the other order would
    // warn on a first run.
    if (status.type() == fs::file_type::not_found)
        return; // first run
    if (error)
    {
        ignore("cannot read it (" + error.message() + ")");
        return;
    }

    std::string readError;
    const std::optional<std::string> text = ReadFileText(pFile, readError, limits::kMaxPreferenceFileBytes);
    if (!text)
    {
        ignore("cannot read it (" + readError + ")");
        return;
    }

    // Runs on the raw text, so over-deep nesting is turned away before the parser sees it.
    if (const int line = DeepNestingLine(*text); line > 0)
    {
        ignore("not valid JSON (nested deeper than " + std::to_string(limits::kMaxJsonDepth) +
               " levels at line " + std::to_string(line) + ")");
        return;
    }
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(*text);
    }
    catch (const nlohmann::json::parse_error& anError)
    {
        ignore("not valid JSON (error at byte " + std::to_string(anError.byte) + ")");
        return;
    }
    catch (const nlohmann::json::exception& anError) // a number too large for any type
    {
        ignore(std::string("not valid JSON (") + anError.what() + ")");
        return;
    }
    // Valid JSON may still be the wrong shape: "[1]" parses, and is reported here as an array.
    if (!document.is_object())
    {
        ignore(std::string("the top level is ") + document.type_name() + ", not an object");
        return;
    }
    // All or nothing: half of a damaged file is not a state the game ever saved.
    for (const auto& [key, value] : document.items())
    {
        if (!value.is_string())
        {
            ignore("the value of '" + key + "' is " + value.type_name() + ", not a string");
            return;
        }
    }
    // A second pass, so no value is stored until all have passed: {"a": "1", "b": 2} loads
    // nothing, not even "a".
    for (const auto& [key, value] : document.items())
        SetString(key, value.get<std::string>());
}

bool FilePreferenceStore::Save()
{
    auto fail = [this](const std::string& aReason)
    {
        Log::Error("[PreferenceStore] Could not save '" + pFile.string() + "': " + aReason);
        return false;
    };

    // Starts as an object because a default JSON value is null: an empty store then saves as "{}",
    // which Load accepts.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : Values())
        document[key] = value;
    // Invalid UTF-8 is replaced rather than thrown on: a lossy character beats losing every preference.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const fs::path folder = pFile.parent_path();
    std::error_code error;
    // A bare file name has an empty parent path: there is nothing to create, and the folder synced
    // below is ".".
    if (!folder.empty())
    {
        fs::create_directories(folder, error);
        if (error)
            return fail("cannot create the folder (" + error.message() + ")");
    }

    const fs::path temporary = TemporaryFile();
    std::string writeError;
    if (!WriteTemporary(temporary, text, writeError))
    {
        fs::remove(temporary, error);
        return fail("cannot write '" + temporary.string() + "' (" + writeError + ")");
    }
    fs::rename(temporary, pFile, error);
    if (error)
    {
        // Copied first, because the remove below reuses the error code and would overwrite the
        // reason.
        const std::string reason = error.message();
        fs::remove(temporary, error);
        return fail("cannot replace it (" + reason + ")");
    }
    SyncFolder(folder.empty() ? fs::path(".") : folder);
    return true;
}

bool FilePreferenceStore::WriteTemporary(const fs::path& aPath, std::string_view aText, std::string& anError)
{
    // O_TRUNC lets a temporary file left by an interrupted save be written over.
    const int fd = ::open(aPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        anError = ErrnoText(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < aText.size())
    {
        // A write may take fewer bytes than asked. If 4096 of 10000 go out, the next turn starts
        // at offset 4096 with 5904 left.
        const ssize_t count = ::write(fd, aText.data() + written, aText.size() - written);
        if (count < 0)
        {
            // A signal interrupted the call before any byte was taken, so the same range is tried
            // again.
            if (errno == EINTR)
                continue;
            // Read before close, which may set errno itself.
            anError = ErrnoText(errno);
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    // The data must be on disk before the rename publishes it, or a crash can leave an empty file.
    if (::fsync(fd) != 0)
    {
        anError = ErrnoText(errno);
        ::close(fd);
        return false;
    }
    // Some file systems report a failed write only on close, so this too counts as a failed save.
    if (::close(fd) != 0)
    {
        anError = ErrnoText(errno);
        return false;
    }
    return true;
}

fs::path DefaultPreferenceFolder()
{
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "drovik";
    const char* home = std::getenv("HOME");
    // An empty HOME would give a path relative to the working directory, so it counts as unset.
    if (home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / "drovik";
    return fs::path(".") / "drovik-data";
}

} // namespace platform
