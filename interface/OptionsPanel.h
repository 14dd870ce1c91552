#pragma once

#include "interface/AtlasManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform
{
class Image;
class SceneObject;
} // namespace platform

// The row of toggle buttons on the main menu and the pause screen (settings, help, sound, full screen,
// effects quality, leaderboards). Their clicks go through the controller's button table; this only keeps
// the toggles' icons in step with the settings.
class OptionsPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(OptionsPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> optionsButtons;
    platform::Ref<platform::SceneObject> settingsButton;
    platform::Ref<platform::SceneObject> helpButton;
    platform::Ref<platform::SceneObject> audioToggleButton;
    platform::Ref<platform::SceneObject> fullscreenToggleButton;
    platform::Ref<platform::SceneObject> effectsQualityToggleButton;
    platform::Ref<platform::SceneObject> leaderboardsButton;
    platform::Ref<platform::Image> audioToggleIcon;
    platform::Ref<platform::Image> fullscreenToggleIcon;
    platform::Ref<platform::Image> effectsQualityToggleIcon;
    Atlas drovik2OptionsAtlas;

    void ButtonsSet();
    void AudioToggleSet();
    void FullscreenToggleSet();
    void EffectsQualitySet();

protected:
    void Awake() override;
    void Update() override;
};
