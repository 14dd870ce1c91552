/*
 * Drives the player character frame by frame through a small test world and checks what comes of
 * it: health, weapon slots, bullet time, powers, gadgets, vehicles, aim, skin and animator. A
 * fixture loads settings text and installs counting guns through the static hooks of PlayerArms
 * before a player is added, because the player is armed while it is built. Tests then write to the
 * controller's fields as a driver would, step the world and read the player's state. Much of that
 * state is static (time scale, hooks, mission, mobile flag), so it is put back by the teardown or
 * at the end of the test that changed it. A derived fixture swaps in the shipped settings and the
 * game's own guns.
 */
#include "characters/Drovik.h"

#include "camera/CameraScript.h"
#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterInputController.h"
#include "characters/CharacterMotor.h"
#include "characters/Gadget.h"
#include "characters/Jetpack.h"
#include "characters/PlayerArms.h"
#include "characters/Power.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "interface/MobileJoystick.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "missions/TargetData.h"
#include "missions/TargetManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "tests/characters/CharacterTestSupport.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using platform::SceneObject;
using platform::Time;
using platform::Vector3;

namespace
{

// A gun that only counts what the slots asked of it.
struct TestWeaponLog
{
    // The log is shared by all the guns one fixture makes, so each count is a sum over the slots
    // and outlasts a gun that has been dropped.
    int activations = 0;   // SetWeaponActive(true)
    int deactivations = 0; // SetWeaponActive(false)
    int refills = 0;
    int drops = 0;
    int doubledRates = 0;
};

// Spends one round per fired update and reports false once dry, which is what lets a test provoke
// the automatic drop by setting ammo to 1. It has no rate of fire: a held trigger fires on each
// update.
class TestWeapon final : public PlayerWeapon
{
public:
    TestWeapon(std::string aType, TestWeaponLog& aLog) : type(std::move(aType)), log(aLog) {}

    std::string Type() const override { return type; }
    // Ready from the start, so a test need not step the world before the gun can be used.
    bool IsInitialized() const override { return true; }
    int Ammo() const override { return ammo; }
    bool Update(bool aFire, const HitData*) override
    {
        if (!aFire || ammo <= 0)
            return false;
        --ammo;
        return true;
    }
    // The conditional yields the counter itself, not a copy, so the increment lands in the log.
    void SetWeaponActive(bool aState) override { ++(aState ? log.activations : log.deactivations); }
    // Only counts the refill and leaves ammo as it is; a test that needs rounds sets the field
    // itself.
    void ResetWeapon(bool) override { ++log.refills; }
    void Destroy() override { ++log.drops; }
    void DoubleRateOfFire() override { ++log.doubledRates; }
    // The world's origin, wherever the player stands. The aiming test relies on this when it works
    // out the distance from muzzle to target.
    Vector3 BulletOrigin() const override { return Vector3::zero; }
    Vector3 BulletDirection() const override { return Vector3::forward; }

    std::string type;
    int ammo = 30;
    TestWeaponLog& log;
};

// Throws whenever asked and never runs out, so neither a rate nor a supply gets in the way of
// tests about other things.
class TestExplosive final : public PlayerExplosive
{
public:
    bool Update(bool aFire, const HitData&) override { return aFire; }
    int Ammo() const override { return 5; }
    void Destroy() override {}
};

// Base for the player tests. The order matters: settings and hooks first, then AddPlayer, since
// the starting weapon is made through the hooks while the player is built.
class DrovikWorld : public CharacterWorld
{
protected:
    void SetUp() override
    {
        CharacterWorld::SetUp();
        // The default settings are extended with the two camera entries, the normal one and the
        // one for bullet time.
        UseShared(DefaultShared() + R"(
Cameras_Begin
    Drovik [#fov:60.0]
    DrovikBulletTime [#fov:50.0]
Cameras_End
)");
        CharacterManager::playerClassName = "Drovik";
        // The slot order is the order in which next and previous walk: DesertEagle is 0, Remington
        // 1, AK47 2 and Rpg 3. The cycling test depends on it.
        PlayerArms::weaponSlots = [] {
            return std::vector<std::string>{"DesertEagle", "Remington", "AK47", "Rpg"};
        };
        // The lambda holds this fixture's address to reach the log, so the hook must not outlive
        // the fixture; PlayerArms::Reset in TearDown sees to that.
        PlayerArms::weaponMaker = [this](const std::string& aClass, const CharacterData&, SceneObject*,
                                         platform::Animator*) -> std::unique_ptr<PlayerWeapon>
        { return std::make_unique<TestWeapon>(aClass, log); };
        PlayerArms::explosiveKinds = [] { return std::vector<std::string>{"Grenade"}; };
        PlayerArms::explosiveMaker = [](const std::string&, SceneObject*) -> std::unique_ptr<PlayerExplosive>
        { return std::make_unique<TestExplosive>(); };
        // Time is static and shared between tests. Both values are set here so that the expected
        // 0.1 and 0.002 of bullet time start from 1 and 0.02.
        Time::SetTimeScale(1.0f);
        Time::SetFixedDeltaTime(0.02f);
    }
    void TearDown() override
    {
        // The hooks go before the base class takes the world down, as some of them refer to this
        // fixture or to a player that is about to vanish.
        PlayerArms::Reset();
        MobileJoystick::playerInVehicle = nullptr;
        Scripts::Reset();
        // A test that ends during bullet time would otherwise hand a world at a tenth of its speed
        // to the next one.
        Time::SetTimeScale(1.0f);
        Time::SetFixedDeltaTime(0.02f);
        CharacterWorld::TearDown();
    }

    Drovik* AddPlayer(const Vector3& aPosition = {})
    {
        auto* player = dynamic_cast<Drovik*>(Add("Drovik", aPosition));
        // EXPECT rather than ASSERT, because the ASSERT macros of GoogleTest return without a
        // value and cannot be used in a function that returns one. A caller may therefore receive
        // null.
        EXPECT_NE(player, nullptr);
        return player;
    }
    // The box is centred at -0.5 and 1 high, so its top lies exactly at height 0. Tests start the
    // player at 0.05 and let him settle on it.
    static SceneObject* Ground()
    {
        SceneObject* ground = SceneObject::Create("Ground");
        ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<platform::BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
        return ground;
    }
    static ProjectileData Shot(float aDamage)
    {
        ProjectileData shot;
        shot.damage = aDamage;
        return shot;
    }
    // The unchecked cast holds only while the fixture's own weaponMaker is installed. It must not
    // be used from ShippedPlayer, where the guns are the game's own classes. With an empty hand it
    // gives null.
    static TestWeapon* Held(Drovik* aPlayer) { return static_cast<TestWeapon*>(aPlayer->weapon); }

    TestWeaponLog log;
};

TEST_F(DrovikWorld, IsBuiltAsThePlayerWithItsStartingWeaponPowerAndRegistration)
{
    Drovik* player = AddPlayer({0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Scripts::drovik.Get(), player);
    EXPECT_EQ(player->GetSceneObject()->layer, 10) << "on the layer Drovik";
    EXPECT_EQ(player->currentWeapon, "DesertEagle");
    ASSERT_NE(player->weapon, nullptr);
    EXPECT_EQ(player->SlotOf("DesertEagle"), 0);
    EXPECT_EQ(player->amountOfWeapons, 1);
    ASSERT_NE(player->power, nullptr);
    EXPECT_EQ(player->power->type, "PowerNone") << "an empty power setting is the kind None";
    EXPECT_NE(player->spine.Get(), nullptr);
    // Euler angles are read back in the range 0 to 360, so -90 appears as 270.
    EXPECT_NEAR(player->GetTransform()->GetEulerAngles().y, 270.0f, 1e-3f) << "turned by -90 degrees";
    EXPECT_FALSE(player->controller->IsEnabled()) << "the mission switches input on";
}

// A step is a sixtieth of a second of real time. Draining takes 1/240 of the meter per step and
// refilling 1/600, and the numbers below follow from these two rates.
TEST_F(DrovikWorld, BulletTimeSlowsTheWorldWhileHeldAndTheMeterDrainsAndRefillsInRealTime)
{
    Drovik* player = AddPlayer();
    // A reference into the player's data, so the test can both read the meter and set it to the
    // edge cases further down.
    float& meter = player->characterData.bulletTimeAsPercentage;
    player->controller->bulletTime = true;
    world.Step();
    EXPECT_TRUE(player->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.1f);
    // The physics step shrinks with the time scale, 0.02 * 0.1 = 0.002, which keeps the number of
    // physics steps per real second the same.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.002f);

    // 4 s from full to empty whatever the time scale: 1 s of real time takes a quarter.
    world.Step(59);
    // The step that started bullet time drains as well: 1 + 59 = 60 steps, 60/240 = 0.25 gone.
    EXPECT_NEAR(meter, 0.75f, 1e-3f);

    player->controller->bulletTime = false;
    world.Step();
    EXPECT_FALSE(player->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    // 10 s from empty to full.
    world.Step(60);
    // The step that ended bullet time already refills, which makes 61 steps: 0.75 + 61/600 =
    // 0.8517. The tolerance is wide enough for that one extra step.
    EXPECT_NEAR(meter, 0.85f, 2e-3f);
    world.Step(120);
    // Another 120 steps would bring 0.2 and pass 1, so this also checks that the meter stops at
    // full.
    EXPECT_FLOAT_EQ(meter, 1.0f);

    // The meter must be above 0.1 to start (the test comes before this frame's refill).
    meter = 0.1f;
    player->controller->bulletTime = true;
    world.Step();
    EXPECT_FALSE(player->isInBulletTime);

    // Held until empty: it ends by itself below 0.01 and time runs normally again.
    meter = 0.15f;
    player->controller->bulletTime = false;
    // One step with the button up, so the next press is a fresh start. It refills the meter
    // slightly, from 0.15 to about 0.1517.
    world.Step();
    player->controller->bulletTime = true;
    world.Step();
    ASSERT_TRUE(player->isInBulletTime);
    world.Step(30); // half a second drains 0.125
    ASSERT_TRUE(player->isInBulletTime);
    // About 0.0225 is left here. Three steps bring it to 0.01 and the fourth below, so bullet time
    // ends within these six. The button is still held, but the meter is far under the 0.1 needed
    // to start again.
    world.Step(6);
    EXPECT_FALSE(player->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);

    // Never from inside a vehicle.
    meter = 1.0f;
    player->vehicleData.isInVehicle = true;
    world.Step();
    EXPECT_FALSE(player->isInBulletTime);
}

TEST_F(DrovikWorld, DyingInBulletTimeGivesTheWorldItsNormalSpeedBack)
{
    Drovik* player = AddPlayer();
    player->controller->bulletTime = true;
    world.Step();
    ASSERT_FLOAT_EQ(Time::TimeScale(), 0.1f);
    // Damage returns true only when the hit kills. The speed is checked without another step, so
    // it must be restored inside this call; after death the player's own update is no longer there
    // to do it.
    EXPECT_TRUE(player->Damage(Shot(500.0f), HitData()));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
}

TEST_F(DrovikWorld, DamageGodModeDeathOnceAndRevival)
{
    Drovik* player = AddPlayer();
    platform::Animator* model = player->animator.Get();
    ASSERT_NE(model, nullptr);

    EXPECT_FALSE(player->Damage(Shot(30.0f), HitData()));
    EXPECT_FLOAT_EQ(player->characterData.health, 70.0f);
    EXPECT_FLOAT_EQ(player->characterData.healthAsPercentage, 0.7f);
    // A search backwards limited to position 0 is a test for a prefix, so every state whose name
    // begins with Hit passes, whichever variant was played.
    EXPECT_EQ(model->GetCurrentStateInfo(0).name.rfind("Hit", 0), 0u) << model->GetCurrentStateInfo(0).name;

    // God mode: no health lost, the hit still shows.
    player->characterData.godMode = true;
    // Leaves the Hit state of the first shot; without this the check below would pass even if the
    // second hit showed nothing.
    model->Play("Idle");
    EXPECT_FALSE(player->Damage(Shot(1000.0f), HitData()));
    EXPECT_FLOAT_EQ(player->characterData.health, 70.0f);
    EXPECT_EQ(model->GetCurrentStateInfo(0).name.rfind("Hit", 0), 0u);
    player->characterData.godMode = false;

    // The pigeon revives: full health, lifted 100 units, or to 2 below a roof.
    player->AddGadget("Pigeon");
    player->AddGadget("Pigeon");
    EXPECT_EQ(player->gadgets.size(), 1u) << "a gadget gained again is re-armed, not added";
    EXPECT_TRUE(GadgetManager::GadgetOwned("Pigeon"));
    player->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});
    // A shot that would kill returns false when the pigeon saves him, because he did not die.
    EXPECT_FALSE(player->Damage(Shot(500.0f), HitData()));
    EXPECT_FLOAT_EQ(player->characterData.health, 100.0f);
    EXPECT_NEAR(player->GetTransform()->GetPosition().y, 100.0f, 1e-3f);
    SceneObject* roof = SceneObject::Create("Roof");
    roof->GetTransform()->SetPosition({0.0f, 112.0f, 0.0f});
    roof->AddComponent<platform::BoxCollider>()->SetSize({10.0f, 1.0f, 10.0f});
    // The roof's underside is at 112 - 0.5 = 111.5, and 2 below that is 109.5. He starts from 100,
    // so an unhindered lift would have gone to 200. It is the second rescue with no new AddGadget
    // call between, so the gadget is not used up by the first.
    EXPECT_FALSE(player->Damage(Shot(500.0f), HitData()));
    EXPECT_NEAR(player->GetTransform()->GetPosition().y, 109.5f, 1e-3f) << "2 below the roof's underside";
    // The pigeon would save him from the next shot too, so it has to go before death can be
    // tested.
    player->gadgets.clear();

    // Death: once, with the body left to fall.
    SceneObject* body = player->GetSceneObject();
    EXPECT_TRUE(player->Damage(Shot(500.0f), HitData()));
    EXPECT_TRUE(player->characterData.playerDead);
    EXPECT_EQ(log.drops, 1) << "the gun in hand is dropped";
    EXPECT_FLOAT_EQ(model->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(model->GetCurrentStateInfo(0).name.rfind("DrovikDeath", 0), 0u);
    // The component is still there until the next step, so more hits can arrive in the frame of
    // death. The playerDead flag must turn them away, or the gun would be dropped twice.
    EXPECT_FALSE(player->Damage(Shot(500.0f), HitData())) << "a dead player is not killed again";
    EXPECT_EQ(log.drops, 1);
    world.Step();
    EXPECT_EQ(body->GetComponent<Drovik>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterMotor>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterInputController>(), nullptr);
    // The catcher, the rigid body and the box are what remain, so that the death animation's
    // events still have a receiver and the corpse falls and rests on the ground.
    EXPECT_NE(body->GetComponent<CharacterAnimationEventCatcher>(), nullptr);
    EXPECT_NE(body->GetComponent<platform::Rigidbody>(), nullptr);
    EXPECT_NE(body->GetComponent<platform::BoxCollider>(), nullptr);
    EXPECT_EQ(Scripts::drovik.Get(), nullptr);
}

TEST_F(DrovikWorld, WeaponSlotsFillAndCycleOverFilledSlotsOnly)
{
    Drovik* player = AddPlayer();
    TestWeapon* pistol = Held(player);
    ASSERT_NE(pistol, nullptr);

    // A new kind is taken in hand at once; one already carried is only refilled.
    player->AddWeapon("Rpg");
    // The Rpg sits in a higher slot than the pistol and the AK47 added next in a lower one than
    // the Rpg. Both are taken in hand, so it is being new that counts, not the slot's rank.
    EXPECT_EQ(player->currentWeapon, "Rpg");
    EXPECT_EQ(player->amountOfWeapons, 2);
    player->AddWeapon("AK47");
    EXPECT_EQ(player->currentWeapon, "AK47");
    player->AddWeapon("Rpg");
    EXPECT_EQ(player->currentWeapon, "AK47") << "a refill does not change the weapon in hand";
    EXPECT_EQ(log.refills, 1);
    EXPECT_EQ(player->amountOfWeapons, 3);

    struct Step
    {
        bool next;
        bool mobile;
        const char* expected;
    };
    // Slots: DesertEagle, (Remington empty), AK47, Rpg; in hand: AK47.
    const Step steps[] = {
        {true, false, "Rpg"},          {true, false, "Rpg"},          // the last slot: no wrap on desktop
        {false, false, "AK47"},        {false, false, "DesertEagle"}, // the empty slot is skipped
        {false, false, "DesertEagle"}, {true, false, "AK47"},
        {true, true, "Rpg"},           {true, true, "DesertEagle"}, // touch builds wrap
    };
    for (const Step& s : steps)
    {
        GameData::mobile = s.mobile;
        if (s.next)
            player->NextWeapon();
        else
            player->PreviousWeapon();
        EXPECT_EQ(player->currentWeapon, s.expected) << (s.next ? "next" : "previous");
        // The name and the pointer are kept separately and must agree: weapon has to be the very
        // object owned by the slot that currentWeapon names.
        EXPECT_EQ(player->weapon, player->weapons[static_cast<size_t>(player->SlotOf(s.expected))].get());
    }
    GameData::mobile = false;

    // The pistol dropped with nothing filled below it: its empty slot stays current.
    player->RemoveWeapon("DesertEagle");
    EXPECT_EQ(player->currentWeapon, "DesertEagle");
    EXPECT_EQ(player->weapon, nullptr);
    // AK47 and Rpg are still carried, yet neither is picked automatically because the search after
    // a drop only goes down.
    EXPECT_EQ(player->amountOfWeapons, 2);
    player->NextWeapon();
    ASSERT_EQ(player->currentWeapon, "AK47");
    // Previous with nothing filled below re-selects the weapon in hand.
    int before = log.activations;
    player->PreviousWeapon();
    EXPECT_EQ(player->currentWeapon, "AK47");
    // The name alone cannot show the re-selection, as it is AK47 before and after; the count of
    // activations does.
    EXPECT_EQ(log.activations, before + 1);
    // One filled slot: next does nothing, on desktop and touch builds alike.
    player->NextWeapon();
    // The gun in hand is removed again, but this time AK47 lies below it and takes over. The count
    // is read afterwards, since that change activates a gun as well.
    player->RemoveWeapon("Rpg");
    ASSERT_EQ(player->currentWeapon, "AK47");
    before = log.activations;
    for (bool mobile : {false, true})
    {
        GameData::mobile = mobile;
        player->NextWeapon();
        EXPECT_EQ(player->currentWeapon, "AK47");
    }
    GameData::mobile = false;
    EXPECT_EQ(log.activations, before);
}

TEST_F(DrovikWorld, AGunFiredDryIsDroppedAndTheNearestFilledSlotBelowTakesOver)
{
    Drovik* player = AddPlayer();
    player->AddWeapon("AK47");
    player->AddWeapon("Rpg");
    // Rpg was added last and is the gun in hand, so this one round is the Rpg's.
    Held(player)->ammo = 1;
    player->controller->primaryFire = true;
    world.Step(); // fires the last shot
    EXPECT_EQ(player->currentWeapon, "Rpg");
    world.Step(); // dry: dropped
    // The gun is not dropped in the step of its last shot but in the next, when it is asked to
    // fire with nothing left. The search goes down from slot 3 and finds AK47 in slot 2.
    EXPECT_EQ(player->currentWeapon, "AK47");
    EXPECT_EQ(player->SlotType(player->SlotOf("Rpg")), "None");
    EXPECT_EQ(player->amountOfWeapons, 2);
    EXPECT_EQ(log.drops, 1);
}

TEST_F(DrovikWorld, MovementAndJumpsReachTheAnimator)
{
    Ground();
    Drovik* player = AddPlayer({0.0f, 0.05f, 0.0f});
    platform::Animator* model = player->animator.Get();
    ASSERT_NE(model, nullptr);
    CharacterInputController* driver = player->controller.Get();
    // He starts slightly above the ground, and a jump needs him grounded, so he is given time to
    // land.
    world.Step(10);
    ASSERT_TRUE(player->characterMotor->IsGrounded());

    driver->horAxis = -0.5f;
    driver->verAxis = 1.0f;
    world.Step();
    EXPECT_FLOAT_EQ(model->GetFloat("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(model->GetFloat("Vertical"), 1.0f);
    EXPECT_FALSE(model->GetBool("Jump"));

    driver->jump = true;
    world.Step();
    // Jump is pressed for one step only; held on, it could start another jump at the landing and
    // spoil the checks after it.
    driver->jump = false;
    world.Step(5);
    EXPECT_FALSE(player->characterMotor->IsGrounded());
    EXPECT_TRUE(model->GetBool("Jump"));
    EXPECT_EQ(player->animationState, "Jump");
    EXPECT_TRUE(model->applyRootMotion) << "root motion only in the air";

    // Take-off at 40 units per second under gravity 80: back down within a second and a half.
    world.Step(90);
    EXPECT_TRUE(player->characterMotor->IsGrounded());
    EXPECT_FALSE(model->GetBool("Jump"));
    EXPECT_EQ(player->animationState, "Idle");
    EXPECT_FALSE(model->applyRootMotion);
}

TEST_F(DrovikWorld, FallingOutOfTheWorldPutsThePlayerBackAtItsSpawnPoint)
{
    Drovik* player = AddPlayer({4.0f, 1.0f, 2.0f});
    // The spawn point is where he was added, not where he was last moved to, so moving him here
    // leaves it unchanged.
    player->GetTransform()->SetPosition({4.0f, -25.0f, 2.0f});
    world.Step();
    const Vector3 at = player->GetTransform()->GetPosition();
    EXPECT_NEAR(at.x, 4.0f, 1e-3f);
    // Height is only bounded from below because there is no ground, and he may already have begun
    // to fall again in the same step.
    EXPECT_GT(at.y, -1.0f);
    EXPECT_NEAR(at.z, 2.0f, 1e-3f);
}

// Powers act on the static time scale, so this needs a world but no player. Each row is a single
// Update, with the button held or not, from a given scale.
TEST(Powers, EachPowerMovesTimeOrTheJumpAsItsTableSays)
{
    drovik::test::TestWorld world;
    struct Case
    {
        const char* power;
        float scaleBefore;
        bool on;
        float scaleAfter;
    };
    const Case cases[] = {
        {"PowerFastMo", 1.0f, true, 1.1f},
        {"PowerFastMo", 0.1f, false, 1.0f}, // bullet time's 0.1 jumps to 1
        {"PowerFastMo", 2.95f, true, 3.0f},
        {"PowerSlowMo", 1.0f, true, 0.9f},
        {"PowerSlowMo", 0.1f, false, 0.3f},
        {"PowerSlowMo", 0.5f, false, 0.55f},
        {"PowerNone", 0.4f, true, 0.4f},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Power> power = PowerManager::CreatePower(c.power);
        ASSERT_NE(power, nullptr) << c.power;
        power->Initialize(nullptr);
        EXPECT_EQ(power->type, c.power);
        Time::SetTimeScale(c.scaleBefore);
        power->Update(c.on);
        EXPECT_NEAR(Time::TimeScale(), c.scaleAfter, 1e-5f) << c.power << " from " << c.scaleBefore;
    }
    // Set back by hand, because a plain TEST has no fixture teardown to do it.
    Time::SetTimeScale(1.0f);
    // An unknown name gives null instead of falling back to PowerNone, so callers have to check.
    EXPECT_EQ(PowerManager::CreatePower("PowerFlight"), nullptr);
}

TEST_F(DrovikWorld, SuperJumpChargesWhileHeldAndJumpsWhenLetGo)
{
    Ground();
    Drovik* player = AddPlayer({0.0f, 0.05f, 0.0f});
    player->currentPower = static_cast<int>(PowerManager::POWERS::SuperJump);
    world.Step(10);
    // Fetched after the steps, since the player replaces its power object when it sees that
    // currentPower has changed; a pointer taken earlier would be to the old one.
    auto* jump = dynamic_cast<PowerSuperJump*>(player->power.get());
    ASSERT_NE(jump, nullptr);
    EXPECT_NEAR(player->characterMotor->jumping.baseHeight, 10.001f, 1e-4f)
        << "never held: jumpHeight + 0.001";

    player->controller->powerOn = true;
    world.Step(20);
    // Copied here, as the boost is used up again once the jump has begun.
    const float charged = jump->jumpboost;
    EXPECT_GT(charged, 0.01f);
    EXPECT_TRUE(player->characterMotor->IsGrounded());
    player->controller->powerOn = false;
    world.Step(3);
    EXPECT_FALSE(player->characterMotor->IsGrounded()) << "letting go jumps";
    EXPECT_LT(jump->jumpboost, charged);
}

TEST_F(DrovikWorld, TheAimingRayFromTheCameraFindsWhatIsAhead)
{
    Drovik* player = AddPlayer();
    SceneObject* view = SceneObject::Create("View");
    view->GetTransform()->SetPosition({0.0f, 2.0f, -5.0f});
    player->cameraObject = view;
    SceneObject* wall = SceneObject::Create("Wall");
    wall->GetTransform()->SetPosition({0.0f, 2.0f, 20.0f});
    wall->AddComponent<platform::BoxCollider>()->SetSize({10.0f, 10.0f, 1.0f});
    world.Step();
    // Held across the steps below, so the player must go on writing into this same HitData.
    // Replacing the object would leave the reference dangling.
    const HitData& aim = *player->hitData;
    EXPECT_TRUE(aim.result);
    // The wall is 1 deep around z = 20, so its near face is at 19.5.
    EXPECT_NEAR(aim.position.z, 19.5f, 1e-3f);
    EXPECT_EQ(aim.gameObject.Get(), wall);
    EXPECT_EQ(GameData::currentObjectUnderMouse.Get(), wall);
    // From the muzzle (here the stand-in gun's origin, the world's origin) to the point struck.
    EXPECT_NEAR(aim.distance, Vector3(0.0f, 2.0f, 19.5f).Magnitude(), 1e-3f);

    // A camera low behind him looks through his own capsule: the ray passes him and finds the wall.
    ASSERT_GE(platform::LayerMask::NameToLayer("Drovik"), 0);
    view->GetTransform()->SetPosition({0.0f, 1.0f, -5.0f});
    world.Step();
    EXPECT_TRUE(aim.result);
    EXPECT_EQ(aim.gameObject.Get(), wall);
    view->GetTransform()->SetPosition({0.0f, 2.0f, -5.0f});

    // Nothing within 500 units: no hit, nothing under the cursor.
    wall->GetTransform()->SetPosition({0.0f, 2.0f, 600.0f});
    world.Step();
    EXPECT_FALSE(aim.result);
    EXPECT_FLOAT_EQ(aim.distance, 0.0f);
    EXPECT_EQ(aim.gameObject.Get(), nullptr);
    EXPECT_EQ(GameData::currentObjectUnderMouse.Get(), nullptr);
}

TEST_F(DrovikWorld, GetsIntoAVehicleWithinReachThroughTheVehiclesHooks)
{
    Drovik* player = AddPlayer();
    SceneObject* tank = SceneObject::Create("Tank_Prefab");
    tank->layer = 15;
    tank->GetTransform()->SetPosition({0.0f, 1.0f, 2.0f});
    tank->AddComponent<platform::BoxCollider>()->SetSize({2.0f, 2.0f, 2.0f});
    SceneObject* enteredWith = nullptr;
    // These hooks are all the player knows of vehicles: which is nearest, what kind it is and how
    // to get in. The reach is judged by the player itself, as the hook returns the tank at any
    // distance.
    PlayerVehicleLink::closestVehicle = [tank](const Vector3&) { return tank; };
    PlayerVehicleLink::vehicleClassName = [](SceneObject*) { return std::string("Tank"); };
    PlayerVehicleLink::enterVehicle = [&enteredWith](SceneObject*, SceneObject* aPlayer)
    {
        enteredWith = aPlayer;
        return true;
    };

    world.Step();
    EXPECT_TRUE(player->vehicleData.canEnterVehicle);
    EXPECT_EQ(player->vehicleData.vehicle.Get(), tank);
    EXPECT_EQ(player->vehicleData.name, "Tank");
    EXPECT_EQ(player->vehicleData.type, "Tank");

    // Out of reach (the side facing the player 2.5 units away and more): no get-in.
    tank->GetTransform()->SetPosition({0.0f, 1.0f, 3.6f});
    world.Step();
    EXPECT_FALSE(player->vehicleData.canEnterVehicle);
    // Out of reach the type goes back to a general word, so the last vehicle's kind does not
    // linger.
    EXPECT_EQ(player->vehicleData.type, "Vehicle");

    tank->GetTransform()->SetPosition({0.0f, 1.0f, 2.0f});
    player->controller->use = true;
    world.Step();
    EXPECT_EQ(enteredWith, player->GetSceneObject());
    EXPECT_TRUE(player->vehicleData.isInVehicle);
    // Were use still set, the same key press could act again on a later step.
    EXPECT_FALSE(player->controller->use) << "the driver is reset on the way in";
    ASSERT_TRUE(MobileJoystick::playerInVehicle);
    EXPECT_TRUE(MobileJoystick::playerInVehicle());

    // Back on foot: re-enabled with input on, the player is out and holds his gun again.
    player->AllowInput(true);
    // Cleared by hand so that finding it true afterwards proves that enabling the player set it.
    player->animator->SetBool("DesertEagle", false);
    player->SetEnabled(false);
    player->SetEnabled(true);
    EXPECT_FALSE(player->vehicleData.isInVehicle);
    EXPECT_FALSE(MobileJoystick::playerInVehicle());
    EXPECT_TRUE(player->animator->GetBool("DesertEagle"));
    // One hook writes to a local variable of this test, so the hooks must go before the test
    // returns.
    PlayerVehicleLink::Reset();
}

TEST_F(DrovikWorld, ChangeSkinPutsTheOutfitOnTheBodyOrLeavesItWhenMissing)
{
    Drovik* player = AddPlayer();
    // A part of the body: the model's parts hang under its skeleton, the second child.
    ASSERT_GE(player->GetSceneObject()->ChildCount(), 2);
    auto* body = player->GetSceneObject()->GetChild(1)->GetComponentInChildren<platform::Renderer>(true);
    ASSERT_NE(body, nullptr);
    player->ChangeSkin("SkinTommy");
    const auto tommy = body->GetMaterial()->mainTexture;
    ASSERT_NE(tommy, nullptr);
    player->ChangeSkin("SkinNobody");
    // A missing skin is reported in the log and the old texture stays, so a wrong name never
    // leaves him without an outfit.
    EXPECT_TRUE(world.Log().Contains("[Drovik] Could not load the new skin! Check the path and the file."));
    EXPECT_EQ(body->GetMaterial()->mainTexture, tommy);
    player->ChangeSkin("SkinBruce");
    EXPECT_NE(body->GetMaterial()->mainTexture, tommy);
    // Every part of the model wears it through one material, which keeps them drawn together; the gun in
    // hand keeps its own.
    for (platform::Renderer* r :
         player->GetSceneObject()->GetChild(1)->GetComponentsInChildren<platform::Renderer>(true))
    {
        const auto material = r->GetSharedMaterial();
        // The material's name tells the model's own parts from what merely hangs on the skeleton,
        // such as the gun in the right hand.
        if (r->material.rfind("Models/Drovik.gltf#", 0) == 0)
        {
            EXPECT_EQ(material, body->GetSharedMaterial()) << r->GetName();
        }
        else if (material != nullptr)
        {
            EXPECT_NE(material->mainTexture, body->GetSharedMaterial()->mainTexture) << r->GetName();
        }
    }
}

TEST_F(DrovikWorld, TheJetpackLiftsWhileJumpIsHeldNeverFasterThan15)
{
    Ground();
    Drovik* player = AddPlayer({0.0f, 0.05f, 0.0f});
    // Space is queued as a real key event here, not written to the controller, so input has to be
    // switched on; a new player starts with it off.
    player->AllowInput(true);
    auto* pack = player->GetSceneObject()->AddComponent<Jetpack>();
    pack->Initialize();
    ASSERT_NE(pack->jetpack.Get(), nullptr);
    EXPECT_EQ(pack->jetpack->GetParent(), player->spine.Get());
    world.Step(10);

    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::Space, true));
    float highest = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        world.Step();
        // Checked in every step, since a passing overshoot would not show in the final speed. The
        // small margin is for rounding.
        EXPECT_LE(player->characterMotor->movement.velocity.y, 15.0f + 1e-3f) << frame;
        highest = std::max(highest, player->GetTransform()->GetPosition().y);
    }
    EXPECT_TRUE(pack->jetpackState);
    EXPECT_GT(highest, 10.0f) << "a second of thrust near the cap";

    platform::Input::Queue(platform::InputEvent::KeyChange(platform::KeyCode::Space, false));
    // Half a second is enough even when he leaves at the full 15 upwards: 15 * 0.5 - 40 * 0.25 =
    // -2.5, so he ends about 2.5 below the point of release.
    world.Step(30);
    EXPECT_FALSE(pack->jetpackState);
    EXPECT_LT(player->GetTransform()->GetPosition().y, highest) << "falls once the thrust stops";
}

// The shipped settings and the game's own guns and grenade.
class ShippedPlayer : public DrovikWorld
{
protected:
    void SetUp() override
    {
        DrovikWorld::SetUp();
        // The base has just installed the counting guns; this removes them again so that the
        // game's own are made.
        PlayerArms::Reset();
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
        // Reads the whole file into one string. A file that cannot be opened gives an empty string
        // and no error at this line.
        UseShared(std::string{std::istreambuf_iterator<char>(in), {}});
        PoolManager::Initialize();
        ProjectileManager::Initialize();
        WeaponManager::Initialize();
    }
    void TearDown() override
    {
        WeaponManager::Reset();
        DrovikWorld::TearDown();
    }
};

TEST_F(ShippedPlayer, HoldsTheGameGunsInHandCyclesThemAndShootsAndThrows)
{
    Drovik* player = AddPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->availableWeapons,
              (std::vector<std::string>{"DesertEagle", "Remington", "AK47", "Rpg"}));
    ASSERT_NE(player->weapon, nullptr);
    EXPECT_EQ(player->weapon->Type(), "DesertEagle");
    SceneObject* hand =
        player->GetSceneObject()->FindChild("Drovik Bip/Drovik Spine1/Drovik R Arm/Drovik R Hand");
    // The arm may hang elsewhere in the skeleton than this path says, so the hand is then looked
    // up by name at any depth.
    if (hand == nullptr)
        hand = GenericFunctionsScript::FindChild(player->GetSceneObject(), "Drovik R Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_GE(hand->ChildCount(), 1) << "the gun sits in the right hand";
    platform::Animator* model = player->animator.Get();
    EXPECT_TRUE(model->GetBool("DesertEagle"));

    player->AddWeapon("AK47");
    EXPECT_EQ(player->weapon->Type(), "AK47");
    EXPECT_TRUE(model->GetBool("AK47"));
    // There is one animator flag per gun, and the old one must be cleared on a change, or two
    // holding poses would be asked for at once.
    EXPECT_FALSE(model->GetBool("DesertEagle"));
    player->PreviousWeapon();
    EXPECT_EQ(player->currentWeapon, "DesertEagle");
    EXPECT_TRUE(model->GetBool("DesertEagle"));
    EXPECT_FALSE(model->GetBool("AK47"));

    // A trigger pulled after a pause fires at once, then at the gun's rate; the same for the throw.
    world.Step();
    player->controller->primaryFire = true;
    player->controller->secondaryFire = true;
    world.Step();
    EXPECT_EQ(player->shotsFired, 1);
    EXPECT_EQ(player->throws, 1);
    player->controller->secondaryFire = false;
    world.Step(60);
    EXPECT_GE(player->shotsFired, 2);
    EXPECT_EQ(player->throws, 1);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
}

TEST_F(DrovikWorld, BoughtShopItemsArmThePlayerAndStrapOnTheJetpack)
{
    GameData::boughtShopItems = {"ShopItem1", "ShopItem4", "ShopItem14"};
    Drovik* player = AddPlayer();
    // The items act on the player, so he has to be in the world before they are applied.
    ShopItemManager::InitializeShopItems();
    EXPECT_NE(player->GetSceneObject()->GetComponent<Jetpack>(), nullptr);
    EXPECT_TRUE(player->characterData.godMode);
    EXPECT_EQ(player->currentWeapon, "AK47");
}

TEST_F(DrovikWorld, TheEnemiesTargetThePlayerOrTheVehicleHeDrives)
{
    SceneObject* asker = SceneObject::Create("Enemy");
    asker->GetTransform()->SetPosition({3.0f, 4.0f, 4.0f});
    EXPECT_FALSE(TargetManager::GetTargetData(asker).target) << "no player, no target";

    Drovik* player = AddPlayer();
    TargetData data = TargetManager::GetTargetData(asker);
    EXPECT_TRUE(data.target);
    EXPECT_EQ(data.gameObject.Get(), player->GetSceneObject());
    // The offset is (3, 4, 4): 9 + 16 + 16 = 41 gives the full distance. The levelled one leaves
    // height out, sqrt(9 + 16) = 5, and the height is reported on its own as 4.
    EXPECT_NEAR(data.distance, std::sqrt(41.0f), 1e-4f);
    EXPECT_NEAR(data.distanceLeveled, 5.0f, 1e-4f);
    EXPECT_NEAR(data.verticalOffset, 4.0f, 1e-4f);

    SceneObject* car = SceneObject::Create("Car");
    car->GetTransform()->SetPosition({0.0f, 0.0f, 4.0f});
    player->vehicleData.vehicle = car;
    player->vehicleData.isInVehicle = true;
    data = TargetManager::GetTargetData(asker);
    EXPECT_EQ(data.gameObject.Get(), car);
    // The car is level with the asker in z, so only the 3 in x remains.
    EXPECT_NEAR(data.distanceLeveled, 3.0f, 1e-4f);
}

TEST_F(DrovikWorld, GadgetsLastTheLevelAndDoWhatTheySay)
{
    Drovik* player = AddPlayer();
    WeaponManager::rapidFire = false;
    bool magnet = false;
    GadgetManager::setPickUpMagnet = [&magnet](bool aState) { magnet = aState; };

    // Unlimited bullet time: drained each frame, refilled after.
    player->AddGadget("TimeFreeze");
    player->controller->bulletTime = true;
    // Two seconds would otherwise take half the meter.
    world.Step(120);
    EXPECT_TRUE(player->isInBulletTime);
    EXPECT_FLOAT_EQ(player->characterData.bulletTimeAsPercentage, 1.0f);
    player->controller->bulletTime = false;
    world.Step();

    player->AddGadget("RapidFire");
    EXPECT_TRUE(WeaponManager::rapidFire);
    player->AddGadget("Magnet");
    EXPECT_TRUE(magnet);
    // Kills pay their score in cash too.
    MissionManager::missionInProgress = true;
    MissionManager::missionData = std::make_shared<MissionData>();
    const int cash = GameData::cash;
    // The same kill before the gadget is gained is the control: score alone must not change the
    // cash.
    MissionManager::ProcessTarget("EnemySuit", 100);
    EXPECT_EQ(GameData::cash, cash);
    player->AddGadget("CashForKills");
    MissionManager::ProcessTarget("EnemySuit", 100);
    EXPECT_EQ(GameData::cash, cash + 100);
    MissionManager::missionInProgress = false;
    MissionManager::missionData.reset();
    player->AddGadget("Nothing");
    // TimeFreeze, RapidFire, Magnet and CashForKills; the unknown name adds nothing, not even an
    // empty entry.
    EXPECT_EQ(player->gadgets.size(), 4u);

    // Owned is owned, active or not.
    player->gadgets.front()->SetGadgetActive(false);
    EXPECT_TRUE(GadgetManager::GadgetOwned("TimeFreeze"));
    EXPECT_FALSE(GadgetManager::GadgetOwned("Pigeon"));
    player->AddGadget("TimeFreeze");
    EXPECT_TRUE(player->gadgets.front()->gadgetActive) << "gained again: re-armed";

    // The hook refers to a local variable of this test and must not outlive it.
    GadgetManager::setPickUpMagnet = nullptr;
    WeaponManager::rapidFire = false;
}

TEST_F(DrovikWorld, TheSpineFollowsTheVerticalAimWithoutAddingUpFrameAfterFrame)
{
    Drovik* player = AddPlayer();
    SceneObject* view = SceneObject::Create("View");
    auto* look = view->AddComponent<CameraScript>();
    player->cameraScript = look;
    SceneObject* spine = player->spine.Get();
    ASSERT_NE(spine, nullptr);
    const platform::Quaternion rest = spine->GetTransform()->localRotation;
    look->mouseSettings.y = 20.0f;
    // Five steps with a steady aim: a bend added to the last pose instead of the rest pose would
    // reach 100 degrees here.
    world.Step(5);
    // The bend is multiplied on the left, so it turns about the forward axis of the spine's parent
    // and not about the spine's own, already rotated one.
    const platform::Quaternion bent = platform::Quaternion::AngleAxis(20.0f, Vector3::forward) * rest;
    EXPECT_LT(platform::Quaternion::Angle(spine->GetTransform()->localRotation, bent), 0.01f);
    look->mouseSettings.y = 0.0f;
    world.Step();
    EXPECT_LT(platform::Quaternion::Angle(spine->GetTransform()->localRotation, rest), 0.01f);
}

TEST_F(DrovikWorld, TheVehicleGeneratorBuildsAtTheAimPointFourUnitsAwayOrMore)
{
    Drovik* player = AddPlayer();
    SceneObject* view = SceneObject::Create("View");
    view->GetTransform()->SetPosition({0.0f, 2.0f, -5.0f});
    player->cameraObject = view;
    SceneObject* wall = SceneObject::Create("Wall");
    wall->AddComponent<platform::BoxCollider>()->SetSize({10.0f, 10.0f, 1.0f});
    std::vector<Vector3> built;
    PlayerVehicleLink::buildGeneratorVehicle = [&built](int anIndex, const SpawnData& aSpawn)
    {
        EXPECT_EQ(anIndex, 3);
        built.push_back(aSpawn.position);
    };
    player->controller->selectedVehicle = 3;
    // Stays set for the whole test, so the player asks for a vehicle in every step and only the
    // aim decides.
    player->controller->buildVehicle = true;

    // The aim of the previous frame decides: aim first, then ask.
    struct Case
    {
        float wallZ;
        bool builds;
    };
    const Case cases[] = {{20.0f, true}, {3.0f, false}, {600.0f, false}}; // 19.5 away; 2.5 away; no hit
    for (const Case& c : cases)
    {
        wall->GetTransform()->SetPosition({0.0f, 2.0f, c.wallZ});
        world.Step();
        // Drops what the first step built from the aim of the case before. At 3.0 that step still
        // sees the wall at 19.5 and builds; only the second step judges the new place.
        built.clear();
        world.Step();
        EXPECT_EQ(built.size(), c.builds ? 1u : 0u) << c.wallZ;
    }
    PlayerVehicleLink::Reset();
}

} // namespace
