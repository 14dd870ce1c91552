#pragma once

#include "platform/core/Vector3.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Animator;
class SceneObject;
} // namespace platform

class CharacterData;
class HitData;

// A hand weapon as the player character's slots use it: the gun classes plug in behind it, so the slot
// rules (filling, cycling, dropping) do not depend on how a gun shoots.
class PlayerWeapon
{
public:
    virtual ~PlayerWeapon() = default;
    // The weapon's type name, which is also the carrier's animation bool for holding it.
    virtual std::string Type() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual int Ammo() const = 0;
    virtual bool UnlimitedAmmo() const { return false; }
    // Once a frame with the trigger and the aim; true when it fired.
    virtual bool Update(bool aFire, const HitData* aHitData) = 0;
    virtual void SetWeaponActive(bool aState) = 0;
    // Refill: true sets the ammunition to the configured amount, false adds that much.
    virtual void ResetWeapon(bool aState) = 0;
    // Twice the configured rate of fire from now on (the development shortcut).
    virtual void DoubleRateOfFire() = 0;
    // Drops the gun from the hand.
    virtual void Destroy() = 0;
    virtual platform::Vector3 BulletOrigin() const = 0;
    virtual platform::Vector3 BulletDirection() const = 0;
};

// The player's throwable as the player character uses it.
class PlayerExplosive
{
public:
    virtual ~PlayerExplosive() = default;
    // Once a frame with the throw request and the aim; true when it threw.
    virtual bool Update(bool aFire, const HitData& aHitData) = 0;
    virtual int Ammo() const = 0;
    // More to throw (an explosive pick-up); a stand-in without a count ignores it.
    virtual void AddAmmo(int) {}
    virtual bool UnlimitedAmmo() const { return false; }
    virtual void Destroy() = 0;
};

// Where the player character gets its guns and throwables: the game's own weapon classes, or stand-ins a
// test installs.
class PlayerArms
{
public:
    using WeaponMaker = std::function<std::unique_ptr<PlayerWeapon>(
        const std::string& aClassName, const CharacterData& aCharacterData, platform::SceneObject* aParent,
        platform::Animator* anAnimator)>;
    using ExplosiveMaker = std::function<std::unique_ptr<PlayerExplosive>(const std::string& aClassName,
                                                                          platform::SceneObject*)>;

    // Stand-ins; empty means the game's own classes.
    static WeaponMaker weaponMaker;
    static ExplosiveMaker explosiveMaker;
    static std::function<std::vector<std::string>()> weaponSlots;
    static std::function<std::vector<std::string>()> explosiveKinds;

    // A new, initialized weapon of that class for the carrier; nullptr when there is no such class or
    // its set-up failed.
    static std::unique_ptr<PlayerWeapon> MakeWeapon(const std::string& aClassName,
                                                    const CharacterData& aCharacterData,
                                                    platform::SceneObject* aParent,
                                                    platform::Animator* anAnimator);
    // A new, initialized throwable of that class ("Explosive" + kind); nullptr when there is none.
    static std::unique_ptr<PlayerExplosive> MakeExplosive(const std::string& aClassName,
                                                          platform::SceneObject* aParent);
    // The player's weapon slots, in order (the weapon manager's list for this level).
    static std::vector<std::string> WeaponSlots();
    // The throwable kinds, in enumeration order.
    static std::vector<std::string> ExplosiveKinds();
    // Clears the stand-ins.
    static void Reset();
};
