// Feeds arbitrary text to the language-file reader.
#include "core/XLocalization.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
    XLocalization::dictionary.Clear();
    XLocalization::ReadTable(text);
    // Every value is shorter than the text it came from.
    for (const auto& [key, value] : XLocalization::dictionary)
        if (key.size() + value.size() > aSize)
            std::abort();
    return 0;
}
