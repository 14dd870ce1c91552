#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

// One mission's settings and results, bound from its "Missions" entry ("Mission" + number). The stored
// records of the mission progress keep the best results of every mission played.
class MissionData
{
    DROVIK_RECORD(MissionData)

    int mission = 1;
    bool mainContentBuilt = false;  // the level's shared content was built for this record
    bool completed = false;         // this run, or ever for a stored record
    std::string target = "Default"; // "Enemy", "Traffic", "Unit" or one exact reported name
    int targetAmount = 1;
    int targetsLeft = 1;     // for display
    int time = 0;            // milliseconds played in this run
    int targetTime = 999999; // milliseconds; doubled on touch devices at set-up
    int totalTime = 0;       // best completion time in milliseconds; 0 = none yet
    int score = 0;           // this run's score
    int targetScore = 0;
    int totalScore = 0; // best score of a completed run
    bool hiddenPackage = false;
    std::string spawnLocation = "Default"; // only logged
    std::string ambientStyle = "Level1";   // an "AmbientStyle" entry
};
