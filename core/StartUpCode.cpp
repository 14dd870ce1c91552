#include "core/StartUpCode.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Resources.h"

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
        // The mission progress (GameData::missionProgress) is loaded here once the missions code exists.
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
    // A resume shows an interstitial advert through the advertising component, once it exists.
}

void StartUpCode::OnApplicationFocus(bool aFocused)
{
    // Losing or regaining focus during a running mission pauses it through the level script, once the
    // level code exists; in the menus, or when already paused, nothing happens.
}
