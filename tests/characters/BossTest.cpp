/*
 * Runs bosses in a simulated arena and checks how they wake, take damage, work through scripted
 * stages, release waves and die. The fixture builds an object tree under "BossMission10" whose
 * child names are the boss's script, and the stages are read as soon as a boss is added, so the
 * tree must be complete before AddBoss. The mission number in the shared
 * MissionManager::missionData pairs with the number in the tree's name. A test then wakes the
 * boss, through the trigger or by setting bossData->active, steps the world, and reads the outcome
 * from bossData, the boss's input and the log.
 */
#include "characters/Boss.h"

#include "characters/BossActivationTrigger.h"
#include "characters/CharacterBossInput.h"
#include "characters/Enemy.h"
#include "missions/MissionManager.h"
#include "missions/Spawner.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "tests/characters/EnemyTestSupport.h"
#include "weapons/HitData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::SceneObject;
using platform::Vector3;
using States = CharacterBossInput::States;

namespace
{
// The position is applied after parenting, so attaching the object cannot disturb it. Every parent
// used in these tests sits at the origin, so a dummy's coordinates read the same relative to its
// stage as in the world.
SceneObject* Child(SceneObject* aParent, const std::string& aName, const Vector3& aPosition = {})
{
    SceneObject* object = SceneObject::Create(aName);
    object->SetParent(aParent, false);
    object->GetTransform()->SetPosition(aPosition);
    return object;
}

// The cast gives null when the boss has no controller or one of another kind. The first test
// asserts on that; the later ones use the result directly.
CharacterBossInput* Brain(Boss* aBoss)
{
    return dynamic_cast<CharacterBossInput*>(aBoss->controller.Get());
}

class BossWorld : public EnemyWorld
{
protected:
    void SetUp() override
    {
        EnemyWorld::SetUp();
        // Has to be set before a boss is added, and must match the 10 in the root object's name
        // below.
        MissionManager::missionData->mission = 10;
        MissionManager::missionData->target = "EnemyKatie";
        Block({0.0f, 0.0f, 0.0f}, {200.0f, 1.0f, 200.0f}, 0.0f);
        // Stage 1: walk to a point, fire from a second one, then taunt there. Stage 2 below half health.
        SceneObject* dummies = Child(SceneObject::Create("BossMission10"), "BossDummies");
        SceneObject* stage1 = Child(dummies, "Stage1");
        Child(stage1, "Dummy1Move", {8.0f, 0.0f, 0.0f});
        SceneObject* group = Child(stage1, "Group"); // dummies may sit at any depth
        Child(group, "Dummy2AttackFromHere", {8.0f, 0.0f, 8.0f});
        // The threshold is part of the name: this one is read as switchStageHealth 50, a
        // percentage of the boss's maximum health. It sits among the dummies but does not enter
        // dummyList.
        Child(stage1, "StageSwitchHealth50");
        Child(stage1, "Dummy3Taunt", {8.0f, 0.0f, 8.0f});
        SceneObject* stage2 = Child(dummies, "Stage2");
        Child(stage2, "Dummy1Wait", {0.0f, 0.0f, 0.0f});
        Child(stage2, "StageSwitchHealth20");
        // The player starts 40 units away along x, outside the activation trigger of the first
        // test, and with enough health to stand under the boss's fire while a whole stage plays.
        player = AddPlayer({40.0f, 0.0f, 8.0f});
        player->characterData.health = player->characterData.maxHealth = 1.0e6f;
    }
    Drovik* player = nullptr;
};
} // namespace

TEST_F(BossWorld, ABossSleepsAndTakesNoDamageUntilThePlayerEntersItsTrigger)
{
    Boss* boss = AddBoss("EnemyKatie", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(boss, nullptr);
    CharacterBossInput* brain = Brain(boss);
    ASSERT_NE(brain, nullptr);
    // Both stages are listed at once, but only the first one's dummies are loaded: Dummy1Move, the
    // nested Dummy2AttackFromHere and Dummy3Taunt make three. amountOfDummys is 4 for the same
    // stage, so it is not interchangeable with the list's size.
    ASSERT_EQ(boss->bossData->stageList.size(), 2u);
    EXPECT_EQ(boss->bossData->amountOfStages, 2);
    EXPECT_EQ(boss->bossData->dummyList.size(), 3u);
    EXPECT_EQ(boss->bossData->amountOfDummys, 4);
    EXPECT_FLOAT_EQ(boss->bossData->switchStageHealth, 50.0f);

    SceneObject* trigger = SceneObject::Create("BossTrigger");
    // With a size of 4 the volume covers x 38 to 42 and z -22 to -18. The player waits at z = 8,
    // so nothing touches it until MovePlayer.
    trigger->GetTransform()->SetPosition({40.0f, 1.0f, -20.0f});
    auto* volume = trigger->AddComponent<platform::BoxCollider>();
    volume->SetSize({4.0f, 4.0f, 4.0f});
    volume->SetTrigger(true);
    trigger->AddComponent<BossActivationTrigger>();

    world.Simulate(0.5f);
    const Vector3 start = boss->GetTransform()->GetPosition();
    const HitData hit;
    // A million damage would kill a boss of 1500 health many times over, so unchanged health shows
    // that the hit was refused. The false result alone would not: Damage also returns false for a
    // hit that lands without killing.
    EXPECT_FALSE(boss->Damage(Shot(1.0e6f, 10.0f, {-5.0f, 1.0f, 0.0f}, Vector3::right), hit));
    EXPECT_FLOAT_EQ(boss->characterData.health, 1500.0f);
    EXPECT_EQ(boss->bossData->amountOfHitsTaken, 0);
    world.Simulate(1.0f);
    EXPECT_LT((boss->GetTransform()->GetPosition() - start).Magnitude(), 0.05f);
    EXPECT_EQ(brain->state, States::IDLE);
    EXPECT_EQ(boss->shotsFired, 0);

    // Puts the player at the trigger's centre in x and z; the simulated time after it lets the
    // physics notice the overlap.
    MovePlayer(player, {40.0f, 0.0f, -20.0f});
    world.Simulate(0.3f);
    EXPECT_TRUE(world.Log().Contains("[BossActivationTrigger] BossTrigger activated: BossTrigger"));
    EXPECT_TRUE(boss->bossData->active);
    EXPECT_FALSE(trigger->ActiveSelf()) << "fires once";
    // The same kind of hit now counts: 1500 - 100 leaves 1400. It still returns false because the
    // boss survives.
    EXPECT_FALSE(boss->Damage(Shot(100.0f, 0.1f, {-5.0f, 1.0f, 0.0f}, Vector3::right), hit));
    EXPECT_FLOAT_EQ(boss->characterData.health, 1400.0f);
    EXPECT_EQ(boss->bossData->amountOfHitsTaken, 1);
}

// Dummy by dummy in number order: walk to the first, fire for 5 seconds from the second, taunt at the
// third; at half health the second stage starts from its first dummy.
TEST_F(BossWorld, ABossWorksThroughItsStagesDummiesInOrderAndSwitchesStageAtItsThreshold)
{
    Boss* boss = AddBoss("EnemyKatie", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(boss, nullptr);
    CharacterBossInput* brain = Brain(boss);
    // Wakes the boss without a trigger, so the frame count below starts with the script itself.
    boss->bossData->active = true;

    std::vector<std::string> order;
    Vector3 leftFirstAt;
    float attackSeconds = 0.0f;
    int firingFrames = 0;
    // 540 frames have to hold the 8-unit walk to the first dummy, another 8 units to the second,
    // the five-second attack and the start of the taunt.
    for (int frame = 0; frame < 60 * 9; ++frame)
    {
        world.Step();
        const SceneObject* dummy = boss->bossData->targetDummy.Get();
        // A dummy stays the target for many frames, so its name is recorded only when it differs
        // from the last one. The target can be null, and order must be known to hold something
        // before back() is called.
        if (dummy != nullptr && (order.empty() || order.back() != dummy->name))
        {
            // Taken in the frame where the target changes away from Dummy1Move, so it holds the
            // place the boss had reached when it was done with that dummy.
            if (!order.empty() && order.back() == "Dummy1Move")
                leftFirstAt = boss->GetTransform()->GetPosition();
            order.push_back(dummy->name);
        }
        // Time is summed over the whole attack state, while the fire button is counted apart
        // because it need not be down in every one of those frames.
        if (brain->state == States::ATTACK)
        {
            attackSeconds += world.frameTime;
            firingFrames += brain->primaryFire ? 1 : 0;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Dummy1Move", "Dummy2AttackFromHere", "Dummy3Taunt"}));
    // A boss that had not walked at all would be 8 units off here.
    EXPECT_LT((leftFirstAt - Vector3(8.0f, 0.0f, 0.0f)).Magnitude(), 0.6f) << "walked to the first dummy";
    EXPECT_NEAR(attackSeconds, 5.0f, 0.1f);
    EXPECT_GT(firingFrames, 0);
    EXPECT_GT(boss->shotsFired, 0);
    EXPECT_EQ(brain->state, States::TAUNT);
    EXPECT_TRUE(world.Log().Contains("[BossAIInput] SetState: Move"));
    EXPECT_TRUE(world.Log().Contains("[BossAIInput] SetState: Attack"));
    EXPECT_TRUE(world.Log().Contains("[BossAIInput] SetState: Taunt"));

    // Katie's hit reaction is one of four; at 50 % the second stage takes over.
    const HitData hit;
    // 750 of 1500 leaves exactly 50 %, so this also pins down that reaching the threshold is
    // enough and health need not drop below it.
    EXPECT_FALSE(boss->Damage(Shot(750.0f, 0.1f, {}, Vector3::right), hit));
    world.Step(2);
    // currentStage counts from zero, so 1 stands for "Stage2". The dummy list, the threshold and
    // the target must all have been replaced along with it.
    EXPECT_EQ(boss->bossData->currentStage, 1);
    ASSERT_EQ(boss->bossData->dummyList.size(), 1u);
    EXPECT_EQ(boss->bossData->dummyList[0]->name, "Dummy1Wait");
    EXPECT_FLOAT_EQ(boss->bossData->switchStageHealth, 20.0f);
    EXPECT_EQ(boss->bossData->targetDummy->name, "Dummy1Wait");
}

// currentDummy counts from zero while the names count from one, so index 8 goes with "Dummy9" and
// index 9 with "Dummy10", where the number grows to two digits. Words around the behaviour are
// dropped ("BigAttackLeft" gives "Attack"), and a name with nothing after its number gives an
// empty string.
TEST_F(BossWorld, TheBehaviourWordFollowsTheDummyNumbersLength)
{
    Boss* boss = AddBoss("EnemyKatie", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(boss, nullptr);
    CharacterBossInput* brain = Brain(boss);
    struct Case
    {
        int currentDummy;
        const char* name;
        const char* behaviour;
    };
    const Case cases[] = {
        {0, "Dummy1Move", "Move"},
        {8, "Dummy9Jump", "Jump"},
        {9, "Dummy10Taunt", "Taunt"},
        {2, "Dummy3BigAttackLeft", "Attack"},
        {11, "Dummy12SpawnEnemies", "SpawnEnemies"},
        {0, "Dummy1", ""},
    };
    for (const Case& c : cases)
    {
        // Set before the call, since the lookup depends on the current index as well as on the
        // dummy passed in.
        boss->bossData->currentDummy = c.currentDummy;
        SceneObject* dummy = SceneObject::Create(c.name);
        EXPECT_EQ(brain->GetBehaviourFromDummy(dummy), c.behaviour) << c.name;
        platform::DestroyImmediate(dummy);
    }
}

TEST_F(BossWorld, KillingABossReportsItOnceAndRemovesTheBodyAfterFiveSeconds)
{
    Boss* boss = AddBoss("EnemyJuggernaut", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(boss, nullptr);
    boss->bossData->active = true;
    platform::Animator* model = boss->animator.Get();
    const HitData hit;
    // A light hit first: the reaction can only be checked on a boss that lives through it.
    EXPECT_FALSE(boss->Damage(Shot(10.0f, 0.1f, {}, Vector3::right), hit));
    EXPECT_TRUE(model->GetBool("Hit1")) << "every boss but Katie reacts with the first hit";
    // Damage returns true for the killing hit alone. The second lethal shot meets a dead boss and
    // returns false, and neither the report count nor the score may grow from it.
    EXPECT_TRUE(boss->Damage(Shot(1.0e6f, 0.1f, {}, Vector3::right), hit));
    EXPECT_FALSE(boss->Damage(Shot(1.0e6f, 0.1f, {}, Vector3::right), hit));
    EXPECT_EQ(Reported("EnemyJuggernaut"), 1);
    EXPECT_EQ(MissionManager::missionData->score, 8000);
    // The two waits stop at 4.5 and 5.5 seconds, on either side of the removal.
    world.Simulate(4.5f);
    EXPECT_EQ(CharacterCount(), 2) << "the body lies for 5 seconds";
    world.Simulate(1.0f);
    EXPECT_EQ(CharacterCount(), 1) << "only the player is left";
}

// The waves placed under a "SpawnEnemies" dummy are switched off until the boss reaches it, then
// released with a range that reaches the player anywhere.
TEST_F(BossWorld, ABossReleasesTheSpawnersUnderItsSpawnEnemiesDummy)
{
    // Extends the fixture's tree before the boss is added, so the new stage is counted with the
    // other two.
    SceneObject* arena = platform::FindObject("BossMission10/BossDummies");
    SceneObject* stage3 = Child(arena, "Stage3");
    SceneObject* dummy = Child(stage3, "Dummy1SpawnEnemies", {0.0f, 0.0f, 0.0f});
    SceneObject* wave = Child(dummy, "Wave", {0.0f, 0.0f, 3.0f});
    auto* spawner = wave->AddComponent<Spawner>();
    spawner->spawner = "BossWaveSuit";
    Child(stage3, "Dummy2Taunt", {0.0f, 0.0f, 0.0f});
    world.Step();

    Boss* boss = AddBoss("EnemyKatie", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->bossData->amountOfStages, 3);
    EXPECT_FALSE(spawner->IsEnabled()) << "every stage's spawners wait for their dummy";
    // Index 2 is "Stage3". It must be set before GetDummys, which loads the dummies of the current
    // stage. A threshold of -1 is out of reach for an unhurt boss, so no stage switch interferes.
    boss->bossData->currentStage = 2;
    boss->bossData->switchStageHealth = -1.0f;
    Brain(boss)->GetDummys();
    boss->bossData->active = true;
    // Both dummies lie where the boss stands, so no walking is needed and three frames cover the
    // release and the move on to the taunt.
    world.Step(3);
    EXPECT_TRUE(spawner->IsEnabled());
    EXPECT_TRUE(spawner->spawnerActive);
    EXPECT_FLOAT_EQ(spawner->spawnerData.range, 1000.0f);
    EXPECT_EQ(Brain(boss)->state, States::TAUNT) << "on to the next dummy";
    // Just past the first 2-second interval and well short of a second one, so exactly one soldier
    // is due.
    world.Simulate(2.2f);
    int suits = 0;
    // Counts Enemy components; with one soldier expected, the living boss and the player must not
    // add to the sum.
    for (const auto& child : CharacterManager::characterHolder->Children())
        suits += child->GetComponent<Enemy>() != nullptr ? 1 : 0;
    EXPECT_EQ(suits, 1) << "the wave's first soldier after its 2-second interval";
}

// Within 1.5 units of its dummy the boss starts the dummy's behaviour at once; further away it walks
// there first.
TEST_F(BossWorld, ABossWalksOnlyToADummyMoreThanOneAndAHalfUnitsAway)
{
    struct Case
    {
        float distance;
        States expected;
    };
    // Raised before use, so the cases run as missions 21 and 22. The first tree is left standing,
    // and a different number keeps the second boss from picking it up.
    int mission = 20;
    for (const Case c : {Case{1.2f, States::ATTACK}, Case{1.6f, States::MOVE}})
    {
        SCOPED_TRACE(c.distance);
        MissionManager::missionData->mission = ++mission;
        SceneObject* stage = Child(
            Child(SceneObject::Create("BossMission" + std::to_string(mission)), "BossDummies"), "Stage1");
        Child(stage, "Dummy1Attack", {c.distance, 0.0f, 0.0f});
        Boss* boss = AddBoss("EnemyKatie", {0.0f, 0.0f, 0.0f});
        ASSERT_NE(boss, nullptr);
        world.Simulate(0.3f); // settled on the ground
        boss->bossData->active = true;
        // One step is enough for the decision: 1.2 units is inside the 1.5 limit and attacks, 1.6
        // is outside and walks.
        world.Step();
        EXPECT_EQ(Brain(boss)->state, c.expected);
        // Clears the origin at once for the next case's boss.
        platform::DestroyImmediate(boss->GetSceneObject());
    }
}
