#include "core/StartUpCode.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/LevelScript.h"
#include "missions/MissionManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/storage/Resources.h"
#include "services/AdvertisingSample.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <vector>

using platform::Log;

namespace
{
// Every file under aFolder of the content with anExtension, relative to that folder, without the
// extension, sorted (so the reads happen in one order on every machine).
std::vector<std::string> ContentFiles(const std::string& aFolder, const std::string& anExtension)
{
    std::vector<std::string> names;
    if (!platform::ContentRoot::IsSet())
        return names;
    const std::filesystem::path root = platform::ContentRoot::Get() / aFolder;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() == anExtension)
            names.push_back(it->path().lexically_relative(root).replace_extension().generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// The templates (with their models, materials and textures) and the sound effects are read once at
// start-up rather than the first time a mission needs them: the content is small (some 4 MB in memory,
// a third of a second), and what a long run holds then stays level from the first mission to the last.
void ReadContentAhead()
{
    const auto start = std::chrono::steady_clock::now();
    size_t templates = 0;
    for (const std::string& name : ContentFiles("Prefabs", ".json"))
    {
        try
        {
            templates += platform::Templates::Get(name) != nullptr ? 1 : 0;
        }
        catch (const platform::ContentError& e)
        {
            Log::Warning(fmt::format("[StartUpCode] Template {} not read ahead: {}", name, e.what()));
        }
    }
    size_t sounds = 0;
    for (const std::string& name : ContentFiles("Audio/SFX", ".wav"))
        sounds += platform::AudioClip::Load("SFX/" + name) != nullptr ? 1 : 0;
    Log::Info(fmt::format(
        "[StartUpCode] Read {} templates and {} sounds ahead in {:.0f} ms", templates, sounds,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()));
}
} // namespace

DROVIK_REGISTER_COMPONENT(StartUpCode,
                          [](auto& t)
                          {
                              t.Field("globalsText", &StartUpCode::globalsText);
                              t.Field("sharedText", &StartUpCode::sharedText);
                              t.Field("avoidStartUpPause", &StartUpCode::avoidStartUpPause);
                              t.Method("Initialize", &StartUpCode::Initialize);
                          });

std::string StartUpCode::pReadDocument(const std::string& aResource)
{
    std::optional<std::string> text = platform::Resources::LoadText(aResource);
    if (!text)
        throw GameError("Settings document not found: " + aResource);
    return std::move(*text);
}

void StartUpCode::Awake()
{
    Log::Info("[StartUpCode] Awake() called.");
    if (pRanOnce)
    {
        // The first scene was entered again: the original start-up object is still alive.
        platform::Destroy(GetSceneObject());
        return;
    }
    pRanOnce = true;
    platform::DontDestroyOnLoad(GetSceneObject());
    Data::Initialize(pReadDocument(globalsText), pReadDocument(sharedText));
    platform::Application::SetTargetFrameRate(Data::targetFrameRate);
}

void StartUpCode::Update()
{
    if (pInitialized || pInitializeStarted)
        return;
    for (int index = 0; index < 3; ++index)
        if (!platform::SceneManager::CanLoadScene(index))
            return;
    Initialize();
    pInitialized = true;
}

void StartUpCode::Initialize()
{
    Log::Info("[StartUpCode] Initialize() called.");
    // Runs once, even when it fails part-way: a failing start-up is reported once instead of making the
    // managers again every frame.
    if (pInitialized || pInitializeStarted)
        return;
    pInitializeStarted = true;
    if (Data::loadUserData)
    {
        UserData::Load();
        MissionManager::LoadMissionProgress(GameData::missionProgress);
    }
    Scripts::Initialize();
    GameData::Start();
    ReadContentAhead();
}

void StartUpCode::OnApplicationPause(bool aPaused)
{
    if (avoidStartUpPause)
    {
        avoidStartUpPause = false;
        return;
    }
    // Sent to the background during a running mission: paused as a lost focus would.
    if (aPaused && !Data::pause && Data::scene == "Level" && MissionManager::missionInProgress &&
        Scripts::levelScript)
        Scripts::levelScript->PauseGame();
    // Every later resume shows an interstitial advert, once the advertising component exists.
    if (!aPaused && Scripts::advertising)
        Scripts::advertising->ShowInterstitial();
}

void StartUpCode::OnApplicationFocus(bool)
{
    // Gained or lost alike: a running mission pauses; in the menus, or when already paused, nothing happens.
    if (!Data::pause && Data::scene == "Level" && MissionManager::missionInProgress && Scripts::levelScript)
        Scripts::levelScript->PauseGame();
}
