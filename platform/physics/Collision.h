#pragma once

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

namespace platform
{

// One point where two colliders touch, seen from the receiving side: the normal points from the other
// collider toward this one.
struct ContactPoint
{
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f; // negative while they overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a behaviour learns when its object starts touching another one, after the physics step.
struct Collision
{
    Ref<Collider> collider;   // the other collider
    Ref<Rigidbody> rigidbody; // the body the other collider belongs to, if any
    // The other side's object: its body's object when it has one, else the collider's own.
    Ref<SceneObject> sceneObject;
    Ref<Transform> transform;
    // Velocity of the other side relative to this one, just before the step that made the contact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    Collider* GetCollider() const { return collider.Get(); }
    Rigidbody* GetRigidbody() const { return rigidbody.Get(); }
    SceneObject* GetSceneObject() const { return sceneObject.Get(); }
    Transform* GetTransform() const { return transform.Get(); }
};

} // namespace platform
