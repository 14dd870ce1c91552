/*
 * Forwards the game's preference calls to one process-wide store, whose pointer is never null and
 * so is used unchecked.
 */
#include "platform/storage/Preferences.h"

#include "platform/storage/PreferenceStore.h"

namespace platform
{

namespace
{
std::shared_ptr<PreferenceStore>& CurrentStore()
{
    // Created on first use, so a call made during another file's static initialisation still finds
    // a store.
    static std::shared_ptr<PreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    return store;
}
} // namespace

void Preferences::SetStore(std::shared_ptr<PreferenceStore> aStore)
{
    CurrentStore() = aStore ? std::move(aStore) : std::make_shared<MemoryPreferenceStore>();
}

std::shared_ptr<PreferenceStore> Preferences::GetStore()
{
    // The caller shares ownership, so a store obtained here survives a later SetStore.
    return CurrentStore();
}

void Preferences::Reset()
{
    SetStore(nullptr);
}

bool Preferences::HasKey(const std::string& aKey)
{
    return CurrentStore()->HasKey(aKey);
}

std::string Preferences::GetString(const std::string& aKey, const std::string& aDefault)
{
    // The default stands in only for a missing key; a stored empty string is returned as it is.
    return CurrentStore()->GetString(aKey).value_or(aDefault);
}

void Preferences::SetString(const std::string& aKey, const std::string& aValue)
{
    CurrentStore()->SetString(aKey, aValue);
}

void Preferences::DeleteKey(const std::string& aKey)
{
    CurrentStore()->DeleteKey(aKey);
}

void Preferences::DeleteAll()
{
    CurrentStore()->DeleteAll();
}

bool Preferences::Save()
{
    return CurrentStore()->Save();
}

} // namespace platform
