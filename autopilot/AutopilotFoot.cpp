// The autopilot on foot against characters: it fights the enemies in sight from a distance, strafing
// while they fire, backs away from the ones that close in, sits a boss's bursts out in cover when hurt,
// throws grenades at groups, takes the better gun it picked up, slows time when a crowd is near,
// fetches health when hurt, and finds the spawners and boss triggers that bring its targets in.
#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotGeometry.h"
#include "characters/Boss.h"
#include "characters/BossActivationTrigger.h"
#include "characters/CharacterBossData.h"
#include "characters/CharacterInputController.h"
#include "characters/Drovik.h"
#include "characters/PlayerArms.h"
#include "missions/MissionManager.h"
#include "missions/PickUp.h"
#include "missions/Spawner.h"
#include "missions/SpawnerManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "weapons/HitData.h"
#include "weapons/Weapon.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

using platform::SceneObject;
using platform::Vector3;

namespace
{
constexpr float kFoeScan = 0.2f;            // mission seconds between two looks round
constexpr float kFightRange = 45.0f;        // metres: a character in sight this near is fought
constexpr float kDefendRange = 25.0f;       // metres: one that is not the mission's target, only this near
constexpr float kTooClose = 9.0f;           // metres: nearer than this the autopilot backs away
constexpr float kBossDistance = 18.0f;      // metres
constexpr float kBossNear = 60.0f;          // metres: an awake boss this near is a boss fight
constexpr float kBossFightDistance = 26.0f; // metres: a boss's spray thins with distance, a pistol's hardly
constexpr float kHideBelow = 0.6f;     // health fraction below which a boss's bursts are sat out in cover
constexpr float kLow = 0.3f;           // health fraction below which it backs off from everyone
constexpr float kCloseIn = 30.0f;      // metres: further than this it walks up while firing
constexpr float kGroup = 5.0f;         // metres: foes this near each other are worth a grenade
constexpr float kThrowMin = 9.0f;      // metres: no nearer, the blast would reach the thrower
constexpr float kThrowMax = 24.0f;     // metres
constexpr float kCrowd = 20.0f;        // metres: foes this near count towards a crowd
constexpr float kHurt = 0.6f;          // health fraction below which health is fetched
constexpr float kHealthRange = 120.0f; // metres: how far it goes for health
constexpr float kHurtNearKit = 0.75f;  // health fraction below which a kit lying near is fetched
constexpr float kKitNear = 40.0f;      // metres
constexpr float kBulletSpeed = 220.0f; // metres a second, to lead a moving foe
constexpr float kCoverWalk = 24.0f;    // metres: how far it runs for cover, some two seconds
constexpr float kGunnerKeep = 30.0f;   // metres: from a firing boss, out of cover
// The layers a look at a foe sees: the shot layers without the player's own.
constexpr uint32_t kSightMask = static_cast<uint32_t>(Character::kShotLayerMask) & ~(1u << 10);

float Flat(const Vector3& aA, const Vector3& aB)
{
    const float dx = aA.x - aB.x;
    const float dz = aA.z - aB.z;
    return std::sqrt(dx * dx + dz * dz);
}

// How near a point comes to the flat line from aA to aB.
float FlatToSegment(const Vector3& aPoint, const Vector3& aA, const Vector3& aB)
{
    const Vector3 ab(aB.x - aA.x, 0.0f, aB.z - aA.z);
    const Vector3 ap(aPoint.x - aA.x, 0.0f, aPoint.z - aA.z);
    const float length = ab.SqrMagnitude();
    const float t = length > 1e-6f ? std::clamp(Vector3::Dot(ap, ab) / length, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).Magnitude();
}

Vector3 FlatUnit(const Vector3& aV)
{
    const Vector3 v(aV.x, 0.0f, aV.z);
    const float m = v.Magnitude();
    return m > 1e-4f ? v * (1.0f / m) : Vector3::zero;
}

Vector3 Turned(const Vector3& aV, float aDegrees)
{
    const float r = aDegrees * 0.0174532925f;
    const float c = std::cos(r), s = std::sin(r);
    return Vector3(aV.x * c + aV.z * s, 0.0f, -aV.x * s + aV.z * c);
}

// The character an aiming ray's object belongs to, other than the player.
const Character* FoeOf(const SceneObject* anObject)
{
    if (anObject == nullptr)
        return nullptr;
    const Character* c = anObject->GetComponentInParent<Character>();
    return c != nullptr && dynamic_cast<const Drovik*>(c) == nullptr && !c->IsDead() ? c : nullptr;
}

bool Firing(const SceneObject& anObject)
{
    const Character* c = anObject.GetComponent<Character>();
    return c != nullptr && c->controller.Get() != nullptr && c->controller.Get()->primaryFire;
}

bool BossAwake(const Character& aCharacter)
{
    const auto* boss = dynamic_cast<const Boss*>(&aCharacter);
    return boss == nullptr || (boss->bossData && boss->bossData->active);
}

bool IsHealth(const std::string& aKind)
{
    return aKind.rfind("Health", 0) == 0;
}
} // namespace

// The throw's path is clear: a grenade leaves at 45 degrees and comes down at the aim, so its arc rises
// a quarter of its length; a lamp, a wall or an awning on it would drop the grenade near the thrower.
bool Autopilot::pArcClear(const Vector3& aFrom, const Vector3& aTo) const
{
    const Vector3 start = aFrom + Vector3::up * 1.2f;
    const Vector3 flat(aTo.x - start.x, 0.0f, aTo.z - start.z);
    const float length = flat.Magnitude();
    Vector3 previous = start;
    constexpr int kSteps = 8;
    for (int i = 1; i < kSteps; ++i)
    {
        const float x = length * static_cast<float>(i) / kSteps;
        const Vector3 point = start + flat * (x / length) + Vector3::up * (x - x * x / length);
        const Vector3 step = point - previous;
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(previous, step.Normalized(), hit, step.Magnitude(), kSightMask))
            return false;
        previous = point;
    }
    return true;
}

void Autopilot::pBeginFoot()
{
    pFoes.clear();
    pNextFoeScan = 0.0f;
    pStrafe = 1.0f;
    pNextStrafeSwitch = 0.0f;
    pNextWeaponSwitch = 0.0f;
    pBulletTimeUntil = -1.0f;
    pFoe.Reset();
    pFootWay.reset();
    pThrowAt = -1.0f;
    pCover.reset();
    pCoverWay.clear();
    pNextCoverCheck = 0.0f;
}

void Autopilot::pScanFoes(Drovik& aPlayer, const Vector3& anEye)
{
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    if (pLastTime < pNextFoeScan)
    {
        // Between looks only the positions move on.
        for (Foe& f : pFoes)
            if (SceneObject* o = f.object.Get())
            {
                f.position = autopilot::SolidCentreOf(*o);
                f.distance = Flat(at, f.position);
                f.firing = f.boss && Firing(*o);
            }
        return;
    }
    const float step = pLastTime - (pNextFoeScan - kFoeScan);
    pNextFoeScan = pLastTime + kFoeScan;
    const std::string& wanted = MissionManager::missionData->target;
    std::vector<Foe> seen;
    for (Character* c : platform::FindObjectsOfType<Character>())
    {
        if (dynamic_cast<Drovik*>(c) != nullptr || c->IsDead() || !c->IsEnabled())
            continue;
        SceneObject* object = c->GetSceneObject();
        if (object == nullptr || !object->ActiveInHierarchy())
            continue;
        Foe f;
        f.object = object;
        f.position = autopilot::SolidCentreOf(*object);
        f.distance = Flat(at, f.position);
        f.counts = MissionManager::CountsTowards(wanted, c->characterData.templateName);
        f.boss = dynamic_cast<Boss*>(c) != nullptr;
        f.firing = f.boss && Firing(*object);
        if (f.distance > kFightRange + 20.0f)
            continue;
        for (const Foe& old : pFoes)
            if (old.object.Get() == object && step > 0.01f)
                f.velocity = (f.position - old.position) * (1.0f / step);
        const Vector3 toward = f.position - anEye;
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(anEye, toward.Normalized(), hit, toward.Magnitude() + 2.0f,
                                       kSightMask))
            if (const SceneObject* s = hit.GetSceneObject())
                f.visible = s == object || s->GetTransform()->IsChildOf(object->GetTransform());
        seen.push_back(f);
    }
    pFoes = std::move(seen);
}

bool Autopilot::pMoveToward(Drovik& aPlayer, const Vector3& aDirection, bool aCheckGround)
{
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    const Vector3 want = FlatUnit(aDirection);
    if (want == Vector3::zero)
        return false;
    for (float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f})
    {
        const Vector3 d = Turned(want, turn);
        if (pGrid && aCheckGround &&
            !(pGrid->Walkable(pGrid->CellAt(at + d * 1.5f)) && pGrid->Walkable(pGrid->CellAt(at + d * 3.0f))))
            continue;
        const Vector3 forward = FlatUnit(aPlayer.GetTransform()->Forward());
        const Vector3 right(forward.z, 0.0f, -forward.x);
        const float h = Vector3::Dot(d, right);
        const float v = Vector3::Dot(d, forward);
        const float scale = 1.0f / std::max({std::abs(h), std::abs(v), 1e-3f});
        pSetAxis("Horizontal", std::clamp(h * scale, -1.0f, 1.0f));
        pSetAxis("Vertical", std::clamp(v * scale, -1.0f, 1.0f));
        return true;
    }
    pSetAxis("Horizontal", 0.0f);
    pSetAxis("Vertical", 0.0f);
    return false;
}

bool Autopilot::pCovered(const Vector3& aPoint, const Vector3& aGun) const
{
    // What stops a burst for good: the buildings and the vehicles (props break under it).
    static const uint32_t coverMask = platform::LayerMask::GetMask({"Buildings", "Vehicles"});
    // The body's middle and head, and its shoulders either side of the line.
    const Vector3 side = FlatUnit(Turned(aGun - aPoint, 90.0f)) * 0.4f;
    for (const Vector3& part :
         {Vector3::up * 0.9f, Vector3::up * 1.7f, Vector3::up * 1.4f + side, Vector3::up * 1.4f - side})
    {
        const Vector3 body = aPoint + part;
        const Vector3 toward = aGun - body;
        if (!platform::Physics::Raycast(body, toward.Normalized(), toward.Magnitude(), coverMask))
            return false;
    }
    return true;
}

std::optional<Vector3> Autopilot::pFindCover(const Vector3& aFrom, const Vector3& aGun) const
{
    if (!pGrid)
        return std::nullopt;
    const std::optional<NavGrid::Cell> start = pGrid->NearestWalkable(pGrid->CellAt(aFrom), 2);
    if (!start)
        return std::nullopt;
    const float fromGun = Flat(aFrom, aGun);
    // Nearest first: the first hidden one that does not lead into the gun's arms or a wave's.
    for (const auto& [cell, walk] : pGrid->Reach(*start, kCoverWalk))
    {
        Vector3 point = pGrid->Centre(cell);
        point.y = aFrom.y;
        const float d = Flat(point, aGun);
        if (d < kThrowMin || (d < fromGun - 4.0f && d < kBossFightDistance))
            continue;
        bool crowded = false;
        for (const Foe& f : pFoes)
            crowded = crowded || (!f.boss && Flat(point, f.position) < 5.0f);
        if (!crowded && pCovered(point, aGun))
            return point;
    }
    return std::nullopt;
}

bool Autopilot::pTakeCover(Drovik& aPlayer, const Foe& aGunner)
{
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    const auto* boss = aGunner.object.Get() != nullptr ? aGunner.object.Get()->GetComponent<Boss>() : nullptr;
    const Vector3 gun = boss != nullptr && boss->weapon ? boss->weapon->BulletOrigin()
                                                        : aGunner.position + Vector3::up * 0.6f;
    if (!pCover || pLastTime >= pNextCoverCheck)
    {
        pNextCoverCheck = pLastTime + 0.5f;
        if (!pCover || !pCovered(*pCover, gun))
        {
            pCover = pFindCover(at, gun);
            pCoverWay = pCover && pGrid ? pGrid->FindWay(at, *pCover) : std::vector<Vector3>{};
            pCoverWayIndex = 0;
            if (pCover)
                platform::Log::Info(fmt::format(
                    "[Autopilot] {:.1f} s: the {} fires: cover at ({:.1f}, {:.1f}), "
                    "{:.0f} m away",
                    pLastTime, aGunner.object.Get()->name, pCover->x, pCover->z, Flat(at, *pCover)));
        }
    }
    if (!pCover)
        return false;
    // Standing still in cover is not being stuck.
    pStuckFrom = at;
    pStuckCheck = pLastTime + 1.0f;
    if (Flat(at, *pCover) < 0.6f)
    {
        pSetAxis("Horizontal", 0.0f);
        pSetAxis("Vertical", 0.0f);
        return true;
    }
    while (pCoverWayIndex < pCoverWay.size() && Flat(at, pCoverWay[pCoverWayIndex]) < 1.0f)
        ++pCoverWayIndex;
    // The way's corners are in straight open lines: no need to feel the ground on the way.
    const Vector3 next = pCoverWayIndex + 1 < pCoverWay.size() ? pCoverWay[pCoverWayIndex] : *pCover;
    pMoveToward(aPlayer, next - at, false);
    return true;
}

void Autopilot::pChooseWeapon(Drovik& aPlayer, const Foe& aFoe)
{
    if (pLastTime < pNextWeaponSwitch || aPlayer.weapon == nullptr)
        return;
    auto usable = [&](const std::string& aKind)
    {
        const int slot = aPlayer.SlotOf(aKind);
        if (slot < 0 || slot >= static_cast<int>(aPlayer.weapons.size()) || !aPlayer.weapons[slot])
            return -1;
        const PlayerWeapon& w = *aPlayer.weapons[slot];
        return w.IsInitialized() && (w.UnlimitedAmmo() || w.Ammo() > 0) ? slot : -1;
    };
    // The rockets for a boss kept at a distance; the rifle's stream beats the pistol at any range. (The
    // shotgun's pellets have been seen to strike the one firing them: it stays in its slot.)
    std::vector<std::string> order;
    if (aFoe.boss && aFoe.distance > kThrowMin)
        order.push_back("Rpg");
    order.push_back("AK47");
    order.push_back("DesertEagle");
    order.push_back("Magnum");
    int want = -1;
    for (const std::string& kind : order)
        if ((want = usable(kind)) >= 0)
            break;
    const int current = aPlayer.SlotOf(aPlayer.currentWeapon);
    if (want < 0 || want == current)
        return;
    pTap(want > current ? "NextPrimaryWeapon" : "PreviousPrimaryWeapon");
    pNextWeaponSwitch = pLastTime + 0.5f;
}

void Autopilot::pUseBulletTime(Drovik& aPlayer, int aNear)
{
    const float meter = aPlayer.characterData.bulletTimeAsPercentage;
    // Time slowed while a crowd is near: each one can be turned to and shot before it fires again.
    const bool want = aPlayer.isInBulletTime ? aNear >= 2 && meter > 0.05f : aNear >= 3 && meter > 0.6f;
    pHold("DrovikTime", want);
}

bool Autopilot::pBossFight() const
{
    for (const Foe& f : pFoes)
    {
        const Character* c = f.boss ? FoeOf(f.object.Get()) : nullptr;
        if (c != nullptr && BossAwake(*c) && f.distance < kBossNear)
            return true;
    }
    return false;
}

bool Autopilot::pFightOnFoot(Drovik& aPlayer, const Vector3& anEye)
{
    if (aPlayer.vehicleData.isInVehicle)
        return false;
    pScanFoes(aPlayer, anEye);
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    const bool bossFight = pBossFight();

    // A boss's gun sweeps the street for seconds on end. Hurt, or caught close, the autopilot sits the
    // burst out of its line, fighting the wave from there; else it fights on from further off.
    const Foe* gunner = nullptr;
    for (const Foe& f : pFoes)
        if (bossFight && f.firing && f.distance < kBossNear &&
            (gunner == nullptr || f.distance < gunner->distance))
            gunner = &f;
    bool hiding = false;
    if (gunner != nullptr && (aPlayer.characterData.healthAsPercentage < kHideBelow ||
                              gunner->distance < kBossFightDistance - 4.0f))
        hiding = pTakeCover(aPlayer, *gunner);
    else
        pCover.reset();

    // The one to fight: the nearest in sight, the mission's own first unless another is close.
    const Foe* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    int crowd = 0;
    for (const Foe& f : pFoes)
    {
        const Character* c = f.object.Get() ? f.object.Get()->GetComponent<Character>() : nullptr;
        if (c == nullptr || !BossAwake(*c))
            continue;
        if (f.visible && f.distance < kCrowd)
            ++crowd;
        if (!f.visible || f.distance > (f.counts ? kFightRange : kDefendRange))
            continue;
        // A boss's wave standing close is dealt with before the boss.
        float score = f.distance + (f.counts ? 0.0f : 10.0f) + (f.boss ? 12.0f : 0.0f);
        if (f.object.Get() == pFoe.Get())
            score -= 4.0f; // keep on the one being fought
        if (score < bestScore)
        {
            bestScore = score;
            best = &f;
        }
    }
    if (best == nullptr)
    {
        pFoe.Reset();
        pHold("DrovikTime", false);
        if (!hiding)
            return false;
        // Ready for the boss to come out again.
        pHold("Fire1", false);
        pAim(aPlayer, gunner->position, true);
        return true;
    }
    pFoe = best->object;
    SceneObject* foeObject = best->object.Get();
    const Foe foe = *best;
    const Vector3 point = autopilot::SolidCentreOf(*foeObject) + foe.velocity * (foe.distance / kBulletSpeed);

    pChooseWeapon(aPlayer, foe);
    pUseBulletTime(aPlayer, crowd);
    const float off = pAim(aPlayer, point, true);
    // The trigger goes down when the crosshair's ray is on an enemy, not on a wall or a prop between.
    const Character* under = aPlayer.hitData ? FoeOf(aPlayer.hitData->gameObject.Get()) : nullptr;
    bool onFoe = under != nullptr && BossAwake(*under);
    // Never into its own body: the trigger acts on the next frame's crosshair, and the camera's ray runs
    // close beside the player, so while it passes near him (a lagging camera as he strafes, a steep look
    // down) the shot could find him instead.
    if (onFoe && aPlayer.cameraObject.Get() != nullptr)
    {
        const platform::Transform* view = aPlayer.cameraObject.Get()->GetTransform();
        const Vector3 origin = view->GetPosition();
        const Vector3 forward = view->Forward();
        float nearest = std::numeric_limits<float>::infinity();
        for (float h : {0.3f, 0.8f, 1.3f, 1.8f})
        {
            const Vector3 p = at + Vector3::up * h;
            const float t = Vector3::Dot(p - origin, forward);
            if (t > 0.0f)
                nearest = std::min(nearest, Vector3::Distance(origin + forward * t, p));
        }
        if (nearest < 0.6f)
        {
            if (pLastTime >= pNextSelfNote)
            {
                platform::Log::Info(fmt::format(
                    "[Autopilot] holding fire: the crosshair runs {:.2f} m from the player", nearest));
                pNextSelfNote = pLastTime + 5.0f;
            }
            onFoe = false;
        }
    }
    pHold("Fire1", onFoe && off < 8.0f);
    if (hiding)
    {
        pThrowAt = -1.0f;
        return true;
    }

    // A grenade at a group (or a boss) at throwing range: it stops first, for the throw carries the
    // thrower's own speed, then throws once the arc is clear.
    if (pThrowAt >= 0.0f)
    {
        pSetAxis("Horizontal", 0.0f);
        pSetAxis("Vertical", 0.0f);
        if (pLastTime < pThrowAt)
            return true;
        pThrowAt = -1.0f;
        if (off < 4.0f && foe.distance > kThrowMin && foe.distance < kThrowMax && pArcClear(at, foe.position))
            pTap("Fire2");
        pNextGrenade = pLastTime + 3.0f;
        return true;
    }
    if (gunner == nullptr && aPlayer.explosive && aPlayer.explosive->Ammo() > 0 &&
        pLastTime >= pNextGrenade && off < 4.0f && foe.distance > kThrowMin && foe.distance < kThrowMax)
    {
        int group = 0;
        for (const Foe& f : pFoes)
            if (Vector3::Distance(f.position, foe.position) < kGroup)
                ++group;
        if ((group >= 2 || foe.boss) && pArcClear(at, foe.position))
            pThrowAt = pLastTime + 0.35f;
        else
            pNextGrenade = pLastTime + 1.0f;
    }

    // Where to move while firing: away from whatever is too close, towards health when hurt, up to a
    // far one, else side to side so the enemies' shots fly past.
    // A boss's gun is kept further off; low on health with none to fetch, everyone is (in a boss fight
    // a walk to anything but a kit is no way out).
    const bool low =
        aPlayer.characterData.healthAsPercentage < kLow && !(pFootWay && (!bossFight || pFootWayHealth));
    Vector3 away = Vector3::zero;
    for (const Foe& f : pFoes)
    {
        // A firing boss not hidden from is kept further off still: its spray thins with distance.
        const float keep = low                                ? kDefendRange
                           : bossFight && f.firing && !hiding ? kGunnerKeep
                           : f.boss && bossFight              ? kBossFightDistance
                           : f.boss                           ? kBossDistance
                                                              : kTooClose;
        if (f.distance < keep && f.distance > 0.01f)
            away = away + FlatUnit(at - f.position) * (keep - f.distance);
    }
    const Vector3 forward = FlatUnit(aPlayer.GetTransform()->Forward());
    const Vector3 right(forward.z, 0.0f, -forward.x);
    if (pLastTime >= pNextStrafeSwitch)
    {
        pStrafe = -pStrafe;
        // Uneven spells, so the rhythm is not one an enemy's volley could fall into.
        pNextStrafeSwitch = pLastTime + (pStrafe > 0.0f ? 1.3f : 1.9f);
    }
    // In a boss fight side to side only while something shoots back: a boss between its bursts
    // (walking, taunting, waiting) is shot at standing still, where the aim holds on its narrow body.
    bool shotAt = !bossFight || gunner != nullptr;
    for (const Foe& f : pFoes)
        shotAt = shotAt || (f.visible && !f.boss && f.distance < kFightRange);
    const float strafe = shotAt ? pStrafe : 0.0f;
    Vector3 move = right * strafe;
    if (pFootWay && (bossFight ? pFootWayHealth : aPlayer.characterData.healthAsPercentage < kHurt))
        move = FlatUnit(*pFootWay - at) * 2.0f + FlatUnit(away) + right * (strafe * 0.3f);
    else if (away != Vector3::zero)
        move = FlatUnit(away) * 2.0f + right * (strafe * 0.5f);
    else if (foe.distance > kCloseIn)
        move = forward + right * strafe;
    if (bossFight && move == Vector3::zero)
    {
        pSetAxis("Horizontal", 0.0f);
        pSetAxis("Vertical", 0.0f);
        pStuckFrom = at;
        pStuckCheck = pLastTime + 1.0f;
    }
    else if (!pMoveToward(aPlayer, move))
    {
        pStrafe = -pStrafe;
        pNextStrafeSwitch = pLastTime + 1.0f;
    }
    // Stuck on something the grid does not know (a prop, a parked car): the other way.
    if (pLastTime >= pStuckCheck)
    {
        if (Flat(at, pStuckFrom) < 0.6f)
        {
            pStrafe = -pStrafe;
            pNextStrafeSwitch = pLastTime + 1.5f;
            pTap("Jump");
        }
        pStuckFrom = at;
        pStuckCheck = pLastTime + 1.0f;
    }
    return true;
}

std::optional<Vector3> Autopilot::pFootGoal(Drovik& aPlayer)
{
    const Vector3 at = aPlayer.GetTransform()->GetPosition();
    pFootWay.reset();
    pFootWayHealth = false;
    if (aPlayer.vehicleData.isInVehicle)
        return std::nullopt;
    // Health first when hurt. In a boss fight a kit lying near is worth it sooner, but not past the boss,
    // and not at a kit's spawner already in reach (it brings the kit in its own time while the player is
    // near): standing on it is standing in the boss's spray.
    const bool bossFight = pBossFight();
    auto pastBoss = [&](const Vector3& aWhere)
    {
        if (!bossFight)
            return false;
        for (const Foe& f : pFoes)
            if (f.boss && FlatToSegment(f.position, at, aWhere) < kBossFightDistance * 0.6f)
                return true;
        return false;
    };
    const float health = aPlayer.characterData.healthAsPercentage;
    if (health < (bossFight ? kHurtNearKit : kHurt))
    {
        float bestDistance = health < kHurt ? kHealthRange : kKitNear;
        for (PickUp* p : platform::FindObjectsOfType<PickUp>())
        {
            SceneObject* o = p->GetSceneObject();
            if (o == nullptr || !o->ActiveInHierarchy() || !IsHealth(p->pickUp))
                continue;
            const Vector3 where = o->GetTransform()->GetPosition();
            if (const float d = Flat(at, where); d < bestDistance && !pastBoss(where))
            {
                bestDistance = d;
                pFootWay = where;
            }
        }
        // A first-aid kit's spawner brings it in once the player is near.
        for (const auto& ref : SpawnerManager::spawners)
        {
            SceneObject* o = ref.Get();
            const Spawner* s = o != nullptr ? o->GetComponent<Spawner>() : nullptr;
            if (health >= kHurt || s == nullptr || !o->ActiveInHierarchy() || !s->spawnerActive ||
                s->spawnerData.amount <= 0 || s->spawnerData.type != SpawnerManager::TYPES::PickUp ||
                !IsHealth(s->spawnerData.subType))
                continue;
            const Vector3 where = o->GetTransform()->GetPosition();
            const float d = Flat(at, where);
            if (d < bestDistance && (!bossFight || d > s->spawnerData.range * 0.8f) && !pastBoss(where))
            {
                bestDistance = d;
                pFootWay = where;
            }
        }
        if (pFootWay)
        {
            pFootWayHealth = true;
            return pFootWay;
        }
    }
    const std::string& wanted = MissionManager::missionData->target;
    // A boss sleeps until the player walks into its trigger: go through it on the way.
    for (BossActivationTrigger* t : platform::FindObjectsOfType<BossActivationTrigger>())
        if (SceneObject* o = t->GetSceneObject(); o != nullptr && o->ActiveInHierarchy())
        {
            pFootWay = o->GetTransform()->GetPosition();
            return pFootWay;
        }
    if (pTarget)
        return std::nullopt;
    // Nothing to fight in the level yet: the nearest spawner that still brings the target in (it works
    // only with the player within its range).
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : SpawnerManager::spawners)
    {
        SceneObject* o = ref.Get();
        const Spawner* s = o != nullptr ? o->GetComponent<Spawner>() : nullptr;
        if (s == nullptr || !o->ActiveInHierarchy() || !s->spawnerActive || s->spawnerData.amount <= 0 ||
            s->spawnerData.type != SpawnerManager::TYPES::Enemy ||
            !MissionManager::CountsTowards(wanted, s->spawnerData.subType))
            continue;
        const Vector3 where = o->GetTransform()->GetPosition();
        if (const float d = Flat(at, where); d < bestDistance)
        {
            bestDistance = d;
            pFootWay = where;
        }
    }
    return pFootWay;
}
