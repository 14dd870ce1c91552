#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform
{
class SceneObject;
}

// The screen after the last mission, shown in the menus instead of the main menu: the header and the
// closing words, then comments that change every 12 seconds for as long as it is shown.
class EndGamePanel : public platform::Behaviour
{
    DROVIK_COMPONENT(EndGamePanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> background;
    platform::Ref<platform::SceneObject> brandingButton;
    platform::Ref<platform::SceneObject> header;
    platform::Ref<platform::SceneObject> content;
    platform::Ref<platform::SceneObject> comment;
    platform::Ref<platform::SceneObject> endGameBackButton;

protected:
    void Start() override;

private:
    platform::Routine EndGameSequence();
    platform::Routine CommentSequence();
};
