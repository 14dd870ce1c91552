#include "characters/PlayerArms.h"

#include "characters/CharacterData.h"
#include "platform/core/TypeInfo.h"
#include "weapons/Explosive.h"
#include "weapons/ExplosiveManager.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

PlayerArms::WeaponMaker PlayerArms::weaponMaker;
PlayerArms::ExplosiveMaker PlayerArms::explosiveMaker;
std::function<std::vector<std::string>()> PlayerArms::weaponSlots;
std::function<std::vector<std::string>()> PlayerArms::explosiveKinds;

namespace
{
// Forwards each call to the Weapon it owns. The pointer is not checked in the calls, so it must
// not be null; MakeWeapon returns before wrapping when no weapon was created.
class GameWeapon final : public PlayerWeapon
{
public:
    explicit GameWeapon(std::unique_ptr<Weapon> aWeapon) : pWeapon(std::move(aWeapon)) {}

    std::string Type() const override { return pWeapon->type; }
    bool IsInitialized() const override { return pWeapon->initialized; }
    int Ammo() const override { return pWeapon->ammo; }
    bool UnlimitedAmmo() const override { return pWeapon->unlimitedAmmo; }
    bool Update(bool aFire, const HitData* aHitData) override { return pWeapon->Update(aFire, aHitData); }
    void SetWeaponActive(bool aState) override { pWeapon->SetWeaponActive(aState); }
    void ResetWeapon(bool aState) override { pWeapon->ResetWeapon(aState); }
    // Passes the request on without releasing pWeapon; the Weapon object itself is freed together
    // with this adapter.
    void Destroy() override { pWeapon->Destroy(); }
    void DoubleRateOfFire() override { pWeapon->DoubleRateOfFire(); }
    platform::Vector3 BulletOrigin() const override { return pWeapon->BulletOrigin(); }
    platform::Vector3 BulletDirection() const override { return pWeapon->BulletDirection(); }

private:
    std::unique_ptr<Weapon> pWeapon;
};

// The same arrangement for a throwable, except that the ammunition lives in the explosive's data
// and not in the object itself.
class GameExplosive final : public PlayerExplosive
{
public:
    explicit GameExplosive(std::unique_ptr<Explosive> anExplosive) : pExplosive(std::move(anExplosive)) {}

    bool Update(bool aFire, const HitData& aHitData) override { return pExplosive->Update(aFire, aHitData); }
    int Ammo() const override { return pExplosive->explosiveData.ammo; }
    // Adds without an upper limit: 3 left and a pick-up of 2 make 5.
    void AddAmmo(int anAmount) override { pExplosive->explosiveData.ammo += anAmount; }
    bool UnlimitedAmmo() const override { return pExplosive->explosiveData.unlimitedAmmo; }
    void Destroy() override { pExplosive->Destroy(); }

private:
    std::unique_ptr<Explosive> pExplosive;
};
} // namespace

std::unique_ptr<PlayerWeapon> PlayerArms::MakeWeapon(const std::string& aClassName,
                                                     const CharacterData& aCharacterData,
                                                     platform::SceneObject* aParent,
                                                     platform::Animator* anAnimator)
{
    if (weaponMaker)
        return weaponMaker(aClassName, aCharacterData, aParent, anAnimator);
    std::unique_ptr<Weapon> weapon = WeaponManager::CreateWeapon(aClassName);
    if (weapon == nullptr)
        return nullptr;
    // Initialized before wrapping, so the caller receives a weapon that has already been given its
    // carrier and animator.
    weapon->Initialize(aCharacterData, aParent, anAnimator);
    return std::make_unique<GameWeapon>(std::move(weapon));
}

std::unique_ptr<PlayerExplosive> PlayerArms::MakeExplosive(const std::string& aClassName,
                                                           platform::SceneObject* aParent)
{
    if (explosiveMaker)
        return explosiveMaker(aClassName, aParent);
    std::unique_ptr<Explosive> explosive = ExplosiveManager::CreateExplosive(aClassName);
    if (explosive == nullptr)
        return nullptr;
    explosive->Initialize(aParent);
    return std::make_unique<GameExplosive>(std::move(explosive));
}

std::vector<std::string> PlayerArms::WeaponSlots()
{
    if (weaponSlots)
        return weaponSlots();
    // Returned by value, so a caller may reorder or trim its list without changing the weapon
    // manager's.
    return WeaponManager::availableWeapons;
}

std::vector<std::string> PlayerArms::ExplosiveKinds()
{
    if (explosiveKinds)
        return explosiveKinds();
    std::vector<std::string> kinds;
    // Read from the enumeration's own table, so a kind added there shows up here without a change.
    for (const auto& entry : platform::EnumInfoOf<ExplosiveManager::EXPLOSIVES>().values)
        kinds.push_back(entry.first);
    return kinds;
}

void PlayerArms::Reset()
{
    // Only later requests are affected; weapons and throwables already handed out stay as they
    // are.
    weaponMaker = nullptr;
    explosiveMaker = nullptr;
    weaponSlots = nullptr;
    explosiveKinds = nullptr;
}
