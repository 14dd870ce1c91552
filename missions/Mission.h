#pragma once

#include "missions/MissionData.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

// Times the running mission, on the scene object "Mission".
class Mission : public platform::Behaviour
{
    DROVIK_COMPONENT(Mission, platform::Behaviour)

    std::shared_ptr<MissionData> missionData;                             // the manager's current record
    std::vector<std::shared_ptr<MissionData>>* missionProgress = nullptr; // the manager's stored records
    bool nextMission = false;
    float nextMissionCounter = 3.0f;

protected:
    void Update() override;
};
