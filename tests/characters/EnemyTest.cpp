/*
 * Puts real enemies into a simulated world and checks how distance, ledges, hits, spawning and the
 * camera change what they do. Each world test lays ground with Block, adds characters, lets time
 * pass with world.Simulate or world.Step, and then reads the brain's state, the enemy's position
 * and its shot count. Moving the player between two stretches of time is what drives the state
 * changes. Kills and drops are read from the mission and from the list the EnemyWorld fixture
 * fills. The ragdoll test builds its own small model instead of an enemy.
 */
#include "characters/Enemy.h"

#include "characters/CharacterEnemyInput.h"
#include "characters/EnemyRagdoll.h"
#include "missions/MissionManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "tests/characters/EnemyTestSupport.h"
#include "weapons/HitData.h"

#include <gtest/gtest.h>

using platform::SceneObject;
using platform::Vector3;
using States = CharacterEnemyInput::States;

// Watches, after the enemy's own update, whether the bones its shots left from were as the animation
// stands that frame.
class ShotPoseWatch : public platform::Behaviour
{
    DROVIK_COMPONENT(ShotPoseWatch, platform::Behaviour)

    platform::Ref<Enemy> enemy;
    // The enemy's shotsFired as last seen; a different value there means it has fired since.
    int shots = 0;
    // Frames with a shot in which the model's pose was behind its animation.
    int fromAnOldPose = 0;
    // Frames in which the pose was behind, whether or not a shot was fired.
    int framesBehind = 0;

protected:
    void Update() override
    {
        Enemy* e = enemy.Get();
        platform::Animator* model = e != nullptr ? e->animator.Get() : nullptr;
        // Without an enemy or a model there is nothing to compare, so the counters keep their
        // values.
        if (model == nullptr)
            return;
        // Counted ahead of the early return below, so frames without a shot are included. This
        // count shows that poses really were skipped, without which a zero in fromAnOldPose would
        // prove nothing.
        framesBehind += model->IsPoseBehind() ? 1 : 0;
        if (e->shotsFired == shots)
            return;
        // Takes over the whole count, so several shots in one frame are judged once, by that
        // frame's pose.
        shots = e->shotsFired;
        fromAnOldPose += model->IsPoseBehind() ? 1 : 0;
    }
};
DROVIK_REGISTER_COMPONENT(ShotPoseWatch, DROVIK_NO_FIELDS);

namespace
{
// Gives null when the enemy's controller is of another class, since the cast is checked at run
// time.
CharacterEnemyInput* Brain(Enemy* anEnemy)
{
    return dynamic_cast<CharacterEnemyInput*>(anEnemy->controller.Get());
}

// Distance over the ground with the height left out: from (0, 0, 0) to (3, 9, 4) it is 5.
float Leveled(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, 0.0f, a.z - b.z).Magnitude();
}

// A player who takes the hits without dying, so the test watches the enemy alone.
void Toughen(Drovik* aPlayer)
{
    // At a million a float still moves in steps of 0.0625, so an ordinary hit remains visible as a
    // drop in health.
    aPlayer->characterData.health = 1.0e6f;
    aPlayer->characterData.maxHealth = 1.0e6f;
}
} // namespace

// "Ranged" notices within 60 units and fires from within 25.
TEST_F(EnemyWorld, AnEnemyWaitsThenChasesThenStandsAndFiresAsThePlayerComesCloser)
{
    Block({0.0f, 0.0f, 0.0f}, {400.0f, 1.0f, 400.0f}, 0.0f);
    Drovik* player = AddPlayer({0.0f, 0.0f, -100.0f});
    Toughen(player);
    Enemy* enemy = AddEnemy("EnemySwat", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(enemy, nullptr);
    CharacterEnemyInput* brain = Brain(enemy);
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(enemy->GetSceneObject()->layer, 11) << "on the layer Enemies";
    EXPECT_FLOAT_EQ(brain->AIData.homeRadius, 60.0f);
    EXPECT_FLOAT_EQ(brain->AIData.sourceAttackRadius, 25.0f);
    EXPECT_TRUE(enemy->allowInput);

    // The reference position is taken after one second, so settling on the ground is not mistaken
    // for walking.
    world.Simulate(1.0f);
    const Vector3 start = enemy->GetTransform()->GetPosition();
    world.Simulate(1.0f);
    EXPECT_EQ(brain->state, States::IDLE) << "the player is 100 units away";
    EXPECT_LT((enemy->GetTransform()->GetPosition() - start).Magnitude(), 0.05f);
    EXPECT_EQ(enemy->shotsFired, 0);

    // 55 units lies inside the 60 of homeRadius but outside the 25 of the attack radius, so the
    // enemy has to approach without firing.
    MovePlayer(player, {0.0f, 0.0f, -55.0f});
    world.Simulate(0.5f);
    EXPECT_EQ(brain->state, States::HOME);
    EXPECT_FALSE(brain->primaryFire);
    const Vector3 walked = enemy->GetTransform()->GetPosition();
    EXPECT_LT(walked.z, start.z - 2.0f) << "walks toward the player";
    EXPECT_LT(enemy->GetTransform()->Forward().z, -0.99f) << "faces the player";

    // With the half second before, the enemy has 4.5 seconds to close the 30 units from 55 to 25,
    // an average of about 6.7 units per second.
    world.Simulate(4.0f);
    EXPECT_EQ(brain->state, States::ATTACK);
    const Vector3 stood = enemy->GetTransform()->GetPosition();
    const float gap = Leveled(stood, player->GetTransform()->GetPosition());
    EXPECT_LE(gap, 25.0f);
    // The lower bound catches an enemy that walks on after coming into range: it may overshoot the
    // 25 by less than one unit.
    EXPECT_GT(gap, 24.0f) << "stops as soon as it is within the attack radius";
    world.Simulate(2.0f);
    EXPECT_LT((enemy->GetTransform()->GetPosition() - stood).Magnitude(), 0.05f) << "stands while firing";
    EXPECT_TRUE(brain->primaryFire);
    EXPECT_GT(enemy->shotsFired, 3);
    EXPECT_LT(player->characterData.health, 1.0e6f) << "its shots reach the player";

    // The enemy stands near z = -30 by now, so the player is some 270 units away and the brain has
    // to drop from ATTACK straight back to IDLE.
    MovePlayer(player, {0.0f, 0.0f, -300.0f});
    world.Simulate(0.5f);
    EXPECT_EQ(brain->state, States::IDLE);
    EXPECT_FALSE(brain->primaryFire);
}

// "Melee" fires from within 4 units, 12 at a ledge. The player stands below a platform's edge.
TEST_F(EnemyWorld, AnEnemyStopsAtALedgeAndFiresFromThreeTimesAsFar)
{
    Block({0.0f, 0.0f, 15.0f}, {20.0f, 2.0f, 30.0f}, 0.0f); // the platform: z from 0 to 30
    Block({0.0f, 0.0f, 0.0f}, {400.0f, 1.0f, 400.0f}, -5.0f);
    Drovik* player = AddPlayer({0.0f, -5.0f, -20.0f});
    Toughen(player);
    // A yaw of 180 degrees turns the enemy toward negative z, where both the edge and the player
    // are.
    Enemy* enemy = AddEnemy("EnemySuit", {0.0f, 0.0f, 10.0f}, 180.0f);
    ASSERT_NE(enemy, nullptr);
    CharacterEnemyInput* brain = Brain(enemy);

    world.Simulate(5.0f);
    const Vector3 at = enemy->GetTransform()->GetPosition();
    EXPECT_GT(at.y, -0.5f) << "still on the platform";
    // The edge is at z = 0, so these two bounds leave the enemy a strip from 0.25 to 2 units in
    // which to stop.
    EXPECT_GE(at.z, 0.25f) << "stopped before the edge";
    EXPECT_LT(at.z, 2.0f) << "walked up to it";
    EXPECT_NE(brain->state, States::ATTACK) << "21 units off is beyond even the ledge's reach";
    EXPECT_FLOAT_EQ(brain->AIData.attackRadius, 12.0f);
    EXPECT_EQ(enemy->shotsFired, 0);

    // With the enemy between z = 0.25 and 2, the player is now 8.25 to 10 units away over the
    // ground. Adding the 5 units of height gives at most about 11.2, so the distance is within 12
    // and beyond 4 whichever way it is measured.
    MovePlayer(player, {0.0f, -5.0f, -8.0f});
    world.Simulate(2.0f);
    EXPECT_EQ(brain->state, States::ATTACK) << "within 12 of the ledge, though 4 is its usual reach";
    EXPECT_GT(enemy->shotsFired, 0);
    // Firing must not carry the enemy over the edge either.
    EXPECT_GT(enemy->GetTransform()->GetPosition().y, -0.5f);
}

// A weak lethal hit plays a death; a strong one throws the body away from the shot. Either way the kill
// is reported once, the drops are left where it fell and the body goes 1.5 seconds later.
TEST_F(EnemyWorld, ALethalHitPlaysADeathOrThrowsTheBodyAndReportsTheKillOnce)
{
    struct Case
    {
        // Passed to both shots of the pass; damage is the same in the two cases, so strength alone
        // decides how the body falls.
        float strength;
        // Whether the root is expected to get a Rigidbody, as opposed to the model playing a death
        // state.
        bool thrown;
    };
    for (const Case c : {Case{0.5f, false}, Case{5.0f, true}})
    {
        SCOPED_TRACE(c.thrown ? "strong hit" : "weak hit");
        // Progress, score and drops would carry over from the first pass, and the counts below
        // expect a single kill.
        MissionManager::targetProgress.clear();
        MissionManager::missionData->score = 0;
        drops.clear();
        SceneObject* ground = Block({0.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 100.0f}, 0.0f);
        Enemy* enemy = AddEnemy("EnemySwat", {0.0f, 0.0f, 0.0f});
        ASSERT_NE(enemy, nullptr);
        // The object and its animator are fetched now because the Enemy component is gone after
        // the step that follows its death, while the body remains for a while.
        SceneObject* body = enemy->GetSceneObject();
        platform::Animator* model = enemy->animator.Get();
        ASSERT_NE(model, nullptr);
        world.Simulate(0.3f);

        const HitData hit;
        const Vector3 from(-5.0f, 1.0f, 0.0f);
        // Damage returns true just for the call that kills. This hit for 10 leaves 60 health, so
        // it reports false.
        EXPECT_FALSE(enemy->Damage(Shot(10.0f, c.strength, from, Vector3::right), hit));
        // Adds up the flags Hit1 to Hit4: 0 would mean no reaction, 2 or more would mean
        // overlapping ones.
        int hitBools = 0;
        for (int i = 1; i <= 4; ++i)
            hitBools += model->GetBool("Hit" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(hitBools, 1) << "one hit reaction at a time";
        EXPECT_FLOAT_EQ(enemy->characterData.health, 60.0f);

        const ProjectileData lethal = Shot(100.0f, c.strength, from, Vector3::right);
        EXPECT_TRUE(enemy->Damage(lethal, hit));
        // No step lies between the two lethal calls, so the enemy still exists and has to refuse
        // the second by itself. A repeat would show below as two reports, a higher score or a
        // second drop.
        EXPECT_FALSE(enemy->Damage(lethal, hit)) << "the second lethal hit of the frame finds it dead";
        EXPECT_EQ(Reported("EnemySwat"), 1);
        EXPECT_EQ(MissionManager::missionData->score, 200);
        // An assertion that ends the test, because the lines below read drops[0].
        ASSERT_EQ(drops.size(), 1u) << "EnemySwat leaves pick-ups and no spawners";
        EXPECT_EQ(drops[0].kind, "pickUps");
        // The enemy can still be read here; its component goes with the next step.
        EXPECT_EQ(drops[0].names, enemy->characterData.pickUps);
        EXPECT_LT((drops[0].position - body->GetTransform()->GetPosition()).Magnitude(), 1e-4f);

        // The second child is the part that gets the Rigidbody when the body is thrown. Its x is
        // noted before the step, as the throw may already move it there.
        SceneObject* root = body->GetChild(1);
        const float rootStartX = root->GetTransform()->GetPosition().x;
        // One step is enough for the enemy and its brain to be taken off the body.
        world.Step();
        EXPECT_EQ(body->GetComponent<Enemy>(), nullptr);
        EXPECT_EQ(body->GetComponent<CharacterEnemyInput>(), nullptr);
        auto* thrownBody = root->GetComponent<platform::Rigidbody>();
        if (c.thrown)
        {
            ASSERT_NE(thrownBody, nullptr);
            EXPECT_FLOAT_EQ(thrownBody->GetDrag(), 0.9f);
            EXPECT_FLOAT_EQ(thrownBody->GetAngularDrag(), 0.6f);
            EXPECT_EQ(body->GetComponent<platform::Animator>(), nullptr);
            // The shot travels toward positive x, so facing its origin means a forward vector
            // close to (-1, 0, 0).
            EXPECT_LT(body->GetTransform()->Forward().x, -0.99f) << "turned to face the shot";
            world.Simulate(0.5f);
            EXPECT_GT(root->GetTransform()->GetPosition().x, rootStartX + 0.5f) << "thrown along the shot";
        }
        else
        {
            EXPECT_EQ(thrownBody, nullptr);
            // The model pointer is still good in this branch; in the thrown case the animator has
            // been removed from the body.
            const std::string state = model->GetCurrentStateInfo(0).name;
            // Searching backward from position 0 can match just at the start of the text, so a
            // result of 0 means the state's name begins with "Death".
            EXPECT_EQ(state.rfind("Death", 0), 0u) << state;
        }
        // Longer than the 1.5 seconds a body stays, even for the weak hit, which has had a single
        // step since its death.
        world.Simulate(1.6f);
        EXPECT_EQ(CharacterCount(), 0) << "the body is removed";
        // Removing the body must not report the kill again.
        EXPECT_EQ(Reported("EnemySwat"), 1);
        // Removed at once, so the next pass does not run on two grounds.
        platform::DestroyImmediate(ground);
    }
}

// One enemy serves both halves: it first survives a hit for a million, then attacks until input is
// withdrawn from all enemies.
TEST_F(EnemyWorld, AnEnemyWithGodModeNeverDiesAndInputOffResetsItsBrain)
{
    Block({0.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 100.0f}, 0.0f);
    Drovik* player = AddPlayer({0.0f, 0.0f, -10.0f});
    Toughen(player);
    Enemy* enemy = AddEnemy("EnemyArmored", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(enemy, nullptr);
    enemy->characterData.godMode = true;
    EXPECT_FALSE(enemy->Damage(Shot(1.0e6f, 10.0f, {}, Vector3::right), HitData()));
    EXPECT_FALSE(enemy->IsDead());

    world.Simulate(1.0f);
    CharacterEnemyInput* brain = Brain(enemy);
    EXPECT_EQ(brain->state, States::ATTACK);
    // The brain is checked before time moves on, so the reset has to happen inside this call.
    CharacterManager::AllowInputEnemies(false);
    EXPECT_EQ(brain->state, States::IDLE);
    EXPECT_FALSE(brain->primaryFire);
    world.Simulate(0.5f);
    EXPECT_FALSE(brain->IsEnabled());
    // Read after half a second without input, so shots from before the freeze are left out of the
    // comparison.
    const int fired = enemy->shotsFired;
    world.Simulate(1.0f);
    EXPECT_EQ(enemy->shotsFired, fired) << "frozen without input";
}

// Physics bones follow the animation as kinematic triggers until the ragdoll is switched on; the
// character capsule is never touched.
TEST_F(EnemyWorld, TheRagdollSwitchesTheBonesBodiesCollidersAndAnimation)
{
    SceneObject* model = SceneObject::Create("Model");
    auto* animator = model->AddComponent<platform::Animator>();
    auto* capsule = model->AddComponent<platform::CharacterController>();
    SceneObject* bone = SceneObject::Create("Bone");
    bone->SetParent(model, false);
    auto* body = bone->AddComponent<platform::Rigidbody>();
    auto* box = bone->AddComponent<platform::BoxCollider>();
    // Added last, because the checks right below expect the bone's body and collider to be
    // switched already; they have to exist when the ragdoll is created.
    auto* ragdoll = model->AddComponent<EnemyRagdoll>();
    EXPECT_TRUE(body->IsKinematic()) << "switched off on creation";
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_TRUE(animator->IsEnabled());
    ragdoll->SetRagdoll(true);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_FALSE(animator->IsEnabled());
    // The capsule sits on the model and the box on a bone; a switch that turned every collider
    // into a trigger would be caught by the capsule checks.
    EXPECT_FALSE(capsule->IsTrigger());
    // Switching back has to restore the state found after creation, not just re-enable the
    // animation.
    ragdoll->SetRagdoll(false);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_TRUE(animator->IsEnabled());
    EXPECT_FALSE(capsule->IsTrigger());
}

// The walk in from the spawner: to the spawn point, half a unit short of a wall in the way, and no
// longer than distance / speed when something the aim passes over (a knee-high block) stops it.
TEST_F(EnemyWorld, TheWalkInFromTheSpawnerEndsAtThePointShortOfAWallOrWhenItsTimeIsUp)
{
    struct Case
    {
        // Used as the label in failure messages.
        const char* obstacle;
        float blockHeight; // 0: none
        float expectedZ;   // where it ends up, give or take 0.6
    };
    // The obstacle is 1 unit deep around z = 6.5, so its near face is at 6. The wall moves the
    // goal to 6 - 0.5 = 5.5. The low block leaves the goal at 10, and the enemy is held up against
    // the face until its time runs out.
    const Case cases[] = {
        {"open ground", 0.0f, 10.0f}, {"wall", 4.0f, 5.5f}, {"knee-high block", 0.6f, 5.6f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.obstacle);
        SceneObject* ground = Block({0.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 100.0f}, 0.0f);
        // The height serves as both size and top, so the block stands on the ground at 0.
        SceneObject* block = c.blockHeight > 0.0f
                                 ? Block({0.0f, 0.0f, 6.5f}, {6.0f, c.blockHeight, 1.0f}, c.blockHeight)
                                 : nullptr;
        SceneObject* spawner = SceneObject::Create("Spawner");
        SpawnData spawn;
        // The enemy appears at this object, at the origin, and walks from there to spawn.position.
        spawn.gameObject = spawner;
        spawn.position = Vector3(0.0f, 0.0f, 10.0f);
        ASSERT_TRUE(CharacterManager::AddCharacter("EnemySuit", CharacterManager::CONTROLLER::AI, spawn));
        // Child 0 is the new enemy because each pass destroys its own before the next one starts.
        auto* enemy = CharacterManager::characterHolder->GetChild(0)->GetComponent<Enemy>();
        ASSERT_NE(enemy, nullptr);
        CharacterEnemyInput* brain = Brain(enemy);
        EXPECT_NEAR(enemy->GetTransform()->GetPosition().z, 0.0f, 1e-3f) << "appears at the spawner";
        EXPECT_EQ(brain->state, States::SPAWN);
        // The walk starts at z = 0, so the goal's z is also the distance: 10 / 9 gives 1.11
        // seconds on open ground, 5.5 / 9 gives 0.61 before the wall.
        EXPECT_NEAR(brain->targetLocationTimer, brain->targetLocation.z / 9.0f, 0.05f) << "distance / speed";

        // More than twice the longest walk, so the brain has left SPAWN in each case.
        world.Simulate(2.5f);
        EXPECT_EQ(brain->state, States::IDLE);
        EXPECT_NEAR(enemy->GetTransform()->GetPosition().z, c.expectedZ, 0.6f);
        // Destroyed at once, not at the end of a frame, so that neither the holder nor the physics
        // still has these objects when the next pass builds its own.
        platform::DestroyImmediate(enemy->GetSceneObject());
        platform::DestroyImmediate(spawner);
        if (block != nullptr)
            platform::DestroyImmediate(block);
        platform::DestroyImmediate(ground);
    }
}

// Behind the main camera the enemy's pose is written on every eighth frame only; its shots still leave
// from the bones as they stand on the frame of the shot.
TEST_F(EnemyWorld, AnEnemyBehindTheCameraShootsFromItsPoseOfThatFrame)
{
    Block({0.0f, 0.0f, 0.0f}, {400.0f, 1.0f, 400.0f}, 0.0f);
    // 20 units is within the enemy's attack radius of 25, so it can fire without a long approach.
    Drovik* player = AddPlayer({0.0f, 0.0f, -20.0f});
    Toughen(player);
    SceneObject* view = SceneObject::Create("View");
    view->tag = "MainCamera";
    // At z = -24 and turned by 180 degrees the camera looks toward negative z, which leaves the
    // enemy at 0 behind it.
    view->GetTransform()->SetPositionAndRotation({0.0f, 3.0f, -24.0f},
                                                 platform::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    view->AddComponent<platform::Camera>();
    Enemy* enemy = AddEnemy("EnemySwat", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(enemy, nullptr);
    auto* watch = enemy->GetSceneObject()->AddComponent<ShotPoseWatch>();
    // Until this is set the watch returns early and its counters stay at zero.
    watch->enemy = enemy;

    world.Simulate(3.0f);
    EXPECT_EQ(Brain(enemy)->state, States::ATTACK);
    // Several shots are required, because the zero expected below would also hold if none had been
    // fired.
    EXPECT_GT(watch->shots, 3);
    EXPECT_GT(watch->framesBehind, 0) << "the pose is written on some frames only";
    EXPECT_EQ(watch->fromAnOldPose, 0);
}
