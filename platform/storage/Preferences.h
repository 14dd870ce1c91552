#pragma once

#include <memory>
#include <string>

namespace platform
{

class PreferenceStore;

// The game's entry to the preference store. Until a store is set, values live in memory only.
class Preferences
{
public:
    // nullptr puts back a fresh in-memory store.
    static void SetStore(std::shared_ptr<PreferenceStore> aStore);
    static std::shared_ptr<PreferenceStore> GetStore();
    // Back to the state of a fresh start: an empty in-memory store.
    static void Reset();

    static bool HasKey(const std::string& aKey);
    static std::string GetString(const std::string& aKey, const std::string& aDefault = "");
    static void SetString(const std::string& aKey, const std::string& aValue);
    static void DeleteKey(const std::string& aKey);
    static void DeleteAll();
    static bool Save();
};

} // namespace platform
