#pragma once

#include "interface/AtlasManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform
{
class SceneObject;
}

// The medals overview of the menus: the ten medals in two columns with their texts and progress, the
// icon lit for each medal obtained. Rebuilt every time the panel is shown.
class AchievementsOverviewPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(AchievementsOverviewPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject>
        achievementTemplate; // children "Header", "Description", "Progress", "Icon"
    platform::Ref<platform::SceneObject> achievementsOverview; // holder of the rows
    platform::Ref<platform::SceneObject> achievementsBackButton;
    Atlas drovik2AchievementsAtlas;

    void ReBuildAchievements();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    platform::Routine AchievementsOverviewPanelSequence();
};
