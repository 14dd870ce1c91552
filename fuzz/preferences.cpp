// Arbitrary text as the preference file, then the saved-data load behind it: whatever the file holds, the
// game starts with the saved values or the globals document's, never a crash.
#include "platform/storage/Preferences.h"

#include "FuzzContent.h"
#include "FuzzDepth.h"
#include "core/Data.h"
#include "core/GameErrors.h"
#include "core/UserData.h"
#include "platform/storage/PreferenceStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Reads the file as the game does but keeps the disk out of the loop: the load saves on every rejection.
class ReadOnlyStore final : public platform::FilePreferenceStore
{
public:
    using FilePreferenceStore::FilePreferenceStore;
    bool Save() override { return true; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    static const std::string globals = []
    {
        (void)fuzz_content::Folder(); // sets the content root the lookup needs
        const auto text = platform::Resources::LoadText("Settings/Globals.txt");
        if (!text)
            std::abort();
        return *text;
    }();
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    fuzz_content::Write("preferences.json", aData, aSize);
    Data::Reset();
    Data::Initialize(globals, "");
    platform::Preferences::SetStore(
        std::make_shared<ReadOnlyStore>(fuzz_content::Folder() / "preferences.json"));
    try
    {
        UserData::Load();
    }
    catch (const SettingsError&)
    {
        std::abort(); // a damaged save must never stop the start
    }
    // What the load leaves behind is always a text the game reads back.
    if (platform::Preferences::GetString(UserData::kSaveKey).empty())
        std::abort();
    return 0;
}
