/*
 * Takes the main menu from a blank panel to usable buttons. Start silences the audio, hides the
 * panel's children and launches the intro routine, which reveals the title in timed steps while
 * Update watches for a skip. The timed ending and the skip both finish in ShowButtons, which
 * selects the play button and lets ChangeNavigation choose the platform's buttons and links.
 * GameData::skipMenuPanelSequence is set on both ways out, so a later menu goes to its finished
 * state after a wait of one frame.
 */
#include "interface/MenuPanel.h"

#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelUtilities.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(MenuPanel,
                          [](auto& t)
                          {
                              t.Field("brandingButton", &MenuPanel::brandingButton);
                              t.Field("brandingBadge", &MenuPanel::brandingBadge);
                              t.Field("quellanPresents", &MenuPanel::quellanPresents);
                              t.Field("titleLogo", &MenuPanel::titleLogo);
                              t.Field("titleWord1", &MenuPanel::titleWord1);
                              t.Field("titleWord2", &MenuPanel::titleWord2);
                              t.Field("titleWord3", &MenuPanel::titleWord3);
                              t.Field("smallPrint", &MenuPanel::smallPrint);
                              t.Field("shopButton", &MenuPanel::shopButton);
                              t.Field("achievementsButton", &MenuPanel::achievementsButton);
                              t.Field("creditsButton", &MenuPanel::creditsButton);
                              t.Field("moreGamesButton", &MenuPanel::moreGamesButton);
                              t.Field("playButton", &MenuPanel::playButton);
                              t.Field("menuSkipButton", &MenuPanel::menuSkipButton);
                              t.Field("quitApplicationButton", &MenuPanel::quitApplicationButton);
                          });

namespace
{
using panel::PlaySFX;
using panel::SetShown;

void Shake(float anIntensity)
{
    CameraManager::UpdateSetting("shakeIntensity", anIntensity);
}

void Fade(const std::string& aName)
{
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->Fade(aName);
}

void Select(SceneObject* anObject)
{
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->SetSelectedObject(anObject);
}

// An unassigned reference counts as not shown, so callers need no null check of their own.
bool Shown(const Ref<SceneObject>& anObject)
{
    return anObject && anObject->ActiveSelf();
}

// Replaces all four links of the button, so a null argument clears that direction instead of
// keeping an earlier link. A null button, or one without a Selectable, is left alone.
void SetExplicit(SceneObject* aButton, SceneObject* anUp, SceneObject* aDown, SceneObject* aLeft,
                 SceneObject* aRight)
{
    if (aButton == nullptr)
        return;
    auto* selectable = aButton->GetComponent<platform::Selectable>();
    if (selectable == nullptr)
        return;
    selectable->navigation.mode = platform::NavigationMode::Explicit;
    selectable->navigation.selectOnUp = anUp;
    selectable->navigation.selectOnDown = aDown;
    selectable->navigation.selectOnLeft = aLeft;
    selectable->navigation.selectOnRight = aRight;
}
} // namespace

void MenuPanel::Start()
{
    // The badge object is activated later with the other buttons, so an image without a sprite is
    // switched off here and stays off when that happens.
    if (brandingBadge)
        if (auto* image = brandingBadge->GetComponent<platform::Image>(); image && !image->HasSprite())
            image->SetEnabled(false);
    if (Scripts::audioManager)
    {
        Scripts::audioManager->StopAllSFX();
        Scripts::audioManager->StopAllMusic();
    }
    // Every child starts hidden, so whatever should appear has to be activated explicitly by the
    // routine or by ShowButtons.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
    // The name is the handle by which SkipMenuPanelSequence stops the routine, so the two strings
    // must match.
    StartRoutine(MenuPanelSequence(), "MenuPanelSequence");
}

void MenuPanel::Update()
{
    // The skip button's visibility is the gate: before it appears, and after either ending hides
    // it, releasing Submit does nothing here.
    if (platform::Input::GetButtonUp("Submit") && Shown(menuSkipButton))
        SkipMenuPanelSequence();
}

// Counted from the moment the skip button shows, quellanPresents comes at 2.5 s, the logo and
// first word at 5.0, the second word at 5.5, the ammo sound at 6.0, the third word at 7.5 and the
// buttons at 10.0. A skip can end the routine at any of these waits.
platform::Routine MenuPanel::MenuPanelSequence()
{
    using platform::WaitForSeconds;
    Log::Info("[MenuPanel] MenuPanelSequence started");
    if (Scripts::audioManager)
        Scripts::audioManager->PlayMusic("MainTheme", Data::Shared->At("Misc").d()->At("MusicVolume").f(), 1);
    co_await platform::NextFrame{};
    CameraManager::UpdateSettings("Menu", platform::FindObject("MenuCamera_Dummy"));
    // Tested only after the music and the camera are set, because the short path needs both and
    // SkipMenuPanelSequence sets up neither.
    if (GameData::skipMenuPanelSequence)
    {
        SkipMenuPanelSequence();
        co_return;
    }
    SetShown(menuSkipButton, true);
    co_await WaitForSeconds{2.5f};
    SetShown(quellanPresents, true);
    co_await WaitForSeconds{2.5f};
    SetShown(titleLogo, true);
    SetShown(titleWord1, true);
    Shake(2.0f);
    Fade("FadeWhiteShort");
    PlaySFX("Weapons/MagnumFire");
    co_await WaitForSeconds{0.5f};
    SetShown(titleWord2, true);
    Shake(2.0f);
    Fade("FadeWhiteShort");
    PlaySFX("Weapons/MagnumFire");
    co_await WaitForSeconds{0.5f};
    PlaySFX("Interface/PickUpAmmo");
    co_await WaitForSeconds{1.5f};
    SetShown(titleWord3, true);
    Shake(3.0f);
    Fade("FadeWhiteFlash");
    PlaySFX("Weapons/FiftyCaliberFire");
    PlaySFX("Effects/JetPackIgnition");
    co_await WaitForSeconds{2.5f};
    ShowButtons(false);
    SetShown(menuSkipButton, false);
    // Reached only when the intro plays to its end; a skip stops the routine before this and sets
    // the flag itself.
    GameData::skipMenuPanelSequence = true;
    Log::Info("[MenuPanel] MenuPanelSequence ended");
}

void MenuPanel::ShowButtons(bool aWithMoreGames)
{
    SetShown(playButton, true);
    Select(playButton.Get());
    for (const Ref<SceneObject>* shown :
         {&brandingButton, &brandingBadge, &creditsButton, &achievementsButton, &shopButton, &smallPrint})
        SetShown(*shown, true);
    if (aWithMoreGames)
        SetShown(moreGamesButton, true);
    if (Scripts::interfaceScript)
        InterfaceScript::Show(Scripts::interfaceScript->optionsPanel, true);
    // Runs last because it decides by platform whether moreGamesButton stays visible, overriding
    // the choice made above.
    ChangeNavigation();
}

void MenuPanel::SkipMenuPanelSequence()
{
    SetShown(menuSkipButton, false);
    // Stops the remaining reveals, sounds and the routine's own ShowButtons call from arriving on
    // top of the finished menu.
    StopRoutine("MenuPanelSequence");
    Shake(3.0f);
    Fade("FadeWhiteFlash");
    PlaySFX("Weapons/FiftyCaliberFire");
    PlaySFX("Effects/JetPackIgnition");
    // Activates the whole title set however far the intro got, so pieces not yet revealed are not
    // left out.
    for (const Ref<SceneObject>* shown :
         {&quellanPresents, &titleLogo, &titleWord1, &titleWord2, &titleWord3})
        SetShown(*shown, true);
    ShowButtons(true);
    GameData::skipMenuPanelSequence = true;
    // A pending interstitial advertisement is shown here once the advertising component exists.
}

void MenuPanel::ChangeNavigation()
{
    const std::string& platformName = platform::Application::PlatformName();
    const bool desktop = platformName == "PC" || platformName == "Windows" || platformName == "Linux" ||
                         platformName == "macOS";
    SetShown(moreGamesButton, !desktop);
    SetShown(quitApplicationButton, desktop);
    // The button that takes the platform-dependent place in the links: quit on desktop, more games
    // elsewhere, or null when the one wanted is unassigned.
    SceneObject* sideways = Shown(quitApplicationButton) ? quitApplicationButton.Get()
                            : Shown(moreGamesButton)     ? moreGamesButton.Get()
                                                         : nullptr;
    SetExplicit(achievementsButton.Get(), playButton.Get(), nullptr, creditsButton.Get(), sideways);
    SceneObject* settings = platform::FindObject("SettingsButton");
    SetExplicit(shopButton.Get(), settings, sideways, playButton.Get(), nullptr);
}
