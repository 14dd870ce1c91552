/*
 * Drives an enemy with a small state machine that turns the target's distance into walk and fire
 * requests. Set-up loads the ranges and plans the walk in; after that each update refreshes the
 * target data, runs the current state and leaves its requests in the inherited fields. The ledge
 * test links movement to firing, because it rewrites the attack radius that the states compare
 * against. A state change takes effect on the next update.
 */
#include "characters/CharacterEnemyInput.h"

#include "characters/CharacterMotor.h"
#include "characters/Enemy.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "missions/TargetManager.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

#include <cmath>

using platform::Physics;
using platform::RaycastHit;
using platform::Vector3;

// The numbers must match the enum's values in the header.
template <> const platform::EnumInfo& platform::EnumInfoOf<CharacterEnemyInput::States>()
{
    static const EnumInfo info{"CharacterEnemyInput.States",
                               {{"SPAWN", 0}, {"IDLE", 1}, {"SPAWNHOME", 2}, {"HOME", 3}, {"ATTACK", 4}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(CharacterEnemyInput,
                          [](auto& t)
                          {
                              t.Field("enemy", &CharacterEnemyInput::enemy);
                              t.Field("state", &CharacterEnemyInput::state);
                              t.Field("AIData", &CharacterEnemyInput::AIData);
                              t.Field("targetData", &CharacterEnemyInput::targetData);
                              t.Field("sourceLocation", &CharacterEnemyInput::sourceLocation);
                              t.Field("targetLocation", &CharacterEnemyInput::targetLocation);
                              t.Field("speed", &CharacterEnemyInput::speed);
                              t.Field("targetLocationTimer", &CharacterEnemyInput::targetLocationTimer);
                          });

namespace
{
// Ground and obstacle tests use the layers that shots hit.
constexpr uint32_t kGroundMask = static_cast<uint32_t>(Character::kShotLayerMask);
}

void CharacterEnemyInput::InitializeSpecific()
{
    Enemy* self = GetSceneObject()->GetComponent<Enemy>();
    enemy = self;
    // Starting from a fresh record means a missing entry leaves the defaults and not the values of
    // an earlier set-up.
    AIData = CharacterEnemyData();
    const std::string entryName = self != nullptr ? self->characterData.AIData : std::string("None");
    const DicEntry* section = Data::Shared ? Data::Shared->Find("CharactersAIData") : nullptr;
    const DicEntry* entry = section != nullptr ? section->d()->Find(entryName) : nullptr;
    if (entry != nullptr)
        GenericFunctionsScript::ParseDictionaryToClass(*entry->d(), AIData);
    else
        // The record's defaults are a playable brain; the missing entry is worth a line, not a dead enemy.
        platform::Log::Warning("[CharacterEnemyInput] No CharactersAIData entry " + entryName +
                               " in SharedData.txt; using the defaults");
    // Must follow the binding: the ledge test overwrites attackRadius and needs the configured
    // value to return to.
    AIData.sourceAttackRadius = AIData.attackRadius;

    targetData = TargetManager::GetTargetData(GetSceneObject());

    const Vector3 position = GetTransform()->GetPosition();
    const platform::CharacterController* capsule =
        self != nullptr ? self->characterController.Get() : nullptr;
    // A grounded enemy already stands on its ground point; otherwise a ray looks for it below.
    sourceLocation = capsule != nullptr && capsule->IsGrounded() ? position : CheckSourceLocation(position);

    targetLocation = CheckTargetLocation(self != nullptr ? self->targetLocation : position);
    speed = self != nullptr ? self->characterData.speed : 0.0f;
    // Time limit for the walk in, so a blocked enemy does not push on forever: 26 units at speed
    // 13 give 2 seconds. With no speed it is 0, and the walk ends on the first update.
    targetLocationTimer = speed > 0.0f ? pDistanceTo(targetLocation) / speed : 0.0f;
}

float CharacterEnemyInput::pDistanceTo(const Vector3& aPoint) const
{
    return (aPoint - GetTransform()->GetPosition()).Magnitude();
}

void CharacterEnemyInput::Update()
{
    targetData = TargetManager::GetTargetData(GetSceneObject());
    // Half a unit up or down still counts: -0.5 is in range, 0.6 is not.
    verticallyInRange = std::fabs(targetData.verticalOffset) <= 0.5f;
    const float distance = targetData.distance;
    const float leveled = targetData.distanceLeveled;

    switch (state)
    {
    case States::SPAWN:
        RotateToPosition(targetLocation);
        targetLocationTimer -= platform::Time::DeltaTime();
        if (pDistanceTo(targetLocation) <= kArrived || targetLocationTimer <= 0.0f ||
            !CheckFutureVerticalOffset(sourceLocation))
            state = States::IDLE;
        // Comes after the arrival test so that noticing the player wins over going idle.
        if (distance <= AIData.homeRadius)
            state = States::HOME;
        verAxis = 1.0f;
        break;
    case States::IDLE:
        if (distance <= AIData.homeRadius)
            state = States::HOME;
        verAxis = 0.0f;
        primaryFire = false;
        break;
    case States::HOME:
        // The turn must come before the ledge test, which probes along the forward direction.
        RotateToPosition(targetData.position);
        if (leveled <= AIData.attackRadius)
            state = States::ATTACK;
        else if (distance <= AIData.homeRadius)
        {
            // Example with radii 50 and 10 and the player 20 units away: at a ledge the test
            // fails, attackRadius becomes 30 and the state goes to IDLE. The next update returns
            // to HOME, and the one after finds 20 within 30 and attacks from the edge.
            if (CheckFutureVerticalOffset(GetTransform()->GetPosition()))
            {
                verAxis = 1.0f;
                primaryFire = false;
            }
            else
            {
                state = States::IDLE;
                verAxis = 0.0f;
            }
        }
        else
            state = States::IDLE;
        break;
    case States::ATTACK:
        // No ledge test runs in this state, so a tripled attack radius stays in force while the
        // enemy stands and fires.
        if (distance <= AIData.homeRadius && targetInSight)
        {
            if (leveled > AIData.attackRadius)
                state = States::HOME;
            else
            {
                RotateToPosition(targetData.position);
                verAxis = 0.0f;
                primaryFire = true;
            }
        }
        else
            state = States::IDLE;
        break;
    case States::SPAWNHOME:
        break;
    }
}

void CharacterEnemyInput::RotateToPosition(const Vector3& aPosition)
{
    platform::Transform* t = GetTransform();
    const Vector3 position = t->GetPosition();
    // The factor shortens the offset without changing its direction; levelling the height
    // afterwards leaves a turn about the vertical axis only.
    Vector3 point = position + (aPosition - position) * 0.9f;
    point.y = position.y;
    // A point straight above or below gives no horizontal direction, so the rotation is kept.
    if ((point - position).SqrMagnitude() <= 1e-8f)
        return;
    // Facing a target that stands still turns to the same rotation each frame: written again, it would
    // send the unmoved transform through the physics sync and everything else that watches it.
    const platform::Quaternion turn =
        platform::Quaternion::LookRotation(point - t->GetPosition(), Vector3::up);
    const platform::Quaternion now = t->GetRotation();
    if (turn.x != now.x || turn.y != now.y || turn.z != now.z || turn.w != now.w)
        t->SetRotation(turn);
}

Vector3 CharacterEnemyInput::GetBulletDirection(const Vector3& aPosition)
{
    // Aims one unit above the target's position; without a target the shot goes straight ahead.
    if (targetData.target)
        return (targetData.position + Vector3::up - aPosition).Normalized();
    return GetTransform()->Forward();
}

Vector3 CharacterEnemyInput::CheckSourceLocation(const Vector3& aSourceLocation)
{
    RaycastHit hit;
    // The ray starts one unit up, so it reaches 9 units below the enemy's position.
    if (Physics::Raycast(GetTransform()->GetPosition() + Vector3::up, Vector3::down, hit, 10.0f, kGroundMask))
        return hit.point;
    return aSourceLocation;
}

Vector3 CharacterEnemyInput::CheckTargetLocation(const Vector3& aTargetLocation)
{
    const Vector3 position = GetTransform()->GetPosition();
    const Vector3 to = aTargetLocation + Vector3::up - position;
    const float length = to.Magnitude();
    // Avoids dividing by zero when the direction is normalised below.
    if (length <= 1e-6f)
        return aTargetLocation;
    RaycastHit hit;
    // An obstacle hit at 6 units puts the goal 5.5 units along the current forward direction.
    if (Physics::Raycast(position + Vector3::up, to / length, hit, length, kGroundMask))
        return position + GetTransform()->Forward() * (hit.distance - kArrived);
    return aTargetLocation;
}

bool CharacterEnemyInput::CheckFutureVerticalOffset(const Vector3& aSourceLocation)
{
    // Restored first, so that finding ground again also ends the tripled range.
    AIData.attackRadius = AIData.sourceAttackRadius;
    const Vector3 from = aSourceLocation + Vector3::up + GetTransform()->Forward();
    // The ray starts one unit up and one ahead and is 1.5 long, so a drop of up to 0.5 counts as
    // ground and a deeper one as a ledge.
    const bool ground = Physics::Raycast(from, Vector3::down, 1.0f + 0.5f, kGroundMask);
    if (!ground)
        AIData.attackRadius = AIData.sourceAttackRadius * 3.0f;
    return ground;
}

void CharacterEnemyInput::Reset()
{
    verAxis = 0.0f;
    horAxis = 0.0f;
    primaryFire = false;
    dive = false;
    jump = false;
    // Returns to IDLE and not SPAWN, so an interrupted walk in is not resumed; the next update can
    // still notice the player.
    state = States::IDLE;
}
