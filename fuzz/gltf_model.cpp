// Arbitrary text as a glTF model: a model (objects, meshes, materials, clips) or a ContentError, never a
// crash. Buffers may only be embedded here: the reader gets no folder to look in.
#include "FuzzDepth.h"
#include "platform/animation/Model.h"
#include "platform/core/Engine.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    static platform::Engine engine; // the model is a detached tree; cloning needs a current engine
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    try
    {
        auto model = platform::Model::Parse(text, "fuzz.gltf");
        model->prototype->CloneDetached();
        for (const auto& clip : model->clips)
            for (const auto& track : clip->tracks)
            {
                track.SampleVector(clip->length * 0.5f);
                track.SampleRotation(clip->length * 0.5f);
            }
    }
    catch (const platform::ContentError&)
    {
    }
    return 0;
}
