#pragma once

#include "autopilot/NavGrid.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <optional>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}
class Autopilot;
class Drovik;
class Vehicle;

// The autopilot's vehicles: for a mission whose targets are machines or buildings it walks to the
// nearest parked tank (or helicopter where targets fly), gets in with "Use", drives along the streets, turns
// the camera (and so the guns) onto the target with the mouse's motion and fires, and gets out of a
// vehicle that is nearly destroyed to take another. Like the rest of the autopilot it only reads the
// game and queues input.
class AutopilotDriving
{
public:
    explicit AutopilotDriving(Autopilot& anAutopilot) : pAutopilot(anAutopilot) {}

    // A mission starts: what was given up in the last one is forgotten.
    void Begin();
    // A mission ends: its street grid and that grid's search buffers go (the next one is built from the
    // level as it stands then).
    void End();
    // This frame's input while walking to a vehicle or driving one; false leaves the frame to the play
    // on foot.
    bool Think(Drovik& aPlayer, float aNow);
    // Whether a vehicle is one the player may take rather than a target of the mission (it is parked,
    // not driven by the computer), for targets that are not the traffic.
    static bool PlayersOwn(const Vehicle& aVehicle, const std::string& aTarget);
    // The mission's target is fought from a vehicle, and which kind.
    static bool WantsVehicle(const std::string& aTarget);
    static bool WantsAircraft(const std::string& aTarget);

private:
    enum class Kind
    {
        None,
        Tank,
        Helicopter,
    };

    Vehicle* pDriven(Drovik& aPlayer) const;
    Kind pKindOf(const Vehicle& aVehicle) const;
    // The nearest vehicle worth taking, by the length of the walk there.
    Vehicle* pChoose(const platform::Vector3& aFrom, float aLimit) const;
    bool pAvoided(const platform::SceneObject* anObject) const;
    void pAvoid(platform::SceneObject* anObject);
    bool pBoard(Drovik& aPlayer, float aNow);
    void pDrive(Drovik& aPlayer, Vehicle& aVehicle, float aNow);
    // Turns the camera towards the point (or its direction onto the line from the gun to it) with the
    // mouse; the angle still off, in degrees.
    float pAimCamera(const platform::Vector3& aPoint, float aGain, const platform::Vector3* aGun = nullptr);
    // The camera's line meets the own vehicle first.
    bool pHullInSight() const;
    std::string pLookingAt() const;
    bool pInSight(const Vehicle& aVehicle, const platform::Vector3& aFrom, platform::SceneObject* aTarget,
                  const platform::Vector3& aPoint) const;
    // Along the streets' path towards the goal.
    void pSteer(Vehicle& aVehicle, const platform::Vector3& aGoal, float aNow);
    // Up to the target's height (over the roofs on the way), towards it until in range.
    void pFly(Vehicle& aVehicle, const platform::Vector3& aPoint, float aDistance, bool aSight, float aNow);
    // Against all but a jet: a point in the air with a clear line down to it, beyond the
    // reach of its guns and within what the camera can look down to; the nearest of those round it.
    std::optional<platform::Vector3> pFindPost(const Vehicle& aVehicle, platform::SceneObject* aTarget,
                                               const platform::Vector3& aPoint) const;
    // Nothing solid on the straight line from the vehicle to the point.
    bool pClearFlight(const Vehicle& aVehicle, const platform::Vector3& aTo) const;
    void pFlyToPost(Vehicle& aVehicle, platform::SceneObject* aTarget, const platform::Vector3& aPoint,
                    float aNow);
    void pLog(const std::string& aText) const;

    Autopilot& pAutopilot;
    std::optional<NavGrid> pGrid; // the streets with room for a tank
    std::vector<platform::Ref<platform::SceneObject>> pAvoidList;
    platform::Ref<platform::SceneObject> pChosen; // walked to
    float pChosenSince = 0.0f;
    float pChosenLimit = 0.0f;
    float pNextChoice = 0.0f;
    platform::Ref<platform::SceneObject> pInside; // the vehicle being driven last frame
    float pEnteredHealth = 0.0f;
    float pNextUse = 0.0f;

    // Driving
    std::vector<platform::Vector3> pWay;
    size_t pWayIndex = 0;
    platform::Vector3 pWayGoal;
    platform::Vector3 pWayStart;
    float pNextPlan = 0.0f;
    float pStuckCheck = 0.0f;
    platform::Vector3 pStuckFrom;
    float pReverseUntil = 0.0f;
    float pReverseTurn = 0.0f;
    int pStuckCount = 0;
    float pNextTargetSearch = 0.0f;
    platform::Ref<platform::SceneObject> pTarget;
    platform::Vector3 pTargetPoint;
    platform::Vector3 pTargetVelocity;
    float pTargetTime = 0.0f;
    bool pTargetSeen = false;
    bool pTargetMoving = false;
    float pNextReport = 0.0f;
    float pOnTargetSince = -1.0f;

    // Flying against a ground target
    std::optional<platform::Vector3> pPost;
    platform::Ref<platform::SceneObject> pPostFor;
    platform::Vector3 pPostTargetAt; // where the target stood when the post was chosen
    float pNextPostCheck = 0.0f;
    bool pPostDirect = false; // the way to the post is clear at the height flown
};
