/*
 * Builds characters through CharacterManager and checks the result: what comes from the settings
 * entry and the spawn record, how driver axes become movement, how events and damage are treated
 * around death, and when a build is refused. The usual path is Add, then AllowInput(true), since a
 * new character starts with input off, then a few world steps, after which the motor, driver,
 * transform or log is read. Settings, game flags and the manager are static state, which the
 * CharacterWorld fixture clears before and after its tests. A test that changes a flag midway must
 * put it back itself if later checks depend on it.
 */
#include "characters/Character.h"

#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterInputController.h"
#include "characters/CharacterManager.h"
#include "characters/CharacterMotor.h"
#include "characters/CharacterUserInput.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "platform/animation/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "tests/characters/CharacterTestSupport.h"

#include <gtest/gtest.h>

using platform::FindObject;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

namespace
{

// Compares each axis on its own, so a failure shows which one is off. The 1e-4 tolerance absorbs
// the rounding that rotations bring in. The checks are non-fatal, so the other axes and the rest
// of the test still run.
void ExpectNear(const Vector3& anActual, const Vector3& anExpected, const char* aWhat)
{
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.z, anExpected.z, 1e-4f) << aWhat;
}

TEST_F(CharacterWorld, APlayerIsBuiltFromItsEntryTemplateAndSpawnRecord)
{
    Character* player = Add("Drovik", {3.0f, 0.5f, -4.0f}, 90.0f);
    ASSERT_NE(player, nullptr);
    SceneObject* object = player->GetSceneObject();
    EXPECT_EQ(object->name, "Drovik_Prefab");
    EXPECT_EQ(object->GetParent(), CharacterManager::characterHolder.Get());
    EXPECT_EQ(player->type, "Drovik");
    EXPECT_EQ(player->characterData.weapon, "DesertEagle");
    EXPECT_FALSE(player->allowInput);
    EXPECT_EQ(player->layerMask, 60417);
    EXPECT_EQ(static_cast<CharacterTestFigure*>(player)->specificInits, 1);
    ExpectNear(object->GetTransform()->GetPosition(), {3.0f, 0.5f, -4.0f}, "placed at the spawn point");
    EXPECT_NEAR(object->GetTransform()->GetEulerAngles().y, 90.0f, 1e-3f);

    // The capsule and motor are the code's, tuned from the record; the model's bones stay findable.
    auto* capsule = player->characterController.Get();
    // Fatal, because the pointer is dereferenced on the following lines.
    ASSERT_NE(capsule, nullptr);
    ExpectNear(capsule->GetCenter(), {0.0f, 1.01f, 0.0f}, "capsule centre");
    EXPECT_FLOAT_EQ(capsule->GetRadius(), 0.25f);
    EXPECT_FLOAT_EQ(capsule->GetHeight(), 1.85f);
    EXPECT_FLOAT_EQ(capsule->GetSlopeLimit(), 90.0f);
    CharacterMotor* motor = player->characterMotor.Get();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->controller.Get(), capsule) << "the motor found the capsule added before it";
    // The entry's #speed:13.0 sets both the forward and the backward limit.
    EXPECT_FLOAT_EQ(motor->movement.maxForwardSpeed, 13.0f);
    EXPECT_FLOAT_EQ(motor->movement.maxBackwardsSpeed, 13.0f);
    EXPECT_FLOAT_EQ(motor->movement.gravity, 80.0f);
    EXPECT_FLOAT_EQ(motor->movement.maxFallSpeed, 40.0f);
    // This is the entry's #jumpHeight:10.0, all of it in the base height and none in the extra
    // height checked next.
    EXPECT_FLOAT_EQ(motor->jumping.baseHeight, 10.0f);
    EXPECT_FLOAT_EQ(motor->jumping.extraHeight, 0.0f);
    EXPECT_FALSE(motor->sliding.enabled);
    EXPECT_FALSE(motor->useFixedUpdate);
    EXPECT_NE(player->animator.Get(), nullptr);
    EXPECT_NE(object->FindChild("Drovik Bip/Drovik Pelvis/Drovik Spine/Drovik Spine1"), nullptr);
    EXPECT_NE(object->FindChild("Drovik Bip/Drovik Pelvis/Drovik Spine/Drovik Spine1/Drovik R "
                                "UpperArm/Drovik R Forearm/Drovik R Hand"),
              nullptr);
    // The dynamic cast checks the driver's real type, as the field is also used for the bare
    // drivers of enemies. It must still be disabled after the build, since AllowInput is what
    // switches it on.
    ASSERT_NE(dynamic_cast<CharacterUserInput*>(player->controller.Get()), nullptr);
    EXPECT_FALSE(player->controller->IsEnabled());
}

TEST_F(CharacterWorld, ThePlayerTakesGodModeAutoAimAndTheShopPistolFromTheGlobals)
{
    // The globals are set before Add so that they are in place while the character's record is
    // being filled.
    GameData::godMode = true;
    GameData::mobile = true;
    GameData::boughtShopItems = {"ShopItem3", "ShopItem12"};
    Character* player = Add("Drovik");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->characterData.godMode);
    EXPECT_TRUE(player->characterData.autoAim);
    // The entry names DesertEagle, so Magnum shows that the globals override the weapon written
    // there.
    EXPECT_EQ(player->characterData.weapon, "Magnum");
    // Enemies keep their own record as written.
    Character* enemy = Add("EnemySuit");
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->characterData.godMode);
    EXPECT_EQ(enemy->characterData.weapon, "EnemyPistol");
    // The bracketed list in the entry becomes a vector in the order written.
    EXPECT_EQ(enemy->characterData.pickUps, (std::vector<std::string>{"CashSmall", "HealthSmall"}));
}

// The physics step turns the driver's axes into the motor's request: (h, 1, v) turned by the yaw only.
TEST_F(CharacterWorld, TheRequestedDirectionFollowsTheAxesAtTheCharactersHeading)
{
    struct Case
    {
        float horAxis, verAxis, yaw, pitch;
        Vector3 expected;
    };
    // With yaw a the request is x = h cos a + v sin a and z = v cos a - h sin a. For h = -1, v =
    // 0.5 and yaw 180 the cosine is -1 and the sine 0, which gives x = 1 and z = -0.5. The y of 1
    // passes through because the turn is about the vertical axis only.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0f, {0.0f, 1.0f, 1.0f}},     // straight ahead: the middle 1 is kept
        {0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}},     // no stick still asks for (0, 1, 0)
        {0.0f, 1.0f, 90.0f, 0.0f, {1.0f, 1.0f, 0.0f}},    // facing +x, forward is +x
        {1.0f, 0.0f, 90.0f, 0.0f, {0.0f, 1.0f, -1.0f}},   // ... and right is -z
        {-1.0f, 0.5f, 180.0f, 0.0f, {1.0f, 1.0f, -0.5f}}, // facing back, left is +x
        {0.0f, 1.0f, 90.0f, 30.0f, {1.0f, 1.0f, 0.0f}},   // a pitched body still walks level
    };
    Character* enemy = Add("EnemySuit");
    ASSERT_NE(enemy, nullptr);
    enemy->AllowInput(true);
    CharacterMotor* motor = enemy->characterMotor.Get();
    for (const Case& c : cases)
    {
        enemy->GetTransform()->SetRotation(Quaternion::Euler(c.pitch, c.yaw, 0.0f));
        enemy->controller->horAxis = c.horAxis;
        enemy->controller->verAxis = c.verAxis;
        // Clears the answer of the row before. Each expected vector has y = 1, so a step that
        // wrote nothing would fail instead of passing on an old value.
        motor->inputMoveDirection = Vector3::zero;
        world.Step(3); // at least one physics step
        ExpectNear(motor->inputMoveDirection, c.expected, "requested direction");
    }
}

// Through the whole chain: keys into the player's driver, the driver into the motor's request, the motor
// along the ground at the character's speed in the direction it faces; the mouse turns it.
TEST_F(CharacterWorld, HoldingForwardWalksThePlayerAlongItsHeadingAtItsSpeed)
{
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the player
    // spawns. At 400 wide it reaches 200 units each way, well beyond the distance walked.
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<platform::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    Character* player = Add("Drovik", {0.0f, 0.0f, 0.0f}, 90.0f);
    ASSERT_NE(player, nullptr);
    player->AllowInput(true);
    world.Simulate(0.3f); // settle on the ground

    using platform::InputEvent;
    platform::Input::Queue(InputEvent::KeyChange(platform::KeyCode::W, true));
    // Half a second of walking before the first position is taken keeps the start-up out of the
    // measurement. The next second at speed 13 should then cover about 13 units.
    world.Simulate(0.5f);
    const Vector3 from = player->GetTransform()->GetPosition();
    world.Simulate(1.0f);
    const Vector3 moved = player->GetTransform()->GetPosition() - from;
    EXPECT_NEAR(moved.x, 13.0f, 0.3f) << "facing +x, forward is +x at the entry's speed";
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    EXPECT_TRUE(player->characterMotor->IsGrounded());

    // 10 pixels of mouse motion at sensitivity 1 turn it by 10 degrees, and it walks the new way.
    platform::Input::Queue(InputEvent::PointerMotion({10.0f, 0.0f}));
    // One step takes in the queued motion: the spawn heading of 90 plus 10 degrees gives 100.
    world.Step();
    EXPECT_NEAR(player->GetTransform()->GetEulerAngles().y, 100.0f, 1e-3f);
    platform::Input::Queue(InputEvent::KeyChange(platform::KeyCode::W, false));
    // Gives the player time to come to rest before the reference position is taken, so that
    // slowing down is not counted as drift.
    world.Simulate(0.2f);
    const Vector3 stopped = player->GetTransform()->GetPosition();
    world.Simulate(0.5f);
    EXPECT_NEAR((player->GetTransform()->GetPosition() - stopped).Magnitude(), 0.0f, 1e-3f)
        << "released, it stands";
}

TEST_F(CharacterWorld, NoDirectionIsRequestedWhilePausedWithoutInputOrDead)
{
    Character* enemy = Add("EnemySuit");
    ASSERT_NE(enemy, nullptr);
    auto* figure = static_cast<CharacterTestFigure*>(enemy);
    CharacterMotor* motor = enemy->characterMotor.Get();
    enemy->controller->verAxis = 1.0f;
    // Tells whether the physics step wrote a request. A granted request always has y = 1, so
    // anything other than zero means it did. The vector is cleared and the axis set again on each
    // call, so no answer depends on an earlier one.
    auto requested = [&]
    {
        motor->inputMoveDirection = Vector3::zero;
        enemy->controller->verAxis = 1.0f;
        world.Step(3);
        return motor->inputMoveDirection != Vector3::zero;
    };
    EXPECT_FALSE(requested()) << "input starts off";
    enemy->AllowInput(true);
    EXPECT_TRUE(requested());
    Data::pause = true;
    EXPECT_FALSE(requested()) << "paused";
    // The pause is lifted before the dead flag is set, so each refusal has a single cause.
    Data::pause = false;
    enemy->characterData.playerDead = true;
    EXPECT_FALSE(requested()) << "dead";
    // Death outranks the amount: on a living character 100 damage would give "EnemyHitLarge".
    EXPECT_EQ(enemy->GetImpactType(100.0f), "EnemyDie");
    // The base keeps no death of its own: a subclass that revives the character clears the flag, and
    // the requests come back.
    enemy->characterData.playerDead = false;
    EXPECT_TRUE(requested()) << "revived";
    // The subclass hooks run every frame and physics step regardless: the subclass decides.
    EXPECT_GT(figure->frames, 0);
    EXPECT_GT(figure->physicsSteps, 0);
}

TEST_F(CharacterWorld, AllowInputClearsTheRequestAndTheDriverAndSwitchesTheDriver)
{
    Character* player = Add("Drovik");
    ASSERT_NE(player, nullptr);
    player->AllowInput(true);
    auto* driver = static_cast<CharacterUserInput*>(player->controller.Get());
    EXPECT_TRUE(driver->IsEnabled());
    EXPECT_TRUE(player->allowInput);

    // Each request is raised away from its cleared value, so one that AllowInput(false) forgets
    // will show. No world step runs in between, as the driver could overwrite these values on a
    // frame and the character could replace the motor's request on a physics step.
    driver->verAxis = driver->horAxis = 1.0f;
    driver->primaryFire = driver->secondaryFire = driver->powerOn = driver->use = driver->jump = true;
    driver->dive = driver->bulletTime = driver->nextPrimary = driver->previousPrimary = true;
    driver->selectedVehicle = 3;
    driver->buildVehicle = true;
    player->characterMotor->inputMoveDirection = Vector3(1.0f, 1.0f, 1.0f);

    player->AllowInput(false);
    EXPECT_FALSE(player->allowInput);
    EXPECT_FALSE(driver->IsEnabled());
    // Clearing the driver alone would leave the motor with the last direction it was given, so the
    // request is cleared there too.
    EXPECT_EQ(player->characterMotor->inputMoveDirection, Vector3::zero);
    EXPECT_EQ(driver->verAxis, 0.0f);
    EXPECT_EQ(driver->horAxis, 0.0f);
    for (bool flag : {driver->primaryFire, driver->secondaryFire, driver->powerOn, driver->use, driver->jump,
                      driver->dive, driver->bulletTime, driver->nextPrimary, driver->previousPrimary})
        EXPECT_FALSE(flag);
    // The vehicle generator's choice is not a request of the frame; it stays.
    EXPECT_EQ(driver->selectedVehicle, 3);
    EXPECT_TRUE(driver->buildVehicle);
}

// A plain Character on a bare object is enough here, because nothing the manager sets up is needed
// to name an impact.
TEST(CharacterImpact, TheImpactNameGrowsWithTheDamage)
{
    drovik::test::TestWorld world;
    Character* character = world.Spawn("Figure")->AddComponent<Character>();
    // The upper bounds are inclusive: 1.0 is still small and 1.01 is medium, 5.0 is still medium
    // and 5.01 is large. The pairs on each side of a bound catch a change from <= to <.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "EnemyHitSmall"},  {1.0f, "EnemyHitSmall"},  {1.01f, "EnemyHitMedium"},
        {5.0f, "EnemyHitMedium"}, {5.01f, "EnemyHitLarge"}, {500.0f, "EnemyHitLarge"},
    };
    for (const auto& [damage, name] : cases)
        EXPECT_EQ(character->GetImpactType(damage), name) << damage;
}

TEST_F(CharacterWorld, AnimationEventsReachTheCharacterAndAfterDeathTheCatcher)
{
    Character* player = Add("Drovik");
    ASSERT_NE(player, nullptr);
    SceneObject* object = player->GetSceneObject();
    platform::Animator* animator = player->animator.Get();
    ASSERT_NE(animator, nullptr);

    // Handlers are reached by the text of their name, so renaming one breaks the event at run time
    // and not at compile time. The string argument is the animator parameter to set.
    object->SendMessage("SetAnimation", std::string("Jump"), platform::SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(animator->GetBool("Jump"));
    object->SendMessage("ResetAnimation", std::string("Jump"), platform::SendMessageOptions::RequireReceiver);
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_FALSE(world.Log().Contains("[Character] I am already dead!"));

    player->characterData.playerDead = true;
    // The parameter is set directly on the animator, so the reset below has something to clear
    // without sending a SetAnimation event to a dead character.
    animator->SetBool("Fire1", true);
    object->SendMessage("ResetAnimation", std::string("Fire1"));
    // Exactly one line, from the single event sent after death. The check above showed that the
    // events sent while alive logged none.
    EXPECT_EQ(world.Log().Count("[Character] I am already dead!"), 1);
    EXPECT_FALSE(animator->GetBool("Fire1")) << "reset even when dead";

    // A dead model loses its character; the catcher takes the events and only logs them.
    platform::DestroyImmediate(player);
    // Only the Character component was destroyed, so object and animator remain usable while
    // player must not be touched again. The catcher goes on the same object because that is where
    // the events are sent.
    object->AddComponent<CharacterAnimationEventCatcher>();
    object->SendMessage("SetAnimation", std::string("Death2"), platform::SendMessageOptions::RequireReceiver);
    object->SendMessage("ResetAnimation", std::string("Hit1"));
    object->SendMessage("PlaySFX", std::string("Step_3"));
    EXPECT_TRUE(world.Log().Contains(
        "[CharacterAnimationEventCatcher] We're dead, but still let's try to SET: Death2"));
    EXPECT_TRUE(world.Log().Contains(
        "[CharacterAnimationEventCatcher] We're dead, but still let's try to RESET: Hit1"));
    EXPECT_TRUE(world.Log().Contains(
        "[CharacterAnimationEventCatcher] We're dead, but still let's try to play a SFX: Step_3"));
    // The event asked for Death2 to be set, so a false value shows the catcher left the animator
    // alone.
    EXPECT_FALSE(animator->GetBool("Death2"));
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
}

TEST_F(CharacterWorld, AMissingEntryTemplateOrClassBuildsNoCharacter)
{
    // No "Characters" entry: the settings lookup's own error, before anything is made.
    const size_t roots = platform::WorldRoots().size();
    // A missing entry is reported by an exception, unlike the refusals below, which return false.
    // ADD_FAILURE is reached only if nothing was thrown, and the message must name the type that
    // was looked up.
    try
    {
        CharacterManager::AddCharacter("EnemyArmored", CharacterManager::CONTROLLER::AI, SpawnData{});
        ADD_FAILURE() << "no error";
    }
    catch (const SettingsError& anError)
    {
        EXPECT_NE(std::string(anError.what()).find("EnemyArmored"), std::string::npos) << anError.what();
    }
    EXPECT_EQ(CharacterCount(), 0);
    // The character count sees only the holder's children. The root count also catches an object
    // left at the top level of the scene.
    EXPECT_EQ(platform::WorldRoots().size(), roots);

    // A template that is not there: logged, refused, nothing left in the scene.
    UseShared(R"(
Characters_Begin
    Drovik [#templateName:Nobody]
    EnemySuit [#templateName:Nobody]
Characters_End
)");
    EXPECT_FALSE(CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, SpawnData{}));
    EXPECT_FALSE(CharacterManager::AddCharacter("EnemySuit", CharacterManager::CONTROLLER::AI, SpawnData{}));
    // The path joins a folder for the kind, the entry's template name and "_Prefab", so Nobody
    // gives a different path for the player than for an enemy.
    EXPECT_TRUE(world.Log().Contains("[CharacterManager] Could not load the character template "
                                     "Prefabs/Drovik/Nobody_Prefab"));
    EXPECT_TRUE(world.Log().Contains("Prefabs/Enemies/Nobody_Prefab"));
    EXPECT_EQ(CharacterCount(), 0);
    EXPECT_EQ(platform::WorldRoots().size(), roots);

    // A class that is not built into the game: the clone goes again.
    UseShared(DefaultShared());
    // The usual settings are back, so the template loads and only the class name is wrong. The
    // failure therefore comes after the clone exists, and the clone has to be removed.
    CharacterManager::playerClassName = "NoSuchCharacter";
    EXPECT_FALSE(CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, SpawnData{}));
    EXPECT_TRUE(world.Log().Contains("[CharacterManager] No character class NoSuchCharacter"));
    EXPECT_EQ(FindObject("Drovik_Prefab"), nullptr);
    EXPECT_EQ(CharacterCount(), 0);

    // A type outside the kinds table is no error: nothing is built and the caller goes on.
    EXPECT_TRUE(CharacterManager::AddCharacter("Scarecrow", CharacterManager::CONTROLLER::AI, SpawnData{}));
    // The Scarecrow entry names a template that exists, so only its type stops the build. A true
    // result is thus no proof of a new character, which is why the fixture's Add also compares
    // child counts.
    EXPECT_EQ(CharacterCount(), 0);
}

TEST_F(CharacterWorld, TheCharacterLimitCountsEveryCharacterThePlayerToo)
{
    struct Case
    {
        bool mobile;
        const char* platformName;
        int limit;
    };
    // The web row has the mobile flag off and still gets 21, so the platform name alone can bring
    // the lower limit.
    for (const Case& c : {Case{false, "PC", 250}, Case{true, "Android", 21}, Case{false, "web", 21}})
    {
        GameData::mobile = c.mobile;
        platform::Application::SetPlatform(c.platformName, c.mobile);
        // The manager is initialized again after the flags change, so that the limit is worked out
        // from the new build.
        CharacterManager::Initialize();
        EXPECT_EQ(CharacterManager::maximumAllowedCharacters, c.limit) << c.platformName;
    }
    // The touch limit: 19 characters already there, then the player is the 20th and one enemy the 21st.
    for (int i = 0; i < 19; ++i)
        platform::SceneObject::Create("Other")->SetParent(CharacterManager::characterHolder.Get());
    // The loop's last row was web, so the limit in force is 21: 19 plain objects, the player and
    // one enemy fill it exactly. The plain objects have no Character, so it is the holder's
    // children that count.
    ASSERT_NE(Add("Drovik"), nullptr);
    ASSERT_NE(Add("EnemySuit"), nullptr);
    EXPECT_EQ(CharacterCount(), 21);
    // At 21 of 21 both kinds are refused; the player gets no reserved place.
    EXPECT_FALSE(CharacterManager::AddCharacter("EnemySwat", CharacterManager::CONTROLLER::AI, SpawnData{}));
    EXPECT_FALSE(CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, SpawnData{}));
    EXPECT_EQ(CharacterCount(), 21);
    EXPECT_EQ(FindObject("EnemySwat_Prefab"), nullptr);

    // A new level starts with a new holder and the limit of the build.
    platform::Application::SetPlatform("PC", false);
    GameData::mobile = false;
    // Both build flags were put back first, because Reset takes the limit from them without a
    // separate Initialize call.
    CharacterManager::Reset();
    EXPECT_EQ(CharacterManager::maximumAllowedCharacters, 250);
}

TEST_F(CharacterWorld, WithEnemiesSwitchedOffOnlyThePlayerIsBuilt)
{
    GameData::buildAI = false;
    int icons = 0;
    // The callback captures a local by reference, so it must not outlive the test; the fixture
    // drops it in TearDown.
    CharacterManager::createMapIcon = [&](SceneObject*, const std::string&) { ++icons; };
    EXPECT_FALSE(CharacterManager::AddCharacter("EnemySuit", CharacterManager::CONTROLLER::AI, SpawnData{}));
    EXPECT_FALSE(CharacterManager::AddCharacter("EnemyKatie", CharacterManager::CONTROLLER::AI, SpawnData{}));
    EXPECT_NE(Add("Drovik"), nullptr);
    EXPECT_EQ(CharacterCount(), 1);
    // Zero covers the two refused enemies as well, so a refusal must come before the icon is made.
    EXPECT_EQ(icons, 0) << "the player gets no map icon from the manager";

    GameData::buildAI = true;
    std::vector<std::string> kinds;
    CharacterManager::createMapIcon = [&](SceneObject* anObject, const std::string& aType)
    {
        // The callback runs once the Character component is attached, so an icon may look it up on
        // the object it is given.
        EXPECT_NE(anObject->GetComponent<Character>(), nullptr);
        kinds.push_back(aType);
    };
    EXPECT_NE(Add("EnemySuit"), nullptr);
    EXPECT_NE(Add("EnemyKatie"), nullptr);
    // One icon for each enemy built, in build order, and a boss gets one too.
    EXPECT_EQ(kinds, (std::vector<std::string>{"EnemySuit", "EnemyKatie"}));
}

TEST_F(CharacterWorld, ThePlayerIsPlacedWhereItsSpawnObjectStands)
{
    SceneObject* points = SceneObject::Create("Mission");
    SceneObject* spawn = SceneObject::Create("DrovikSpawn");
    spawn->SetParent(points);
    spawn->GetTransform()->SetPositionAndRotation({10.0f, 2.0f, 5.0f}, Quaternion::Euler(0.0f, 45.0f, 0.0f));
    // This overload takes the spawn object itself and derives the spawn record from its transform.
    // The parent stands at the origin unrotated, so the position set above is also the world
    // position.
    CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, spawn);
    ASSERT_EQ(CharacterCount(), 1);
    Character* player = CharacterManager::characterHolder->GetChild(0)->GetComponent<Character>();
    ExpectNear(player->GetTransform()->GetPosition(), {10.0f, 2.0f, 5.0f}, "at the spawn object");
    EXPECT_NEAR(player->GetTransform()->GetEulerAngles().y, 45.0f, 1e-3f);
    // The record keeps the parent of the spawn object, here "Mission", and not the spawn object.
    EXPECT_EQ(player->spawnData.gameObject.Get(), points);
}

// The viewer stands at (0, 2, 0) looking along +z; each row places one enemy.
TEST_F(CharacterWorld, AutoAimPicksTheNearestEnemyInTheConeJustBelowTheViewer)
{
    struct Case
    {
        Vector3 position;
        bool picked;
        const char* why;
    };
    // Height and angle are judged apart. An enemy 10 ahead and 1.5 lower is about 8.5 degrees
    // below the line of sight and is still picked, so the narrow cone is measured on the flat.
    // Sideways, 0.5 at 20 is 1.4 degrees and passes, while 1.0 at 20 is 2.9 degrees and fails.
    const Case cases[] = {
        {{0.0f, 0.5f, 10.0f}, true, "ahead, feet 1.5 below"},
        {{0.0f, 2.0f, 10.0f}, false, "level with the viewer"},
        {{0.0f, 0.0f, 10.0f}, true, "exactly 2 below"},
        {{0.0f, -0.5f, 10.0f}, false, "more than 2 below"},
        {{0.5f, 0.5f, 20.0f}, true, "1.4 degrees off"},
        {{1.0f, 0.5f, 20.0f}, false, "2.9 degrees off"},
        {{0.0f, 0.5f, 49.9f}, true, "just within 50"},
        {{0.0f, 0.5f, 50.1f}, false, "beyond 50"},
        {{0.0f, 0.5f, -10.0f}, false, "behind"},
    };
    SceneObject* viewer = SceneObject::Create("Viewer");
    viewer->GetTransform()->SetPosition({0.0f, 2.0f, 0.0f});
    for (const Case& c : cases)
    {
        Character* enemy = Add("EnemySuit", c.position);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(CharacterManager::AutoAimEnemy(viewer, 50.0f, 2.0f), c.picked ? enemy : nullptr) << c.why;
        // Removed at once and not at the end of the frame, so the next row has only its own enemy
        // to choose from.
        platform::DestroyImmediate(enemy->GetSceneObject());
    }

    // The nearest wins; a boss is never aimed at; a viewer looking down still uses its flat heading.
    Character* far = Add("EnemySuit", {0.0f, 0.5f, 30.0f});
    // The enemies stand at 30 and 12 and the boss at 5, all straight ahead. If bosses counted, the
    // one at 5 would win instead of this one.
    Character* near = Add("EnemySwat", {0.0f, 0.5f, 12.0f});
    Add("EnemyKatie", {0.0f, 0.5f, 5.0f});
    EXPECT_EQ(CharacterManager::AutoAimEnemy(viewer, 50.0f, 2.0f), near);
    platform::DestroyImmediate(near->GetSceneObject());
    // With the enemy at 12 gone the choice falls to the one at 30, still passing over the boss at
    // 5.
    EXPECT_EQ(CharacterManager::AutoAimEnemy(viewer, 50.0f, 2.0f), far);
}

TEST_F(CharacterWorld, AllowInputEnemiesSwitchesEnemiesAndLeavesBosses)
{
    Character* player = Add("Drovik");
    Character* enemy = Add("EnemySuit");
    Character* boss = Add("EnemyKatie");
    ASSERT_TRUE(player && enemy && boss);
    // The boss has input before the sweeps, so the later switch to false would show if it reached
    // bosses.
    boss->AllowInput(true);
    CharacterManager::AllowInputEnemies(true);
    EXPECT_TRUE(enemy->allowInput);
    EXPECT_TRUE(enemy->controller->IsEnabled());
    EXPECT_FALSE(player->allowInput) << "the player is not an enemy";
    CharacterManager::AllowInputEnemies(false);
    EXPECT_FALSE(enemy->allowInput);
    EXPECT_FALSE(enemy->controller->IsEnabled());
    EXPECT_TRUE(boss->allowInput);
    // The list leaves out both the player and the boss, although all three share one holder.
    EXPECT_EQ(CharacterManager::Enemies(), std::vector<Character*>{enemy});
}

} // namespace
