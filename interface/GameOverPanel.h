#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform
{
class SceneObject;
}

// The screen after a failed mission: a comment, then the retry and quit buttons.
class GameOverPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(GameOverPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> background;
    platform::Ref<platform::SceneObject> filter;
    platform::Ref<platform::SceneObject> brandingButton;
    platform::Ref<platform::SceneObject> header;
    platform::Ref<platform::SceneObject> comment;
    platform::Ref<platform::SceneObject> quitButton;
    platform::Ref<platform::SceneObject> retryButton;

protected:
    void Start() override;

private:
    platform::Routine GameOverPanelSequence();
};
