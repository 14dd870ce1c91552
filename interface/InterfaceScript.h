#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace platform
{
class EventSystem;
class SceneObject;
class Button;
class Text;
} // namespace platform
class GamePanel;

// The root of the interface: owns every panel and decides which follows which, runs the full-screen fades,
// turns every button press into an action by the button's name, and keeps keyboard and controller
// navigation working by always having something selected. Delayed steps of the flow are calls by method
// name, so they are dropped when the controller's object is deactivated.
class InterfaceScript : public platform::Behaviour
{
    DROVIK_COMPONENT(InterfaceScript, platform::Behaviour)

    platform::Ref<platform::EventSystem> eventSystem;
    platform::Ref<platform::SceneObject> preloaderPanel;
    platform::Ref<platform::SceneObject> splashPanel;
    platform::Ref<platform::SceneObject> missionSelectPanel;
    platform::Ref<platform::SceneObject> shopPanel;
    platform::Ref<platform::SceneObject> gamePanel;
    platform::Ref<platform::SceneObject> fadePanel;
    platform::Ref<platform::SceneObject> menuPanel;
    platform::Ref<platform::SceneObject> achievementPanel;
    platform::Ref<platform::SceneObject> pausePanel;
    platform::Ref<platform::SceneObject> optionsPanel;
    platform::Ref<platform::SceneObject> gameOverPanel;
    platform::Ref<platform::SceneObject> resultsPanel;
    platform::Ref<platform::SceneObject> helpPanel;
    platform::Ref<platform::SceneObject> settingsPanel;
    platform::Ref<platform::SceneObject> achievementsOverviewPanel;
    platform::Ref<platform::SceneObject> confirmationPanel;
    platform::Ref<platform::SceneObject> creditsPanel;
    platform::Ref<platform::SceneObject> endGamePanel;
    platform::Ref<platform::SceneObject> overlayPanel;
    platform::Ref<GamePanel> gamePanelScript;
    platform::Ref<platform::SceneObject> goToPanel; // opened when the delayed open fires
    platform::Ref<platform::Text> creditsVersionText;
    bool cinematicInProgress = false;
    std::string previousCameraSetting; // saved before a pause
    platform::Ref<platform::SceneObject> previousCameraObject;
    platform::Ref<platform::SceneObject> selectedGUIObject; // the event system's selection, copied each frame

    void OnButton(platform::SceneObject* aButton);
    void OnButton(const std::string& aButtonName);
    void OnRollover(const std::string& aButtonName);
    // Touch buttons: press and release the virtual button of the touched object (touch devices only).
    void ButtonOnPointerDown(platform::SceneObject* anObject);
    void ButtonOnPointerExit(platform::SceneObject* anObject);
    void ResetDynamicallySetButtons();

    void StartPreloader();
    void StartSplash();
    void StartMenu();
    void EndMenu();
    void BackToMenu();
    void GoToMenuPanel(platform::SceneObject* aPanel);
    void OpenMenuPanel();

    void StartGame();
    void EndGame();
    void RetryGame();
    void ContinueGame();
    void LevelQuitGame();
    void LevelRetryGame();
    void PauseGame();
    void UnPauseGame();
    void GameOver();
    void GameOverInvoke();
    void Results();
    void ResultsInvoke();
    void DisplayAchievement(int aNumber);

    // Cinematic shots: the camera cuts to "<name>Camera_Dummy" in slow motion behind letterbox bars.
    void Trigger(const std::string& aTriggerName);
    void ActivateCinematicShot(const std::string& aName);
    void DeactivatCinematicShot();
    void GamePanelSetActive();

    void Fade(const std::string& aFadeName);
    void FadeDone();
    void OpenURL(const std::string& anURL);

    void SetUpButtonsInHierarchy(platform::SceneObject* anObject);
    void SetUpButton(platform::Button* aButton);
    void CheckForControllers();
    void SelectAnyButtonObject();
    void SetSelectedObject(platform::SceneObject* anObject);
    void MusicFadeOut();

    // Shows or hides a panel; none does nothing.
    static void Show(const platform::Ref<platform::SceneObject>& aPanel, bool aState);
    static bool Shown(const platform::Ref<platform::SceneObject>& aPanel);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Select();
    void BackToPause();
    void OpenSubPanel(const platform::Ref<platform::SceneObject>& aPanel, const std::string& anAmbience,
                      const std::string& aCamera);
    void OpenSettingsLike(const platform::Ref<platform::SceneObject>& aPanel, const std::string& aCamera);
    void PlaySFX(const std::string& aName);
    void SetAllMusicVolume(float aVolume);
    // Applies a camera set on the named scene object (none when it is missing).
    static void Camera(const std::string& aSet, const std::string& anObject);
    // The scene object the active camera follows, or none.
    static platform::SceneObject* CameraTarget();
    platform::Routine MusicFadeOutSequence();
    bool ForwardToPanels(const std::string& aButtonName);

    bool pRegistered = false;
};
