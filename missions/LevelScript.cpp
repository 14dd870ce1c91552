/*
 * Ties a running level to the global managers. Awake puts the script in the shared slot and
 * installs the pause hooks, Update then drives audio, input and cheats each frame, and OnDestroy
 * gives the slot and hooks back if they are still its own. Pausing works by saving the time scale
 * and setting it to 0, so each way out of the level first undoes a pause and then goes through
 * LoadApplicationLevel.
 */
#include "missions/LevelScript.h"

#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/InputManager.h"
#include "core/Scripts.h"
#include "interface/CursorManager.h"
#include "interface/InterfaceScript.h"
#include "missions/CheatManager.h"
#include "missions/MissionManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

using platform::Log;

DROVIK_REGISTER_COMPONENT(LevelScript,
                          [](auto& t)
                          {
                              t.Field("acceptUserInput", &LevelScript::acceptUserInput);
                              t.Method("StartLevel", &LevelScript::StartLevel);
                              t.Method("PauseGame", &LevelScript::PauseGame);
                              t.Method("UnPauseGame", &LevelScript::UnPauseGame);
                              t.Method("LevelComplete", &LevelScript::LevelComplete);
                              t.Method("NextLevel", &LevelScript::NextLevel);
                              t.Method("RetryGame", &LevelScript::RetryGame);
                              t.Method("QuitGame", &LevelScript::QuitGame);
                          });

namespace
{
// Looks the number up afresh on each call. Data::Shared has to be loaded, with its "Misc" table,
// before the first pause.
float MiscValue(const char* aKey)
{
    return Data::Shared->At("Misc").d()->At(aKey).f();
}
} // namespace

void LevelScript::Awake()
{
    if (platform::FindObject("StartUp") == nullptr)
    {
        // Opened directly: the managers and settings come from "StartUp", which comes back here.
        Log::Warning("[LevelScript] Switching to StartUp scene!");
        // Switched off before the load is requested, so that the level does not go on running
        // without its managers. Returning early also leaves pRegistered unset, which OnDestroy
        // relies on.
        GetSceneObject()->SetActive(false);
        platform::SceneManager::LoadScene("StartUp");
        return;
    }
    Scripts::levelScript = this;
    pRegistered = true;
    // From here on the level drives the audio manager itself, after every scene of the game's start.
    AudioManager::driveItself = false;
    // Both hooks capture this, so they must not outlive the script; OnDestroy clears them.
    InputManager::pauseGame = [this] { PauseGame(); };
    InputManager::unPauseGame = [this] { UnPauseGame(); };
    CameraManager::Initialize();
    CameraManager::AddCamera();
}

// Audio and cheats run even while input is not accepted; only the input manager waits for
// StartLevel. The cheat manager comes last so that it sees the input manager's work of the same
// frame.
void LevelScript::Update()
{
    if (Scripts::audioManager)
        Scripts::audioManager->Update();
    if (acceptUserInput && Scripts::inputManager)
        Scripts::inputManager->Update();
    if (Scripts::cheatManager)
        Scripts::cheatManager->Update();
}

void LevelScript::StartLevel()
{
    // The mission is set up before input is accepted, so no player input reaches a half-prepared
    // level.
    MissionManager::SetupMission(GameData::mission);
    acceptUserInput = true;
}

void LevelScript::PauseGame()
{
    // A second pause would save the paused scale of 0, and the resume would leave time frozen.
    if (Data::pause)
        return;
    Log::Info("[LevelScript] Game paused");
    CursorManager::SetCursor(true);
    // Saved before it is overwritten: a pause during slow motion at 0.5 resumes at 0.5, not at 1.
    pTimeScale = platform::Time::TimeScale();
    platform::Time::SetTimeScale(0.0f);
    // Effects are touched only if they are switched on, and the same test on resuming keeps it
    // from unmuting sound the player has turned off.
    if (Data::sfx && !Data::muteAllSound && Scripts::audioManager)
        Scripts::audioManager->MuteSFX(true);
    if (Scripts::audioManager)
        Scripts::audioManager->SetAllMusicVolume(MiscValue("MusicPauseVolume"));
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->PauseGame();
    // Set last, so the interface's PauseGame above still runs with the flag false.
    Data::pause = true;
}

// Needs a preceding PauseGame, because pTimeScale is written back without a test. The methods that
// leave the level therefore check Data::pause before calling it.
void LevelScript::UnPauseGame()
{
    CursorManager::SetCursor(false);
    platform::Time::SetTimeScale(pTimeScale);
    if (Data::sfx && !Data::muteAllSound && Scripts::audioManager)
        Scripts::audioManager->MuteSFX(false);
    if (Scripts::audioManager)
        Scripts::audioManager->SetAllMusicVolume(MiscValue("MusicVolume"));
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->UnPauseGame();
    Data::pause = false;
}

void LevelScript::LevelComplete()
{
    // Only lowers the flag; PauseGame in this class does not test it.
    Data::pausingAllowed = false;
}

void LevelScript::NextLevel()
{
    // Undone before the scene changes, so that the pause flag and the muted effects are not
    // carried into the next scene.
    if (Data::pause)
        UnPauseGame();
    Log::Info("Attempt to go to next Level");
    LoadApplicationLevel("Loading");
}

void LevelScript::RetryGame()
{
    if (Data::pause)
        UnPauseGame();
    Log::Info("Attempt to retry Level");
    LoadApplicationLevel("Game");
}

void LevelScript::QuitGame()
{
    if (Data::pause)
        UnPauseGame();
    Log::Info("Attempt to quit Level");
    LoadApplicationLevel("Game");
}

// The shared last step of leaving a level: sounds are stopped first so that they do not play on
// into the scene being loaded.
void LevelScript::LoadApplicationLevel(const std::string& aScene)
{
    if (Scripts::audioManager)
        Scripts::audioManager->StopAllAudio();
    platform::SceneManager::LoadScene(aScene);
}

void LevelScript::OnDestroy()
{
    // Done before the ownership test below, so time runs normally again even if this script never
    // registered or has already been replaced.
    platform::Time::SetTimeScale(1.0f);
    if (Data::music)
        platform::AudioListener::SetVolume(1.0f);
    // A level script of the next scene may already have taken the slot and the hooks.
    if (!pRegistered || (Scripts::levelScript && Scripts::levelScript.Get() != this))
        return;
    // Reached when the slot is empty or still holds this script. Hooks left in place would call
    // into a destroyed object.
    Scripts::levelScript.Reset();
    InputManager::pauseGame = nullptr;
    InputManager::unPauseGame = nullptr;
}
