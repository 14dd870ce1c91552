#include "characters/EnemyDeath.h"

#include "characters/Character.h"
#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterInputController.h"
#include "characters/CharacterMotor.h"
#include "characters/SpawnerPickUpLink.h"
#include "missions/MissionManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileData.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vector3;

void EnemyDeath::Kill(Character& aCharacter, const ProjectileData& aProjectileData, float aRemoveAfter,
                      bool aDeathBool)
{
    aCharacter.characterData.playerDead = true;
    SceneObject* self = aCharacter.GetSceneObject();
    if (CharacterMotor* motor = aCharacter.characterMotor.Get())
        platform::Destroy(motor);
    if (platform::CharacterController* capsule = aCharacter.characterController.Get())
    {
        // Out of the world now: the shots of this frame and the body's fall must not meet it.
        capsule->SetEnabled(false);
        platform::Destroy(capsule);
    }
    if (CharacterInputController* brain = aCharacter.controller.Get())
    {
        brain->SetEnabled(false);
        platform::Destroy(brain);
    }
    platform::Destroy(&aCharacter);
    self->AddComponent<CharacterAnimationEventCatcher>();

    if (aProjectileData.strength * aProjectileData.lifePercentage < kThrowPush)
    {
        const std::string n = std::to_string(platform::Random::Range(1, 4));
        if (platform::Animator* model = aCharacter.animator.Get())
        {
            // A hit reaction raised earlier in the frame would otherwise take over from the death.
            for (int i = 1; i <= 4; ++i)
                if (model->HasParameter("Hit" + std::to_string(i)))
                    model->SetBool("Hit" + std::to_string(i), false);
            if (aDeathBool)
                model->SetBool("Death" + n, true);
            model->Play("Death" + n);
        }
    }
    else
        ThrowBody(aCharacter, aProjectileData);

    const Vector3 at = self->GetTransform()->GetPosition();
    SpawnerPickUpLink::AddSpawners(at, aCharacter.characterData.spawners);
    SpawnerPickUpLink::AddPickUps(at, aCharacter.characterData.pickUps);

    platform::Destroy(self, aRemoveAfter);
    MissionManager::ProcessTarget(aCharacter.type, aCharacter.characterData.score);
}

void EnemyDeath::ThrowBody(Character& aCharacter, const ProjectileData& aProjectileData)
{
    SceneObject* self = aCharacter.GetSceneObject();
    if (platform::Animator* model = aCharacter.animator.Get())
    {
        model->SetEnabled(false);
        platform::Destroy(model);
    }
    platform::Transform* t = self->GetTransform();
    const Vector3 position = t->GetPosition();
    const Vector3 from(aProjectileData.position.x, position.y, aProjectileData.position.z);
    if ((from - position).SqrMagnitude() > 1e-8f)
        t->LookAt(from);

    if (self->ChildCount() < 2)
        return;
    SceneObject* root = self->GetChild(1);
    bool solid = false;
    for (const platform::Collider* collider : root->GetComponentsInChildren<platform::Collider>(true))
        solid = solid || !collider->IsTrigger();
    // A model without physics bones still lands on the ground instead of falling through it.
    if (!solid)
    {
        // The box fits the whole body, legs included; started on the ground it would tumble along it under
        // the throw's spin. Its lower end is kept a step above the feet, so the body leaves the ground.
        auto* box = root->AddComponent<platform::BoxCollider>();
        const Vector3 size = box->GetSize();
        const float lift = std::min(0.3f, size.y * 0.5f);
        box->SetSize({size.x, size.y - lift, size.z});
        box->SetCenter(box->GetCenter() + Vector3(0.0f, lift * 0.5f, 0.0f));
    }
    auto* body = root->AddComponent<platform::Rigidbody>();
    body->SetDrag(kBodyDrag);
    body->SetAngularDrag(kBodyAngularDrag);
    ImpactManager::ImpactForce(body, aProjectileData.direction, aProjectileData.strength);
}
