#pragma once

#include "characters/CharacterData.h"
#include "characters/CharacterManager.h"
#include "missions/SpawnData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"
#include "weapons/DamageReceiver.h"

#include <memory>
#include <string>

namespace platform
{
class Animator;
class CharacterController;
} // namespace platform

class CharacterInputController;
class CharacterMotor;
class HitData;
class ProjectileData;

// What every walking figure shares: its settings record, a capsule moved by a CharacterMotor, a driver
// (CharacterInputController) whose axes become the motor's requested direction in the physics step, the
// model's animation controller and a reusable aiming result. The player character, the enemies and the
// bosses derive from it and fill the ...Specific hooks; the base owns the order and the guards.
class Character : public platform::Behaviour, public CharacterDamageReceiver
{
    DROVIK_COMPONENT(Character, platform::Behaviour)

    // The collision layers shots and aiming rays can hit: Default, Drovik, Enemies, Buildings,
    // Destructibles and Vehicles (the shots' own fixed mask).
    static constexpr int kShotLayerMask = 60417;

    bool allowInput = false; // input and movement are live
    std::string type;        // the "Characters" key it was built from
    CharacterData characterData;
    platform::Ref<platform::CharacterController> characterController;
    platform::Ref<CharacterMotor> characterMotor;
    platform::Ref<CharacterInputController> controller; // chosen by the subclass
    platform::Ref<platform::Animator> animator;
    std::shared_ptr<HitData> hitData; // the aiming ray's result, refreshed by the subclass
    platform::Ray ray;
    platform::RaycastHit rayCastHit;
    int layerMask = kShotLayerMask;
    SpawnData spawnData;

    // Called once by the character manager right after the component is added: keeps the record, adds
    // and tunes the capsule and the motor, places the object at the spawn record, then runs
    // InitializeSpecific. aController is carried for the subclasses; the base does not read it.
    virtual void Initialize(const std::string& aType, CharacterManager::CONTROLLER aController,
                            const CharacterData& aCharacterData, const SpawnData& aSpawnData);
    // The subclass's set-up; it picks and creates the driver here.
    virtual void InitializeSpecific() {}
    // Switches input and movement on or off: clears the requested direction, resets the driver and
    // enables it to match.
    virtual void AllowInput(bool aState);
    // The impact-effect entry for a hit of that damage on this character.
    std::string GetImpactType(float aDamage) const override;
    // Applies a hit; true when it killed. The base ignores hits.
    bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    // Receivers of the model's animation events.
    virtual void SetAnimation(const std::string& aName);
    virtual void ResetAnimation(const std::string& aName);
    virtual void PlaySFX(const std::string& aName) {}

    bool IsDead() const { return characterData.playerDead; }
    // The motor's requested move for the driver's axes at the character's heading: (horAxis, 1, verAxis)
    // turned by the yaw alone. The middle 1 is what the motor's speed rules were tuned on.
    platform::Vector3 RequestedMoveDirection() const;

protected:
    // Adds the computer's brain of that component type as the controller, set up and switched off until
    // the character is let loose; nullptr when the type is unknown.
    CharacterInputController* AddBrain(const std::string& aType);

    // Physics step: the requested direction (not while paused, without input or dead), then the
    // subclass's FixedUpdateSpecific. Frame: only the subclass's UpdateSpecific.
    void FixedUpdate() final;
    void Update() final;
    virtual void FixedUpdateSpecific() {}
    virtual void UpdateSpecific() {}
};
