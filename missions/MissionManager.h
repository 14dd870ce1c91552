#pragma once

#include "missions/MissionData.h"
#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}
class Mission;

// Runs one mission of the level at a time: sets it up from its "Missions" entry, builds the level through
// the world managers, switches play input on and off, counts every kill and destruction reported by name,
// ends the mission and keeps the best result of every mission played (the mission progress, saved as a
// compact JSON text with every "," stored as ".", since a settings value cannot hold a comma).
class MissionManager
{
public:
    static platform::Ref<platform::SceneObject> missionHolder; // the scene object "Mission"
    static platform::Ref<Mission> missionScript;
    static std::shared_ptr<MissionData> missionData; // the current mission
    // One stored record per mission played, in the order first stored.
    static std::vector<std::shared_ptr<MissionData>> missionProgress;
    static std::map<std::string, int> targetProgress; // reported name -> count, this run
    static inline bool missionInProgress = false;
    // The fields of a record that are saved, in this order.
    static inline const std::vector<std::string> missionSaveList = {"completed", "totalTime", "totalScore",
                                                                    "hiddenPackage"};

    static void SetupMission(int aMission);
    static void StartMission();
    static void ProcessTarget(const std::string& aName, int aScore = 0);
    // A destruction reported as aName counts towards a mission whose target is aTarget.
    static bool CountsTowards(const std::string& aTarget, const std::string& aName);
    static void CompleteMission();
    static void FailMission();
    static void AbortMission();
    static void MissionInput(bool aState);
    static void NextMission();

    // The stored record of that mission, or none.
    static std::shared_ptr<MissionData> GetMissionByID(int aMission);
    // Index in missionProgress of the record with the same mission number; -1 when there is none.
    static int GetMissionIndex(const MissionData& aRecord);

    static void StoreMissionProgress(const std::shared_ptr<MissionData>& aRecord, bool aDrovikDead = false);
    // Writes the progress text into the game globals and saves the user data.
    static void SaveMissionProgress();
    // The progress text as stored: compact JSON, every "," as ".".
    static std::string MissionProgressText();
    // Replaces the stored records with those of a stored text ("Dynamic": none). A text that cannot be
    // read, or names a mission without a "Missions" entry, leaves no progress, logs one error and puts
    // "Dynamic" in the game globals so the next save writes a readable text; returns false then.
    static bool LoadMissionProgress(const std::string& aText);

    // Back to the state of a fresh run.
    static void Reset();

private:
    static void InitializeManagers();
    static void BuildUser();
    static void BuildMissionContent(int aMission);
    static void ResetManagers();
    static void UpdateMedal(int aMedal);
    static platform::SceneObject* MissionChild(int aMission, const std::string& aChild);
};
