#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform
{
class SceneObject;
}

// The screen after a completed mission: score, time, the goals reached and the cash, revealed one by one,
// the highscore kept, and the user data saved at the end.
class ResultsPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(ResultsPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> filter;
    platform::Ref<platform::SceneObject> brandingButton;
    platform::Ref<platform::SceneObject> cash;
    platform::Ref<platform::SceneObject> time;
    platform::Ref<platform::SceneObject> header;
    platform::Ref<platform::SceneObject> comment;
    platform::Ref<platform::SceneObject> score;
    platform::Ref<platform::SceneObject> newHighscore;
    platform::Ref<platform::SceneObject> quitButton;
    platform::Ref<platform::SceneObject> continueButton;
    platform::Ref<platform::SceneObject> submitButton;
    platform::Ref<platform::SceneObject> endGameButton;
    platform::Ref<platform::SceneObject> progress;

    void UpdateCash();

protected:
    void Start() override;

private:
    platform::Routine ResultsPanelSequence();
    platform::Routine CheckProgressSequence();
};
