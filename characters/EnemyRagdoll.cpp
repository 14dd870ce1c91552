/*
 * Switches a model between animation and physics by flipping its bodies, colliders and animators
 * together; Awake starts it in the animated state.
 */
#include "characters/EnemyRagdoll.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

DROVIK_REGISTER_COMPONENT(EnemyRagdoll, DROVIK_NO_FIELDS);

void EnemyRagdoll::Awake()
{
    SetRagdoll(false);
}

void EnemyRagdoll::SetRagdoll(bool aState)
{
    platform::SceneObject* self = GetSceneObject();
    for (platform::Rigidbody* body : self->GetComponentsInChildren<platform::Rigidbody>(true))
        body->SetKinematic(!aState);
    // A CharacterController is a Collider too, but it is passed over: as a trigger it would stop
    // being the character's solid capsule.
    for (platform::Collider* collider : self->GetComponentsInChildren<platform::Collider>(true))
        if (dynamic_cast<platform::CharacterController*>(collider) == nullptr)
            collider->SetTrigger(!aState);
    for (platform::Animator* animator : self->GetComponentsInChildren<platform::Animator>(true))
        animator->SetEnabled(!aState);
}
