// One physics step with 300 rigid bodies resting and jostling on a ground, through the engine's
// physics world (sync, forces, step, write-back, contact callbacks), and the same step in Bullet alone.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
constexpr int kBodies = 300;
constexpr float kStep = 0.02f;

// Body i: a unit box or a sphere of radius 0.5, in a 10 x 10 grid, three layers high.
Vector3 Place(int anIndex)
{
    const int layer = anIndex / 100;
    const int cell = anIndex % 100;
    return {static_cast<float>(cell % 10) * 1.5f + 0.1f * layer, 0.5f + 1.05f * layer,
            static_cast<float>(cell / 10) * 1.5f};
}

// The step of 300 bodies; the argument adds that many idle character capsules standing apart,
// which a step should not have to look at.
void BM_Step300BodiesEngine(benchmark::State& aState)
{
    Log::SetMinimumLevel(LogLevel::Error);
    ProjectSettings::Reset();
    Engine engine;
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform()->SetPosition({7, -0.5f, 7});
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < kBodies; ++i)
    {
        SceneObject* o = SceneObject::Create("Body");
        o->GetTransform()->SetPosition(Place(i));
        if (i % 2 == 0)
            o->AddComponent<BoxCollider>()->SetSize(Vector3::one);
        else
            o->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* body = o->AddComponent<Rigidbody>();
        body->SetSleepThreshold(0.0f); // every body stays awake, as in a busy scene
    }
    for (int i = 0; i < aState.range(0); ++i)
    {
        SceneObject* o = SceneObject::Create("Character");
        o->GetTransform()->SetPosition(
            {100.0f + static_cast<float>(i % 40) * 2.0f, 0.1f, static_cast<float>(i / 40) * 2.0f});
        o->AddComponent<CharacterController>()->SetCenter({0, 1, 0});
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    for (int i = 0; i < 50; ++i) // settle
        world.PhysicsStep(kStep);
    for (auto _ : aState)
        world.PhysicsStep(kStep);
    aState.SetItemsProcessed(aState.iterations() * kBodies);
}
BENCHMARK(BM_Step300BodiesEngine)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Bullet on its own, with the same shapes, placements and step.
void BM_Step300BodiesBulletOnly(benchmark::State& aState)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    // The engine's surfaces: friction 0.6 combined (Bullet multiplies), no bounce, angular drag 0.05.
    const btScalar friction = std::sqrt(0.6f);
    btCollisionObject groundObject;
    groundObject.setCollisionShape(&groundShape);
    groundObject.setFriction(friction);
    groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(7, -0.5f, 7)));
    world.addCollisionObject(&groundObject);

    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape sphere(0.5f);
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        // Each body is a one-part compound, as the engine builds them.
        auto compound = std::make_unique<btCompoundShape>();
        btCollisionShape* part = i % 2 == 0 ? static_cast<btCollisionShape*>(&box) : &sphere;
        compound->addChildShape(btTransform::getIdentity(), part);
        btVector3 inertia;
        part->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), inertia);
        info.m_friction = friction;
        info.m_angularDamping = 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep);
        auto body = std::make_unique<btRigidBody>(info);
        const Vector3 p = Place(i);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        compounds.push_back(std::move(compound));
        bodies.push_back(std::move(body));
    }
    for (int i = 0; i < 50; ++i)
        world.stepSimulation(kStep, 0, kStep);
    for (auto _ : aState)
        world.stepSimulation(kStep, 0, kStep);
    aState.SetItemsProcessed(aState.iterations() * kBodies);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
    world.removeCollisionObject(&groundObject);
}
BENCHMARK(BM_Step300BodiesBulletOnly)->Unit(benchmark::kMicrosecond);
} // namespace
