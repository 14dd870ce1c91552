#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform
{

struct SceneInfo
{
    std::string name;
    int buildIndex = -1;
    std::string file;
};

// Progress of a scene loaded in the background; the load itself happens at the end of a frame.
struct SceneLoadOperation
{
    float progress = 0.0f;
    bool isDone = false;
    // While false the load waits at 0.9, as streamed loads do.
    bool allowSceneActivation = true;
};

// Scenes by name or build index, from content/Scenes/<name>.json, or from a file named on the command
// line. Loads replace every object that does not survive scene loads, at the end of the frame.
class SceneManager
{
public:
    static void LoadScene(std::string_view aName);
    static void LoadScene(int aBuildIndex);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view aName);
    // Loads at once (start-up, tests); false with the reason logged and in anError when it fails.
    static bool LoadSceneNow(std::string_view aNameOrFile, std::string* anError = nullptr);
    // Scenes are never streamed here, so a scene in the build list can always be loaded.
    static bool CanLoadScene(int aBuildIndex);
    static int SceneCountInBuildSettings();
    static const SceneInfo& GetActiveScene();
    static void Reset();
};

} // namespace platform
