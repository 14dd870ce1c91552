#include "autopilot/AutopilotDriving.h"

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotGeometry.h"
#include "camera/CameraManager.h"
#include "characters/Drovik.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "missions/MissionManager.h"
#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "vehicles/Tank.h"
#include "vehicles/TankData.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

using autopilot::Elevation;
using autopilot::FlatDistance;
using autopilot::Heading;
using platform::InputEvent;
using platform::SceneObject;
using platform::Vector3;
using platform::Mathf::DeltaAngle;

namespace
{
constexpr float kWalkLimit = 260.0f;       // metres of walking: a vehicle farther off is not worth it
constexpr float kKerbMargin = 3.5f;        // metres a tank's middle keeps off the pavement: the middle line
constexpr float kLookAhead = 8.0f;         // metres along the path that the steering makes for
constexpr float kPropMargin = 2.0f;        // metres a tank's middle keeps off a lamp or a light
constexpr float kGunLineFrom = 30.0f;      // metres: nearer, the camera's own line does well enough
constexpr float kSpareWalk = 120.0f;       // metres of walking to a spare vehicle under fire
constexpr float kLeaveAt = 0.2f;           // of its full health: get out before it blows up
constexpr float kTakeFrom = 0.45f;         // of its full health: a vehicle worth getting into
constexpr float kTankRange = 140.0f;       // metres: a shell carries further, but aim suffers
constexpr float kHelicopterRange = 220.0f; // metres: the guns carry 500, the aim less
constexpr float kCruiseHeight = 140.0f;    // metres: above the tallest roofs
constexpr float kTankTooNear = 9.0f;       // metres: the blast would reach the tank
constexpr float kFireWithin = 1.5f;        // degrees of aim still off when the trigger goes down
constexpr float kWaypointReach = 5.0f;     // metres
// A post against a target: beyond the reach of the units' guns (100 m at most, and a helicopter's patrol
// takes it 25 m either way), and so high that the target lies some seventeen degrees down, well within
// the vehicle camera's downward look.
constexpr float kPostDistance = 120.0f; // metres, flat
constexpr float kPostSlope = 0.3f;      // metres up for each metre out
constexpr float kPostClearance = 6.0f;  // metres over the roof below it
constexpr float kKeepTarget = 60.0f;    // metres: how much nearer another must be to be flown to instead
// What a look at a target stops at: everything but the pick-ups, triggers and the player.
constexpr uint32_t kSightLayers = ~((1u << 2) | (1u << 10));

// Where a shot at a thing should go: the middle of its solid parts (what moves), else of its drawing.
Vector3 AimPointOf(SceneObject& anObject, bool aMoving)
{
    if (aMoving)
    {
        return autopilot::SolidCentreOf(anObject);
    }
    platform::Bounds b;
    if (platform::Renderer::RenderBoundsOf(anObject, b))
    {
        // A tall building is hit low down, where the line from a tank meets it.
        Vector3 c = b.center;
        c.y = std::min(c.y, b.Min().y + 6.0f);
        return c;
    }
    return anObject.GetTransform()->GetPosition();
}

float FullHealth(const Vehicle& aVehicle)
{
    if (Data::Shared != nullptr && Data::Shared->Contains("Vehicles"))
        if (const DicEntry* entry = Data::Shared->At("Vehicles").d()->Find(aVehicle.vehicleData.templateName))
            if (entry->d() != nullptr)
                if (const DicEntry* health = entry->d()->Find("health"))
                    return health->f();
    return std::max(aVehicle.vehicleData.health, 1.0f);
}

// Still to be destroyed.
bool Standing(SceneObject& anObject)
{
    if (!anObject.ActiveInHierarchy())
        return false;
    if (const Vehicle* v = anObject.GetComponent<Vehicle>())
        return !v->vehicleData.destroyed;
    return false;
}

bool PartOf(SceneObject* aPart, SceneObject* aWhole)
{
    return aPart != nullptr && aWhole != nullptr &&
           (aPart == aWhole || aPart->GetTransform()->IsChildOf(aWhole->GetTransform()));
}
} // namespace

bool AutopilotDriving::WantsAircraft(const std::string& aTarget)
{
    // The mixed units take in helicopters and Apaches, and a helicopter outranges every unit's guns.
    return aTarget == "Apache" || aTarget == "F22" || aTarget == "Unit";
}

bool AutopilotDriving::WantsVehicle(const std::string& aTarget)
{
    // The traffic and the first helicopters fall to the pistol and grenades; the rest wants armour.
    for (const char* kind : {"Unit", "Tank", "MammothTank", "Turret", "MissileTurret", "Building"})
        if (aTarget == kind)
            return true;
    return WantsAircraft(aTarget);
}

bool AutopilotDriving::PlayersOwn(const Vehicle& aVehicle, const std::string& aTarget)
{
    return aTarget != "Traffic" && aVehicle.controllerType != "AI";
}

void AutopilotDriving::End()
{
    pGrid.reset();
    pWay = {};
}

void AutopilotDriving::Begin()
{
    pAvoidList.clear();
    pChosen.Reset();
    pInside.Reset();
    pTarget.Reset();
    pNextChoice = 0.0f;
    pNextUse = 0.0f;
    pWay.clear();
    pWayIndex = 0;
    pNextPlan = 0.0f;
    pNextTargetSearch = 0.0f;
    pNextReport = 0.0f;
    pReverseUntil = 0.0f;
    pStuckCheck = 0.0f;
    pStuckCount = 0;
    pOnTargetSince = -1.0f;
    pPost.reset();
    pPostFor.Reset();
    pNextPostCheck = 0.0f;
    pGrid.reset();
    if (MissionManager::missionData && WantsVehicle(MissionManager::missionData->target))
    // A tank is some four metres wide: the streets less a wider margin along the walls.
    {
        pGrid = NavGrid::FromLevel(2.0f, 2.5f);
        // Searched in turn with the walking grid, never at once: one set of search buffers for both.
        if (pAutopilot.pGrid)
            pGrid->ShareSearchWith(*pAutopilot.pGrid);
        // Only the roadway: the pavements carry lamps, lights and benches a tank gets caught on.
        if (SceneObject* streets = platform::FindObject("Street"))
            for (int i = 0; i < streets->ChildCount(); ++i)
            {
                SceneObject* piece = streets->GetChild(i);
                platform::Bounds b;
                if (piece != nullptr && piece->name.find("Pavement") != std::string::npos &&
                    platform::Renderer::RenderBoundsOf(*piece, b))
                    pGrid->SetArea(b.Min().x - kKerbMargin, b.Min().z - kKerbMargin, b.Max().x + kKerbMargin,
                                   b.Max().z + kKerbMargin, false);
            }
        // Nor the lamps' arms and the traffic lights that reach over the kerb.
        for (const auto& root : platform::WorldRoots())
            for (int i = 0; root->name == "Misc" && i < root->ChildCount(); ++i)
            {
                SceneObject* props = root.get();
                SceneObject* prop = props->GetChild(i);
                platform::Bounds b;
                if (prop != nullptr && prop->ActiveInHierarchy() &&
                    (prop->name.rfind("Lamp", 0) == 0 || prop->name.rfind("TrafficLight", 0) == 0) &&
                    platform::Renderer::RenderBoundsOf(*prop, b))
                    pGrid->SetArea(b.Min().x - kPropMargin, b.Min().z - kPropMargin, b.Max().x + kPropMargin,
                                   b.Max().z + kPropMargin, false);
            }
    }
}

void AutopilotDriving::pLog(const std::string& aText) const
{
    platform::Log::Info("[Autopilot] " + aText);
}

bool AutopilotDriving::pAvoided(const SceneObject* anObject) const
{
    return std::any_of(pAvoidList.begin(), pAvoidList.end(),
                       [anObject](const platform::Ref<SceneObject>& r) { return r.Get() == anObject; });
}

void AutopilotDriving::pAvoid(SceneObject* anObject)
{
    if (anObject != nullptr && !pAvoided(anObject))
        pAvoidList.emplace_back(anObject);
}

Vehicle* AutopilotDriving::pDriven(Drovik& aPlayer) const
{
    SceneObject* self = aPlayer.GetSceneObject();
    for (const auto& ref : VehicleManager::vehicles)
        if (SceneObject* object = ref.Get())
            if (Vehicle* v = object->GetComponent<Vehicle>();
                v != nullptr && v->InUse() && v->vehicleInUseData.driver.Get() == self)
                return v;
    return nullptr;
}

AutopilotDriving::Kind AutopilotDriving::pKindOf(const Vehicle& aVehicle) const
{
    switch (aVehicle.vehicleData.type)
    {
    case VehicleManager::TYPES::Tank:
        return Kind::Tank;
    case VehicleManager::TYPES::Helicopter:
        // Only where the targets fly: over the streets a tank does better.
        return MissionManager::missionData && WantsAircraft(MissionManager::missionData->target)
                   ? Kind::Helicopter
                   : Kind::None;
    default:
        return Kind::None;
    }
}

Vehicle* AutopilotDriving::pChoose(const Vector3& aFrom, float aLimit) const
{
    const NavGrid* walk = pAutopilot.pGrid ? &*pAutopilot.pGrid : nullptr;
    Vehicle* best = nullptr;
    float bestLength = aLimit;
    for (const auto& ref : VehicleManager::vehicles)
    {
        SceneObject* object = ref.Get();
        if (object == nullptr || !object->ActiveInHierarchy() || pAvoided(object))
            continue;
        Vehicle* v = object->GetComponent<Vehicle>();
        if (v == nullptr || v->vehicleData.destroyed || v->InUse() || v->controllerType == "AI" ||
            pKindOf(*v) == Kind::None || v->vehicleData.health < kTakeFrom * FullHealth(*v))
            continue;
        const Vector3 at = object->GetTransform()->GetPosition();
        if (FlatDistance(aFrom, at) >= bestLength)
            continue;
        float length = FlatDistance(aFrom, at);
        if (walk != nullptr)
        {
            const std::vector<Vector3> way = walk->FindWay(aFrom, at);
            if (way.empty())
                continue;
            length = 0.0f;
            Vector3 from = aFrom;
            for (const Vector3& p : way)
            {
                length += FlatDistance(from, p);
                from = p;
            }
        }
        // Against aircraft a helicopter is worth a longer walk than a tank.
        if (pKindOf(*v) == Kind::Tank && MissionManager::missionData &&
            WantsAircraft(MissionManager::missionData->target))
            length += 80.0f;
        if (length < bestLength)
        {
            bestLength = length;
            best = v;
        }
    }
    return best;
}

bool AutopilotDriving::Think(Drovik& aPlayer, float aNow)
{
    if (!MissionManager::missionData || !WantsVehicle(MissionManager::missionData->target))
        return false;
    Vehicle* driven = pDriven(aPlayer);
    if (driven == nullptr)
    {
        if (SceneObject* left = pInside.Get())
        {
            // Out again (by choice, or thrown out of a wreck): that one is done with.
            pAvoid(left);
            pInside.Reset();
            pAutopilot.pReleaseAll();
        }
        return pBoard(aPlayer, aNow);
    }
    if (pInside.Get() != driven->GetSceneObject())
    {
        pInside = driven->GetSceneObject();
        pEnteredHealth = FullHealth(*driven);
        pChosen.Reset();
        pWay.clear();
        pNextPlan = aNow;
        pStuckCheck = aNow + 3.0f;
        pStuckFrom = driven->GetTransform()->GetPosition();
        pNextUse = aNow + 1.0f;
        pLog(fmt::format("{:.0f} s: in the {} at ({:.1f}, {:.1f})", aNow, driven->vehicleData.templateName,
                         pStuckFrom.x, pStuckFrom.z));
    }
    // Out of a failing vehicle only with another one near: on foot under fire is worse than a wreck.
    if (driven->vehicleData.health < kLeaveAt * pEnteredHealth && aNow >= pNextUse &&
        pChoose(driven->GetTransform()->GetPosition(), kSpareWalk) != nullptr)
    {
        pLog(fmt::format("{:.0f} s: the {} is nearly done for ({:.0f} health left): getting out", aNow,
                         driven->vehicleData.templateName, driven->vehicleData.health));
        pAutopilot.pReleaseAll();
        pAutopilot.pTap("Use");
        pNextUse = aNow + 1.0f;
        return true;
    }
    pDrive(aPlayer, *driven, aNow);
    return true;
}

bool AutopilotDriving::pBoard(Drovik& aPlayer, float aNow)
{
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    Vehicle* chosen = pChosen.Get() != nullptr ? pChosen->GetComponent<Vehicle>() : nullptr;
    if (chosen != nullptr && (chosen->vehicleData.destroyed || chosen->InUse() ||
                              chosen->vehicleData.health < kTakeFrom * FullHealth(*chosen)))
        chosen = nullptr;
    if (chosen != nullptr && aNow - pChosenSince > pChosenLimit)
    {
        pLog(fmt::format("{:.0f} s: could not reach the {}", aNow, chosen->vehicleData.templateName));
        pAvoid(chosen->GetSceneObject());
        chosen = nullptr;
    }
    if (chosen == nullptr)
    {
        pChosen.Reset();
        if (aNow < pNextChoice)
            return false;
        pNextChoice = aNow + 2.0f;
        chosen = pChoose(at, kWalkLimit);
        if (chosen == nullptr)
            return false;
        pChosen = chosen->GetSceneObject();
        pChosenSince = aNow;
        const float distance = FlatDistance(at, chosen->GetTransform()->GetPosition());
        // A walker covers some four metres a second; twice the time, and some for the detours.
        pChosenLimit = distance * 0.6f + 20.0f;
        pLog(fmt::format("{:.0f} s: walking to the {} {:.0f} m away", aNow, chosen->vehicleData.templateName,
                         distance));
    }
    if (aPlayer.vehicleData.canEnterVehicle && aNow >= pNextUse)
        if (SceneObject* candidate = aPlayer.vehicleData.vehicle.Get(); candidate == pChosen.Get())
        {
            pAutopilot.pSetAxis("Vertical", 0.0f);
            pAutopilot.pSetAxis("Horizontal", 0.0f);
            pAutopilot.pHold("Fire1", false);
            pAutopilot.pTap("Use");
            pNextUse = aNow + 1.0f;
            return true;
        }
    pAutopilot.pHold("Fire1", false);
    pAutopilot.pWalk(aPlayer, chosen->GetTransform()->GetPosition());
    return true;
}

float AutopilotDriving::pAimCamera(const Vector3& aPoint, float aGain, const Vector3* aGun)
{
    SceneObject* camera = CameraManager::activeCamera.Get();
    if (camera == nullptr)
        return 180.0f;
    const platform::Transform* eye = camera->GetTransform();
    const Vector3 forward = eye->Forward();
    // A tank's camera looks across its own turret, and a line that meets the hull makes the gun fire
    // along the camera's direction instead: then it is the gun's line to the target that counts.
    const Vector3 toward = aPoint - (aGun != nullptr ? *aGun : eye->GetPosition());
    const float yaw = DeltaAngle(Heading(forward), Heading(toward));
    const float pitch = Elevation(toward) - Elevation(forward);
    const float sensitivity = std::max(GameData::mouseSensitivity, 0.05f);
    // A pixel of motion turns the vehicle camera a tenth of a degree across and 0.08 up and down.
    const float dx = std::clamp(yaw * aGain / (0.1f * sensitivity), -300.0f, 300.0f);
    float dy = std::clamp(pitch * aGain / (0.08f * sensitivity), -300.0f, 300.0f);
    if (GameData::invertMouse)
        dy = -dy;
    if (std::abs(dx) > 0.01f || std::abs(dy) > 0.01f)
        platform::Input::Queue(InputEvent::PointerMotion({dx, dy}));
    return std::sqrt(yaw * yaw + pitch * pitch);
}

bool AutopilotDriving::pHullInSight() const
{
    SceneObject* camera = CameraManager::activeCamera.Get();
    SceneObject* own = pInside.Get();
    platform::RaycastHit hit;
    return camera != nullptr && own != nullptr &&
           platform::Physics::Raycast(camera->GetTransform()->GetPosition(),
                                      camera->GetTransform()->Forward(), hit, 1000.0f,
                                      static_cast<uint32_t>(ProjectileManager::projectileLayerMask)) &&
           PartOf(hit.GetSceneObject(), own);
}

std::string AutopilotDriving::pLookingAt() const
{
    // What the camera's line meets first: the gun fires at that point.
    SceneObject* camera = CameraManager::activeCamera.Get();
    platform::RaycastHit hit;
    if (camera == nullptr || !platform::Physics::Raycast(
                                 camera->GetTransform()->GetPosition(), camera->GetTransform()->Forward(),
                                 hit, 1000.0f, static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
        return {};
    SceneObject* seen = hit.GetSceneObject();
    return fmt::format(", the sight on {} at {:.0f} m", seen != nullptr ? seen->name : std::string("?"),
                       hit.distance);
}

bool AutopilotDriving::pInSight(const Vehicle& aVehicle, const Vector3& aFrom, SceneObject* aTarget,
                                const Vector3& aPoint) const
{
    const Vector3 toward = aPoint - aFrom;
    const float length = toward.Magnitude();
    if (length < 0.01f)
        return true;
    SceneObject* own = aVehicle.GetSceneObject();
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(platform::Ray(aFrom, toward / length), length + 3.0f, kSightLayers))
    {
        SceneObject* seen = hit.GetSceneObject();
        if (seen == nullptr || PartOf(seen, own))
            continue;
        if (const platform::Collider* collider = hit.GetCollider();
            collider != nullptr && collider->IsTrigger())
            continue;
        return PartOf(seen, aTarget);
    }
    return false;
}

void AutopilotDriving::pSteer(Vehicle& aVehicle, const Vector3& aGoal, float aNow)
{
    const platform::Transform* body = aVehicle.GetTransform();
    const Vector3 at = body->GetPosition();
    if (pGrid && (aNow >= pNextPlan || FlatDistance(aGoal, pWayGoal) > 8.0f || pWayIndex >= pWay.size()))
    {
        pWay = pGrid->FindWay(at, aGoal);
        pWayStart = at;
        if (pWay.empty() && pAutopilot.pGrid)
            pWay = pAutopilot.pGrid->FindWay(at, aGoal);
        pWayIndex = 0;
        pWayGoal = aGoal;
        pNextPlan = aNow + 3.0f;
    }
    while (pWayIndex < pWay.size() && FlatDistance(at, pWay[pWayIndex]) < kWaypointReach)
        ++pWayIndex;
    const Vector3 next = pWayIndex < pWay.size() ? pWay[pWayIndex] : aGoal;

    if (aNow < pReverseUntil)
    {
        pAutopilot.pSetAxis("Vertical", -1.0f);
        pAutopilot.pSetAxis("Horizontal", pReverseTurn);
        return;
    }
    // Towards a point a little way along the line between the corners, so the tank comes back onto the
    // middle of the road rather than cutting along the kerb towards a far corner.
    Vector3 pursue = next;
    if (pWayIndex < pWay.size())
    {
        const Vector3 from = pWayIndex > 0 ? pWay[pWayIndex - 1] : pWayStart;
        Vector3 along(next.x - from.x, 0.0f, next.z - from.z);
        const float length = along.Magnitude();
        if (length > 1.0f)
        {
            along = along / length;
            const float t = Vector3::Dot(Vector3(at.x - from.x, 0.0f, at.z - from.z), along) + kLookAhead;
            if (t < length)
                pursue = from + along * std::max(t, 0.0f);
        }
    }
    const float off = DeltaAngle(Heading(body->Forward()), Heading(pursue - at));
    pAutopilot.pSetAxis("Horizontal", std::clamp(off / 25.0f, -1.0f, 1.0f));
    const float absOff = std::abs(off);
    pAutopilot.pSetAxis("Vertical", absOff < 25.0f ? 1.0f : absOff < 60.0f ? 0.35f : 0.0f);

    // Turning on the spot is not being caught on something.
    if (absOff >= 25.0f)
    {
        pStuckFrom = at;
        pStuckCheck = aNow + 2.5f;
    }
    // Caught on a wreck, a prop or a corner: back off and plan again.
    if (aNow >= pStuckCheck)
    {
        if (FlatDistance(at, pStuckFrom) < 1.0f)
        {
            ++pStuckCount;
            // What it is caught on (a parked car, a wreck, a prop) is not on the grid: it is from now on.
            if (pGrid && aNow >= pReverseUntil + 1.0f)
            {
                // One cell: the roadway is only a few wide, and a parked car leaves the other lane.
                const NavGrid::Cell own = pGrid->CellAt(at);
                const NavGrid::Cell ahead = pGrid->CellAt(at + body->Forward() * 4.0f);
                if (pGrid->Inside(ahead) && !(ahead == own))
                    pGrid->SetCell(ahead, false);
            }
            pReverseUntil = aNow + 2.0f;
            pNextPlan = aNow + 2.0f;
            // Straight back: a turn would leave the nose off the road's line.
            pReverseTurn = 0.0f;
            if (pStuckCount % 4 == 1)
                pLog(fmt::format(
                    "{:.0f} s: stuck at ({:.1f}, {:.1f}) heading {:.0f}, next corner ({:.1f}, {:.1f}), "
                    "{} corners left",
                    aNow, at.x, at.z, Heading(body->Forward()), next.x, next.z, pWay.size() - pWayIndex));
        }
        else
            pStuckCount = 0;
        pStuckFrom = at;
        pStuckCheck = aNow + 2.5f;
    }
}

void AutopilotDriving::pDrive(Drovik& aPlayer, Vehicle& aVehicle, float aNow)
{
    (void)aPlayer;
    const Vector3 at = aVehicle.GetTransform()->GetPosition();
    if (aNow >= pNextTargetSearch || pTarget.Get() == nullptr)
    {
        pNextTargetSearch = aNow + 0.5f;
        SceneObject* before = pTarget.Get();
        pTarget.Reset();
        if (const auto found = pAutopilot.pFindTarget(at))
        {
            pTarget = found->object;
            pTargetMoving = found->moving;
            // In the air the way to each is straight: the one being flown to is kept unless another is
            // much nearer, or the two nearest would take turns as it flies between them.
            if (before != nullptr && found->object.Get() != before && pKindOf(aVehicle) == Kind::Helicopter &&
                Standing(*before) &&
                FlatDistance(at, AimPointOf(*before, true)) < FlatDistance(at, found->position) + kKeepTarget)
            {
                pTarget = before;
                pTargetMoving = true;
            }
            if (pTarget.Get() != before)
                pTargetSeen = false;
        }
    }
    SceneObject* target = pTarget.Get();
    if (target == nullptr)
    {
        pAutopilot.pHold("Fire1", false);
        pAutopilot.pHold("Fire2", false);
        pAutopilot.pHold("Jump", false);
        pAutopilot.pHold("Crouch", false);
        pAutopilot.pSetAxis("Vertical", 0.0f);
        pAutopilot.pSetAxis("Horizontal", 0.0f);
        return;
    }
    // Where it is and how fast it goes: a shot at a moving machine is aimed ahead of it.
    const Vector3 point = AimPointOf(*target, pTargetMoving);
    const float dt = aNow - pTargetTime;
    if (pTargetSeen && dt > 0.0f && dt < 0.5f)
        pTargetVelocity = pTargetVelocity * 0.8f + ((point - pTargetPoint) / dt) * 0.2f;
    else if (!pTargetSeen || dt >= 0.5f)
        pTargetVelocity = Vector3::zero;
    pTargetSeen = true;
    pTargetPoint = point;
    pTargetTime = aNow;

    const bool flying = pKindOf(aVehicle) == Kind::Helicopter;
    const float shotSpeed = flying ? 250.0f : 80.0f;
    const float range = flying ? kHelicopterRange : kTankRange;
    const Vector3 gun = at + Vector3::up * (flying ? -0.5f : 2.5f);
    const float distance = Vector3::Distance(gun, point);
    const Vector3 lead = point + pTargetVelocity * (distance / shotSpeed);
    const bool sight = distance < range && pInSight(aVehicle, gun, target, point);
    if (sight)
        pAutopilot.pEngaged = true;
    std::optional<Vector3> barrel;
    if (const auto* tank = dynamic_cast<const Tank*>(&aVehicle);
        tank != nullptr && tank->tankData != nullptr && distance > kGunLineFrom && pHullInSight())
        if (SceneObject* b = tank->tankData->barrel.Get())
            barrel = b->GetTransform()->GetPosition();
    const float off = pAimCamera(lead, 0.3f, barrel ? &*barrel : nullptr);
    if (aNow >= pNextReport)
    {
        pNextReport = aNow + 10.0f;
        pLog(fmt::format(
            "{:.0f} s: the {} at ({:.1f}, {:.1f}, {:.1f}), health {:.0f}; {} at ({:.1f}, {:.1f}, "
            "{:.1f}), {:.0f} m{}, {}",
            aNow, aVehicle.vehicleData.templateName, at.x, at.y, at.z, aVehicle.vehicleData.health,
            target->name, point.x, point.y, point.z, distance,
            target->GetComponent<Vehicle>() != nullptr
                ? fmt::format(" (health {:.0f})", target->GetComponent<Vehicle>()->vehicleData.health)
                : std::string(),
            sight ? fmt::format("firing, aim off {:.1f} deg{}", off, pLookingAt())
                  : fmt::format("on the way, {} corners left", pWay.size() - pWayIndex)));
    }
    // Within the target's own width seen from here (a shell's blast does the rest).
    const float within = std::max(kFireWithin, std::atan2(2.0f, distance) * platform::Mathf::Rad2Deg);
    if (sight && off < within)
    {
        if (pOnTargetSince < 0.0f)
            pOnTargetSince = aNow;
    }
    else
        pOnTargetSince = -1.0f;
    // The camera settles behind the vehicle; the gun follows it a moment later.
    const bool fire = pOnTargetSince >= 0.0f && aNow - pOnTargetSince > 0.15f;
    pAutopilot.pHold("Fire1", fire);
    if (flying)
    {
        // A jet is chased at its own height; the rest is looked down on from a post beyond its guns.
        if (const Vehicle* aimed = target->GetComponent<Vehicle>();
            aimed != nullptr && aimed->vehicleData.type == VehicleManager::TYPES::Plane)
            pFly(aVehicle, point, distance, sight, aNow);
        else
            pFlyToPost(aVehicle, target, point, aNow);
        return;
    }
    if (aVehicle.vehicleData.templateName == "MammothTank")
        pAutopilot.pHold("Fire2", fire && distance < 60.0f);
    // The gun looks no higher than some twenty degrees over the hull: what flies is fought from further
    // off. Turn to face it, then back away.
    const float flat = FlatDistance(at, point);
    const bool tooNear = flat < kTankTooNear || (point.y - at.y) > flat * 0.36f;
    if (sight || (tooNear && flat < 60.0f))
    {
        pStuckFrom = at;
        pStuckCheck = aNow + 2.5f;
        if (!tooNear)
        {
            pAutopilot.pSetAxis("Horizontal", 0.0f);
            pAutopilot.pSetAxis("Vertical", 0.0f);
            return;
        }
        const float facing = DeltaAngle(Heading(aVehicle.GetTransform()->Forward()), Heading(point - at));
        const bool faces = std::abs(facing) < 20.0f;
        pAutopilot.pSetAxis("Horizontal", faces ? 0.0f : std::clamp(facing / 25.0f, -1.0f, 1.0f));
        pAutopilot.pSetAxis("Vertical", faces ? -1.0f : 0.0f);
        return;
    }
    pAutopilot.pHold("Fire2", false);
    pSteer(aVehicle, point, aNow);
}

void AutopilotDriving::pFly(Vehicle& aVehicle, const Vector3& aPoint, float aDistance, bool aSight,
                            float aNow)
{
    const Vector3 at = aVehicle.GetTransform()->GetPosition();
    // High over the roofs on the way, level with what flies, above what stands.
    const float flat = FlatDistance(at, aPoint);
    float height = aPoint.y > 15.0f ? aPoint.y : aPoint.y + 30.0f;
    if (aSight)
    {
        // In sight: hold the height while the guns can look at it, else close in on its height.
        const float elevation = Elevation(aPoint - at);
        height = elevation < -25.0f ? at.y - 5.0f : elevation > 25.0f ? at.y + 5.0f : at.y;
    }
    else if (flat > 80.0f)
        height = std::max(height, kCruiseHeight);
    pAutopilot.pHold("Jump", at.y < height - 2.0f);
    pAutopilot.pHold("Crouch", at.y > height + 2.0f);
    // The mouse turns the camera and the guns; the body is flown whichever way it faces, forward and
    // sideways in the share of each that leads towards the target.
    float speed = 0.0f;
    if (!aSight || aDistance > kHelicopterRange * 0.6f)
        speed = 1.0f;
    else if (flat < 35.0f)
        speed = -0.6f;
    Vector3 toward = aPoint - at;
    toward.y = 0.0f;
    if (toward.SqrMagnitude() > 0.01f)
        toward = toward.Normalized();
    const platform::Transform* body = aVehicle.GetTransform();
    pAutopilot.pSetAxis("Vertical", std::clamp(Vector3::Dot(toward, body->Forward()) * speed, -1.0f, 1.0f));
    pAutopilot.pSetAxis("Horizontal", std::clamp(Vector3::Dot(toward, body->Right()) * speed, -1.0f, 1.0f));
    (void)aNow;
}

bool AutopilotDriving::pClearFlight(const Vehicle& aVehicle, const Vector3& aTo) const
{
    const Vector3 from = aVehicle.GetTransform()->GetPosition();
    const Vector3 toward = aTo - from;
    const float length = toward.Magnitude();
    if (length < 0.5f)
        return true;
    SceneObject* own = aVehicle.GetSceneObject();
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(platform::Ray(from, toward / length), length, kSightLayers))
    {
        SceneObject* seen = hit.GetSceneObject();
        const platform::Collider* collider = hit.GetCollider();
        if (seen != nullptr && !PartOf(seen, own) && (collider == nullptr || !collider->IsTrigger()))
            return false;
    }
    return true;
}

std::optional<Vector3> AutopilotDriving::pFindPost(const Vehicle& aVehicle, SceneObject* aTarget,
                                                   const Vector3& aPoint) const
{
    const Vector3 at = aVehicle.GetTransform()->GetPosition();
    std::optional<Vector3> best;
    float bestCost = std::numeric_limits<float>::infinity();
    // Along the streets first (the line down a street is open), then across the corners; nearer in
    // when nothing further out sees it.
    for (const float distance : {kPostDistance, kPostDistance * 0.8f})
    {
        for (int k = 0; k < 8; ++k)
        {
            const float angle = static_cast<float>(k) * 45.0f * platform::Mathf::Deg2Rad;
            const Vector3 post(aPoint.x + std::sin(angle) * distance, aPoint.y + distance * kPostSlope,
                               aPoint.z + std::cos(angle) * distance);
            // Not inside a tower, nor low over its roof.
            platform::RaycastHit below;
            if (platform::Physics::Raycast(Vector3(post.x, 400.0f, post.z), Vector3::down, below, 400.0f,
                                           kSightLayers) &&
                below.point.y > post.y - kPostClearance && !PartOf(below.GetSceneObject(), aTarget))
                continue;
            if (!pInSight(aVehicle, post, aTarget, aPoint))
                continue;
            const float cost = FlatDistance(at, post);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = post;
            }
        }
        if (best)
            break;
    }
    return best;
}

void AutopilotDriving::pFlyToPost(Vehicle& aVehicle, SceneObject* aTarget, const Vector3& aPoint, float aNow)
{
    const Vector3 at = aVehicle.GetTransform()->GetPosition();
    if (aNow >= pNextPostCheck || pPostFor.Get() != aTarget)
    {
        pNextPostCheck = aNow + 0.5f;
        // A post is kept while it still sees the target where it was; a new one is sought otherwise.
        if (pPostFor.Get() != aTarget || !pPost || FlatDistance(aPoint, pPostTargetAt) > 30.0f ||
            !pInSight(aVehicle, *pPost, aTarget, aPoint))
        {
            pPost = pFindPost(aVehicle, aTarget, aPoint);
            pPostFor = aTarget;
            pPostTargetAt = aPoint;
            if (pPost)
                pLog(fmt::format("{:.0f} s: a post at ({:.1f}, {:.1f}, {:.1f}) against the {}", aNow,
                                 pPost->x, pPost->y, pPost->z, aTarget->name));
        }
        // Level at the height flown (or the post's, if higher), down only once over it.
        pPostDirect =
            pPost && (FlatDistance(at, *pPost) < 30.0f ||
                      pClearFlight(aVehicle, Vector3(pPost->x, std::max(at.y, pPost->y), pPost->z)));
    }
    if (!pPost)
    {
        // No clear line from anywhere round it: over it from high up, as against what flies.
        pFly(aVehicle, aPoint, Vector3::Distance(at, aPoint), false, aNow);
        return;
    }
    // Straight there when the way is open, else over the roofs first; down to it once over it.
    const float toPost = FlatDistance(at, *pPost);
    const float height = !pPostDirect     ? std::max(pPost->y, kCruiseHeight)
                         : toPost < 40.0f ? pPost->y
                                          : std::max(at.y, pPost->y);
    pAutopilot.pHold("Jump", at.y < height - 2.0f);
    pAutopilot.pHold("Crouch", at.y > height + 2.0f);
    Vector3 toward = *pPost - at;
    toward.y = 0.0f;
    const float flat = toward.Magnitude();
    if (flat > 0.01f)
        toward = toward / flat;
    // Slowing on the last metres; hardly forward while still climbing to clear the roofs.
    float speed = std::clamp(flat / 25.0f, 0.0f, 1.0f);
    if (!pPostDirect && at.y < height - 20.0f)
        speed *= 0.2f;
    const platform::Transform* body = aVehicle.GetTransform();
    pAutopilot.pSetAxis("Vertical", std::clamp(Vector3::Dot(toward, body->Forward()) * speed, -1.0f, 1.0f));
    pAutopilot.pSetAxis("Horizontal", std::clamp(Vector3::Dot(toward, body->Right()) * speed, -1.0f, 1.0f));
}
