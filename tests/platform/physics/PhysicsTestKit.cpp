/*
 * Builds small physics scenes for tests and records the callbacks that reach an object in them.
 * The builders return objects already placed and shaped, and a log component added to one appends
 * an entry per callback in order of arrival, which the counting calls then search by kind and
 * name. Time is advanced by counting physics steps instead of frames, so tests need not know the
 * frame length.
 */
#include "tests/platform/physics/PhysicsTestKit.h"

#include "platform/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

#include <algorithm>

using namespace platform;

namespace drovik::test
{

DROVIK_REGISTER_COMPONENT(ContactLog, DROVIK_NO_FIELDS);

namespace
{
// A null collider is logged as "?", so its callback still counts by kind.
std::string NameOf(const Collider* aCollider)
{
    return aCollider != nullptr ? aCollider->GetSceneObject()->name : "?";
}
} // namespace

int ContactLog::Count(const std::string& aKind) const
{
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](auto& e) { return e.kind == aKind; }));
}

int ContactLog::Count(const std::string& aKind, const std::string& anOther) const
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](auto& e) { return e.kind == aKind && e.other == anOther; }));
}

void ContactLog::OnTriggerEnter(Collider* anOther)
{
    entries.push_back({"TriggerEnter", NameOf(anOther)});
}

void ContactLog::OnTriggerStay(Collider* anOther)
{
    entries.push_back({"TriggerStay", NameOf(anOther)});
}

void ContactLog::OnTriggerExit(Collider* anOther)
{
    entries.push_back({"TriggerExit", NameOf(anOther)});
}

void ContactLog::OnCollisionEnter(const Collision& aCollision)
{
    entries.push_back({"CollisionEnter", NameOf(aCollision.GetCollider())});
    collisions.push_back(aCollision);
}

void ContactLog::OnControllerColliderHit(const ControllerHit& aHit)
{
    entries.push_back({"ControllerHit", NameOf(aHit.collider.Get())});
    controllerHits.push_back(aHit);
}

SceneObject* MakeBox(const std::string& aName, const Vector3& aPosition, const Vector3& aSize, float aMass)
{
    SceneObject* o = SceneObject::Create(aName);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<BoxCollider>()->SetSize(aSize);
    // A mass of zero, the default, or below adds no Rigidbody and leaves a collider without a
    // body.
    if (aMass > 0.0f)
        o->AddComponent<Rigidbody>()->SetMass(aMass);
    return o;
}

SceneObject* MakeSphere(const std::string& aName, const Vector3& aPosition, float aRadius, float aMass)
{
    SceneObject* o = SceneObject::Create(aName);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<SphereCollider>()->SetRadius(aRadius);
    if (aMass > 0.0f)
        o->AddComponent<Rigidbody>()->SetMass(aMass);
    return o;
}

SceneObject* MakeGround()
{
    return MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
}

void StepPhysics(TestWorld& aWorld, int aSteps)
{
    PhysicsWorld& physics = PhysicsWorld::Get();
    const int64_t target = physics.StepCount() + aSteps;
    // A frame may run no physics step, so the loop watches the step counter; it can pass the
    // target if the last frame runs several. The guard gives up after 100000 frames when the
    // counter stands still.
    for (int guard = 0; physics.StepCount() < target && guard < 100000; ++guard)
        aWorld.Step();
}

} // namespace drovik::test
