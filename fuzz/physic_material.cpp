// Arbitrary text as a physic material file: a material with values in range or a ContentError, never a
// crash.
#include "FuzzContent.h"
#include "FuzzDepth.h"
#include "platform/core/Errors.h"
#include "platform/physics/PhysicMaterial.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    fuzz_content::Write("PhysicMaterials/Fuzz.json", aData, aSize);
    platform::PhysicMaterial::ClearCache();
    try
    {
        auto material = platform::PhysicMaterial::Load("Fuzz");
        if (!material)
            std::abort(); // the file is there
        // NaN would pass clamping unnoticed and poison every contact it takes part in.
        if (!(material->bounciness >= 0.0f && material->bounciness <= 1.0f &&
              material->dynamicFriction >= 0.0f && material->staticFriction >= 0.0f))
            std::abort();
    }
    catch (const platform::ContentError&)
    {
    }
    return 0;
}
