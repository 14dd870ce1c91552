#pragma once

#include "core/DicEntry.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Animator;
class ParticleSystem;
class SceneObject;
} // namespace platform

class HitData;

// What a gun needs to know of the character carrying it: the few fields of its settings record that
// the weapon reads. Filled from the carrier's own record by Weapon::Initialize.
struct WeaponCarrier
{
    bool AI = false;          // computer-driven: no camera shake, no hold pose, the count-down is kept
    std::string templateName; // prefix of the hand bone's name and of a built-in gun's name
    std::string weapon;       // the "Weapons" entry an EnemyWeapon uses
};

// A gun in a character's hand: its model with the muzzle flash and casing effects, its rate of fire,
// bursts, spread, ammunition and sound. The carrier calls Update every frame with its trigger and its
// aim; the weapon asks the projectile manager for the shots. Made by class name (WeaponManager).
class Weapon
{
public:
    virtual ~Weapon() = default;

    WeaponCarrier characterData;
    platform::Ref<platform::SceneObject> parent; // the carrier
    platform::Ref<platform::Animator> animator;  // the carrier's
    platform::Ref<platform::SceneObject> camera; // the active camera when it was made
    platform::Ref<platform::SceneObject> weaponModel;
    platform::Ref<platform::SceneObject> muzzleObject; // origin and forward of the shots
    std::vector<platform::Ref<platform::ParticleSystem>> muzzleFlashEmitters;
    bool muzzleFlashAvailable = true;
    platform::Ref<platform::SceneObject> shellObject; // the ejection port
    std::vector<platform::Ref<platform::ParticleSystem>> shellEmitters;
    bool shellAvailable = true;
    std::shared_ptr<Dictionary> weaponData; // the "Weapons" entry, kept for refills
    platform::Vector3 direction;            // aim of the current shot
    float accuracyAngle = 35.0f;            // widest spread in degrees, at accuracy 0
    bool initialized = false;               // a blank slot weapon never is
    std::string type = "None";              // also the carrier's animation bool for holding it
    std::string templateName = "None";
    bool searchModel = false; // the gun is part of the character's own model
    float rof = 0.1f;         // seconds until the next shot may fire
    float sourceRof = 0.0f;   // seconds between trigger-pull shots
    float rofTime = 0.0f;     // this frame's count-down step
    std::string projectile = "DefaultBullet";
    int amount = 1;         // projectiles per shot
    int burst = 1;          // shots left in the current burst
    int sourceBurst = 1;    // shots per burst
    float burstRof = 0.1f;  // seconds between the shots of a burst
    bool burstFire = false; // a burst is under way, trigger or not
    float accuracy = 1.0f;  // 1 no spread, 0 full spread
    float recoil = 0.0f;    // read, not used
    float shake = 1.0f;     // camera shake per shot, the player's only
    int ammo = 30;          // shots left
    bool unlimitedAmmo = false;
    std::string muzzleFlash; // "Effects/" + this + "MuzzleFlash_Prefab"
    std::string shell;       // "Effects/" + this + "Shell_Prefab", "None" for none
    std::string sound = "Default";

    // Any record with the carrier's AI, templateName and weapon fields (the character's settings).
    template <class CharacterRecord>
    void Initialize(const CharacterRecord& aCharacterData, platform::SceneObject* aParent,
                    platform::Animator* anAnimator)
    {
        Initialize(WeaponCarrier{aCharacterData.AI, aCharacterData.templateName, aCharacterData.weapon},
                   aParent, anAnimator);
    }
    // Reads the "Weapons" entry of the weapon's type (a missing entry or key raises and leaves the
    // weapon uninitialized), puts the gun in the carrier's hand with its effects, and for the player
    // takes it in hand.
    void Initialize(const WeaponCarrier& aCharacterData, platform::SceneObject* aParent,
                    platform::Animator* anAnimator);
    virtual void InitializeSpecific() {}

    // Shows or hides the gun and sets the carrier's hold bool.
    void SetWeaponActive(bool aState);
    // Refill: true sets the ammunition to the entry's "Ammo", false adds that much.
    void ResetWeapon(bool aState);
    // Twice the configured rate of fire from now on: the rests between shots (and between the shots of a
    // burst) are half the entry's; the count-down under way is cut to the new rest. Doing it again keeps
    // it at twice, not four times.
    void DoubleRateOfFire();
    // The muzzle's world position and forward; without a muzzle marker, the gun's (or the carrier's).
    platform::Vector3 BulletOrigin() const;
    platform::Vector3 BulletDirection() const;

    // Once a frame with the trigger and the carrier's aim (none: nothing fires); true when it fired.
    bool Update(bool aFire, const HitData* aHitData);
    // Whether Update with this trigger would shoot this frame, so a carrier aims only when it counts.
    bool WouldFire(bool aFire) const;
    virtual void UpdateEffects();
    virtual void FireWeapon(const HitData& aHitData);
    // Throws the gun away: it drops from the hand and is removed after 3 seconds.
    void Destroy();

protected:
    // The class's own name; EnemyWeapon's type comes from its carrier instead.
    virtual std::string ClassName() const = 0;
    virtual std::string TypeFromCarrier() const { return ClassName(); }

private:
    bool IsPlayer() const { return !characterData.AI; }
    platform::SceneObject* SoundSource() const;
    void SetAnimatorBool(const std::string& aName, bool aValue) const;
    void SetFire(bool aValue) const;
    // The effect template seated on aMarker; its particle effects.
    static std::vector<platform::Ref<platform::ParticleSystem>> SeatEffect(platform::SceneObject* aMarker,
                                                                           const std::string& aTemplate);

    bool pDropped = false;
};

// The player's pistol when the upgrade is not bought.
class DesertEagle : public Weapon
{
protected:
    std::string ClassName() const override { return "DesertEagle"; }
};

// The upgraded pistol; with the model "Magnum" it is held with the pistol's pose ("DesertEagle").
class Magnum : public Weapon
{
protected:
    std::string ClassName() const override { return "Magnum"; }
};

class Remington : public Weapon
{
protected:
    std::string ClassName() const override { return "Remington"; }
};

class AK47 : public Weapon
{
protected:
    std::string ClassName() const override { return "AK47"; }
};

class Rpg : public Weapon
{
protected:
    std::string ClassName() const override { return "Rpg"; }
};

// Enemies' and bosses' guns: the entry is the carrier's own weapon setting.
class EnemyWeapon : public Weapon
{
protected:
    std::string ClassName() const override { return "EnemyWeapon"; }
    std::string TypeFromCarrier() const override { return characterData.weapon; }
};
