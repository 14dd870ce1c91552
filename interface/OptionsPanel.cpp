/*
 * Keeps the option buttons' icons matched to the current settings by setting them again every
 * frame, so no setting has to announce a change. Awake finds the icon images and the atlas once
 * and hides what mobile does not offer; Update then picks sprite names from Data and the screen
 * state.
 */
#include "interface/OptionsPanel.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "interface/PanelUtilities.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(OptionsPanel,
                          [](auto& t)
                          {
                              t.Field("optionsButtons", &OptionsPanel::optionsButtons);
                              t.Field("settingsButton", &OptionsPanel::settingsButton);
                              t.Field("helpButton", &OptionsPanel::helpButton);
                              t.Field("audioToggleButton", &OptionsPanel::audioToggleButton);
                              t.Field("fullscreenToggleButton", &OptionsPanel::fullscreenToggleButton);
                              t.Field("effectsQualityToggleButton",
                                      &OptionsPanel::effectsQualityToggleButton);
                              t.Field("leaderboardsButton", &OptionsPanel::leaderboardsButton);
                          });

namespace
{
// Gives null when the button is unset, has no "Icon" child or that child has no Image; Show then
// skips it.
platform::Image* IconOf(const Ref<SceneObject>& aButton)
{
    SceneObject* icon = aButton ? aButton->FindChild("Icon") : nullptr;
    return icon != nullptr ? icon->GetComponent<platform::Image>() : nullptr;
}

void Show(platform::Image* anIcon, const Atlas& anAtlas, const char* aSprite)
{
    if (anIcon != nullptr)
        anIcon->SetSprite(anAtlas.Get(aSprite));
}
} // namespace

void OptionsPanel::Awake()
{
    // Assigned once and not refreshed by this class, so the atlas has to be ready before Awake
    // runs.
    drovik2OptionsAtlas = AtlasManager::drovik2OptionsAtlas;
    audioToggleIcon = IconOf(audioToggleButton);
    fullscreenToggleIcon = IconOf(fullscreenToggleButton);
    effectsQualityToggleIcon = IconOf(effectsQualityToggleButton);
    if (GameData::mobile)
    {
        if (optionsButtons)
            optionsButtons->GetTransform()->localScale = platform::Vector3(1.0f, 1.0f, 1.0f);
        panel::SetShown(leaderboardsButton, false);
        panel::SetShown(fullscreenToggleButton, false);
        panel::SetShown(effectsQualityToggleButton, false);
    }
}

void OptionsPanel::Update()
{
    ButtonsSet();
}

void OptionsPanel::ButtonsSet()
{
    AudioToggleSet();
    // On mobile the other toggles were hidden in Awake, so only the sound icon needs upkeep.
    if (GameData::mobile)
        return;
    panel::SetShown(leaderboardsButton, false);
    FullscreenToggleSet();
    EffectsQualitySet();
}

void OptionsPanel::AudioToggleSet()
{
    // Sound counts as on when it is not muted and at least one channel is enabled: effects off
    // with music on still shows "SoundOn".
    const bool on = !Data::muteAllSound && (Data::sfx || Data::music);
    Show(audioToggleIcon.Get(), drovik2OptionsAtlas, on ? "SoundOn" : "SoundOff");
}

void OptionsPanel::FullscreenToggleSet()
{
    // The icon shows what a press gives.
    Show(fullscreenToggleIcon.Get(), drovik2OptionsAtlas,
         platform::Screen::FullScreen() ? "Windowed" : "Fullscreen");
}

// Shows the level in use, unlike the full-screen icon. A quality name other than these three
// leaves the previous sprite in place.
void OptionsPanel::EffectsQualitySet()
{
    if (Data::quality == "Fantastic")
        Show(effectsQualityToggleIcon.Get(), drovik2OptionsAtlas, "QualityHigh");
    else if (Data::quality == "Simple")
        Show(effectsQualityToggleIcon.Get(), drovik2OptionsAtlas, "QualityMedium");
    else if (Data::quality == "Fastest")
        Show(effectsQualityToggleIcon.Get(), drovik2OptionsAtlas, "QualityLow");
}
