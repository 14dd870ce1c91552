// Arbitrary text as a scene and as a template of a real content folder, loaded into the world: the scene
// may name the real templates, materials and textures, and the template the input itself. Objects or an
// error, never a crash.
#include "FuzzContent.h"
#include "FuzzDepth.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    // Never destroyed: its objects would unregister from registries that static destruction has already
    // taken down.
    static platform::Engine& engine = *new platform::Engine;
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    fuzz_content::Write("Scenes/Fuzz.json", aData, aSize);
    fuzz_content::Write("Prefabs/Fuzz.json", aData, aSize);
    platform::Templates::Clear();
    std::string error;
    if (platform::SceneManager::LoadSceneNow("Fuzz", &error))
        engine.Frame(1.0f / 60.0f);
    engine.UnloadScene();
    engine.Clear(); // objects marked to survive loads too
    return 0;
}
