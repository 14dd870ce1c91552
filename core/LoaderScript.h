#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

#include <string>

// Runs the scene "Loading": makes sure the start-up ran, shows the preloader with its progress bar,
// then loads "Game".
class LoaderScript : public platform::Behaviour
{
    DROVIK_COMPONENT(LoaderScript, platform::Behaviour)

    platform::Ref<platform::SceneObject> preloaderPanel;        // child "PreloaderPanel"
    platform::Ref<platform::Transform> loadingBarFillTransform; // x-scale is the bar's fill, 0..1
    platform::Ref<platform::Text> loadingBarText;               // "LoadingBar/Text"
    float loadingProgress = 0.0f;                               // stream progress of "Game", 0..1

    void OnButton(const std::string& aName);
    void OnButton(platform::SceneObject* aButton);
    // A link button's address, or a localization key (no ".") naming one.
    void OpenURL(const std::string& anAddress);

    // The page script that opens anAddress in a new window. The address is a string literal in it, so
    // no address can change what the script does.
    static std::string OpenWindowScript(const std::string& anAddress);

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine pLoadLevelSequence();
    void pSetBarText(const std::string& aText);
    void pSetFill(float aFill);
    void pSetPanelChildActive(const std::string& aName, bool anActive);
};
