#include "core/UserData.h"

#include "core/Data.h"
#include "core/GameErrors.h"
#include "core/Options.h"
#include "core/TextLoader.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"

#include <utility>
#include <vector>

using platform::Log;
using platform::Preferences;

namespace
{
// The globals entries a load replaced, so a rejected load can put them back.
struct Taken
{
    std::vector<std::pair<std::string, DicEntry>> previous;

    void Restore()
    {
        for (auto& [name, entry] : previous)
            Data::Globals->Set(name, std::move(entry));
        previous.clear();
    }
};
} // namespace

void UserData::Load()
{
    const std::string text = Preferences::GetString(kSaveKey, "");
    if (text.empty())
    {
        Log::Info("[UserData] Loading: failed.");
        Reset();
        return;
    }
    Log::Info("[UserData] Loaded: \n" + text);

    // A stored text is only ever written by the game itself; one that does not read back (edited by
    // hand, cut short) must not stop every later start, so it counts as no saved data.
    Dictionary loaded;
    try
    {
        TextLoader::LoadText(text, loaded);
    }
    catch (const SettingsError& e)
    {
        Log::Warning(std::string("[UserData] Loading: failed. The saved text cannot be read: ") + e.what());
        Reset();
        return;
    }
    const DicEntry* version = loaded.Find("VersionNumber");
    if (version == nullptr || version->type != DicEntry::EntryType::STRING)
    {
        Log::Warning("[UserData] Loading: failed. The saved text has no VersionNumber.");
        Reset();
        return;
    }
    if (version->s() != Data::versionNumber)
    {
        Log::Warning("[UserData] Loading: Version number did not match. Should be " + Data::versionNumber +
                     " but is " + version->s());
        Reset();
        return;
    }

    const DicEntry* documentQuality = Data::Globals->Find("Quality");
    const std::string documentQualityName =
        documentQuality != nullptr && documentQuality->type == DicEntry::EntryType::STRING
            ? documentQuality->s()
            : Data::quality;
    Taken taken;
    for (const std::string& name : Data::saveList)
    {
        const DicEntry* entry = loaded.Find(name);
        if (entry == nullptr)
        {
            Log::Warning("[UserData] Loading: Property " + name + " not found in loaded text");
            Reset();
            return;
        }
        // A value of another type than the document's would fail every later read of it.
        const DicEntry* current = Data::Globals->Find(name);
        if (current != nullptr && current->type != entry->type)
        {
            Log::Warning("[UserData] Loading: Property " + name + " has the wrong type in loaded text");
            taken.Restore();
            Reset();
            return;
        }
        if (current != nullptr)
            taken.previous.emplace_back(name, *current);
        Data::Globals->Set(name, *entry);
    }
    try
    {
        Data::CopyFromGlobalsToData();
    }
    catch (const SettingsError& e)
    {
        // Same type at the top but not inside (a list of numbers where names belong).
        taken.Restore();
        Data::CopyFromGlobalsToData();
        Log::Warning(std::string("[UserData] Loading: failed. The saved text holds a wrong value: ") +
                     e.what());
        Reset();
        return;
    }
    // A quality level this build does not have (an older build's, or typed by hand) would stop every later
    // start-up; the rest of the progress is sound, so only that value goes back to the document's.
    if (Data::quality != documentQualityName && !Options::IsKnownQuality(Data::quality))
    {
        Log::Warning("[UserData] Loading: Property Quality holds an unknown quality level \"" +
                     Data::quality + "\"; using \"" + documentQualityName + "\"");
        Data::quality = documentQualityName;
        Save();
    }
}

void UserData::Save()
{
    Data::CopyFromDataToGlobals();
    const std::string text = TextLoader::SaveText(*Data::Globals);
    Log::Info("[UserData] Saved string:\n" + text);
    Preferences::SetString(kSaveKey, text);
    // Flushed at once, so progress is not lost when the game is killed.
    Preferences::Save();
}

void UserData::Reset()
{
    Preferences::DeleteKey(kSaveKey);
    Save();
}
