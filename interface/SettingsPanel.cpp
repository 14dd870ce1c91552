/*
 * Keeps the option buttons and the stored settings in step in both directions. On activation
 * ResetPanel clears the groups and highlights the button that matches each stored value. A press
 * runs the other way: OnButton looks the name up in the groups, writes the new value to Data or
 * GameData, applies it to sound, screen, visuals or language, moves the highlight and saves.
 * Button names tie both paths together, so renaming a button in the scene breaks its link with the
 * code.
 */
#include "interface/SettingsPanel.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Languages.h"
#include "core/Options.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelUtilities.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(SettingsPanel,
                          [](auto& t)
                          {
                              t.Field("audioSettings", &SettingsPanel::audioSettings);
                              t.Field("graphics", &SettingsPanel::graphics);
                              t.Field("controls", &SettingsPanel::controls);
                              t.Field("settingsBackButton", &SettingsPanel::settingsBackButton);
                              t.Field("settingsWindow", &SettingsPanel::settingsWindow);
                              t.Field("music", &SettingsPanel::music);
                              t.Field("musicVolume", &SettingsPanel::musicVolume);
                              t.Field("sound", &SettingsPanel::sound);
                              t.Field("soundVolume", &SettingsPanel::soundVolume);
                              t.Field("fullscreen", &SettingsPanel::fullscreen);
                              t.Field("fullscreenResolution", &SettingsPanel::fullscreenResolution);
                              t.Field("effectsQuality", &SettingsPanel::effectsQuality);
                              t.Field("invertMouse", &SettingsPanel::invertMouse);
                              t.Field("mouseSensitivity", &SettingsPanel::mouseSensitivity);
                              t.Field("cameraMode", &SettingsPanel::cameraMode);
                              t.Field("language", &SettingsPanel::language);
                              t.Field("aButton", &SettingsPanel::aButton);
                              t.Field("normalColor", &SettingsPanel::normalColor);
                              t.Field("greyColor", &SettingsPanel::greyColor);
                          });

namespace
{
bool Contains(const std::string& aText, const char* aPart)
{
    return aText.find(aPart) != std::string::npos;
}

// floor(value x 10) as a button index, kept on the buttons that exist.
int TenthIndex(float aValue)
{
    // The small addend keeps a product that lands just under a whole number from falling to the
    // button below. A value of 0.05 gives index 0 and 1.0 gives index 10.
    return std::clamp(static_cast<int>(std::floor(aValue * 10.0f + 1e-4f)), 0, 10);
}

void SetMusicMuted(bool aMuted)
{
    // Without an audio manager nothing is muted here, but the caller has already stored the new
    // flag in Data.
    if (Scripts::audioManager)
        Scripts::audioManager->MuteMusic(aMuted);
}

void SetSFXMuted(bool aMuted)
{
    if (Scripts::audioManager)
        Scripts::audioManager->MuteSFX(aMuted);
}
} // namespace

void SettingsPanel::Awake()
{
    // The callback is stored outside the panel, so it holds a Ref and tests it before use instead
    // of relying on a bare this.
    Ref<SettingsPanel> self(this);
    // The mute key changes what the audio buttons should show.
    AudioManager::resetShownSettingsPanel = [self]
    {
        // A hidden panel can be skipped, because OnEnable reads all the settings again when it is
        // next shown.
        if (self && self->GetSceneObject()->ActiveInHierarchy())
            self->ResetPanel();
    };
}

void SettingsPanel::OnDestroy()
{
    // The callback captured this panel, so it is taken away before the panel is gone.
    AudioManager::resetShownSettingsPanel = nullptr;
}

void SettingsPanel::OnEnable()
{
    ResetPanel();
}

void SettingsPanel::Update()
{
    // Releasing Escape hands the back button to the interface controller, so leaving by key needs
    // no code of its own here.
    if (platform::Input::GetKeyUp(platform::KeyCode::Escape) && Scripts::interfaceScript)
        Scripts::interfaceScript->OnButton(settingsBackButton.Get());
}

// True marks the chosen option: its image goes on, its button goes off so that it can't be pressed
// again, and its label turns grey. False is the reverse. Null is accepted, because Choose passes
// on whatever FindOption returns, and missing components are skipped one by one.
void SettingsPanel::SetButtonState(SceneObject* aButtonObject, bool aState)
{
    if (aButtonObject == nullptr)
        return;
    if (auto* image = aButtonObject->GetComponent<platform::Image>())
        image->SetEnabled(aState);
    if (auto* button = aButtonObject->GetComponent<platform::Button>())
        button->SetEnabled(!aState);
    if (SceneObject* label = aButtonObject->FindChild("Label"))
        if (auto* text = label->GetComponent<platform::Text>())
            text->color = aState ? greyColor : normalColor;
}

void SettingsPanel::ResetButtonStates(const Ref<SceneObject>& aGroup)
{
    if (!aGroup)
        return;
    // This clears the whole group, so the caller has to highlight the chosen button afterwards.
    for (const auto& child : aGroup->Children())
        SetButtonState(child.get(), false);
}

SceneObject* SettingsPanel::FindOption(const std::string& aButtonName) const
{
    // The first match in this order is returned, so an option name must be unique over all the
    // groups, not just within its own.
    for (const auto* group : {&music, &musicVolume, &sound, &soundVolume, &fullscreen, &fullscreenResolution,
                              &effectsQuality, &invertMouse, &mouseSensitivity, &cameraMode, &language})
        if (*group)
            if (SceneObject* found = (*group)->FindChild(aButtonName))
                return found;
    return nullptr;
}

void SettingsPanel::Choose(const std::string& aButtonName)
{
    // This only switches a button on. The previous choice stays highlighted unless its group was
    // reset first.
    SetButtonState(FindOption(aButtonName), true);
}

void SettingsPanel::ResetPanel()
{
    panel::SetShown(graphics, true);
    // The groups are cleared before any Choose call, or an old choice would stay lit beside the
    // new one. cameraMode is left out, as no setting below is shown through it.
    for (const auto* group : {&music, &musicVolume, &sound, &soundVolume, &fullscreen, &fullscreenResolution,
                              &effectsQuality, &invertMouse, &mouseSensitivity, &language})
        ResetButtonStates(*group);

    Choose(Data::music ? "MusicOnButton" : "MusicOffButton");
    // The index becomes part of the name: a volume of 0.7 gives 7 and so "MusicVolume7Button".
    Choose("MusicVolume" + std::to_string(TenthIndex(Data::musicVolume)) + "Button");
    Choose(Data::sfx ? "SoundOnButton" : "SoundOffButton");
    Choose("SoundVolume" + std::to_string(TenthIndex(Data::sfxVolume)) + "Button");
    // The mode is asked of the screen itself, so the buttons show the real state even if it was
    // changed elsewhere.
    Choose(platform::Screen::FullScreen() ? "FullscreenOnButton" : "FullscreenOffButton");

    // The current size, windowed or not, replaces the stored one and is what a later press of
    // "FullscreenOnButton" asks for.
    Data::fullScreenWidth = platform::Screen::Width();
    Data::fullScreenHeight = platform::Screen::Height();
    Log::Info("Setting the current screen display resolution to the fullscreen resolution: " +
              std::to_string(Data::fullScreenWidth) + " x " + std::to_string(Data::fullScreenHeight));
    // Only an exact match is highlighted: 1280 x 720 lights button 1, while a size outside the
    // table leaves the group with no choice shown.
    for (int j = 0; j < 6; ++j)
        if (kResolutions[j][0] == Data::fullScreenWidth && kResolutions[j][1] == Data::fullScreenHeight)
            Choose("FullscreenResolution" + std::to_string(j) + "Button");

    Choose(GameData::invertMouse ? "InvertMouseOnButton" : "InvertMouseOffButton");
    // The lowest sensitivity OnButton stores is 0.05, which floors to 0 and so lights button 0.
    Choose("MouseSensitivity" + std::to_string(TenthIndex(GameData::mouseSensitivity)) + "Button");

    // Data::quality holds one of these three names; any other value leaves the group without a
    // highlight.
    if (Data::quality == "Fastest")
        Choose("EffectsQualityLowButton");
    else if (Data::quality == "Simple")
        Choose("EffectsQualityMediumButton");
    else if (Data::quality == "Fantastic")
        Choose("EffectsQualityHighButton");
    // A language without a button of its own makes FindOption return null, which SetButtonState
    // ignores.
    Choose("Language" + Data::language + "Button");

    // On mobile the graphics options are hidden again and the controls take a fixed height. Since
    // y is set and not shifted, repeated resets do not move them further.
    if (GameData::mobile)
    {
        panel::SetShown(graphics, false);
        if (controls)
            if (auto* rect = controls->GetComponent<platform::RectTransform>())
                rect->SetAnchoredPosition(platform::Vector2(rect->anchoredPosition.x, 60.0f));
    }
}

std::string SettingsPanel::LabelText(SceneObject* aButtonObject) const
{
    if (aButtonObject != nullptr)
        if (SceneObject* label = aButtonObject->FindChild("Label"))
            if (auto* text = label->GetComponent<platform::Text>())
                return text->text;
    // A missing object, label or text gives an empty string, which LabelNumber turns into -1.
    return {};
}

int SettingsPanel::LabelNumber(SceneObject* aButtonObject) const
{
    const std::string label = LabelText(aButtonObject);
    int value = -1;
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), value);
    // The number must fill the whole label: "7" gives 7, but "7%" stops before the end and an
    // empty label fails to parse, so both give -1.
    if (error != std::errc() || end != label.data() + label.size())
        return -1;
    return value;
}

void SettingsPanel::OnButton(SceneObject* aButtonObject)
{
    aButton = aButtonObject;
    // Only the name is passed on, and the other overload looks it up again. An object outside the
    // groups therefore changes no setting, and aButton ends up null.
    OnButton(aButtonObject != nullptr ? aButtonObject->name : std::string());
}

void SettingsPanel::OnButton(const std::string& aButtonName)
{
    Log::Info("Settings OnButton received: " + aButtonName);
    SceneObject* pressed = FindOption(aButtonName);
    aButton = pressed;
    // Only this panel's own options change settings; a stray name or a label that is not a number
    // leaves everything as it is and saves nothing.
    if (pressed == nullptr)
        return;
    // Stays true in each branch that applies a change; the last else clears it, so an unmatched
    // option neither plays the sound nor saves.
    bool handled = true;
    if (aButtonName == "MusicOnButton" || aButtonName == "MusicOffButton")
    {
        // Each branch clears its own group here, and the shared code at the end lights the pressed
        // button.
        ResetButtonStates(music);
        Data::music = aButtonName == "MusicOnButton";
        SetMusicMuted(!Data::music);
    }
    else if (aButtonName == "SoundOnButton" || aButtonName == "SoundOffButton")
    {
        ResetButtonStates(sound);
        Data::sfx = aButtonName == "SoundOnButton";
        SetSFXMuted(!Data::sfx);
    }
    else if (aButtonName == "FullscreenOnButton" || aButtonName == "FullscreenOffButton")
    {
        // Switching on asks for the stored full screen size as well, while switching off changes
        // only the mode.
        if (aButtonName == "FullscreenOnButton")
            platform::Screen::SetResolution(Data::fullScreenWidth, Data::fullScreenHeight, true);
        else
            platform::Screen::SetFullScreen(false);
        ResetButtonStates(fullscreen);
    }
    else if (aButtonName == "InvertMouseOnButton" || aButtonName == "InvertMouseOffButton")
    {
        GameData::invertMouse = aButtonName == "InvertMouseOnButton";
        ResetButtonStates(invertMouse);
    }
    else if (Contains(aButtonName, "MusicVolume") || Contains(aButtonName, "SoundVolume") ||
             Contains(aButtonName, "MouseSensitivity"))
    {
        // The value comes from the label, but ResetPanel finds the button by the number in its
        // name. The two must agree, or another button is lit when the panel is next shown: label
        // "7" stores 0.7, which leads back to index 7.
        const int v = LabelNumber(pressed);
        if (v < 0)
            return;
        if (Contains(aButtonName, "MusicVolume"))
        {
            Log::Info("MusicVolume received:" + std::to_string(v));
            Data::musicVolume = static_cast<float>(v) * 0.1f;
            if (Scripts::audioManager)
                Scripts::audioManager->SetAllMusicVolume(Data::musicVolume);
            ResetButtonStates(musicVolume);
        }
        else if (Contains(aButtonName, "SoundVolume"))
        {
            Log::Info("SoundVolume received:" + std::to_string(v));
            Data::sfxVolume = static_cast<float>(v) * 0.1f;
            if (Scripts::audioManager)
                Scripts::audioManager->SetAllSFXVolume(Data::sfxVolume);
            ResetButtonStates(soundVolume);
        }
        else
        {
            Log::Info("MouseSensitivity received:" + std::to_string(v));
            // The lower bound keeps the mouse from going dead: label 0 stores 0.05 instead of 0.
            GameData::mouseSensitivity = std::max(0.05f, static_cast<float>(v) * 0.1f);
            ResetButtonStates(mouseSensitivity);
        }
    }
    else if (Contains(aButtonName, "FullscreenResolution"))
    {
        Log::Info("FullscreenResolution received:" + LabelText(pressed));
        // Only the first digit of the name counts: "FullscreenResolution3Button" gives 3 and so
        // 1366 x 768. A table of more than ten sizes would need a different parse.
        const size_t digit = aButtonName.find_first_of("0123456789");
        const int j = digit == std::string::npos ? -1 : aButtonName[digit] - '0';
        // Leaves before anything is written, so the index can't reach outside the table.
        if (j < 0 || j > 5)
            return;
        Data::fullScreenWidth = kResolutions[j][0];
        Data::fullScreenHeight = kResolutions[j][1];
        // Passing the current mode back changes the size without switching between window and full
        // screen.
        platform::Screen::SetResolution(Data::fullScreenWidth, Data::fullScreenHeight,
                                        platform::Screen::FullScreen());
        ResetButtonStates(fullscreenResolution);
    }
    else if (Contains(aButtonName, "EffectsQuality"))
    {
        Log::Info("EffectsQuality received:" + LabelText(pressed));
        if (aButtonName == "EffectsQualityHighButton")
            Data::quality = "Fantastic";
        else if (aButtonName == "EffectsQualityMediumButton")
            Data::quality = "Simple";
        else if (aButtonName == "EffectsQualityLowButton")
            Data::quality = "Fastest";
        // SetVisuals takes no argument, so the new quality has to be stored before the call.
        Options::SetVisuals();
        ResetButtonStates(effectsQuality);
    }
    else if (aButtonName.starts_with("Language") && aButtonName.ends_with("Button") &&
             aButtonName.size() > std::string("LanguageButton").size())
    {
        // Cuts off the 8 letters of "Language" and the 6 of "Button": "LanguageEnglishButton" has
        // 21, which leaves the 7 of "English". The length test in the condition ensures that at
        // least one letter remains.
        Data::language = aButtonName.substr(8, aButtonName.size() - 8 - 6);
        Log::Info("Language received:" + Data::language);
        // Called after the new language is stored, since it is given no argument.
        Languages::Init();
        ResetButtonStates(language);
    }
    else
        handled = false;
    if (!handled)
        return;
    // Derived from both flags after every applied press, so it is true only while music and
    // effects are both off.
    Data::muteAllSound = !Data::sfx && !Data::music;
    // This must follow the group reset in the branches, which would otherwise clear the new
    // highlight.
    SetButtonState(pressed, true);
    panel::PlaySFX("Interface/Select");
    // Saving comes last, after the setting and the combined mute flag have their new values.
    UserData::Save();
}
