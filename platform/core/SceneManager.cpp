#include "platform/core/SceneManager.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"

#include <exception>
#include <fmt/format.h>

namespace platform
{

namespace
{
SceneInfo& Active()
{
    static SceneInfo info;
    return info;
}

bool IsFileName(std::string_view aName)
{
    return aName.size() > 5 && aName.substr(aName.size() - 5) == ".json";
}

bool Load(const std::string& aNameOrFile, std::string* anError)
{
    SceneInfo info;
    std::optional<std::filesystem::path> file;
    if (IsFileName(aNameOrFile))
    {
        // A file named by the person running the game: opening it is the point.
        file = std::filesystem::path(aNameOrFile);
        info.name = file->stem().string();
    }
    else
    {
        file = ResolveContent("Scenes", aNameOrFile);
        info.name = aNameOrFile;
    }
    auto fail = [&](const std::string& aReason)
    {
        Log::Error(fmt::format("[SceneManager] {}", aReason));
        if (anError != nullptr)
            *anError = aReason;
        return false;
    };
    if (!file)
        return fail(fmt::format("Scene \"{}\" not found", aNameOrFile));
    std::string reason;
    auto text = ReadWholeFile(*file, &reason);
    if (!text)
        return fail(fmt::format("{}: cannot read the scene file: {}", file->string(), reason));
    // The old scene goes before the new one is read: the new objects take the place the old ones leave,
    // so a load never holds two cities at once, and the allocator is not left with the old city's pages
    // pinned by scattered new objects after every mission. A scene that then fails to read leaves none.
    Engine& engine = Engine::Get();
    engine.UnloadScene();
    std::vector<std::unique_ptr<SceneObject>> roots;
    try
    {
        roots = SceneReader::ReadScene(*text, file->string());
    }
    catch (const ContentError& e)
    {
        Active() = SceneInfo();
        return fail(e.what());
    }
    catch (const std::exception& e) // anything else a reader lets through must not end the game either
    {
        Active() = SceneInfo();
        return fail(fmt::format("{}: {}", file->string(), e.what()));
    }
    info.buildIndex = ProjectSettings::SceneBuildIndex(info.name);
    info.file = file->string();
    Active() = info;
    for (auto& root : roots)
        engine.AddToWorld(std::move(root));
    engine.NotifySceneLoaded();
    Log::Info(fmt::format("[SceneManager] Loaded scene \"{}\"", info.name));
    return true;
}
} // namespace

void SceneManager::LoadScene(std::string_view aName)
{
    std::string name(aName);
    Engine::Get().RequestAtEndOfFrame([name] { Load(name, nullptr); });
}

void SceneManager::LoadScene(int aBuildIndex)
{
    const auto& scenes = ProjectSettings::BuildScenes();
    if (aBuildIndex < 0 || aBuildIndex >= static_cast<int>(scenes.size()))
    {
        Log::Error(fmt::format("[SceneManager] No scene with build index {}", aBuildIndex));
        return;
    }
    LoadScene(scenes[static_cast<size_t>(aBuildIndex)]);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view aName)
{
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->progress = 0.9f;
    std::string name(aName);
    // Checked at the end of each frame until activation is allowed.
    auto step = std::make_shared<std::function<void()>>();
    *step = [operation, name, step]
    {
        if (!operation->allowSceneActivation)
        {
            Engine::Get().RequestAtEndOfFrame(*step);
            return;
        }
        Load(name, nullptr);
        operation->progress = 1.0f;
        operation->isDone = true;
        *step = nullptr; // break the self-reference
    };
    Engine::Get().RequestAtEndOfFrame(*step);
    return operation;
}

bool SceneManager::LoadSceneNow(std::string_view aNameOrFile, std::string* anError)
{
    return Load(std::string(aNameOrFile), anError);
}

bool SceneManager::CanLoadScene(int aBuildIndex)
{
    return aBuildIndex >= 0 && aBuildIndex < SceneCountInBuildSettings();
}

int SceneManager::SceneCountInBuildSettings()
{
    return static_cast<int>(ProjectSettings::BuildScenes().size());
}

const SceneInfo& SceneManager::GetActiveScene()
{
    return Active();
}

void SceneManager::Reset()
{
    Active() = SceneInfo();
}

} // namespace platform
