#pragma once

#include "characters/Character.h"
#include "characters/PlayerVehicleLink.h"
#include "platform/core/Quaternion.h"

#include <memory>
#include <string>
#include <vector>

class CameraScript;
class Gadget;
class PlayerExplosive;
class PlayerWeapon;
class Power;

// The player character: turns the driver's requests into animation, jumps, fire, throws and powers,
// keeps the aiming ray from the camera, runs bullet time and its meter, finds a vehicle to get into,
// and takes damage, dies once or is revived. One weapon slot per weapon kind the player can own; picked-up
// weapons fill their slot and the player cycles over the filled ones.
class Drovik : public Character
{
    DROVIK_COMPONENT(Drovik, Character)

    Drovik();
    ~Drovik() override;

    static constexpr float kBulletTimeScale = 0.1f;
    static constexpr float kBulletTimeStep = 0.002f; // physics step while in bullet time, seconds
    static constexpr float kNormalStep = 0.02f;

    PlayerVehicleData vehicleData;
    int amountOfWeapons = 1; // filled slots
    // Slot i belongs to availableWeapons[i]; an empty slot holds nullptr (type "None").
    std::vector<std::unique_ptr<PlayerWeapon>> weapons;
    PlayerWeapon* weapon = nullptr; // the one in hand, owned by its slot
    std::unique_ptr<PlayerExplosive> explosive;
    std::unique_ptr<Power> power;
    std::vector<std::unique_ptr<Gadget>> gadgets;
    std::string currentWeapon; // the slot name of the weapon in hand
    std::vector<std::string> availableWeapons;
    int currentExplosive = 0; // index into the throwable kinds
    int previousExplosive = 0;
    int currentPower = 0; // PowerManager::POWERS value
    int previousPower = 0;
    bool isInBulletTime = false;
    platform::Ref<platform::SceneObject> cameraObject;
    platform::Ref<CameraScript> cameraScript;
    platform::Ref<platform::SceneObject> spine;
    platform::Quaternion spineSourceRotation = platform::Quaternion::identity;
    platform::Ref<platform::SceneObject> jumpSmoke;
    platform::Ref<platform::SceneObject> landSmoke;
    // The base layer's state and the ammunition in hand and of the throwable after the last frame, for
    // dumps and the display.
    std::string animationState;
    int weaponAmmo = 0;
    int explosiveAmmo = 0;
    int shotsFired = 0; // this level, every weapon
    int throws = 0;

    void InitializeSpecific() override;
    bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    void PlaySFX(const std::string& aSoundEffect) override;

    void AddWeapon(const std::string& aWeapon);
    void RemoveWeapon(const std::string& aWeapon);
    void NextWeapon();
    void PreviousWeapon();
    void CountWeapons();
    // The slot of a weapon kind, -1 when the player has none for it.
    int SlotOf(const std::string& aWeapon) const;
    // "None" for an empty slot.
    std::string SlotType(int aSlot) const;

    void EnterBulletTime();
    void ExitBulletTime();

    void AddGadget(const std::string& aGadget);
    void Relocate();
    void Respawn();
    void Kill(const ProjectileData& aProjectileData, const HitData& aHitData);
    void ChangeSkin(const std::string& aSkinName);
    // The get-in test: refreshes vehicleData for the closest vehicle.
    void UpdateVehicleData();
    // The aiming ray from the camera (or the muzzle, with the rear-view camera) into hitData.
    void UpdateAim();

protected:
    void UpdateSpecific() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void pPlay(const std::string& aSound) const;
    void pFlash() const;
    void pBuildExplosive();
    void pBuildPower();
    void pUpdateBulletTime();
    void pTakeInHand(int aSlot);
    void pDestroyWeapons();

    int pCurrentSlot = -1;
    platform::Quaternion pSpineBase = platform::Quaternion::identity; // before last frame's bend
    platform::Quaternion pSpineBent = platform::Quaternion::identity; // as last frame left it
    bool pSpineBentValid = false;
    bool pDead = false;
};
