// Arbitrary text as a scripted-input timeline: a timeline or "FILE:LINE: reason", never a crash.
#include "FuzzDepth.h"
#include "platform/input/InputTimeline.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    std::string error;
    platform::InputTimeline::Parse(std::string(reinterpret_cast<const char*>(aData), aSize), "fuzz.json",
                                   &error);
    return 0;
}
