/*
 * Declares the menu panel, whose own code reads its object references but does not assign them,
 * and whose intro is a routine that can be cut short.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform
{
class SceneObject;
}

// The main menu: the title intro, revealed word by word the first time in a run, then the menu's buttons.
class MenuPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(MenuPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> brandingButton;
    platform::Ref<platform::SceneObject> brandingBadge;
    platform::Ref<platform::SceneObject> quellanPresents;
    platform::Ref<platform::SceneObject> titleLogo;
    platform::Ref<platform::SceneObject> titleWord1;
    platform::Ref<platform::SceneObject> titleWord2;
    platform::Ref<platform::SceneObject> titleWord3;
    platform::Ref<platform::SceneObject> smallPrint;
    platform::Ref<platform::SceneObject> shopButton;
    platform::Ref<platform::SceneObject> achievementsButton;
    platform::Ref<platform::SceneObject> creditsButton;
    platform::Ref<platform::SceneObject> moreGamesButton;
    platform::Ref<platform::SceneObject> playButton;
    // Doubles as the skip gate: Submit is honoured only while this is shown.
    platform::Ref<platform::SceneObject> menuSkipButton;
    platform::Ref<platform::SceneObject> quitApplicationButton;

    // Also called by the intro routine itself when GameData::skipMenuPanelSequence is already set.
    void SkipMenuPanelSequence();
    // Picks the quit or more-games button by platform, then relinks the achievements and shop
    // buttons to it.
    void ChangeNavigation();

protected:
    void Start() override;
    void Update() override;

private:
    platform::Routine MenuPanelSequence();
    void ShowButtons(bool aWithMoreGames);
};
