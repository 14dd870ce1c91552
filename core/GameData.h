#pragma once

#include "core/DicEntry.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

// The game globals as typed fields, copied from and to the globals document, and the few run-time
// values the whole game shares.
class GameData
{
public:
    // Bound to keys of the globals document (the key is the field name with a capital first letter;
    // "AIController" as it is).
    static inline int cash = 0;
    static inline bool invertMouse = false;
    static inline float mouseSensitivity = 1.0f;
    static inline int mission = 1;
    static inline std::string missionProgress; // the missions' JSON text with every "," as "."
    static inline bool missionEnds = true;     // false: a running mission never ends
    static inline int unlockedMissions = 1;
    static inline int loopMissionsAt = 1; // the last mission; going on past it starts at mission 1
    static inline bool skipMissionSelect = false;
    static inline std::vector<std::string> boughtShopItems;
    static inline bool godMode = false;
    static inline std::string cheatText;
    static inline int highscore = 0;
    static inline bool buildAI = true;
    static inline bool AIController = true;
    static inline bool createDestructibles = true;
    static inline bool createVehicles = true;
    static inline bool skipGetReady = false;

    // A second reference to Data::Globals.
    static std::shared_ptr<Dictionary> Globals;
    // The globals' "MedalProgression" dictionary itself: the medals code changes it in place and it is
    // saved with the globals.
    static std::shared_ptr<Dictionary> medalProgression;
    static inline bool mobile = false; // touch controls
    static platform::Ref<platform::SceneObject> currentObjectUnderMouse;
    static inline bool skipMenuPanelSequence = false;
    static inline bool skipToEndGame = false;

    // Collision layers by role, looked up by name once the project settings are known.
    static inline int drovikLayer = 10;
    static inline int enemiesLayer = 11;
    static inline int projectilesLayer = 12;
    static inline int buildingsLayer = 13;
    static inline int destructiblesLayer = 14;
    static inline int vehiclesLayer = 15;
    static inline int pickUpsLayer = 16;
    static inline int mapLayer = 17;
    static inline int unitsLayer = 18;

    // Keeps the reference to the globals and looks the layers up.
    static void Init();
    static void CopyFromGlobalsToGameData();
    static void CopyFromGameDataToGlobals();
    // The last start-up stage: platform, medal progress, medals manager, visual quality and language,
    // then the loading scene.
    static void Start();

    static void Reset();
};
