// Hand weapons: rate of fire and bursts in game time, ammunition, spread, the gun in the hand, and
// weapons made by name.
#include "weapons/Weapon.h"

#include "characters/CharacterData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "tests/weapons/WeaponsTestSupport.h"
#include "weapons/Projectile.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

using platform::SceneObject;
using platform::Vector3;

namespace
{
class WeaponTest : public WeaponsWorld
{
protected:
    void TearDown() override
    {
        platform::Time::SetTimeScale(1.0f);
        WeaponsWorld::TearDown();
    }

    // A carrier "Tester" at the origin facing +z, with its right hand; an enemy's gun is built into the
    // hand as "TesterWeapon" with its muzzle marker.
    SceneObject* Carrier(bool anAI)
    {
        SceneObject* carrier = SceneObject::Create("Carrier");
        SceneObject* hand = SceneObject::Create("Tester R Hand");
        hand->SetParent(carrier, false);
        hand->GetTransform()->localPosition = Vector3(0.3f, 1.0f, 0.2f);
        if (anAI)
        {
            SceneObject* gun = SceneObject::Create("TesterWeapon");
            gun->SetParent(hand, false);
            SceneObject* muzzle = SceneObject::Create("TesterWeaponFire1_Dummy");
            muzzle->SetParent(gun, false);
            muzzle->GetTransform()->localPosition = Vector3(0.0f, 0.0f, 0.5f);
        }
        return carrier;
    }

    std::unique_ptr<Weapon> Make(const std::string& aClass, bool anAI, const std::string& anEntry = "")
    {
        std::unique_ptr<Weapon> weapon = WeaponManager::CreateWeapon(aClass);
        CharacterData data;
        data.AI = anAI;
        data.templateName = "Tester";
        data.weapon = anEntry;
        weapon->Initialize(data, Carrier(anAI), nullptr);
        return weapon;
    }

    // Frames of game time at the current time scale, the trigger as aTrigger says of each frame's index;
    // the game times of the shots fired. Each frame's shot is also foretold.
    template <class Trigger> std::vector<float> Hold(Weapon& aWeapon, float aGameSeconds, Trigger aTrigger)
    {
        std::vector<float> shots;
        const HitData aim;
        const float start = platform::Time::GetTime();
        const int frames =
            static_cast<int>(std::lround(aGameSeconds / (platform::Time::TimeScale() / 60.0f)));
        for (int i = 0; i < frames; ++i)
        {
            world.Step();
            const float t = platform::Time::GetTime() - start;
            const bool trigger = aTrigger(i);
            const bool predicted = aWeapon.WouldFire(trigger);
            const bool fired = aWeapon.Update(trigger, &aim);
            EXPECT_EQ(predicted, fired) << "what a carrier is told before aiming, frame " << i;
            if (fired)
                shots.push_back(t);
        }
        return shots;
    }
};
} // namespace

TEST_F(WeaponTest, RateOfFireAndBurstsRunInGameTimeAtEitherTimeScale)
{
    Data::Shared->At("Weapons").d()->At("AK47").d()->At("Ammo").i(1000);
    for (const float scale : {1.0f, 0.1f})
    {
        SCOPED_TRACE(scale);
        platform::Time::SetTimeScale(scale);

        // Held for a second of game time after a frame of rest: the first pull fires at once, then every
        // 0.1 s; four times as often with rapid fire.
        // Held for a second of game time after a frame of rest: the first pull fires at once, then once
        // the interval has run out on a frame (a frame's time late at most); four times as often with
        // rapid fire.
        const float frame = scale / 60.0f;
        for (const bool rapid : {false, true})
        {
            SCOPED_TRACE(rapid ? "rapid fire" : "normal");
            WeaponManager::rapidFire = rapid;
            auto rifle = Make("AK47", false);
            const auto shots = Hold(*rifle, 1.0f, [](int i) { return i > 0; });
            ASSERT_GE(shots.size(), 5u);
            EXPECT_LT(shots.front(), 2.5f * frame) << "the first pull after a rest fires at once";
            const float interval = rapid ? 0.025f : 0.1f;
            for (size_t k = 1; k < shots.size(); ++k)
            {
                EXPECT_GE(shots[k] - shots[k - 1], interval - 1e-4f) << k;
                EXPECT_LE(shots[k] - shots[k - 1], interval + frame + 1e-4f) << k;
            }
        }
        WeaponManager::rapidFire = false;

        // A burst of three, 0.05 s apart, finishes after the trigger is let go at once; the enemy keeps
        // its count-down to the next burst (0.3 s) while the trigger rests.
        auto rifle = Make("EnemyWeapon", true, "EnemyRifle");
        rifle->rof = 0.0f;
        const auto burst = Hold(*rifle, 0.2f, [](int i) { return i == 0; });
        ASSERT_EQ(burst.size(), 3u);
        EXPECT_NEAR(burst[1] - burst[0], 0.05f + frame / 2, frame / 2 + 1e-4f);
        EXPECT_NEAR(burst[2] - burst[1], 0.05f + frame / 2, frame / 2 + 1e-4f);
        EXPECT_FALSE(rifle->burstFire);
        const auto next = Hold(*rifle, 0.5f, [](int) { return true; });
        ASSERT_FALSE(next.empty());
        // Counted on while the trigger is held again: it was kept, not restarted or cleared.
        EXPECT_GE(next.front(), 0.3f - 1e-4f);
        EXPECT_LE(next.front(), 0.3f + 2.0f * frame + 1e-4f);
    }
}

TEST_F(WeaponTest, AmmunitionRunsOutAndRefills)
{
    // Five rounds; each shot spends one.
    auto rifle = Make("AK47", false);
    const HitData aim;
    int fired = 0;
    for (int i = 0; i < 120; ++i)
    {
        world.Step();
        fired += rifle->Update(true, &aim) ? 1 : 0;
    }
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(rifle->ammo, 0);
    EXPECT_EQ(ProjectileManager::projectileCounter, 5);

    rifle->ResetWeapon(false);
    rifle->ResetWeapon(false);
    EXPECT_EQ(rifle->ammo, 10) << "a pick-up adds the entry's amount";
    rifle->ResetWeapon(true);
    EXPECT_EQ(rifle->ammo, 5) << "a refill sets it";

    // Six pellets a shot with two shots left: the last shots fire what is left, one unit per shot.
    ProjectileManager::Reset();
    auto shotgun = Make("Remington", false);
    shotgun->rof = 0.0f;
    world.Step();
    ASSERT_TRUE(shotgun->Update(true, &aim));
    EXPECT_EQ(ProjectileManager::projectileCounter, 2);
    EXPECT_EQ(shotgun->ammo, 1);
    shotgun->rof = 0.0f;
    ASSERT_TRUE(shotgun->Update(true, &aim));
    EXPECT_EQ(ProjectileManager::projectileCounter, 3);
    EXPECT_EQ(shotgun->ammo, 0);
    shotgun->rof = 0.0f;
    EXPECT_FALSE(shotgun->Update(true, &aim));
    EXPECT_FALSE(shotgun->Update(true, nullptr)) << "no aim, no shot";

    // Unlimited ammunition is never spent; the shop's upgrade gives it to every gun.
    auto pistol = Make("Magnum", false);
    EXPECT_TRUE(pistol->unlimitedAmmo);
    GameData::boughtShopItems = {"ShopItem2"};
    auto upgraded = Make("AK47", false);
    EXPECT_TRUE(upgraded->unlimitedAmmo);
    upgraded->rof = 0.0f;
    world.Step();
    ASSERT_TRUE(upgraded->Update(true, &aim));
    EXPECT_EQ(upgraded->ammo, 5);
}

TEST_F(WeaponTest, PelletsSpreadWithinTheConeOfTheAccuracy)
{
    struct Case
    {
        float accuracy;
        float minWidest; // degrees
        float maxWidest;
    };
    // 35 degrees at accuracy 0: 17.5 at 0.5; none at 1.
    for (const Case c : {Case{0.5f, 10.0f, 17.5f}, Case{1.0f, 0.0f, 1e-3f}})
    {
        SCOPED_TRACE(c.accuracy);
        Restart();
        Dictionary& entry = *Data::Shared->At("Weapons").d()->At("Remington").d();
        entry.At("Accuracy").f(c.accuracy);
        entry.At("Ammo").i(10);
        auto shotgun = Make("Remington", false);
        const HitData aim; // nothing aimed at: along the muzzle
        float widest = 0.0f;
        for (int shot = 0; shot < 10; ++shot)
        {
            shotgun->rof = 0.0f;
            world.Step();
            ASSERT_TRUE(shotgun->Update(true, &aim));
            for (const auto& child : ProjectileManager::projectileHolder->Children())
            {
                const auto* flight = child->GetComponent<Projectile>();
                if (flight == nullptr || !child->ActiveSelf())
                    continue;
                widest =
                    std::max(widest, Vector3::Angle(flight->projectileData.direction, shotgun->direction));
            }
        }
        EXPECT_GE(widest, c.minWidest);
        EXPECT_LE(widest, c.maxWidest + 1e-3f);
    }
}

TEST_F(WeaponTest, TheGunSitsInTheHandWithItsEffectsAndDropsWhenThrownAway)
{
    // The upgraded pistol: its own model, held with the pistol's pose.
    auto pistol = Make("Magnum", false);
    ASSERT_TRUE(pistol->initialized);
    EXPECT_EQ(pistol->type, "DesertEagle");
    SceneObject* model = pistol->weaponModel.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetParent()->name, "Tester R Hand");
    EXPECT_EQ(static_cast<Vector3>(model->GetTransform()->localPosition), Vector3::zero);
    ASSERT_TRUE(pistol->muzzleFlashAvailable);
    EXPECT_EQ(pistol->muzzleObject->name, "MagnumFire1_Dummy");
    EXPECT_FALSE(pistol->muzzleFlashEmitters.empty());
    EXPECT_TRUE(pistol->shellAvailable);
    EXPECT_LT(Vector3::Distance(pistol->BulletOrigin(), pistol->muzzleObject->GetTransform()->GetPosition()),
              1e-5f);

    // A shot flashes the muzzle and throws out a casing.
    const HitData aim;
    pistol->rof = 0.0f;
    world.Step();
    ASSERT_TRUE(pistol->Update(true, &aim));
    EXPECT_TRUE(pistol->muzzleFlashEmitters.front()->IsPlaying());
    EXPECT_EQ(pistol->shellEmitters.front()->ParticleCount(), 1);

    // Thrown away: out of the hand, falling, gone after 3 seconds.
    pistol->Destroy();
    EXPECT_EQ(model->GetParent(), nullptr);
    EXPECT_NE(model->GetComponent<platform::Rigidbody>(), nullptr);
    world.Simulate(3.1f);
    EXPECT_FALSE(pistol->weaponModel);

    // A gun built into the character, without a casing port: the muzzle still fires, no casings.
    auto enemy = Make("EnemyWeapon", true, "EnemyRifle");
    EXPECT_EQ(enemy->type, "EnemyRifle");
    EXPECT_TRUE(enemy->searchModel);
    EXPECT_TRUE(enemy->muzzleFlashAvailable);
    EXPECT_FALSE(enemy->shellAvailable);
}

TEST_F(WeaponTest, WeaponsByNameAndThePlayersSlots)
{
    EXPECT_EQ(WeaponManager::CreateWeapon("Uzi"), nullptr);
    EXPECT_EQ(WeaponManager::CreateWeapon("Weapon"), nullptr);
    // A carrier whose weapon has no entry: the missing key ends the set-up.
    auto unknown = WeaponManager::CreateWeapon("EnemyWeapon");
    EXPECT_THROW(unknown->Initialize(WeaponCarrier{true, "Tester", "EnemyUzi"}, Carrier(true), nullptr),
                 SettingsError);
    EXPECT_FALSE(unknown->initialized);

    WeaponManager::Initialize();
    EXPECT_EQ(WeaponManager::availableWeapons,
              (std::vector<std::string>{"DesertEagle", "Remington", "AK47", "Rpg"}));
    GameData::boughtShopItems = {"ShopItem12"};
    WeaponManager::rapidFire = true;
    WeaponManager::Initialize();
    EXPECT_EQ(WeaponManager::availableWeapons,
              (std::vector<std::string>{"Magnum", "Remington", "AK47", "Rpg"}));
    EXPECT_FALSE(WeaponManager::rapidFire);
}
