#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"

#include <string>

namespace platform
{
class SceneObject;
}

// The settings screen: music and sound on and off and their volumes, full screen and its resolution,
// effects quality, mouse inversion and sensitivity, and the language. Each group's direct children are
// its option buttons; the chosen one is highlighted and cannot be pressed again. Every press applies the
// change at once and saves the user data.
class SettingsPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(SettingsPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> audioSettings;
    platform::Ref<platform::SceneObject> graphics;
    platform::Ref<platform::SceneObject> controls;
    platform::Ref<platform::SceneObject> settingsBackButton;
    platform::Ref<platform::SceneObject> settingsWindow;
    platform::Ref<platform::SceneObject> music;
    platform::Ref<platform::SceneObject> musicVolume;
    platform::Ref<platform::SceneObject> sound;
    platform::Ref<platform::SceneObject> soundVolume;
    platform::Ref<platform::SceneObject> fullscreen;
    platform::Ref<platform::SceneObject> fullscreenResolution;
    platform::Ref<platform::SceneObject> effectsQuality;
    platform::Ref<platform::SceneObject> invertMouse;
    platform::Ref<platform::SceneObject> mouseSensitivity;
    platform::Ref<platform::SceneObject> cameraMode; // a group without behaviour of its own
    platform::Ref<platform::SceneObject> language;   // "Language" + language + "Button"
    platform::Ref<platform::SceneObject> aButton;    // the button last pressed
    platform::Color normalColor = platform::Color::white;
    platform::Color greyColor = platform::Color(0.5f, 0.5f, 0.5f, 1.0f);

    // The sizes behind "FullscreenResolution0Button" .. "FullscreenResolution5Button".
    static constexpr int kResolutions[6][2] = {{1024, 768}, {1280, 720},  {1280, 1024},
                                               {1366, 768}, {1680, 1050}, {1920, 1080}};

    void OnButton(platform::SceneObject* aButtonObject);
    void OnButton(const std::string& aButtonName);
    void SetButtonState(platform::SceneObject* aButtonObject, bool aState);
    void ResetButtonStates(const platform::Ref<platform::SceneObject>& aGroup);
    // Reads every setting into the buttons again, as on activation.
    void ResetPanel();
    // The option button of that name in any of the groups, or none.
    platform::SceneObject* FindOption(const std::string& aButtonName) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Choose(const std::string& aButtonName);
    // The whole number in the option's "Label" (the volumes and the sensitivity), or -1.
    int LabelNumber(platform::SceneObject* aButtonObject) const;
    std::string LabelText(platform::SceneObject* aButtonObject) const;
};
