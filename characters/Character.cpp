/*
 * Assembles a walking figure from its settings record and carries its driver's axes to the motor.
 * Initialize builds the body and then calls InitializeSpecific, where a subclass can use AddBrain
 * to attach a driver that stays disabled. AllowInput(true) enables that driver and opens the guard
 * in FixedUpdate, which from then on hands RequestedMoveDirection to the motor each physics step.
 */
#include "characters/Character.h"

#include "characters/CharacterInputController.h"
#include "characters/CharacterMotor.h"
#include "core/Data.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "weapons/HitData.h"

using platform::Quaternion;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Character,
                          [](auto& t)
                          {
                              t.Field("allowInput", &Character::allowInput);
                              t.Field("type", &Character::type);
                              t.Field("characterData", &Character::characterData);
                              t.Field("characterController", &Character::characterController);
                              t.Field("characterMotor", &Character::characterMotor);
                              t.Field("controller", &Character::controller);
                              t.Field("animator", &Character::animator);
                              t.Field("layerMask", &Character::layerMask);
                              t.Field("spawnData", &Character::spawnData);
                              t.Method("SetAnimation", &Character::SetAnimation);
                              t.Method("ResetAnimation", &Character::ResetAnimation);
                              t.Method("PlaySFX", &Character::PlaySFX);
                          });

void Character::Initialize(const std::string& aType, CharacterManager::CONTROLLER,
                           const CharacterData& aCharacterData, const SpawnData& aSpawnData)
{
    // The record is stored before the components are made because the motor's speeds and jump
    // height below are read from it.
    type = aType;
    characterData = aCharacterData;
    hitData = std::make_shared<HitData>();

    platform::SceneObject* self = GetSceneObject();
    // The capsule first: the motor takes it when it is created.
    auto* capsule = self->AddComponent<platform::CharacterController>();
    // With a height of 1.85 centred at 1.01, the capsule reaches from 0.085 to 1.935 above the
    // object's origin.
    capsule->SetCenter(Vector3(0.0f, 1.01f, 0.0f));
    capsule->SetSlopeLimit(90.0f);
    capsule->SetRadius(0.25f);
    capsule->SetHeight(1.85f);
    characterController = capsule;

    auto* motor = self->AddComponent<CharacterMotor>();
    // Velocity changes are in effect instant; the character's own speed and jump replace the motor's.
    motor->movement.maxGroundAcceleration = 1000000.0f;
    motor->movement.maxAirAcceleration = 1000000.0f;
    motor->movement.maxForwardSpeed = characterData.speed;
    motor->movement.maxSidewaysSpeed = characterData.speed;
    motor->movement.maxBackwardsSpeed = characterData.speed;
    motor->movement.gravity = 80.0f;
    motor->movement.maxFallSpeed = 40.0f;
    motor->jumping.baseHeight = characterData.jumpHeight;
    motor->jumping.extraHeight = 0.0f;
    motor->sliding.enabled = false;
    motor->useFixedUpdate = false;
    characterMotor = motor;

    // An animator on the object itself wins over one further down. The result may still be null,
    // which SetAnimation and ResetAnimation check for.
    platform::Animator* model = self->GetComponent<platform::Animator>();
    if (model == nullptr)
        model = self->GetComponentInChildren<platform::Animator>(true);
    animator = model;
    spawnData = aSpawnData;

    GetTransform()->SetPositionAndRotation(spawnData.position, spawnData.rotation);

    // Last, so the subclass finds the motor, the animator and the spawn position in place; a
    // boss's brain looks up the motor during its own set-up.
    InitializeSpecific();
}

// The motor's direction has to be cleared here: once allowInput is false FixedUpdate stops writing
// it, and the last requested direction would otherwise remain.
void Character::AllowInput(bool aState)
{
    allowInput = aState;
    if (CharacterMotor* motor = characterMotor.Get())
        motor->inputMoveDirection = Vector3::zero;
    if (CharacterInputController* driver = controller.Get())
    {
        driver->Reset();
        driver->SetEnabled(aState);
    }
}

std::string Character::GetImpactType(float aDamage) const
{
    // Death is tested before the damage, so a dead character gives the same entry for a hit of any
    // size. The limits below are inclusive: 1 is small, 1.5 and 5 are medium, 5.1 is large.
    if (IsDead())
        return "EnemyDie";
    if (aDamage <= 1.0f)
        return "EnemyHitSmall";
    if (aDamage <= 5.0f)
        return "EnemyHitMedium";
    return "EnemyHitLarge";
}

bool Character::Damage(const ProjectileData&, const HitData&)
{
    return false;
}

void Character::SetAnimation(const std::string& aName)
{
    if (platform::Animator* model = animator.Get())
        model->SetBool(aName, true);
}

void Character::ResetAnimation(const std::string& aName)
{
    // Being dead only adds a log line; the flag is still cleared.
    if (IsDead())
        platform::Log::Info("[Character] I am already dead!");
    if (platform::Animator* model = animator.Get())
        model->SetBool(aName, false);
}

Vector3 Character::RequestedMoveDirection() const
{
    const CharacterInputController* driver = controller.Get();
    if (driver == nullptr)
        return Vector3::zero;
    const float yaw = GetTransform()->GetEulerAngles().y;
    // With horAxis 0 and verAxis 1, a yaw of 180 degrees gives (0, 1, -1).
    return Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3(driver->horAxis, 1.0f, driver->verAxis);
}

void Character::FixedUpdate()
{
    CharacterMotor* motor = characterMotor.Get();
    // When the guard fails the motor keeps its last direction. FixedUpdateSpecific runs either
    // way, so a subclass has to test for pause and death itself.
    if (!Data::pause && allowInput && !IsDead() && motor != nullptr && controller)
        motor->inputMoveDirection = RequestedMoveDirection();
    FixedUpdateSpecific();
}

void Character::Update()
{
    UpdateSpecific();
}

CharacterInputController* Character::AddBrain(const std::string& aType)
{
    // The cast gives nullptr for a component that is no CharacterInputController, and controller
    // is then emptied as well.
    auto* brain = dynamic_cast<CharacterInputController*>(GetSceneObject()->AddComponent(aType));
    controller = brain;
    if (brain != nullptr)
    {
        brain->Initialize();
        brain->SetEnabled(false);
    }
    return brain;
}
