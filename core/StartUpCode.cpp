#include "core/StartUpCode.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/LevelScript.h"
#include "missions/MissionManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Resources.h"
#include "services/AdvertisingSample.h"

#include <optional>

using platform::Log;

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
