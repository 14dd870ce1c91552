/*
 * Runs the flow between the menus, a mission and its end screens by switching panels, fades,
 * camera settings, ambience and sound. Start picks splash, menu or level from the shared Data
 * flags, and Update connects the buttons so that a click arrives in OnButton as the button's
 * object name. A table there maps names to actions, and unknown names go on to the visible mission
 * select panel. Many transitions have two halves: a method hides panels and starts a fade, then
 * Invoke calls the second half by name after a delay in scaled time. Awake has to register the
 * instance and show the overlay, fade and achievement panels first.
 */
#include "interface/InterfaceScript.h"

#include "camera/AmbientManager.h"
#include "camera/CameraManager.h"
#include "characters/Drovik.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/Options.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "core/XLocalization.h"
#include "interface/AtlasManager.h"
#include "interface/CursorManager.h"
#include "interface/GamePanel.h"
#include "interface/MenuPanel.h"
#include "interface/MissionSelectPanel.h"
#include "interface/OverlayPanel.h"
#include "interface/XTweenAlpha.h"
#include "interface/XTweenPosition.h"
#include "missions/LevelScript.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdvertisingSample.h"

#include <functional>
#include <unordered_map>

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(InterfaceScript,
                          [](auto& t)
                          {
                              t.Field("eventSystem", &InterfaceScript::eventSystem);
                              t.Field("preloaderPanel", &InterfaceScript::preloaderPanel);
                              t.Field("splashPanel", &InterfaceScript::splashPanel);
                              t.Field("missionSelectPanel", &InterfaceScript::missionSelectPanel);
                              t.Field("shopPanel", &InterfaceScript::shopPanel);
                              t.Field("gamePanel", &InterfaceScript::gamePanel);
                              t.Field("fadePanel", &InterfaceScript::fadePanel);
                              t.Field("menuPanel", &InterfaceScript::menuPanel);
                              t.Field("achievementPanel", &InterfaceScript::achievementPanel);
                              t.Field("pausePanel", &InterfaceScript::pausePanel);
                              t.Field("optionsPanel", &InterfaceScript::optionsPanel);
                              t.Field("gameOverPanel", &InterfaceScript::gameOverPanel);
                              t.Field("resultsPanel", &InterfaceScript::resultsPanel);
                              t.Field("helpPanel", &InterfaceScript::helpPanel);
                              t.Field("settingsPanel", &InterfaceScript::settingsPanel);
                              t.Field("achievementsOverviewPanel",
                                      &InterfaceScript::achievementsOverviewPanel);
                              t.Field("confirmationPanel", &InterfaceScript::confirmationPanel);
                              t.Field("creditsPanel", &InterfaceScript::creditsPanel);
                              t.Field("endGamePanel", &InterfaceScript::endGamePanel);
                              t.Field("overlayPanel", &InterfaceScript::overlayPanel);
                              t.Field("gamePanelScript", &InterfaceScript::gamePanelScript);
                              t.Field("goToPanel", &InterfaceScript::goToPanel);
                              t.Field("creditsVersionText", &InterfaceScript::creditsVersionText);
                              t.Field("cinematicInProgress", &InterfaceScript::cinematicInProgress);
                              t.Field("previousCameraSetting", &InterfaceScript::previousCameraSetting);
                              t.Field("previousCameraObject", &InterfaceScript::previousCameraObject);
                              t.Field("selectedGUIObject", &InterfaceScript::selectedGUIObject);
                              // The delayed steps of the flow are called by these names.
                              t.Method("StartMenu", &InterfaceScript::StartMenu);
                              t.Method("OpenMenuPanel", &InterfaceScript::OpenMenuPanel);
                              t.Method("StartGame", &InterfaceScript::StartGame);
                              t.Method("FadeDone", &InterfaceScript::FadeDone);
                              t.Method("GameOverInvoke", &InterfaceScript::GameOverInvoke);
                              t.Method("ResultsInvoke", &InterfaceScript::ResultsInvoke);
                              t.Method("LevelQuitGame", &InterfaceScript::LevelQuitGame);
                              t.Method("LevelRetryGame", &InterfaceScript::LevelRetryGame);
                              // Invoke finds its target by string, so these names must match the
                              // ones passed to it letter for letter, this spelling included. A new
                              // delayed step needs an entry here as well as its Invoke call.
                              // MusicFadeOutSequence is absent because it is started directly as a
                              // routine, and its string is only the label used to stop it.
                              t.Method("DeactivatCinematicShot", &InterfaceScript::DeactivatCinematicShot);
                              t.Method("GamePanelSetActive", &InterfaceScript::GamePanelSetActive);
                          });

namespace
{
// By name anywhere in the running world, inactive objects included (the menu backdrop is hidden while a
// mission is played, and global find-by-name does not see hidden objects).
SceneObject* FindAnywhere(const std::string& aName)
{
    // The ordinary lookup goes first, so a visible object wins over a hidden one of the same name.
    // Only when it finds nothing are the roots and their children searched.
    if (SceneObject* found = platform::FindObject(aName))
        return found;
    for (const auto& root : platform::WorldRoots())
    {
        // A root waiting to be destroyed may still be listed, and returning it would hand the
        // caller an object that is about to vanish.
        if (root->IsPendingDestroy())
            continue;
        if (root->name == aName)
            return root.get();
        if (SceneObject* found = root->FindChild(aName))
            return found;
    }
    return nullptr;
}

// Switching the component off and on makes a tween that is already enabled begin again; enabling
// it alone would change nothing. Null is accepted, so callers can pass the result of GetComponent
// directly.
void Restart(platform::Behaviour* aTween)
{
    if (aTween == nullptr)
        return;
    aTween->SetEnabled(false);
    aTween->SetEnabled(true);
}

// With no player registered the answer is false, so the end screens then use the on-foot camera
// settings.
bool PlayerInVehicle()
{
    const Drovik* player = Scripts::drovik.Get();
    return player != nullptr && player->vehicleData.isInVehicle;
}

float MiscMusicVolume()
{
    return Data::Shared->At("Misc").d()->At("MusicVolume").f();
}

// The virtual button that a touch button holds while touched; empty for the others.
std::string HeldVirtualButton(const std::string& aName)
{
    // These pairs have to agree with the release entries in OnButton's table. A touch presses the
    // button named here, and the click that ends the touch releases the one named there.
    if (aName == "Weapon" || aName == "PrimaryFireButton")
        return "Fire1";
    if (aName == "Explosive" || aName == "SecondaryFireButton")
        return "Fire2";
    if (aName == "JumpButton" || aName == "DriftButton")
        return "Jump";
    if (aName == "CrouchButton")
        return "Crouch";
    if (aName == "DrovikTimeButton")
        return "DrovikTime";
    return {};
}
} // namespace

void InterfaceScript::Show(const Ref<SceneObject>& aPanel, bool aState)
{
    if (SceneObject* panel = aPanel.Get())
        panel->SetActive(aState);
}

// Asks about the whole hierarchy: a panel that is active itself but sits under an inactive parent
// counts as not shown, and so does an empty reference.
bool InterfaceScript::Shown(const Ref<SceneObject>& aPanel)
{
    return aPanel && aPanel->ActiveInHierarchy();
}

// Sets up the shared state that the rest of the flow relies on. Without an object named "StartUp"
// in the world the script switches its own object off and returns before registering, so
// pRegistered stays false and OnDestroy later leaves the shared pointers alone.
void InterfaceScript::Awake()
{
    if (platform::FindObject("StartUp") == nullptr)
    {
        Log::Warning("[InterfaceScript] Deactivating InterfaceScript.");
        GetSceneObject()->SetActive(false);
        return;
    }
    platform::Time::SetTimeScale(1.0f);
    Scripts::interfaceScript = this;
    pRegistered = true;
    AtlasManager::Initialize();
    if (!gamePanelScript && gamePanel)
        gamePanelScript = gamePanel->GetComponent<GamePanel>();
    if (creditsPanel)
        if (SceneObject* version = creditsPanel->FindChild("Version"))
            creditsVersionText = version->GetComponent<platform::Text>();
    if (creditsVersionText)
        creditsVersionText->text = XLocalization::Get("VersionText") + ": " + Data::versionNumber;
    CheckForControllers();
    // Every panel starts hidden, whatever state the scene was saved in. The three shown again
    // below are containers: Fade, ActivateOverlay and DisplayAchievement work on what is inside
    // them and do not activate the container themselves.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
    Show(overlayPanel, true);
    Show(fadePanel, true);
    Show(achievementPanel, true);
    Ref<InterfaceScript> self(this);
    // The callback is held in a static and could outlive this object, so it captures a checked
    // reference instead of a bare this pointer.
    MedalsBaseManager::displayAchievement = [self](int aMedal)
    {
        if (self)
            self->DisplayAchievement(aMedal);
    };
}

void InterfaceScript::Start()
{
    Log::Info("[InterfaceScript] Scene is : " + Data::scene);
    // Data::scene carries the decision across a scene load: EndGame leaves "Menu" in it and
    // RetryGame leaves "Level", and the next instance reads it here. Any value other than "Menu"
    // starts the mission.
    if (Data::scene == "Menu")
    {
        if (Data::splash)
            StartSplash();
        else
            StartMenu();
    }
    else
        StartGame();
}

void InterfaceScript::Update()
{
    if (eventSystem)
        selectedGUIObject = eventSystem->GetCurrentSelectedGameObject();
    else if (SceneObject* found = platform::FindObject("EventSystem"))
        eventSystem = found->GetComponent<platform::EventSystem>();

    // Repeated every frame so that buttons which turn up later are connected too. On a desktop the
    // pass is skipped while the game panel is shown; on mobile it continues, because the touch
    // buttons are part of play.
    if (GameData::mobile || !Shown(gamePanel))
        SetUpButtonsInHierarchy(GetSceneObject());

    // Arrow keys or Tab in the menus mean the player steers the buttons from the keyboard: from then on,
    // as with a controller, a button is always selected for them to move from.
    if (!Data::controllerUseDetected && !Shown(gamePanel))
        for (const platform::KeyCode key :
             {platform::KeyCode::UpArrow, platform::KeyCode::DownArrow, platform::KeyCode::LeftArrow,
              platform::KeyCode::RightArrow, platform::KeyCode::Tab})
            if (platform::Input::GetKeyDown(key))
            {
                Log::Info("[InterfaceScript] Keyboard navigation: a button stays selected.");
                Data::controllerUseDetected = true;
                break;
            }

    if (Data::controllerUseDetected)
    {
        SceneObject* selected = selectedGUIObject.Get();
        // A selection has to be replaced when it is gone, hidden or not a button. "PlayButton"
        // also counts as unusable once the menu panel is hidden, even if the object itself still
        // reports active.
        const bool unusable = selected == nullptr || !selected->ActiveInHierarchy() ||
                              selected->GetComponent<platform::Button>() == nullptr ||
                              (selected->name == "PlayButton" && !Shown(menuPanel));
        if (unusable)
            SelectAnyButtonObject();
    }

    // The else chain matters: leaving credits or help from the menu shows the menu panel at once,
    // and a separate test of that panel would then quit the application on the same key press.
    // Leaving help during a mission returns to the pause screen instead.
    if (platform::Input::GetKeyUp(platform::KeyCode::Escape))
    {
        if (Shown(creditsPanel))
            OnButton("CreditsBackButton");
        else if (Shown(helpPanel))
            OnButton("HelpBackButton");
        else if (Shown(menuPanel))
            platform::Application::Quit();
    }
}

void InterfaceScript::LateUpdate()
{
    // A click on these touch buttons is a one-frame press.
    if (!GameData::mobile)
        return;
    platform::VirtualInput::ReleaseButton("Use");
    platform::VirtualInput::ReleaseButton("NextPrimaryWeapon");
}

void InterfaceScript::OnDestroy()
{
    // On a scene change a new instance may register before the old one is destroyed. The old one
    // must then not clear the pointer or the medal callback, which already belong to its
    // successor. If the shared reference is already empty, the cleanup still runs.
    if (!pRegistered || (Scripts::interfaceScript && Scripts::interfaceScript.Get() != this))
        return;
    Scripts::interfaceScript.Reset();
    MedalsBaseManager::displayAchievement = nullptr;
}

void InterfaceScript::SetUpButtonsInHierarchy(SceneObject* anObject)
{
    if (anObject == nullptr)
        return;
    for (platform::Button* button : anObject->GetComponentsInChildren<platform::Button>())
        SetUpButton(button);
}

void InterfaceScript::SetUpButton(platform::Button* aButton)
{
    // Clearing first keeps exactly one listener per button although this runs again and again;
    // otherwise one click would fire the action once for each earlier pass. It also means that a
    // listener added to these buttons elsewhere is lost on the next pass.
    aButton->onClick.RemoveAllListeners();
    Ref<InterfaceScript> self(this);
    Ref<SceneObject> object(aButton->GetSceneObject());
    aButton->onClick.AddListener(
        [self, object]
        {
            if (self && object)
                self->OnButton(object.Get());
        });
}

void InterfaceScript::OnButton(SceneObject* aButton)
{
    // A null button becomes the empty name, which matches no entry in the table and so falls
    // through to ForwardToPanels.
    OnButton(aButton != nullptr ? aButton->name : std::string());
}

void InterfaceScript::OnRollover(const std::string&)
{
    PlaySFX("Interface/RollOver");
}

void InterfaceScript::PlaySFX(const std::string& aName)
{
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX(aName);
}

void InterfaceScript::SetAllMusicVolume(float aVolume)
{
    if (Scripts::audioManager)
        Scripts::audioManager->SetAllMusicVolume(aVolume);
}

void InterfaceScript::Select()
{
    PlaySFX("Interface/Select");
}

void InterfaceScript::BackToPause()
{
    Show(pausePanel, true);
    // The pause panel has to be active before this lookup, since the global search does not see
    // hidden objects.
    SetSelectedObject(platform::FindObject("PauseResumeButton"));
    Show(optionsPanel, true);
    PlaySFX("Interface/Back");
}

// Leaves the menu for one of its side screens. The panel is only scheduled here: at normal speed
// it opens 1.5 seconds later, which leaves that time for the white flash and the camera move
// started below.
void InterfaceScript::OpenSubPanel(const Ref<SceneObject>& aPanel, const std::string& anAmbience,
                                   const std::string& aCamera)
{
    Show(optionsPanel, false);
    Show(menuPanel, false);
    GoToMenuPanel(aPanel.Get());
    Fade("FadeWhiteFlash");
    AmbientManager::SetAmbientStyle(anAmbience);
    Camera("MenuNoShake", aCamera);
    PlaySFX("Interface/GadgetBulletTime");
    Select();
}

// Shared by settings and help, which can be reached from both the menu and the pause screen, so
// the pause panel is hidden as well. The matching back buttons test Data::scene in the same way to
// decide where to return.
void InterfaceScript::OpenSettingsLike(const Ref<SceneObject>& aPanel, const std::string& aCamera)
{
    Show(optionsPanel, false);
    Show(menuPanel, false);
    Show(pausePanel, false);
    GoToMenuPanel(aPanel.Get());
    // From the pause screen the settings open over the frozen level, without the menu's show.
    if (Data::scene == "Menu")
    {
        Fade("FadeWhiteFlash");
        AmbientManager::SetAmbientStyle("Level1");
        Camera("MenuNoShake", aCamera);
        PlaySFX("Interface/GadgetBulletTime");
    }
    Select();
}

void InterfaceScript::OnButton(const std::string& aButtonName)
{
    using Action = std::function<void(InterfaceScript&)>;
    // Built once, on the first click, and kept for the life of the program. The actions therefore
    // capture nothing and receive the current instance as an argument; a captured instance would
    // be stale after the next scene load.
    static const std::unordered_map<std::string, Action> kButtons = {
        {"PlayButton",
         [](InterfaceScript& s)
         {
             Show(s.menuPanel, false);
             Show(s.optionsPanel, false);
             // With exactly one mission unlocked there is nothing to choose, so EndMenu goes
             // straight into it. With two, for example, the flag is false and the mission select
             // panel is scheduled instead.
             GameData::skipMissionSelect = GameData::unlockedMissions == 1;
             if (GameData::skipMissionSelect)
                 s.EndMenu();
             else
             {
                 s.GoToMenuPanel(s.missionSelectPanel.Get());
                 s.Fade("FadeWhiteFlash");
                 AmbientManager::SetAmbientStyle("Level1");
                 Camera("MenuNoShake", "MissionSelectCamera_Dummy");
             }
             s.PlaySFX("Interface/Select");
             s.PlaySFX("Interface/StartGame");
             s.PlaySFX("Weapons/FiftyCaliberFire");
             s.PlaySFX("Effects/JetPackIgnition");
         }},
        {"MissionSelectBackButton",
         [](InterfaceScript& s)
         {
             Show(s.missionSelectPanel, false);
             s.BackToMenu();
         }},
        {"QuitApplicationButton",
         [](InterfaceScript& s)
         {
             s.Select();
             platform::Application::Quit();
         }},
        {"MenuSkipButton",
         [](InterfaceScript& s)
         {
             if (s.menuPanel)
                 if (MenuPanel* menu = s.menuPanel->GetComponent<MenuPanel>())
                     menu->SkipMenuPanelSequence();
             s.Select();
         }},
        {"BrandingButton",
         [](InterfaceScript& s)
         {
             s.OpenURL("BrandingURL");
             s.Select();
         }},
        {"MoreGamesButton",
         [](InterfaceScript& s)
         {
             s.OpenURL("BrandingMoreGamesURL");
             s.Select();
         }},
        {"SplashButton",
         [](InterfaceScript& s)
         {
             s.OpenURL("BrandingSplashURL");
             s.Select();
         }},
        {"PauseButton",
         [](InterfaceScript&)
         {
             if (Scripts::levelScript)
                 Scripts::levelScript->PauseGame();
         }},
        {"PauseQuitButton",
         [](InterfaceScript& s)
         {
             Show(s.pausePanel, false);
             Show(s.optionsPanel, false);
             Show(s.confirmationPanel, true);
             // The selection starts on No, so a controller player who confirms without moving
             // keeps the mission. The confirmation panel must already be visible for the button to
             // be found.
             s.SetSelectedObject(platform::FindObject("ConfirmationNoButton"));
             s.PlaySFX("Interface/Back");
             if (AdvertisingSample* ads = Scripts::advertising.Get())
                 ads->forceShowInterstitial = true;
         }},
        {"PauseResumeButton",
         [](InterfaceScript&)
         {
             if (Scripts::levelScript)
                 Scripts::levelScript->UnPauseGame();
         }},
        {"ConfirmationYesButton",
         [](InterfaceScript& s)
         {
             Show(s.confirmationPanel, false);
             MissionManager::AbortMission();
             s.EndGame();
             s.PlaySFX("Interface/Quit");
         }},
        {"ConfirmationNoButton",
         [](InterfaceScript& s)
         {
             Show(s.confirmationPanel, false);
             s.BackToPause();
         }},
        {"RetryButton",
         [](InterfaceScript& s)
         {
             Show(s.pausePanel, false);
             Show(s.gameOverPanel, false);
             Show(s.resultsPanel, false);
             s.RetryGame();
             s.PlaySFX("Interface/Retry");
         }},
        {"ContinueButton",
         [](InterfaceScript& s)
         {
             s.ContinueGame();
             s.PlaySFX("Interface/Select");
             s.PlaySFX("Interface/StartGame");
         }},
        {"QuitButton",
         [](InterfaceScript& s)
         {
             s.EndGame();
             s.PlaySFX("Interface/Quit");
         }},
        {"EndGameButton",
         [](InterfaceScript& s)
         {
             // Set before EndGame so that StartMenu finds it when the menu comes up and shows the
             // end panel in place of the menu panel. It stays set until EndGameBackButton clears
             // it.
             GameData::skipToEndGame = true;
             s.EndGame();
             s.Select();
         }},
        {"EndGameBackButton",
         [](InterfaceScript& s)
         {
             GameData::skipToEndGame = false;
             Show(s.endGamePanel, false);
             s.BackToMenu();
         }},
        {"ShopButton", [](InterfaceScript& s) { s.OpenSubPanel(s.shopPanel, "Level1", "ShopCamera_Dummy"); }},
        {"ShopBackButton",
         [](InterfaceScript& s)
         {
             Show(s.shopPanel, false);
             s.BackToMenu();
         }},
        {"AchievementsButton", [](InterfaceScript& s)
         { s.OpenSubPanel(s.achievementsOverviewPanel, "Level6", "AchievementsCamera_Dummy"); }},
        {"AchievementsBackButton",
         [](InterfaceScript& s)
         {
             Show(s.achievementsOverviewPanel, false);
             s.BackToMenu();
         }},
        {"CreditsButton",
         [](InterfaceScript& s) { s.OpenSubPanel(s.creditsPanel, "Level3", "CreditsCamera_Dummy"); }},
        {"CreditsBackButton",
         [](InterfaceScript& s)
         {
             Show(s.creditsPanel, false);
             s.BackToMenu();
         }},
        {"SettingsButton",
         [](InterfaceScript& s) { s.OpenSettingsLike(s.settingsPanel, "SettingsCamera_Dummy"); }},
        {"SettingsBackButton",
         [](InterfaceScript& s)
         {
             Show(s.settingsPanel, false);
             if (Data::scene == "Menu")
                 s.BackToMenu();
             else
                 s.BackToPause();
         }},
        {"HelpButton", [](InterfaceScript& s) { s.OpenSettingsLike(s.helpPanel, "HelpCamera_Dummy"); }},
        {"HelpBackButton",
         [](InterfaceScript& s)
         {
             Show(s.helpPanel, false);
             if (Data::scene == "Menu")
                 s.BackToMenu();
             else
                 s.BackToPause();
         }},
        {"AudioToggleButton",
         [](InterfaceScript& s)
         {
             // The old mute flag is the new sound state. Starting muted, unmute is true:
             // muteAllSound becomes false, sfx and music become true, and both mute calls receive
             // false. The select sound is played only in that direction, as it would be pointless
             // right after muting.
             const bool unmute = Data::muteAllSound;
             Data::muteAllSound = !unmute;
             Data::sfx = unmute;
             Data::music = unmute;
             if (Scripts::audioManager)
             {
                 Scripts::audioManager->MuteSFX(!unmute);
                 Scripts::audioManager->MuteMusic(!unmute);
             }
             if (unmute)
                 s.Select();
             UserData::Save();
         }},
        {"FullscreenToggleButton",
         [](InterfaceScript& s)
         {
             platform::Screen::SetFullScreen(!platform::Screen::FullScreen());
             s.Select();
         }},
        {"EffectsQualityToggleButton",
         [](InterfaceScript& s)
         {
             // Cycles Fantastic, Fastest, Simple and back to Fantastic. The else links are needed:
             // three separate tests would each see the value just written, and Fantastic would run
             // through the whole circle in one click. A value outside these three is left as it
             // is.
             if (Data::quality == "Fantastic")
                 Data::quality = "Fastest";
             else if (Data::quality == "Fastest")
                 Data::quality = "Simple";
             else if (Data::quality == "Simple")
                 Data::quality = "Fantastic";
             Options::SetVisuals();
             UserData::Save();
             s.Select();
         }},
        {"LeaderboardsButton",
         [](InterfaceScript& s)
         {
             s.Select();
             if (platform::Screen::FullScreen())
                 platform::Screen::SetFullScreen(false);
         }},
        {"SubmitButton",
         [](InterfaceScript& s)
         {
             if (Scripts::audioManager)
             {
                 Scripts::audioManager->MuteSFX(true);
                 Scripts::audioManager->MuteMusic(true);
             }
             if (AdvertisingSample* ads = Scripts::advertising.Get())
                 ads->ShowVideo();
             // Once the video has been requested, the button and the cash group are hidden, so the
             // same results screen does not offer them a second time.
             if (SceneObject* submit = platform::FindObject("SubmitButton"))
                 submit->SetActive(false);
             if (s.resultsPanel)
                 if (SceneObject* cashGroup = s.resultsPanel->FindChild("Cash"))
                     cashGroup->SetActive(false);
         }},
        {"Weapon", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Fire1"); }},
        {"PrimaryFireButton", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Fire1"); }},
        {"Explosive", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Fire2"); }},
        {"SecondaryFireButton", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Fire2"); }},
        {"JumpButton", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Jump"); }},
        {"DriftButton", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Jump"); }},
        {"CrouchButton", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("Crouch"); }},
        {"DrovikTimeButton", [](InterfaceScript&) { platform::VirtualInput::ReleaseButton("DrovikTime"); }},
        {"VehicleEnter", [](InterfaceScript&) { platform::VirtualInput::PressButton("Use"); }},
        {"VehicleExit", [](InterfaceScript&) { platform::VirtualInput::PressButton("Use"); }},
        {"CycleWeaponButton",
         [](InterfaceScript&) { platform::VirtualInput::PressButton("NextPrimaryWeapon"); }},
    };

    Log::Info("[InterfaceScript] OnButton received: " + aButtonName);
    // The table takes precedence: a name listed there never reaches a panel, so a panel's own
    // buttons need names that are not in it.
    if (auto it = kButtons.find(aButtonName); it != kButtons.end())
    {
        it->second(*this);
        return;
    }
    Log::Info("[InterfaceScript] OnButton did not recognize it.");
    ForwardToPanels(aButtonName);
}

// The result says only that a panel was given the name, not that the panel knew it. OnButton
// ignores it.
bool InterfaceScript::ForwardToPanels(const std::string& aButtonName)
{
    // The settings and shop panels take theirs here too, once they exist, in the order settings, mission
    // select, shop.
    if (Shown(missionSelectPanel))
        if (MissionSelectPanel* panel = missionSelectPanel->GetComponent<MissionSelectPanel>())
        {
            panel->OnButton(aButtonName);
            return true;
        }
    return false;
}

// Starts a held touch. The virtual button stays down until either a click arrives in OnButton,
// when the finger lifts on the button, or ButtonOnPointerExit runs, when it slides off. Names
// without a held button, such as "PauseButton", yield an empty string and are ignored.
void InterfaceScript::ButtonOnPointerDown(SceneObject* anObject)
{
    if (!GameData::mobile || anObject == nullptr)
        return;
    const std::string button = HeldVirtualButton(anObject->name);
    if (!button.empty())
        platform::VirtualInput::PressButton(button);
}

void InterfaceScript::ButtonOnPointerExit(SceneObject* anObject)
{
    if (!GameData::mobile || anObject == nullptr)
        return;
    const std::string button = HeldVirtualButton(anObject->name);
    if (!button.empty())
        platform::VirtualInput::ReleaseButton(button);
}

// Lets go of whatever is still held on screen, for moments when the touch buttons disappear under
// a finger and their own release might not come. "Use" is not in the list because LateUpdate
// releases it every frame on mobile anyway.
void InterfaceScript::ResetDynamicallySetButtons()
{
    for (const char* button : {"Fire1", "Fire2", "Jump", "Crouch", "DrovikTime", "NextPrimaryWeapon"})
        if (platform::VirtualInput::IsButtonPressedOnScreen(button))
            platform::VirtualInput::ReleaseButton(button);
}

void InterfaceScript::StartPreloader()
{
    Log::Info("[InterfaceScript] StartPreloader called.");
    Data::preloader = false;
    Show(preloaderPanel, true);
}

void InterfaceScript::StartSplash()
{
    Log::Info("[InterfaceScript] StartSplash called.");
    // Cleared at once, so that a later Start with the scene flag at "Menu" goes directly to the
    // menu.
    Data::splash = false;
    Show(preloaderPanel, false);
    Show(splashPanel, true);
    Invoke("StartMenu", 2.5f);
    PlaySFX("Interface/Submit");
}

void InterfaceScript::StartMenu()
{
    Log::Info("[InterfaceScript] StartMenu called.");
    Data::scene = "Menu";
    AmbientManager::SetAmbientStyle("Level1");
    Show(preloaderPanel, false);
    Show(splashPanel, false);
    CursorManager::SetCursor(true);
    // StartGame hides this object, so the search that includes inactive objects is needed to bring
    // it back.
    if (SceneObject* menuObjects = FindAnywhere("MenuObjects"))
        menuObjects->SetActive(true);
    if (GameData::skipToEndGame)
        Show(endGamePanel, true);
    else
        Show(menuPanel, true);
    Camera("Instant", "StartMenuCamera_Dummy");
    Fade("FadeInMenu");
}

void InterfaceScript::GoToMenuPanel(SceneObject* aPanel)
{
    // The target waits in this field because Invoke passes no arguments. There is only one slot: a
    // second request made before the first is due replaces it.
    goToPanel = aPanel;
    const float scale = platform::Time::TimeScale();
    // Delays count scaled time, so at scale 0, as over a frozen level, a delayed call would never
    // come due and the panel is opened immediately. At scale 1 the delay is 1.5 seconds.
    if (scale == 0.0f)
        OpenMenuPanel();
    else
        Invoke("OpenMenuPanel", 1.5f / scale);
}

void InterfaceScript::OpenMenuPanel()
{
    SceneObject* panel = goToPanel.Get();
    if (panel == nullptr)
        return;
    panel->SetActive(true);
    const std::string& name = panel->name;
    // Derives the back button from the panel's name: "ShopPanel" is cut at "Panel" to "Shop" and
    // gives "ShopBackButton". A name without "Panel" is used whole. The panel is activated first
    // because a hidden button would not be found, so new panels and their back buttons should
    // follow this naming.
    SetSelectedObject(platform::FindObject(name.substr(0, name.find("Panel")) + "BackButton"));
    PlaySFX("Interface/Respawn");
}

void InterfaceScript::BackToMenu()
{
    Show(menuPanel, true);
    if (menuPanel)
        if (MenuPanel* menu = menuPanel->GetComponent<MenuPanel>())
            SetSelectedObject(menu->playButton.Get());
    Show(optionsPanel, true);
    Fade("FadeInBack");
    AmbientManager::SetAmbientStyle("Level1");
    Camera("Instant", "MenuCamera_Dummy");
    PlaySFX("Interface/Back");
}

void InterfaceScript::EndMenu()
{
    Log::Info("[InterfaceScript] EndMenu called.");
    MusicFadeOut();
    Fade("FadeOutMenu");
    Show(missionSelectPanel, false);
    Show(menuPanel, false);
    Show(optionsPanel, false);
    Camera("MenuNoShake", "EndMenuCamera_Dummy");
    // Data::scene still says "Menu" during this second; StartGame is what changes it to "Level".
    Invoke("StartGame", 1.0f);
}

// Reached in two ways: from Start when a scene loads with the flag at "Level", and by a delayed
// call from EndMenu or ContinueGame. The backdrop is hidden and the level started before the game
// panel is shown.
void InterfaceScript::StartGame()
{
    Log::Info("[InterfaceScript] StartGame called. Mission: " + std::to_string(GameData::mission));
    Data::scene = "Level";
    if (SceneObject* menuObjects = FindAnywhere("MenuObjects"))
        menuObjects->SetActive(false);
    if (Scripts::levelScript)
        Scripts::levelScript->StartLevel();
    if (MissionManager::missionData)
        AmbientManager::SetAmbientStyle(MissionManager::missionData->ambientStyle);
    Fade("FadeInGame");
    Show(gamePanel, true);
}

void InterfaceScript::EndGame()
{
    Show(resultsPanel, false);
    Show(gameOverPanel, false);
    Show(gamePanel, false);
    MusicFadeOut();
    Fade("FadeOutGame");
    Data::scene = "Menu";
    // Must come before the Invoke below. The mission may have been left from the pause screen, and
    // with time standing still the 0.9 seconds would never pass.
    platform::Time::SetTimeScale(1.0f);
    CameraManager::UpdateSettings("DrovikSky", CameraTarget());
    Invoke("LevelQuitGame", 0.9f);
}

// Follows the same path as EndGame, but leaves the scene flag at "Level" and asks the level script
// to retry, so the mission begins again instead of the menu.
void InterfaceScript::RetryGame()
{
    Show(pausePanel, false);
    Show(resultsPanel, false);
    Show(gameOverPanel, false);
    Show(gamePanel, false);
    MusicFadeOut();
    Fade("FadeOutGame");
    Data::scene = "Level";
    platform::Time::SetTimeScale(1.0f);
    CameraManager::UpdateSettings("DrovikSky", CameraTarget());
    Invoke("LevelRetryGame", 0.9f);
}

void InterfaceScript::ContinueGame()
{
    Show(resultsPanel, false);
    Fade("FadeOutGame");
    Invoke("LevelQuitGame", 0.9f);
    // Normally the reloaded scene starts the next mission itself (the scene flag stays "Level").
    Invoke("StartGame", 2.0f);
}

void InterfaceScript::LevelQuitGame()
{
    // Checked when the delay is over, not when it was set, since the level script may have gone in
    // the meantime.
    if (Scripts::levelScript)
        Scripts::levelScript->QuitGame();
}

void InterfaceScript::LevelRetryGame()
{
    if (Scripts::levelScript)
        Scripts::levelScript->RetryGame();
}

void InterfaceScript::PauseGame()
{
    SetAllMusicVolume(0.1f);
    Show(gamePanel, false);
    PlaySFX("Interface/Pause");
    Show(optionsPanel, true);
    Show(pausePanel, true);
    SetSelectedObject(platform::FindObject("PauseResumeButton"));
    // The current settings and target must be read before "Pause" is applied, or UnPauseGame would
    // restore the pause camera. The pointer form of any_cast gives null when the value is not a
    // string, and then the previously stored name is kept.
    const std::any setting = CameraManager::GetSetting("settings");
    if (const std::string* name = std::any_cast<std::string>(&setting))
        previousCameraSetting = *name;
    previousCameraObject = CameraTarget();
    CameraManager::UpdateSettings("Pause", previousCameraObject.Get());
}

void InterfaceScript::UnPauseGame()
{
    SetAllMusicVolume(1.0f);
    Show(pausePanel, false);
    Show(optionsPanel, false);
    PlaySFX("Interface/UnPause");
    Show(gamePanel, true);
    // An empty name means no camera setting was ever stored, so there is nothing to go back to.
    if (!previousCameraSetting.empty())
        CameraManager::UpdateSettings(previousCameraSetting, previousCameraObject.Get());
}

void InterfaceScript::GameOver()
{
    Show(gamePanel, false);
    if (Scripts::audioManager)
        Scripts::audioManager->StopAllMusic();
    PlaySFX("Interface/DeathJingle");
    Invoke("GameOverInvoke", 2.0f);
}

void InterfaceScript::GameOverInvoke()
{
    Log::Info("[InterfaceScript] GameOver called.");
    CameraManager::UpdateSettings(PlayerInVehicle() ? "VehicleGameOver" : "DrovikGameOver", CameraTarget());
    // GameOver has hidden the panel already, but a GamePanelSetActive still pending from a
    // cinematic can bring it back during the two seconds in between.
    Show(gamePanel, false);
    Show(gameOverPanel, true);
}

void InterfaceScript::Results()
{
    // The game panel is about to be hidden while a finger may still rest on one of its buttons, so
    // held buttons are released first.
    if (GameData::mobile)
        ResetDynamicallySetButtons();
    Show(gamePanel, false);
    if (Scripts::audioManager)
        Scripts::audioManager->StopAllMusic();
    PlaySFX("Interface/VictoryJingle");
    Invoke("ResultsInvoke", 2.0f);
}

void InterfaceScript::ResultsInvoke()
{
    Log::Info("[InterfaceScript] Results called.");
    CameraManager::UpdateSettings(PlayerInVehicle() ? "VehicleResults" : "DrovikResults", CameraTarget());
    Show(resultsPanel, true);
}

void InterfaceScript::DisplayAchievement(int aNumber)
{
    SceneObject* banner = achievementPanel ? achievementPanel->FindChild("Achievement") : nullptr;
    if (banner == nullptr)
        return;
    banner->SetActive(true);
    // Restarting both tweens makes the banner play from the beginning even when an earlier medal
    // is still on display.
    Restart(banner->GetComponent<XTweenPosition>());
    Restart(banner->GetComponent<XTweenAlpha>());
    // This key serves the texts and the icon alike: medal 7 gives "Achievement7HeaderText",
    // "Achievement7DescriptionText" and the sprite "Achievement7".
    const std::string medal = "Achievement" + std::to_string(aNumber);
    auto setText = [banner](const char* aChild, const std::string& aText)
    {
        if (SceneObject* child = banner->FindChild(aChild))
            if (auto* text = child->GetComponent<platform::Text>())
                text->text = aText;
    };
    setText("Header", XLocalization::Get(medal + "HeaderText"));
    setText("Description", XLocalization::Get(medal + "DescriptionText"));
    setText("Progress", XLocalization::Get("AchievementUnlockedText"));
    if (SceneObject* icon = banner->FindChild("Icon"))
        if (auto* image = icon->GetComponent<platform::Image>())
            image->SetSprite(AtlasManager::drovik2AchievementsAtlas.Get(medal));
    PlaySFX("Interface/Achievement");
}

void InterfaceScript::Trigger(const std::string& aTriggerName)
{
    // The two known names only suppress the log line. Every trigger, known or not, goes on to
    // start a shot.
    if (aTriggerName != "Katie" && aTriggerName != "BigBoss")
        Log::Info("[InterfaceScript] Trigger not recognized, trying to activate cinematic: " + aTriggerName);
    ActivateCinematicShot(aTriggerName);
}

void InterfaceScript::ActivateCinematicShot(const std::string& aName)
{
    Log::Info("[InterfaceScript] ActivateCinematicShot received: " + aName);
    cinematicInProgress = true;
    // Accepts a short or a full name: "Katie" becomes "KatieCamera_Dummy", while a name that
    // already contains the suffix is used unchanged.
    const std::string dummy =
        aName.find("Camera_Dummy") == std::string::npos ? aName + "Camera_Dummy" : aName;
    Show(gamePanel, false);
    if (overlayPanel)
        if (auto* overlay = overlayPanel->GetComponent<OverlayPanel>())
            overlay->ActivateOverlay("BarsIn");
    const std::any setting = CameraManager::GetSetting("settings");
    if (const std::string* name = std::any_cast<std::string>(&setting))
        previousCameraSetting = *name;
    Camera("Cinematic", dummy);
    PlaySFX("Interface/GadgetBulletTime");
    SetAllMusicVolume(0.1f);
    MissionManager::MissionInput(false);
    Data::pausingAllowed = false;
    platform::Time::SetTimeScale(0.1f);
    // The physics step shrinks by the same factor as the time scale. A step of 0.002 at scale 0.1
    // still comes every 0.02 seconds of real time, so slow motion stays as smooth as normal play
    // with its step of 0.02.
    platform::Time::SetFixedDeltaTime(0.002f);
    // 0.3 scaled seconds: 3 seconds on the clock.
    Invoke("DeactivatCinematicShot", 0.3f);
}

// Undoes what ActivateCinematicShot changed: bars, camera, time scale, physics step, music,
// pausing and mission input. Anything new that is altered there needs its counterpart here. The
// game panel is the exception and returns a second later through GamePanelSetActive.
void InterfaceScript::DeactivatCinematicShot()
{
    if (overlayPanel)
        if (auto* overlay = overlayPanel->GetComponent<OverlayPanel>())
            overlay->ActivateOverlay("BarsOut");
    if (!previousCameraSetting.empty())
        CameraManager::UpdateSettings(previousCameraSetting);
    PlaySFX("Interface/Unlocked");
    // Restored before the Invoke below, so that its one second is counted at normal speed and not
    // in slow motion.
    platform::Time::SetTimeScale(1.0f);
    platform::Time::SetFixedDeltaTime(0.02f);
    SetAllMusicVolume(Data::musicVolume);
    Data::pausingAllowed = true;
    MissionManager::MissionInput(true);
    Invoke("GamePanelSetActive", 1.0f);
    cinematicInProgress = false;
}

void InterfaceScript::GamePanelSetActive()
{
    CameraManager::UpdateSetting("lerp", false);
    Show(gamePanel, true);
}

void InterfaceScript::Fade(const std::string& aFadeName)
{
    Log::Info("[InterfaceScript] Fade received: " + aFadeName);
    SceneObject* panel = fadePanel.Get();
    if (panel == nullptr)
        return;
    // One fade at a time: the others are hidden before the requested one is looked up, so an
    // unknown name leaves the fade panel empty. Names are matched exactly against the direct
    // children.
    for (const auto& child : panel->Children())
        child->SetActive(false);
    SceneObject* fade = nullptr;
    for (const auto& child : panel->Children())
        if (child->name == aFadeName)
            fade = child.get();
    if (fade == nullptr)
    {
        Log::Info("Fade FadeObject not found!");
        return;
    }
    fade->SetActive(true);
    auto* tween = fade->GetComponent<XTweenAlpha>();
    Restart(tween);
    // The end of a fade that was cut short must not hide the one that replaced it.
    CancelInvoke("FadeDone");
    // The fade object is hidden again when its tween has run its length. Without a tween the delay
    // is 0, and the object is removed almost immediately instead of covering the screen for good.
    Invoke("FadeDone", tween != nullptr ? tween->duration : 0.0f);
}

void InterfaceScript::FadeDone()
{
    if (SceneObject* panel = fadePanel.Get())
        for (const auto& child : panel->Children())
            child->SetActive(false);
}

void InterfaceScript::OpenURL(const std::string& anURL)
{
    if (!Data::clickLinks)
    {
        Log::Info("[InterfaceScript] OpenURL called. Globals ClickLinks was false!");
        return;
    }
    // A dot separates addresses from text keys: "BrandingURL" has none and is looked up in the
    // localization table, while a string containing one is opened as given.
    const std::string address = anURL.find('.') == std::string::npos ? XLocalization::Get(anURL) : anURL;
    Log::Info("[InterfaceScript] OpenURL called,  evaluate: window.open('" + address + "','_self')");
    platform::Application::OpenURL(address);
}

void InterfaceScript::CheckForControllers()
{
    Log::Info("[InterfaceScript] Detecting joystick names...!");
    bool any = false;
    for (const std::string& name : platform::Input::GetJoystickNames())
    {
        // An empty name does not count as a controller. The flag below is only ever raised here,
        // so finding none does not cancel a keyboard or controller use noticed earlier.
        if (name.empty())
            continue;
        Log::Info("[InterfaceScript] Joystick name: " + name);
        any = true;
    }
    if (any)
    {
        Log::Info("[InterfaceScript] At least one joystick found!");
        Data::controllerUseDetected = true;
    }
    else
        Log::Info("[InterfaceScript] No joystick names found!");
}

// Takes the first enabled button in the hierarchy. "BrandingButton" is passed over because it
// opens a web page, which a player pressing confirm on an automatic selection would not expect.
void InterfaceScript::SelectAnyButtonObject()
{
    if (!eventSystem)
        return;
    for (platform::Button* button : GetSceneObject()->GetComponentsInChildren<platform::Button>())
        if (button->IsEnabled() && button->GetSceneObject()->name != "BrandingButton")
        {
            eventSystem->SetSelectedGameObject(button->GetSceneObject());
            selectedGUIObject = button->GetSceneObject();
            return;
        }
}

void InterfaceScript::SetSelectedObject(SceneObject* anObject)
{
    // Mouse and touch players get no highlighted button; the selection is only managed once a
    // controller or keyboard navigation has been noticed. If the object passed is null, the
    // selection is cleared and Update picks another button on its next pass.
    if (!Data::controllerUseDetected)
        return;
    if (!eventSystem)
        if (SceneObject* found = platform::FindObject("EventSystem"))
            eventSystem = found->GetComponent<platform::EventSystem>();
    if (eventSystem)
    {
        eventSystem->SetSelectedGameObject(anObject);
        selectedGUIObject = anObject;
    }
}

void InterfaceScript::MusicFadeOut()
{
    // A fade already running is stopped first, because two of them would set the volume in turn
    // and make it jump. The label has to be the same in both calls.
    StopRoutine("MusicFadeOutSequence");
    StartRoutine(MusicFadeOutSequence(), "MusicFadeOutSequence");
}

platform::Routine InterfaceScript::MusicFadeOutSequence()
{
    Log::Info("[InterfaceScript] MusicFadeOutSequence started!");
    // Starts from the configured music volume, not from the one currently heard, so music that was
    // turned down, for instance by the pause screen, first returns to that level.
    float volume = MiscMusicVolume();
    for (int i = 99; i >= 1; --i)
    {
        // The factors accumulate, so the curve falls much faster than a straight line: 0.99, then
        // 0.97, then 0.94 of the start, about 0.57 after ten steps and 0.10 after twenty. The 99
        // waits of 0.025 seconds take about 2.5 seconds or more, the last part practically silent.
        volume = volume * static_cast<float>(i) * 0.01f;
        SetAllMusicVolume(volume);
        co_await platform::WaitForSeconds{0.025f};
    }
    Log::Info("[InterfaceScript] MusicFadeOutSequenceout ended!");
}

void InterfaceScript::Camera(const std::string& aSet, const std::string& anObject)
{
    CameraManager::UpdateSettings(aSet, platform::FindObject(anObject));
}

SceneObject* InterfaceScript::CameraTarget()
{
    const std::any target = CameraManager::GetSetting("target");
    // The setting is held as std::any, so a missing value or one of another type gives a null
    // pointer here instead of an exception. Callers must expect a null result.
    if (const auto* transform = std::any_cast<Ref<platform::Transform>>(&target))
        if (*transform)
            return (*transform)->GetSceneObject();
    return nullptr;
}
