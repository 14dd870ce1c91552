/*
 * Registers the fields of a mission record under their text names, so that a "Missions" entry can
 * be bound to a record by key.
 */
#include "missions/MissionData.h"

// A new setting has to be listed here as well as declared in the class. The saved progress does
// not follow this list: MissionProgressText and ParseProgress name their four fields themselves,
// so a new saved result must be added there.
DROVIK_REGISTER_RECORD(MissionData, void,
                       [](auto& t)
                       {
                           t.Field("mission", &MissionData::mission);
                           t.Field("mainContentBuilt", &MissionData::mainContentBuilt);
                           t.Field("completed", &MissionData::completed);
                           t.Field("target", &MissionData::target);
                           t.Field("targetAmount", &MissionData::targetAmount);
                           t.Field("targetsLeft", &MissionData::targetsLeft);
                           t.Field("time", &MissionData::time);
                           t.Field("targetTime", &MissionData::targetTime);
                           t.Field("totalTime", &MissionData::totalTime);
                           t.Field("score", &MissionData::score);
                           t.Field("targetScore", &MissionData::targetScore);
                           t.Field("totalScore", &MissionData::totalScore);
                           t.Field("hiddenPackage", &MissionData::hiddenPackage);
                           t.Field("spawnLocation", &MissionData::spawnLocation);
                           t.Field("ambientStyle", &MissionData::ambientStyle);
                       });
