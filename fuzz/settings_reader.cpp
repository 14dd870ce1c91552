// Feeds arbitrary text to the settings reader; whatever it reads must write and read back without
// anything but the format's own errors.
#include "core/GameErrors.h"
#include "core/TextLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
    Dictionary document;
    try
    {
        TextLoader::LoadText(text, document);
    }
    catch (const SettingsSyntaxError& e)
    {
        if (e.position > aSize)
            std::abort();
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : document)
        keys.push_back(key);
    try
    {
        const std::string written = TextLoader::SaveText(document, keys);
        Dictionary again;
        TextLoader::LoadText(written, again);
    }
    catch (const SettingsError&)
    {
        // Empty dictionaries cannot be written, and text values may hold reserved characters.
    }
    return 0;
}
