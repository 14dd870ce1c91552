#pragma once

#include "platform/core/Engine.h"

#include <cstddef>
#include <memory>

namespace platform
{

// The physics of one engine, on Bullet: colliders and bodies register while they are enabled on active
// objects; each engine physics step syncs them with their transforms, steps the simulation once by
// exactly that step (no internal sub-steps, so results depend on the inputs only), writes the bodies'
// placements back and delivers trigger and collision callbacks to the behaviours of both objects.
class PhysicsWorld final : public EngineSystem
{
public:
    struct Impl;

    // The world of the current engine, made on first use; it goes with its engine.
    static PhysicsWorld& Get();
    // nullptr when that engine has none (yet).
    static PhysicsWorld* Find(const Engine* anEngine = Engine::Current());

    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void PhysicsStep(float aStep) override;

    size_t ColliderCount() const;
    size_t BodyCount() const;
    // Transforms followed for the colliders and bodies and the parents above them, with those of destroyed
    // objects that have not been dropped yet.
    size_t TrackCount() const;
    // Physics steps run so far.
    int64_t StepCount() const;

    Impl& GetImpl() { return *pImpl; }

private:
    explicit PhysicsWorld(Engine& anEngine);

    std::unique_ptr<Impl> pImpl;
};

} // namespace platform
