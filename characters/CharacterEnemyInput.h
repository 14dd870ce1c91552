#pragma once

#include "characters/CharacterEnemyData.h"
#include "characters/CharacterInputController.h"
#include "missions/TargetData.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

class Enemy;

// An ordinary enemy's brain: walks in from the spawner, waits, notices the player within the home
// radius, walks closer, and stands and fires within the attack radius. It never walks off a ledge: with
// no ground one step ahead it stops, and fires from three times as far.
class CharacterEnemyInput : public CharacterInputController
{
    DROVIK_COMPONENT(CharacterEnemyInput, CharacterInputController)

    enum class States
    {
        SPAWN = 0,
        IDLE = 1,
        SPAWNHOME = 2, // stands still
        HOME = 3,
        ATTACK = 4,
    };

    // Below this many units of the walk's goal the walk in is over; also the ledge test's drop.
    static constexpr float kArrived = 0.5f;

    platform::Ref<Enemy> enemy;
    States state = States::SPAWN;
    CharacterEnemyData AIData;
    TargetData targetData;
    platform::Vector3 sourceLocation; // ground point where it appeared
    platform::Vector3 targetLocation; // where it walks after appearing
    float speed = 0.0f;
    float targetLocationTimer = 0.0f; // seconds left for that walk

    void InitializeSpecific() override;
    platform::Vector3 GetBulletDirection(const platform::Vector3& aPosition) override;
    void Reset() override;

    // Faces aPosition horizontally at once.
    void RotateToPosition(const platform::Vector3& aPosition);
    // The ground below the enemy, or aSourceLocation when there is none within 10 units.
    platform::Vector3 CheckSourceLocation(const platform::Vector3& aSourceLocation);
    // aTargetLocation, or half a unit short of what blocks the way there.
    platform::Vector3 CheckTargetLocation(const platform::Vector3& aTargetLocation);
    // Is there ground one step ahead of aSourceLocation? Also sets the attack radius for the answer.
    bool CheckFutureVerticalOffset(const platform::Vector3& aSourceLocation);

protected:
    void Update() override;

private:
    float pDistanceTo(const platform::Vector3& aPoint) const;
};

template <> const platform::EnumInfo& platform::EnumInfoOf<CharacterEnemyInput::States>();
