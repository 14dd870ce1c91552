#pragma once

#include "platform/core/Object.h"
#include "weapons/ExplosiveData.h"

#include <string>

namespace platform
{
class SceneObject;
}

class HitData;

// The player's throwable: counts its ammunition and its rate of throwing, and on each throw asks the
// projectile manager for a projectile of its type. Made by class name ("Explosive" + the kind).
class Explosive
{
public:
    virtual ~Explosive() = default;

    platform::Ref<platform::SceneObject> parent; // the carrier
    platform::Ref<platform::SceneObject> camera; // the active camera when it was made
    ExplosiveData explosiveData;

    // Binds the "Explosives" entry named by the class name less its "Explosive" prefix (a missing entry
    // raises).
    void Initialize(platform::SceneObject* aParent);
    virtual void InitializeSpecific() {}
    virtual void UpdateEffects() {}
    // Once a frame with the throw request and the carrier's aim; true when it threw. The first press
    // throws at once, holding throws every sourceRof seconds.
    bool Update(bool aFire, const HitData& aHitData);
    // One throw from just in front of the carrier's chest toward the aim.
    virtual void UseExplosive(const HitData& aHitData);
    void Destroy() {}

protected:
    virtual std::string ClassName() const = 0;
};

// The grenade, the one throwable the kinds list.
class ExplosiveGrenade : public Explosive
{
protected:
    std::string ClassName() const override { return "ExplosiveGrenade"; }
};

// Throws the kind "None", which no projectile entry names: nothing flies.
class ExplosiveNone : public Explosive
{
protected:
    std::string ClassName() const override { return "ExplosiveNone"; }
};

// Throws nothing at all.
class NoneExplosive : public Explosive
{
public:
    void UseExplosive(const HitData&) override {}

protected:
    std::string ClassName() const override { return "NoneExplosive"; }
};
