#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

#include <memory>
#include <string>

namespace platform
{
class SceneObject;
}

class Drovik;

// An ability the player character owns one of, updated every frame with the driver's power request.
// Made by class name ("Power" + the kind).
class Power
{
public:
    virtual ~Power() = default;

    std::string type = "Default"; // the class name, once initialized

    // Takes the class name as type, then the kind's own set-up. aParent is the player's object.
    void Initialize(platform::SceneObject* aParent);
    virtual void InitializeSpecific(platform::SceneObject* aParent) {}
    // Once a frame (rates are per frame, not per second); the request back, except where a kind says.
    virtual bool Update(bool aPowerOn) { return false; }
    virtual void UpdateEffects() {}
    virtual void Destroy() {}

protected:
    virtual std::string ClassName() const { return "Power"; }
};

class PowerNone : public Power
{
public:
    bool Update(bool) override { return false; }

protected:
    std::string ClassName() const override { return "PowerNone"; }
};

// Held: the world speeds up by 10 % a frame; released it slows back; the time scale stays in 1..3.
class PowerFastMo : public Power
{
public:
    bool Update(bool aPowerOn) override;

protected:
    std::string ClassName() const override { return "PowerFastMo"; }
};

// Held: the world slows by 10 % a frame; released it speeds back; the time scale stays in 0.3..1.
class PowerSlowMo : public Power
{
public:
    bool Update(bool aPowerOn) override;

protected:
    std::string ClassName() const override { return "PowerSlowMo"; }
};

// Holding charges extra jump height, letting go jumps with it; the extra decays by 10 % a frame and
// lifts ordinary jumps until it has died away.
class PowerSuperJump : public Power
{
public:
    float jumpboost = 0.0f; // extra jump height being charged
    bool previousOn = false;
    platform::Ref<Drovik> parentScript;

    void InitializeSpecific(platform::SceneObject* aParent) override;
    bool Update(bool aPowerOn) override;

protected:
    std::string ClassName() const override { return "PowerSuperJump"; }
};

// The power kinds; the class of each is "Power" + its name.
class PowerManager
{
public:
    enum class POWERS
    {
        None = 0,
        FastMo = 1,
        SlowMo = 2,
        SuperJump = 3,
    };

    static void Initialize() {}
    // A new power of that class ("PowerSlowMo", ...), not yet initialized; nullptr for no such class.
    static std::unique_ptr<Power> CreatePower(const std::string& aClassName);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<PowerManager::POWERS>();
