#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace drovik::test
{

// Writes down every physics callback its object receives.
class ContactLog : public platform::Behaviour
{
    DROVIK_COMPONENT(ContactLog, platform::Behaviour)

    struct Entry
    {
        std::string kind;  // "TriggerEnter", "TriggerStay", "TriggerExit", "CollisionEnter", "ControllerHit"
        std::string other; // name of the other side's object
    };
    std::vector<Entry> entries;
    std::vector<platform::Collision> collisions;
    std::vector<platform::ControllerHit> controllerHits;

    int Count(const std::string& aKind) const;
    int Count(const std::string& aKind, const std::string& anOther) const;

    void OnTriggerEnter(platform::Collider* anOther) override;
    void OnTriggerStay(platform::Collider* anOther) override;
    void OnTriggerExit(platform::Collider* anOther) override;
    void OnCollisionEnter(const platform::Collision& aCollision) override;
    void OnControllerColliderHit(const platform::ControllerHit& aHit) override;
};

platform::SceneObject* MakeBox(const std::string& aName, const platform::Vector3& aPosition,
                               const platform::Vector3& aSize, float aMass = 0.0f);
platform::SceneObject* MakeSphere(const std::string& aName, const platform::Vector3& aPosition, float aRadius,
                                  float aMass = 0.0f);
// A 40 x 1 x 40 box whose top face is at y = 0.
platform::SceneObject* MakeGround();
// Frames until one more physics step has run.
void StepPhysics(class TestWorld& aWorld, int aSteps = 1);

} // namespace drovik::test
