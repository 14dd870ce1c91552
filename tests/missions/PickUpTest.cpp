/*
 * Tests pick-ups on the SpawnWorld fixture: the reward of each kind, the magnet's pull, the way
 * down to the ground and the spread of dropped loot. The reward test calls
 * PickUpManager::PickUpReward directly with settings from Data(), so no pick-up has to lie in the
 * scene. The other tests create pick-ups through PickUpManager, step the world and read positions
 * and the shared pickUps list. SetUp gives the bare player guns and grenades that do nothing but
 * report or count, so a reward shows up as plain state.
 */
#include "missions/PickUp.h"

#include "characters/PlayerArms.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "missions/PickUpData.h"
#include "missions/PickUpManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/missions/SpawnWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using platform::SceneObject;
using platform::Vector3;

namespace
{
// A gun that is only there.
class HeldGun final : public PlayerWeapon
{
public:
    explicit HeldGun(std::string aType) : pType(std::move(aType)) {}
    std::string Type() const override { return pType; }
    bool IsInitialized() const override { return true; }
    int Ammo() const override { return 1; }
    bool Update(bool, const HitData*) override { return false; }
    void SetWeaponActive(bool) override {}
    void ResetWeapon(bool) override {}
    void DoubleRateOfFire() override {}
    void Destroy() override {}
    Vector3 BulletOrigin() const override { return Vector3::zero; }
    Vector3 BulletDirection() const override { return Vector3::forward; }

private:
    // The class name the weapon maker was called with; Type() hands it back, which lets a test
    // tell one gun from another.
    std::string pType;
};

// A grenade supply that only counts: it starts at 2, so a reward of n grenades must leave 2 + n.
class CountedGrenades final : public PlayerExplosive
{
public:
    bool Update(bool, const HitData&) override { return false; }
    int Ammo() const override { return ammo; }
    void AddAmmo(int anAmount) override { ammo += anAmount; }
    void Destroy() override {}
    int ammo = 2;
};

class PickUpTest : public SpawnWorld
{
protected:
    void SetUp() override
    {
        // Has to come first: it clears the static state and creates the player that the lines
        // below fill in.
        SpawnWorld::SetUp();
        PlayerArms::weaponMaker = [](const std::string& aClass, const CharacterData&, SceneObject*,
                                     platform::Animator*) { return std::make_unique<HeldGun>(aClass); };
        // The order matters: the first entry is the starting pistol's slot, which a weapon pick-up
        // must not draw from.
        WeaponManager::availableWeapons = {"DesertEagle", "Remington", "AK47", "Rpg"};
        player->availableWeapons = WeaponManager::availableWeapons;
        // One empty slot for each available weapon, so that both lists share their indices.
        player->weapons.resize(player->availableWeapons.size());
        auto grenades = std::make_unique<CountedGrenades>();
        // Taken before the move below. The player owns the grenades, so this pointer is good only
        // as long as he keeps them.
        grenades_ = grenades.get();
        player->explosive = std::move(grenades);
        auto* body = player->GetSceneObject()->AddComponent<platform::MeshRenderer>();
        body->SetSharedMaterial(Loader::LoadMaterial("Characters/Drovik_Material"));
    }
    void TearDown() override
    {
        // The maker is static and would otherwise still build these guns in later tests.
        PlayerArms::weaponMaker = nullptr;
        SpawnWorld::TearDown();
    }
    // The settings of one kind from the PickUps section, as a fresh copy for each call. The name
    // hides the Data class in this fixture, yet Data::Shared still compiles, because a name before
    // :: is looked up among types and namespaces only.
    static PickUpData Data(const std::string& aKind)
    {
        PickUpData data;
        GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("PickUps").d()->At(aKind).d(), data);
        return data;
    }
    // A floor whose top is at height 0 under the whole test area.
    static void Floor()
    {
        SceneObject* ground = SceneObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top is at -0.5 + 0.5 = 0; it reaches 200
        // units each way.
        ground->GetTransform()->SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        ground->AddComponent<platform::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    }
    CountedGrenades* grenades_ = nullptr;
};
} // namespace

TEST_F(PickUpTest, EachKindGivesItsRewardAndTellsTheDisplayWhatWasGiven)
{
    CharacterData& health = player->characterData;
    // One pick-up to give: before() sets the player's state, check() gets the name the reward
    // returned. The cases share one player and run in order, so what one gives is still there for
    // the next.
    struct Case
    {
        const char* kind;
        std::function<void()> before;
        std::function<void(const std::string&)> check;
    };
    // Read from the settings, so the check follows a change of the amount there.
    const int grenadeAmmo = Data::Shared->At("Explosives").d()->At("Grenade").d()->At("ammo").i();
    const Case cases[] = {
        {"HealthSmall", [&] { health.health = 95.0f; },
         [&](const std::string& r)
         {
             EXPECT_EQ(r, "HealthSmall");
             // The small pack heals 10, as the next case shows; 95 + 10 would be 105 and is cut to
             // the maximum of 100.
             EXPECT_FLOAT_EQ(health.health, 100.0f);
         }},
        {"HealthSmall", [&] { health.health = 50.0f; },
         [&](const std::string&)
         {
             EXPECT_FLOAT_EQ(health.health, 60.0f);
             EXPECT_FLOAT_EQ(health.healthAsPercentage, 0.6f);
         }},
        {"HealthBig", [&] { health.health = 7.0f; },
         [&](const std::string&) { EXPECT_FLOAT_EQ(health.health, health.maxHealth); }},
        {"Explosive", [] {},
         [&](const std::string& r)
         {
             EXPECT_EQ(r, "Explosive");
             EXPECT_EQ(grenades_->ammo, 2 + grenadeAmmo);
         }},
        {"Weapon", [] {},
         [&](const std::string& r)
         {
             // Never the pistol in the first slot.
             EXPECT_TRUE(r == "Remington" || r == "AK47" || r == "Rpg") << r;
             EXPECT_NE(player->SlotType(player->SlotOf(r)), "None");
         }},
        {"Gadget", [] {},
         [&](const std::string& r)
         {
             EXPECT_TRUE(GadgetManager::GadgetOwned(r)) << r;
             // Holds because this is the first gadget the player gets in this test.
             EXPECT_EQ(player->gadgets.size(), 1u);
         }},
        {"SkinTommy", [] {},
         [&](const std::string& r)
         {
             EXPECT_EQ(r, "SkinTommy");
             const auto* body = player->GetSceneObject()->GetComponent<platform::MeshRenderer>();
             ASSERT_NE(body->GetSharedMaterial()->mainTexture, nullptr);
             EXPECT_NE(body->GetSharedMaterial()->mainTexture->name.find("DrovikSkinTommy"),
                       std::string::npos);
         }},
        {"CashBig", [&] { health.health = 40.0f; },
         [&](const std::string& r)
         {
             // The display pays cash; nothing else changes here.
             EXPECT_EQ(r, "CashBig");
             // Still the 40 set just before, so the cash kind has not healed him.
             EXPECT_FLOAT_EQ(health.health, 40.0f);
             EXPECT_EQ(GameData::cash, 0);
         }},
        {"HiddenPackage", [] {}, [&](const std::string& r) { EXPECT_EQ(r, "HiddenPackage"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        c.before();
        c.check(PickUpManager::PickUpReward(player->GetSceneObject(), c.kind, Data(c.kind)));
    }

    // With every gadget held a gadget pick-up gives nothing and says so.
    for (const char* gadget : {"TimeFreeze", "Pigeon", "Magnet", "CashForKills", "RapidFire"})
        player->AddGadget(gadget);
    EXPECT_EQ(PickUpManager::PickUpReward(player->GetSceneObject(), "Gadget", Data("Gadget")), "GadgetBonus");
    // The Gadget case above had already given one, so 5 and not 6 shows that adding a held gadget
    // does not store it twice.
    EXPECT_EQ(player->gadgets.size(), 5u);

    // A weapon pick-up draws from every slot after the first.
    std::set<std::string> given;
    // With an even draw among three guns, the chance that 40 draws miss one of them is about one
    // in four million.
    for (int i = 0; i < 40; ++i)
        given.insert(PickUpManager::PickUpReward(player->GetSceneObject(), "Weapon", Data("Weapon")));
    EXPECT_EQ(given, (std::set<std::string>{"Remington", "AK47", "Rpg"}));
}

TEST_F(PickUpTest, TheMagnetPullsPickUpsWithinFiftyToThePlayerAndCollectsThemWithinASecond)
{
    Floor();
    SceneObject* near = PickUpManager::AddPickUp("CashSmall", Vector3(40.0f, 0.0f, 0.0f));
    SceneObject* far = PickUpManager::AddPickUp("CashSmall", Vector3(0.0f, 0.0f, 60.0f));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    const Vector3 farStart = far->GetTransform()->GetPosition();
    world.Step(30);
    // No magnet: both stay where they lie.
    EXPECT_EQ(PickUpManager::pickUps.size(), 2u);
    EXPECT_NEAR(near->GetTransform()->GetPosition().x, 40.0f, 1e-4f);

    player->AddGadget("Magnet");
    ASSERT_TRUE(PickUpManager::pickUpMagnetActive);
    // The raw pointer dangles once the pick-up is collected and destroyed; the Ref turns false
    // instead and can be tested safely.
    platform::Ref<SceneObject> nearRef(near);
    world.Simulate(0.3f);
    ASSERT_TRUE(nearRef);
    EXPECT_LT(near->GetTransform()->GetPosition().x, 40.0f);
    // Together with the 0.3 s above this makes the full second, plus two frames of slack.
    world.Simulate(0.7f + 2.0f * world.frameTime);
    EXPECT_FALSE(nearRef) << "collected within a second";
    ASSERT_EQ(PickUpManager::pickUps.size(), 1u);
    world.Simulate(2.0f);
    // Compared with exact zero: beyond the magnet's reach a pick-up must not even creep.
    EXPECT_EQ((far->GetTransform()->GetPosition() - farStart).Magnitude(), 0.0f);
}

TEST_F(PickUpTest, ADroppedPickUpFallsStraightDownOntoTheGroundAndAPlacedOneLiesOnIt)
{
    Floor();
    // A camera off to one side, as in play: the pick-up turns to it while it falls.
    SceneObject* view = SceneObject::Create("Camera");
    view->tag = "MainCamera";
    view->AddComponent<platform::Camera>();
    view->GetTransform()->SetPosition(Vector3(-6.0f, 4.0f, -8.0f));

    SceneObject* placed = PickUpManager::AddPickUp("Gold", Vector3(20.0f, 3.0f, 0.0f));
    ASSERT_NE(placed, nullptr);
    const PickUp* lying = placed->GetComponent<PickUp>();
    EXPECT_EQ(placed->layer, PickUpManager::pickupLayer);
    EXPECT_EQ(lying->pickUp, "Gold");
    EXPECT_FALSE(lying->fallingPickup);
    // The floor is at height 0, so this is the resting height above the ground, which the dropped
    // one must reach too.
    const float lift = placed->GetTransform()->GetPosition().y;
    EXPECT_GT(lift, 0.5f);
    EXPECT_LT(lift, 1.5f);

    SceneObject* dropped = PickUpManager::AddPickUp("Gold", Vector3(8.0f, 12.0f, 3.0f), true);
    const PickUp* falling = dropped->GetComponent<PickUp>();
    ASSERT_TRUE(falling->fallingPickup);
    EXPECT_NEAR(falling->targetPosition.y, lift, 1e-4f);
    float height = dropped->GetTransform()->GetPosition().y;
    EXPECT_NEAR(height, 12.0f, 1e-4f);
    int frames = 0;
    // The frame limit, over nine seconds, ends the loop if the pick-up never lands.
    while (falling->fallingPickup && frames < 600)
    {
        world.Step();
        ++frames;
        const Vector3 p = dropped->GetTransform()->GetPosition();
        // Each frame is compared with the one before; standing still is allowed, rising is not.
        EXPECT_LE(p.y, height);
        EXPECT_NEAR(p.x, 8.0f, 1e-4f);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f);
        height = p.y;
    }
    EXPECT_FALSE(falling->fallingPickup);
    EXPECT_NEAR(height, lift, 1e-4f);
    // About 12 units at up to 20 a second.
    EXPECT_GT(frames, 30);
    // The lift is below 1.5, so at least 10.5 units are fallen: at 20 a second that takes 0.525 s,
    // about 34 frames of 1/64 s. The upper limit of 90 frames is 1.4 s.
    EXPECT_LT(frames, 90);
    world.Step(30);
    EXPECT_NEAR(dropped->GetTransform()->GetPosition().y, lift, 1e-4f);
}

TEST_F(PickUpTest, ADeathsDropsLandAtThePointOrScatteredWithinTheRadius)
{
    Floor();
    PickUpManager::AddPickUps(Vector3(30.0f, 5.0f, 30.0f), {"CashSmall"});
    ASSERT_EQ(PickUpManager::pickUps.size(), 1u);
    const Vector3 one = PickUpManager::pickUps[0]->GetTransform()->GetPosition();
    EXPECT_NEAR(one.x, 30.0f, 1e-4f);
    EXPECT_NEAR(one.z, 30.0f, 1e-4f);
    EXPECT_LT(one.y, 1.5f) << "on the ground below the point";

    PickUpManager::AddPickUps(Vector3(-30.0f, 0.0f, 30.0f), {"CashSmall", "Gold", "HealthBig"});
    ASSERT_EQ(PickUpManager::pickUps.size(), 4u);
    for (size_t i = 1; i < 4; ++i)
    {
        const Vector3 p = PickUpManager::pickUps[i]->GetTransform()->GetPosition();
        // Measured on the ground plane from the drop point (-30, 30); index 0 is skipped, as it is
        // the single drop from before.
        EXPECT_LE(Vector3(p.x + 30.0f, 0.0f, p.z - 30.0f).Magnitude(), 1.0f);
    }
    const std::vector<std::string> list = {"Random", "Gold", "Ruby"};
    PickUpManager::AddPickUps(Vector3::zero, list);
    // A list that starts with "Random" yields one pick-up, not one per entry: 4 + 1 = 5.
    EXPECT_EQ(PickUpManager::pickUps.size(), 5u);
    EXPECT_EQ(list.size(), 3u);
}
