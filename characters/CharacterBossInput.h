#pragma once

#include "characters/CharacterBossData.h"
#include "characters/CharacterInputController.h"
#include "missions/TargetData.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"

#include <memory>
#include <string>

class Boss;
class CharacterMotor;
class Weapon;

// A boss's brain: plays the script the level lays out in marker objects. Stage i is the object
// "BossMission<mission>/BossDummies/Stage<i>"; under it, "Dummy<k><Behaviour>" objects are worked through
// in number order (walk and jump there, then "Attack", "SpawnEnemies", "Taunt", "Wait", or pass through
// "Move" and "Jump"), and "StageSwitchHealth<percent>" ends the stage when the health drops to it.
class CharacterBossInput : public CharacterInputController
{
    DROVIK_COMPONENT(CharacterBossInput, CharacterInputController)

    enum class States
    {
        IDLE = 0,
        MOVE = 1,
        DODGE = 2, // no transition enters it
        ATTACK = 3,
        SPAWNENEMIES = 4,
        STAGESWITCH = 5,
        TAUNT = 6,
        WAIT = 7,
    };

    static constexpr uint32_t kGroundMask = 0x6001u; // Default, Buildings, Destructibles
    static constexpr uint32_t kSightMask = 0xE401u;  // ... and Drovik, Vehicles
    static constexpr float kAttackSeconds = 5.0f;
    static constexpr float kTauntSeconds = 5.0f;

    platform::Ref<Boss> boss;
    std::shared_ptr<CharacterBossData> bossData;
    TargetData targetData;
    platform::Ref<CharacterMotor> characterMotor;
    States state = States::IDLE;
    States previousState = States::IDLE;
    platform::Ray ray;
    platform::RaycastHit rayCastHit;
    uint32_t layerMask = kGroundMask;
    float deltaTime = 0.0f;

    void InitializeSpecific() override;
    platform::Vector3 GetBulletDirection(const platform::Vector3& aPosition) override;
    void Reset() override;

    void CheckDummy();
    // By the dummy's behaviour word; an unknown word leaves the state as it is.
    void SetState(const std::string& aState);
    std::string GetBehaviourFromDummy(const platform::SceneObject* aDummy) const;
    void GetStages();
    void GetDummys();
    void SetSpawnersInDummysActive(platform::SceneObject* aDummy, bool aBool);
    void RotateToTarget(const platform::Vector3& aPosition);
    // The ground under anObject, or its own position (logged) when there is none within 100 units.
    platform::Vector3 TargetPosition(const platform::SceneObject* anObject);
    bool LineOfSightWithPlayer();
    // Whether to jump while walking: over a low obstacle or under an overhang.
    void Jump();
    bool GroundedCheck();
    void ChangeWeapon(const std::string&) {}

protected:
    void Update() override;

private:
    float pHealthPercentage() const;
    void pJumpOver(const platform::RaycastHit& aHit);
    void pTauntSound(bool anOn);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<CharacterBossInput::States>();
