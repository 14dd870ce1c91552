/*
 * Adds each frame's time in milliseconds to the current record while a mission is in progress; the
 * record is shared with MissionManager, so CompleteMission reads the time counted here.
 */
#include "missions/Mission.h"

#include "missions/MissionManager.h"
#include "platform/core/Time.h"

DROVIK_REGISTER_COMPONENT(Mission,
                          [](auto& t)
                          {
                              t.Field("nextMission", &Mission::nextMission);
                              t.Field("nextMissionCounter", &Mission::nextMissionCounter);
                          });

void Mission::Update()
{
    // Scaled time: a paused game (time scale 0) adds nothing.
    if (MissionManager::missionInProgress && missionData)
        missionData->time += static_cast<int>(platform::Time::DeltaTime() * 1000.0f);
}
