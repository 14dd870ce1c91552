#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// Strings by key: settings, progress and records the game keeps between runs.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    virtual bool HasKey(const std::string& aKey) const = 0;
    virtual std::optional<std::string> GetString(const std::string& aKey) const = 0;
    virtual void SetString(const std::string& aKey, const std::string& aValue) = 0;
    virtual void DeleteKey(const std::string& aKey) = 0;
    virtual void DeleteAll() = 0;
    // Makes the current values durable. False (and an error logged) when they could not be written.
    virtual bool Save() = 0;
};

// Keeps the values in memory only; what tests and headless runs use.
class MemoryPreferenceStore : public PreferenceStore
{
public:
    bool HasKey(const std::string& aKey) const override;
    std::optional<std::string> GetString(const std::string& aKey) const override;
    void SetString(const std::string& aKey, const std::string& aValue) override;
    void DeleteKey(const std::string& aKey) override;
    void DeleteAll() override;
    bool Save() override { return true; }

    const std::map<std::string, std::string>& Values() const { return pValues; }

private:
    std::map<std::string, std::string> pValues;
};

// One JSON file holding an object of string to string. Loaded on construction: a missing file is simply
// empty; an unreadable or malformed one is reported once and treated as empty, and stays on disk untouched
// until the next successful Save. Save writes "<file>.tmp" beside it, syncs it and renames it over the file,
// so a crash part-way through leaves the previous text in place.
class FilePreferenceStore : public MemoryPreferenceStore
{
public:
    explicit FilePreferenceStore(std::filesystem::path aFile);

    bool Save() override;

    const std::filesystem::path& File() const { return pFile; }
    std::filesystem::path TemporaryFile() const;

protected:
    // Writes and syncs the whole text to aPath. Virtual so tests can stand in a torn write; on failure fills
    // anError with the reason.
    virtual bool WriteTemporary(const std::filesystem::path& aPath, std::string_view aText,
                                std::string& anError);

private:
    void Load();

    std::filesystem::path pFile;
};

inline constexpr std::string_view kPreferenceFileName = "preferences.json";

// $XDG_DATA_HOME/drovik when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/drovik, else
// ./drovik-data. The program replaces it with --save-dir.
std::filesystem::path DefaultPreferenceFolder();

} // namespace platform
