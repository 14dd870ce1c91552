#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace platform
{
class SceneObject;
}

// Ten missions a page over three pages: a button per mission, locked ones greyed with their lock text,
// played ones with the goals they reached. A click carries the mission number as the button's name.
class MissionSelectPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(MissionSelectPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> missionButtonTemplate;
    platform::Ref<platform::SceneObject> missionLockedButtonTemplate;
    platform::Ref<platform::SceneObject> missionList;
    platform::Ref<platform::SceneObject> missionSelectBackButton;
    platform::Ref<platform::SceneObject> previousPageButton;
    platform::Ref<platform::SceneObject> nextPageButton;
    static constexpr int kMissionsPerPage = 10;

    int currentPage = 1;
    int totalPages = 3;

    void OnButton(const std::string& aButtonName);
    void OnClick(platform::SceneObject* aClickObject);
    void ReBuildMissions();

protected:
    void Start() override;

private:
    platform::Routine MissionSelectPanelSequence();
};
