// Arbitrary text as a material file in a real content folder (its textures can be named): a material or
// a logged error, never a crash.
#include "platform/render/Material.h"

#include "FuzzContent.h"
#include "FuzzDepth.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    fuzz_content::Write("Materials/Fuzz.json", aData, aSize);
    platform::Material::ClearCache(); // textures stay cached: decoding them is the PNG fuzzer's part
    if (auto material = platform::Material::Load("Fuzz"))
        (void)material->mainTexture;
    return 0;
}
