// Feeds arbitrary text to the scene and template readers: any input must give objects or a
// ContentError, never a crash.
#include "FuzzDepth.h"
#include "platform/core/Engine.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    static platform::Engine engine; // the readers build detached trees; cloning needs a current engine
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    try
    {
        auto roots = platform::SceneReader::ReadScene(text, "fuzz.json");
        for (auto& root : roots)
            root->CloneDetached();
    }
    catch (const platform::ContentError&)
    {
    }
    try
    {
        platform::SceneReader::ReadTemplate(text, "fuzz.json");
    }
    catch (const platform::ContentError&)
    {
    }
    return 0;
}
