// Arbitrary project settings text: settings or a ContentError, never a crash.
#include "FuzzDepth.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    try
    {
        platform::ProjectSettings::LoadFromText(text, "project.json");
    }
    catch (const platform::ContentError&)
    {
    }
    // Reset runs after accepted and rejected inputs alike, since the settings are static state
    // that outlives the call; without it, one input's outcome could depend on those run before it.
    platform::ProjectSettings::Reset();
    return 0;
}
