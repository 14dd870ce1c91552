// Arbitrary text as an animation controller: data or a ContentError, never a crash.
#include "FuzzDepth.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Errors.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    try
    {
        platform::AnimatorController::Parse(std::string(reinterpret_cast<const char*>(aData), aSize), "fuzz");
    }
    catch (const platform::ContentError&)
    {
    }
    return 0;
}
