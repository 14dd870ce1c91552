#pragma once

#include "autopilot/AutopilotDriving.h"
#include "autopilot/MissionRange.h"
#include "autopilot/NavGrid.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}
class Drovik;

// Plays the game as a person would, through the same input layer: it clicks the interface's buttons
// (found by name) with the pointer, and plays a mission with the named axes and buttons and the mouse's
// motion. It reads the game to decide (where the player and the mission's targets are), never changes
// it, so a run it plays is a pure function of its input and the seed, and a recording of that input
// replays to the same end. The host calls Think once before every frame: what it queues applies at the
// start of that frame.
class Autopilot
{
public:
    struct Result
    {
        int mission = 0;
        std::string result; // "completed", "failed", "abandoned" or "locked"
        double seconds = 0.0;
        int score = 0;
        int kills = 0;
    };

    explicit Autopilot(MissionRange aRange);
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    void Think();
    // Every mission asked for has a result (the host then stops the run).
    bool Finished() const { return pFinished; }
    const std::vector<Result>& Results() const { return pResults; }
    bool AllCompleted() const;
    // "autopilot: mission 3 completed, time 61.20 s, score 1200, kills 4"
    static std::string Line(const Result& aResult);

private:
    // Drives for the missions fought from vehicles, with the same inputs and path finding.
    friend class AutopilotDriving;

    enum class Phase
    {
        Menus,   // clicking towards the next mission
        Playing, // a mission is in progress
        Leaving, // giving a mission up through the pause menu
        Ending,  // the mission ended; waiting for its panel
    };

    struct Target
    {
        platform::Ref<platform::SceneObject> object;
        platform::Vector3 position;
        bool vehicle = false; // worth a grenade
        bool moving = false;  // a vehicle or character, looked at by its origin
    };

    void pThinkMenus();
    void pThinkPlaying();
    void pThinkLeaving();
    void pThinkEnding();
    void pBeginMission();
    void pEndMission(const std::string& aResult);
    void pFinish();

    // Clicks the named, shown and interactable button; false when there is none to click.
    bool pClick(const std::string& aName);
    void pSetAxis(const std::string& aName, float aValue);
    void pHold(const std::string& aName, bool aDown);
    void pTap(const std::string& aName);
    void pReleaseAll();

    std::optional<Target> pFindTarget(const platform::Vector3& aFrom) const;
    std::optional<platform::Vector3> pFindPickUp(const platform::Vector3& aFrom) const;
    bool pVisible(const platform::Vector3& anEye, const Target& aTarget) const;
    // Turns the aim towards a point with the mouse; the angle still off, in degrees.
    float pAim(Drovik& aPlayer, const platform::Vector3& aPoint, bool aPitch);
    void pWalk(Drovik& aPlayer, const platform::Vector3& aGoal);

    // On foot against characters (AutopilotFoot.cpp).
    struct Foe
    {
        platform::Ref<platform::SceneObject> object;
        platform::Vector3 position; // the body's middle
        platform::Vector3 velocity; // metres a second, from the last two looks
        float distance = 0.0f;      // flat, from the player
        bool visible = false;       // from the camera, past the buildings and props
        bool counts = false;        // towards the mission's target
        bool boss = false;
        bool firing = false; // a boss's gun going (its bursts last seconds)
    };
    void pBeginFoot();
    void pScanFoes(Drovik& aPlayer, const platform::Vector3& anEye);
    // Fights the characters in sight: true when it took this frame (aim, fire, keep away, strafe).
    bool pFightOnFoot(Drovik& aPlayer, const platform::Vector3& anEye);
    // Where to go on foot when nothing is in sight: a health pick-up when hurt, a boss's trigger, a
    // spawner that still holds what the mission wants. Kept in pFootWay.
    std::optional<platform::Vector3> pFootGoal(Drovik& aPlayer);
    // Moves along a direction in the world while facing elsewhere; false when the ground there is
    // closed in every direction tried (not felt when aCheckGround is false: along a way already found).
    bool pMoveToward(Drovik& aPlayer, const platform::Vector3& aDirection, bool aCheckGround = true);
    void pChooseWeapon(Drovik& aPlayer, const Foe& aFoe);
    void pUseBulletTime(Drovik& aPlayer, int aNear);
    bool pArcClear(const platform::Vector3& aFrom, const platform::Vector3& aTo) const;
    // A wall or a vehicle stands between the gun and a body standing at the point.
    bool pCovered(const platform::Vector3& aPoint, const platform::Vector3& aGun) const;
    // Out of a firing gun's line: the nearest point a short walk away that pCovered, not towards the gun.
    std::optional<platform::Vector3> pFindCover(const platform::Vector3& aFrom,
                                                const platform::Vector3& aGun) const;
    // While a boss fires: to cover and stay there; false when there is none to take.
    bool pTakeCover(Drovik& aPlayer, const Foe& aGunner);
    // An awake boss is near: the fight keeps its own range, aim, cover and first-aid rules.
    bool pBossFight() const;

    MissionRange pRange;
    int pWanted = 1; // the next mission to play
    Phase pPhase = Phase::Menus;
    bool pFinished = false;
    std::vector<Result> pResults;
    int pRetries = 0; // of the mission being played

    int64_t pFrame = 0;
    int64_t pNextClick = 0;  // frames: menus are clicked at a person's pace
    int64_t pReleaseAt = -1; // the pointer's release after a click
    int64_t pPhaseStart = 0;

    // Playing
    std::optional<NavGrid> pGrid;
    int pMission = 0;
    int pLastKills = 0;
    float pLastTime = 0.0f;         // mission seconds at the last look
    float pLastProgressTime = 0.0f; // mission seconds when something last counted or a target was seen
    float pNextTargetSearch = 0.0f; // mission seconds
    float pNextPlan = 0.0f;
    float pNextGrenade = 0.0f;
    float pNextReport = 0.0f;   // mission seconds: where it stands goes to the log now and then
    bool pEngaged = false;      // a target was in sight this mission
    float pLowestHealth = 1.0f; // of the player this mission, for the log's figure of the margin
    float pStuckCheck = 0.0f;
    platform::Vector3 pStuckFrom;
    float pSidestepUntil = 0.0f;
    float pSidestep = 1.0f;
    std::optional<Target> pTarget;
    std::vector<platform::Vector3> pWay;
    size_t pWayIndex = 0;
    platform::Vector3 pWayGoal;
    std::optional<platform::Vector3> pPickUp;

    // On foot
    std::vector<Foe> pFoes;
    float pNextFoeScan = 0.0f;
    float pStrafe = 1.0f;
    float pNextStrafeSwitch = 0.0f;
    float pNextWeaponSwitch = 0.0f;
    float pBulletTimeUntil = -1.0f;
    float pThrowAt = -1.0f;     // mission seconds: a grenade goes once it has stood still till then
    float pNextSelfNote = 0.0f; // mission seconds: a held-back shot goes to the log now and then
    platform::Ref<platform::SceneObject> pFoe; // the one being fought
    std::optional<platform::Vector3> pFootWay; // where pFootGoal last sent it
    bool pFootWayHealth = false;               // for a first-aid kit
    std::optional<platform::Vector3> pCover;   // where it hides from a firing boss
    std::vector<platform::Vector3> pCoverWay;
    size_t pCoverWayIndex = 0;
    float pNextCoverCheck = 0.0f;

    AutopilotDriving pDriving{*this};

    // What the input layer holds, so only changes are queued.
    std::vector<std::pair<std::string, float>> pAxes;
    std::vector<std::string> pHeld;
};
