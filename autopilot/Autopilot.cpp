#include "autopilot/Autopilot.h"

#include "autopilot/AutopilotGeometry.h"
#include "characters/Character.h"
#include "characters/Drovik.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/MissionSelectPanel.h"
#include "missions/MissionManager.h"
#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "vehicles/Destructible.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

using autopilot::Elevation;
using autopilot::FlatDistance;
using autopilot::Heading;
using platform::InputEvent;
using platform::SceneObject;
using platform::Vector3;
using platform::Mathf::DeltaAngle;

namespace
{
constexpr int64_t kClickPause = 20;     // frames between clicks in the menus
constexpr float kEngageRange = 45.0f;   // metres: close enough to shoot at what is in sight
constexpr float kGrenadeMin = 6.0f;     // metres: no nearer, the blast would reach the thrower
constexpr float kGrenadeMax = 28.0f;    // metres: about as far as a throw carries
constexpr float kNothingToFind = 30.0f; // mission seconds without a target before giving up
constexpr float kPickUpRange = 15.0f;   // metres: a pick-up this near is worth the detour
constexpr float kFireWithin = 3.0f;
constexpr float kOutOfWorld = -20.0f; // metres
constexpr float kStandOff = 7.0f;     // metres: nearer than this a target is fought from further back
// The layers a look at a target sees: the shot layers without the player's own.
constexpr uint32_t kSightMask = static_cast<uint32_t>(Character::kShotLayerMask) & ~(1u << 10);

// Where to look at a thing: the middle of its drawn bounds, or a metre above its origin for what moves
// (a vehicle's or character's bounds may take in parts flying off it).
Vector3 CentreOf(SceneObject& anObject, bool aMoving = false)
{
    if (aMoving)
    {
        return autopilot::SolidCentreOf(anObject); // its solid parts, where a shot stops
    }
    platform::Bounds b;
    if (platform::Renderer::RenderBoundsOf(anObject, b))
        return b.center;
    return anObject.GetTransform()->GetPosition();
}

int Kills()
{
    int kills = 0;
    for (const auto& [name, count] : MissionManager::targetProgress)
        kills += count;
    return kills;
}

// A shown object of the interface by name, first in scene order: what a person sees on the screen.
// Only the canvases' trees are looked through, not the whole city, as this runs every frame in the
// menus; the interface's names are its own.
SceneObject* OnScreen(const std::string& aName)
{
    static std::vector<SceneObject*> pending;
    for (const auto& root : platform::WorldRoots())
    {
        if (!root->ActiveInHierarchy() || root->GetComponent<platform::Canvas>() == nullptr)
            continue;
        pending.clear();
        pending.push_back(root.get());
        while (!pending.empty())
        {
            SceneObject* o = pending.back();
            pending.pop_back();
            if (!o->ActiveInHierarchy())
                continue;
            if (o->name == aName)
                return o;
            const size_t mark = pending.size();
            for (const auto& child : o->Children())
                pending.push_back(child.get());
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
        }
    }
    return nullptr;
}

bool Shown(const std::string& aName)
{
    return OnScreen(aName) != nullptr;
}
} // namespace

Autopilot::Autopilot(MissionRange aRange) : pRange(aRange), pWanted(aRange.first) {}

bool Autopilot::AllCompleted() const
{
    if (static_cast<int>(pResults.size()) < pRange.Count())
        return false;
    return std::all_of(pResults.begin(), pResults.end(),
                       [](const Result& r) { return r.result == "completed"; });
}

std::string Autopilot::Line(const Result& aResult)
{
    return fmt::format("autopilot: mission {} {}, time {:.2f} s, score {}, kills {}", aResult.mission,
                       aResult.result, aResult.seconds, aResult.score, aResult.kills);
}

void Autopilot::Think()
{
    ++pFrame;
    if (pReleaseAt == pFrame)
    {
        platform::Input::Queue(InputEvent::PointerButton(0, false));
        pReleaseAt = -1;
    }
    for (auto it = pHeld.begin(); it != pHeld.end();)
        if (it->rfind("tap:", 0) == 0)
        {
            platform::Input::Queue(InputEvent::Button(it->substr(4), false));
            it = pHeld.erase(it);
        }
        else
            ++it;
    if (pFinished)
        return;
    switch (pPhase)
    {
    case Phase::Menus:
        pThinkMenus();
        break;
    case Phase::Playing:
        pThinkPlaying();
        break;
    case Phase::Leaving:
        pThinkLeaving();
        break;
    case Phase::Ending:
        pThinkEnding();
        break;
    }
}

// ---- The interface ------------------------------------------------------------------------------

bool Autopilot::pClick(const std::string& aName)
{
    SceneObject* object = OnScreen(aName);
    if (object == nullptr || pReleaseAt >= 0)
        return false;
    auto* button = object->GetComponent<platform::Button>();
    auto* rect = object->GetComponent<platform::RectTransform>();
    if (button == nullptr || rect == nullptr || !button->IsInteractable())
        return false;
    const platform::Rect r = rect->GetWorldRect();
    const platform::Vector2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // Only what a pointer there would reach: the topmost graphic must be the button or inside it.
    const std::vector<SceneObject*> hits = platform::EventSystem::RaycastAll(at);
    if (hits.empty() ||
        !(hits.front() == object || hits.front()->GetTransform()->IsChildOf(object->GetTransform())))
        return false;
    platform::Input::Queue(InputEvent::PointerMove(at));
    platform::Input::Queue(InputEvent::PointerButton(0, true));
    pReleaseAt = pFrame + 1;
    pNextClick = pFrame + kClickPause;
    return true;
}

void Autopilot::pThinkMenus()
{
    if (MissionManager::missionInProgress && MissionManager::missionData)
    {
        pBeginMission();
        return;
    }
    if (pFrame < pNextClick)
        return;
    if (pClick("MenuSkipButton") || (Shown("ResultsPanel") && pClick("ContinueButton")) ||
        (Shown("GameOverPanel") && pClick("QuitButton")))
        return;
    const bool select = Shown("MissionSelectPanel");
    if ((select || Shown("PlayButton")) && pWanted > GameData::unlockedMissions)
    {
        // A person cannot start a locked mission; neither can the autopilot.
        for (int m = pWanted; m <= pRange.last; ++m)
            pResults.push_back({m, "locked", 0.0, 0, 0});
        pFinish();
        return;
    }
    if (select)
    {
        if (pClick(std::to_string(pWanted)))
            return;
        // The mission is on another page: page towards it, as a person reads the numbers shown. The
        // list opens on the page of the save's mission, which may lie past the one wanted.
        const MissionSelectPanel* panel = platform::FindObjectOfType<MissionSelectPanel>();
        const int page = (pWanted - 1) / MissionSelectPanel::kMissionsPerPage + 1;
        if (panel != nullptr && panel->currentPage > page)
            pClick("PreviousPageButton");
        else
            pClick("NextPageButton");
        return;
    }
    pClick("PlayButton");
}

void Autopilot::pBeginMission()
{
    pPhase = Phase::Playing;
    pPhaseStart = pFrame;
    pMission = MissionManager::missionData->mission;
    pLastKills = 0;
    pLastTime = 0.0f;
    pLastProgressTime = 0.0f;
    pNextTargetSearch = 0.0f;
    pNextPlan = 0.0f;
    pNextGrenade = 0.0f;
    pNextReport = 10.0f;
    pEngaged = false;
    pLowestHealth = 1.0f;
    pStuckCheck = 2.0f;
    pSidestepUntil = 0.0f;
    pTarget.reset();
    pPickUp.reset();
    pWay.clear();
    pWayIndex = 0;
    pBeginFoot();
    // The level as it stands now: buildings brought down in an earlier mission are gone from it.
    pGrid = NavGrid::FromLevel(2.0f, 0.8f);
    pDriving.Begin();
    platform::Log::Info(fmt::format("[Autopilot] Mission {} started: target {} x{}, grid {}x{}", pMission,
                                    MissionManager::missionData->target,
                                    MissionManager::missionData->targetAmount, pGrid->Width(),
                                    pGrid->Depth()));
}

void Autopilot::pEndMission(const std::string& aResult)
{
    pReleaseAll();
    // The grids hold the whole map and the buffers of their path searches, megabytes on a long chase;
    // the next mission builds its own from the level as it stands then.
    pGrid.reset();
    pWay = {};
    pDriving.End();
    Result r;
    r.mission = pMission;
    r.result = aResult;
    if (const auto& data = MissionManager::missionData)
    {
        r.seconds = data->time / 1000.0;
        r.score = data->score;
    }
    r.kills = Kills();
    const Drovik* player = Scripts::drovik.Get();
    if (player != nullptr)
        pLowestHealth = std::min(pLowestHealth, player->characterData.healthAsPercentage);
    platform::Log::Info(
        fmt::format("[Autopilot] Mission {} {}: health at the end {:.0f} %, lowest {:.0f} %", pMission,
                    aResult, player != nullptr ? player->characterData.healthAsPercentage * 100.0f : 0.0f,
                    pLowestHealth * 100.0f));
    pResults.push_back(r);
    pWanted = pMission + 1;
    pPhase = Phase::Menus;
    pNextClick = pFrame + kClickPause;
}

void Autopilot::pFinish()
{
    pReleaseAll();
    pFinished = true;
}

void Autopilot::pThinkEnding()
{
    if (pFrame < pNextClick)
        return;
    const bool results = Shown("ResultsPanel") && Shown("ContinueButton");
    const bool gameOver = Shown("GameOverPanel") && Shown("RetryButton");
    if (!results && !gameOver)
    {
        // Panels take their time to come up; a mission that ended without one is left to the menus.
        if (pFrame - pPhaseStart > 60 * 60)
            pEndMission("failed");
        return;
    }
    pEndMission(results ? "completed" : "failed");
    if (pWanted > pRange.last)
    {
        pFinish();
        return;
    }
    pNextClick = 0;
    // The results go straight on to the next mission; a game over goes back to the menu first.
    if (!pClick(results ? "ContinueButton" : "QuitButton"))
        pNextClick = pFrame + kClickPause;
}

void Autopilot::pThinkLeaving()
{
    if (!MissionManager::missionInProgress)
    {
        pEndMission("abandoned");
        if (pWanted > pRange.last)
            pFinish();
        return;
    }
    if (pFrame < pNextClick)
        return;
    if (pClick("ConfirmationYesButton") || pClick("PauseQuitButton"))
        return;
    // Pause with the key a person would use.
    platform::Input::Queue(InputEvent::KeyChange(platform::KeyCode::Escape, true));
    platform::Input::Queue(InputEvent::KeyChange(platform::KeyCode::Escape, false));
    pNextClick = pFrame + kClickPause * 3;
}

// ---- Named inputs -------------------------------------------------------------------------------

void Autopilot::pSetAxis(const std::string& aName, float aValue)
{
    for (auto& [name, value] : pAxes)
        if (name == aName)
        {
            if (value != aValue)
            {
                value = aValue;
                platform::Input::Queue(InputEvent::Axis(aName, aValue));
            }
            return;
        }
    pAxes.emplace_back(aName, aValue);
    platform::Input::Queue(InputEvent::Axis(aName, aValue));
}

void Autopilot::pHold(const std::string& aName, bool aDown)
{
    const auto it = std::find(pHeld.begin(), pHeld.end(), aName);
    if (aDown == (it != pHeld.end()))
        return;
    platform::Input::Queue(InputEvent::Button(aName, aDown));
    if (aDown)
        pHeld.push_back(aName);
    else
        pHeld.erase(it);
}

void Autopilot::pTap(const std::string& aName)
{
    if (std::find(pHeld.begin(), pHeld.end(), aName) != pHeld.end() ||
        std::find(pHeld.begin(), pHeld.end(), "tap:" + aName) != pHeld.end())
        return;
    platform::Input::Queue(InputEvent::Button(aName, true));
    pHeld.push_back("tap:" + aName); // released on the next frame
}

void Autopilot::pReleaseAll()
{
    for (const std::string& name : pHeld)
        platform::Input::Queue(InputEvent::Button(name.rfind("tap:", 0) == 0 ? name.substr(4) : name, false));
    pHeld.clear();
    for (auto& [name, value] : pAxes)
        if (value != 0.0f)
        {
            value = 0.0f;
            platform::Input::Queue(InputEvent::Axis(name, 0.0f));
        }
}

// ---- Playing ------------------------------------------------------------------------------------

std::optional<Autopilot::Target> Autopilot::pFindTarget(const Vector3& aFrom) const
{
    const std::string& wanted = MissionManager::missionData->target;
    std::optional<Target> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](SceneObject* anObject, bool aVehicle, bool aMoving)
    {
        const Vector3 at = CentreOf(*anObject, aMoving);
        // Fallen out of the world (below the ground): no one can reach it.
        if (at.y < kOutOfWorld)
            return;
        const float d = FlatDistance(aFrom, at);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = Target{anObject, at, aVehicle, aMoving};
        }
    };
    for (const auto& ref : VehicleManager::vehicles)
        if (SceneObject* object = ref.Get(); object != nullptr && object->ActiveInHierarchy())
            if (Vehicle* v = object->GetComponent<Vehicle>();
                v != nullptr && !v->vehicleData.destroyed &&
                MissionManager::CountsTowards(wanted, v->vehicleData.templateName) &&
                !AutopilotDriving::PlayersOwn(*v, wanted))
                consider(object, true, true);
    for (Destructible* d : platform::FindObjectsOfType<Destructible>())
        // One already given its last hit (a building sinking into the ground) needs no more.
        if (!d->destructibleData.destroyed && d->destructibleData.health > 0.0f &&
            MissionManager::CountsTowards(wanted, d->destructibleData.type))
            consider(d->GetSceneObject(), true, false);
    for (Character* c : platform::FindObjectsOfType<Character>())
        if (dynamic_cast<Drovik*>(c) == nullptr && !c->characterData.playerDead &&
            MissionManager::CountsTowards(wanted, c->characterData.templateName))
            consider(c->GetSceneObject(), false, true);
    return best;
}

std::optional<Vector3> Autopilot::pFindPickUp(const Vector3& aFrom) const
{
    static const int layer = platform::LayerMask::NameToLayer("PickUps");
    if (layer < 0)
        return std::nullopt;
    std::optional<Vector3> best;
    float bestDistance = kPickUpRange;
    for (const auto& root : platform::WorldRoots())
    {
        if (!root->ActiveInHierarchy())
            continue;
        // Pick-ups stand at the top of the tree or one level below their holder.
        auto look = [&](SceneObject* anObject)
        {
            if (anObject->layer != layer || !anObject->ActiveInHierarchy())
                return;
            const Vector3 at = anObject->GetTransform()->GetPosition();
            const float d = FlatDistance(aFrom, at);
            if (d < bestDistance && pGrid && pGrid->ClearLine(aFrom, at))
            {
                bestDistance = d;
                best = at;
            }
        };
        look(root.get());
        for (int i = 0; i < root->ChildCount(); ++i)
            look(root->GetChild(i));
    }
    return best;
}

bool Autopilot::pVisible(const Vector3& anEye, const Target& aTarget) const
{
    SceneObject* object = aTarget.object.Get();
    if (object == nullptr)
        return false;
    const Vector3 toward = aTarget.position - anEye;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(anEye, toward.Normalized(), hit, toward.Magnitude() + 2.0f, kSightMask))
        return false;
    SceneObject* seen = hit.GetSceneObject();
    return seen != nullptr && (seen == object || seen->GetTransform()->IsChildOf(object->GetTransform()));
}

float Autopilot::pAim(Drovik& aPlayer, const Vector3& aPoint, bool aPitch)
{
    SceneObject* view = aPlayer.cameraObject.Get();
    platform::Transform* eye = view != nullptr ? view->GetTransform() : aPlayer.GetTransform();
    const Vector3 from = eye->GetPosition();
    const Vector3 forward = eye->Forward();
    const Vector3 toward = aPoint - from;
    // Turning is the player's heading; looking up and down is the camera's pitch.
    const float yaw = DeltaAngle(Heading(aPlayer.GetTransform()->Forward()), Heading(toward));
    const float pitch = (aPitch ? Elevation(toward) : 0.0f) - Elevation(forward);
    const float sensitivity = std::max(GameData::mouseSensitivity, 0.05f);
    // Half of what is left each frame: fast, and it settles without overshooting a lagging camera.
    const float dx = std::clamp(yaw * 0.5f / sensitivity, -400.0f, 400.0f);
    float dy = std::clamp(pitch * 0.5f / (0.1f * sensitivity), -400.0f, 400.0f);
    if (GameData::invertMouse)
        dy = -dy;
    if (std::abs(dx) > 0.01f || std::abs(dy) > 0.01f)
        platform::Input::Queue(InputEvent::PointerMotion({dx, dy}));
    const float yawAim = DeltaAngle(Heading(forward), Heading(toward));
    return std::sqrt(yawAim * yawAim + pitch * pitch);
}

void Autopilot::pWalk(Drovik& aPlayer, const Vector3& aGoal)
{
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    if (pGrid && (pLastTime >= pNextPlan || FlatDistance(aGoal, pWayGoal) > 5.0f || pWayIndex >= pWay.size()))
    {
        pWay = pGrid->FindWay(at, aGoal);
        pWayIndex = 0;
        pWayGoal = aGoal;
        pNextPlan = pLastTime + 3.0f;
    }
    while (pWayIndex < pWay.size() && FlatDistance(at, pWay[pWayIndex]) < 1.5f)
        ++pWayIndex;
    const Vector3 next = pWayIndex < pWay.size() ? pWay[pWayIndex] : aGoal;
    if (FlatDistance(at, next) < 1.0f)
    {
        pSetAxis("Vertical", 0.0f);
        pSetAxis("Horizontal", 0.0f);
        return;
    }
    const Vector3 level(next.x, at.y + 1.6f, next.z);
    const float off = pAim(aPlayer, level, false);
    pSetAxis("Vertical", off < 40.0f ? 1.0f : 0.2f);
    pSetAxis("Horizontal", pLastTime < pSidestepUntil ? pSidestep : 0.0f);

    // Stuck against something the grid does not know (a prop, a parked car): hop and step aside.
    if (pLastTime >= pStuckCheck)
    {
        if (FlatDistance(at, pStuckFrom) < 0.6f)
        {
            pTap("Jump");
            pSidestep = -pSidestep;
            pSidestepUntil = pLastTime + 0.8f;
            pNextPlan = pLastTime;
        }
        pStuckFrom = at;
        pStuckCheck = pLastTime + 1.5f;
    }
}

void Autopilot::pThinkPlaying()
{
    if (!MissionManager::missionInProgress)
    {
        pReleaseAll();
        pPhase = Phase::Ending;
        pPhaseStart = pFrame;
        pNextClick = pFrame + kClickPause;
        return;
    }
    const MissionData& mission = *MissionManager::missionData;
    const float now = static_cast<float>(mission.time) / 1000.0f;
    pLastTime = now;
    if (const int kills = Kills(); kills != pLastKills)
    {
        pLastKills = kills;
        pLastProgressTime = now;
    }
    Drovik* player = Scripts::drovik.Get();
    if (player != nullptr)
        pLowestHealth = std::min(pLowestHealth, player->characterData.healthAsPercentage);
    if (player == nullptr || player->characterData.playerDead || !player->allowInput)
    {
        pReleaseAll();
        return;
    }

    if (now >= pNextTargetSearch)
    {
        pTarget = pFindTarget(player->GetTransform()->GetPosition());
        pPickUp = pFindPickUp(player->GetTransform()->GetPosition());
        pNextTargetSearch = now + 0.5f;
        // Somewhere to go that brings the target in (a spawner, a boss's trigger) is progress too.
        if (pFootGoal(*player) || pTarget)
            pLastProgressTime = now;
    }
    // A mission is given up as a person would: through the pause menu, long after its target time, or
    // when there is nothing at all to find.
    const float limit = static_cast<float>(mission.targetTime) / 1000.0f * 1.5f + 30.0f;
    if (now > limit || now - pLastProgressTime > kNothingToFind)
    {
        platform::Log::Info(fmt::format("[Autopilot] Mission {} given up at {:.1f} s ({}{})", pMission, now,
                                        now > limit ? "out of time" : "nothing left to find",
                                        pTarget && !pEngaged ? ", no target ever in sight" : ""));
        pReleaseAll();
        pPhase = Phase::Leaving;
        pNextClick = pFrame;
        return;
    }

    // The missions fought from a vehicle: walking to one, or driving and firing from it.
    if (pDriving.Think(*player, now))
        return;

    SceneObject* view = player->cameraObject.Get();
    const Vector3 eye = view != nullptr ? view->GetTransform()->GetPosition()
                                        : player->GetTransform()->GetPosition() + Vector3::up * 1.6f;
    if (pTarget && pTarget->object.Get() != nullptr)
        pTarget->position = CentreOf(*pTarget->object.Get(), pTarget->moving);
    // Characters are fought on foot by pFightOnFoot, which fires only with the crosshair on one.
    const bool engage = pTarget && pTarget->object.Get() != nullptr && pTarget->vehicle &&
                        Vector3::Distance(eye, pTarget->position) < kEngageRange && pVisible(eye, *pTarget);
    if (now >= pNextReport)
    {
        const Vector3 at = player->GetTransform()->GetPosition();
        platform::Log::Info(
            pTarget && pTarget->object.Get() != nullptr
                ? fmt::format(
                      "[Autopilot] {:.0f} s: at ({:.1f}, {:.1f}), {} at ({:.1f}, {:.1f}), {:.0f} m, {}", now,
                      at.x, at.z, pTarget->object.Get()->name, pTarget->position.x, pTarget->position.z,
                      FlatDistance(at, pTarget->position),
                      engage || pFoe.Get() != nullptr
                          ? "firing"
                          : fmt::format("walking, {} corners left", pWay.size() - pWayIndex))
                : fmt::format("[Autopilot] {:.0f} s: at ({:.1f}, {:.1f}), no target in sight", now, at.x,
                              at.z));
        pNextReport = now + 10.0f;
    }
    if (pFightOnFoot(*player, eye))
    {
        pEngaged = true;
        return;
    }
    if (engage)
    {
        pEngaged = true;
        pSetAxis("Vertical", 0.0f);
        pSetAxis("Horizontal", 0.0f);
        const float off = pAim(*player, pTarget->position, true);
        pHold("Fire1", off < kFireWithin);
        const float distance = FlatDistance(player->GetTransform()->GetPosition(), pTarget->position);
        if (pTarget->vehicle && distance > kGrenadeMin && distance < kGrenadeMax && now >= pNextGrenade &&
            off < 2.0f * kFireWithin)
        {
            pTap("Fire2");
            pNextGrenade = now + 3.0f;
        }
        pStuckFrom = player->GetTransform()->GetPosition();
        pStuckCheck = now + 1.5f;
        return;
    }
    pHold("Fire1", false);
    // Too near to see it (the camera behind the player may stand inside it): back off while facing it.
    if (pTarget && FlatDistance(player->GetTransform()->GetPosition(), pTarget->position) < kStandOff)
    {
        pAim(*player, pTarget->position, true);
        pSetAxis("Vertical", -1.0f);
        pSetAxis("Horizontal", 0.0f);
        return;
    }
    if (pFootWay)
        pWalk(*player, *pFootWay);
    else if (pPickUp)
        pWalk(*player, *pPickUp);
    else if (pTarget)
        pWalk(*player, pTarget->position);
    else
    {
        pSetAxis("Vertical", 0.0f);
        pSetAxis("Horizontal", 0.0f);
    }
}
