/*
 * Checks when spawners bring characters in, which spawners a list of names makes, and where and
 * how each spawn is placed and turned. The timing tests place a spawner, step one frame, switch
 * the spawners on through SpawnerManager, and then step the world while watching the number of
 * characters. The placement tests call SpawnerManager::Spawn directly, so no time passes, and read
 * the result from each character's spawnData. Spawners and characters are reached through static
 * members of their managers, so counts are taken relative to what is already there where that
 * matters.
 */
#include "missions/Spawner.h"

#include "missions/SpawnerData.h"
#include "missions/SpawnerManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "tests/missions/SpawnWorld.h"
#include "vehicles/Vehicle.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using platform::SceneObject;
using platform::Vector3;

// A vehicle kind of the tests' own, so a truck can be built from the real car template.
class PassengerTruck : public Vehicle
{
    DROVIK_COMPONENT(PassengerTruck, Vehicle)
};
// The truck test asks AddVehicle for this kind by its name. The class adds no fields of its own.
DROVIK_REGISTER_COMPONENT(PassengerTruck, DROVIK_NO_FIELDS);

namespace
{
using SpawnerTest = SpawnWorld;

// Seconds of play at which each new character came in, stepping until aSeconds have passed.
std::vector<float> SpawnTimes(drovik::test::TestWorld& aWorld, float aSeconds)
{
    std::vector<float> times;
    // Starts from the characters already present, so only newcomers are timed.
    int count = CharacterManager::characterHolder->ChildCount();
    const float start = platform::Time::GetTime();
    // The time is tested before each step, so the last step may end slightly past aSeconds.
    while (platform::Time::GetTime() - start < aSeconds)
    {
        aWorld.Step();
        const int now = CharacterManager::characterHolder->ChildCount();
        // Two arrivals in one frame give two equal times. The count is never lowered, so a
        // character leaving during the run would hide the next arrival; callers must not let that
        // happen.
        for (; count < now; ++count)
            times.push_back(platform::Time::GetTime() - start);
    }
    return times;
}
} // namespace

// "Trio" brings in three characters two seconds apart, so they are due at 2, 4 and 6 seconds.
// Stepping for 7 seconds sees all three and leaves time after the last one.
TEST_F(SpawnerTest, PlacedSpawnerBringsInItsAmountAtItsIntervalWhileThePlayerIsInRangeThenGoes)
{
    SceneObject* spawner = Place("Trio", Vector3(10.0f, 0.0f, 0.0f));
    world.Step();
    ASSERT_EQ(SpawnerManager::spawners.size(), 1u);
    // Placed spawners wait for the mission to start.
    EXPECT_TRUE(SpawnTimes(world, 3.0f).empty());
    SpawnerManager::SetSpawnersActive(true);

    const float frame = world.frameTime;
    const std::vector<float> times = SpawnTimes(world, 7.0f);
    ASSERT_EQ(times.size(), 3u);
    // Time moves in whole frames, so half a frame of tolerance accepts only the frame that is due.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(times[i], 2.0f * static_cast<float>(i + 1), 0.5f * frame) << i;
    // The used-up spawner must be gone from both the scene and the manager's list one frame after
    // the run.
    world.Step();
    EXPECT_EQ(platform::FindObject("PlacedTrio"), nullptr);
    EXPECT_TRUE(SpawnerManager::spawners.empty());
    (void)spawner;

    // Out of range the timer stands still: 1 s in, 5 s away, then the second second in range.
    Place("Trio", Vector3(10.0f, 0.0f, 0.0f));
    // This is a new spawner and also starts switched off, so it needs its own first frame and its
    // own activation.
    world.Step();
    SpawnerManager::SetSpawnersActive(true);
    EXPECT_TRUE(SpawnTimes(world, 1.0f).empty());
    // Puts the player 90 units from the spawner instead of 10.
    MovePlayer(Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(SpawnTimes(world, 5.0f).empty());
    MovePlayer(Vector3::zero);
    // One of the two seconds was used up before the player left, so the arrival is due 1 second
    // after the return. A timer that ran on would bring it in sooner, and one that was reset only
    // at 2 seconds.
    const std::vector<float> back = SpawnTimes(world, 1.5f);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0], 1.0f, 1.5f * frame);
}

TEST_F(SpawnerTest, AtTheCharacterLimitAnEnemySpawnerKeepsItsAmountAndTriesAgainNextInterval)
{
    SceneObject* object = Place("Pair", Vector3(5.0f, 0.0f, 0.0f));
    world.Step();
    SpawnerManager::SetSpawnersActive(true);
    Spawner* spawner = object->GetComponent<Spawner>();
    // With the limit equal to the present count there is no room for even one more.
    CharacterManager::maximumAllowedCharacters = Characters();
    EXPECT_TRUE(SpawnTimes(world, 1.5f).empty());
    EXPECT_EQ(spawner->spawnerData.amount, 2);
    // Room again: the next try, one interval after the failed one, brings one in.
    CharacterManager::maximumAllowedCharacters = 250;
    // The failed try came 1 second after activation and the next is due at 2 seconds, which is 0.5
    // into this window. The one after that, at 3 seconds, lies beyond its end at 2.5, so the
    // amount falls only from 2 to 1.
    const std::vector<float> times = SpawnTimes(world, 1.0f);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 0.5f, 0.5f * world.frameTime);
    EXPECT_EQ(spawner->spawnerData.amount, 1);
}

// Repeats the draw 24 times so that both names turn up. With an even draw, the chance that one of
// them never appears is 2 in 2^24, about one in eight million.
TEST_F(SpawnerTest, ARandomListMakesExactlyOneOfTheOtherNamesAndLeavesTheListAlone)
{
    const std::vector<std::string> names = {"Random", "A", "B"};
    std::set<std::string> made;
    for (int round = 0; round < 24; ++round)
    {
        const size_t before = SpawnerManager::spawners.size();
        const int counted = SpawnerManager::spawnerCounter;
        SpawnerManager::AddSpawners(Vector3(50.0f, 0.0f, 0.0f), names);
        ASSERT_EQ(SpawnerManager::spawners.size(), before + 1);
        EXPECT_EQ(SpawnerManager::spawnerCounter, counted + 1);
        const Spawner* spawner = SpawnerManager::spawners.back()->GetComponent<Spawner>();
        ASSERT_NE(spawner, nullptr);
        // Unlike placed spawners, those made by AddSpawners are on from the start, and they are
        // marked dynamic.
        EXPECT_TRUE(spawner->spawnerActive && spawner->dynamic);
        EXPECT_EQ(spawner->GetSceneObject()->GetParent(), SpawnerManager::spawnerHolder.Get());
        made.insert(spawner->spawnerData.entry);
    }
    // Comparing the whole set also shows that "Random" itself is never made into a spawner.
    EXPECT_EQ(made, (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(names.size(), 3u);

    // Without "Random" every name is made, in order; "None" counts but makes nothing.
    const size_t before = SpawnerManager::spawners.size();
    SpawnerManager::AddSpawners(Vector3::zero, {"B", "None", "A"});
    ASSERT_EQ(SpawnerManager::spawners.size(), before + 2);
    EXPECT_EQ(SpawnerManager::spawners[before]->GetComponent<Spawner>()->spawnerData.entry, "B");
    EXPECT_EQ(SpawnerManager::spawners[before + 1]->GetComponent<Spawner>()->spawnerData.entry, "A");
}

TEST_F(SpawnerTest, ATrucksPassengersStillAboardCountAsKilledWhenTheTruckIsDestroyed)
{
    // The target "Enemy" lets soldiers count towards the mission, and the high amount keeps their
    // deaths from reaching it.
    MissionManager::missionData->target = "Enemy";
    MissionManager::missionData->targetAmount = 100;
    SpawnData spawn;
    spawn.position = Vector3(40.0f, 0.0f, 0.0f);
    Vehicle* truck = VehicleManager::AddVehicle("PassengerTruck", VehicleManager::CONTROLLER::Empty, spawn);
    ASSERT_NE(truck, nullptr);
    SceneObject* group = SceneObject::Create("Spawners");
    group->SetParent(truck->GetSceneObject(), false);
    Place("Crew", Vector3::zero)->SetParent(group, false);
    // The truck must point at the group as well as being its parent; the passengers are spawners
    // below it that have not yet released anyone.
    truck->spawner = group;
    world.Step();
    SpawnerManager::SetSpawnersActive(true);

    truck->Kill();
    EXPECT_EQ(MissionManager::targetProgress["EnemySoldier"], 4);
    // Four passengers at 100 each and 300 on top make 700.
    EXPECT_EQ(MissionManager::missionData->score, 4 * 100 + 300);
    // One target was left before, and each of the four passengers takes one off with no stop at
    // zero, giving -3. Setting targetAmount above does not change targetsLeft.
    EXPECT_EQ(MissionManager::missionData->targetsLeft, 1 - 4);
    // The manager's list is empty as soon as Kill returns, while the spawner objects are looked
    // for only after another frame.
    EXPECT_TRUE(SpawnerManager::spawners.empty());
    world.Step();
    EXPECT_EQ(group->ChildCount(), 0);

    // Wrecked in the frame it was made, before its passengers' first frame: they still count.
    Vehicle* second = VehicleManager::AddVehicle("PassengerTruck", VehicleManager::CONTROLLER::Empty, spawn);
    SceneObject* aboard = SceneObject::Create("Spawners");
    aboard->SetParent(second->GetSceneObject(), false);
    Place("Crew", Vector3::zero)->SetParent(aboard, false);
    second->spawner = aboard;
    // No step comes between placing the crew and this call, so counting the passengers must not
    // depend on their first frame having run. The progress goes from 4 to 8.
    second->Kill();
    EXPECT_EQ(MissionManager::targetProgress["EnemySoldier"], 8);
}

TEST_F(SpawnerTest, WithTheSpawnersRotationEverySpawnLiesOnItsForwardLineAtAWholeUnitDistance)
{
    SceneObject* spawner = SceneObject::Create("Spawner");
    const Vector3 origin(3.0f, 0.0f, 5.0f);
    const platform::Quaternion turn = platform::Quaternion::Euler(0.0f, 30.0f, 0.0f);
    spawner->GetTransform()->SetPositionAndRotation(origin, turn);
    SpawnerData data;
    data.subType = "EnemySuit";
    data.minMaxOffset = platform::Vector2(2.0f, 9.0f);
    data.rotation = SpawnerManager::ROTATION::Spawner;
    const Vector3 forward = turn * Vector3::forward;
    std::set<int> distances;
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(SpawnerManager::Spawn(spawner, data));
    // Checks whatever characters are under the holder, so the 40 made above must be the only ones
    // there.
    for (Character* character : CharacterManager::characterHolder->GetComponentsInChildren<Character>())
    {
        // Splits the way from the spawner into a part along its forward line and a rest. The rest
        // must vanish, and the part along the line must be a whole number; a negative one lies
        // behind the spawner.
        const Vector3 along = character->spawnData.position - origin;
        const float distance = Vector3::Dot(along, forward);
        EXPECT_LT((along - forward * distance).Magnitude(), 1e-4f);
        EXPECT_NEAR(distance, std::round(distance), 1e-4f);
        EXPECT_LE(std::abs(distance), 9.0f);
        distances.insert(static_cast<int>(std::round(distance)));
        EXPECT_LT(platform::Quaternion::Angle(character->spawnData.rotation, turn), 0.01f);
        EXPECT_EQ(character->spawnData.gameObject.Get(), spawner);
    }
    EXPECT_GE(distances.size(), 5u) << "the draws spread along the line";
}

TEST_F(SpawnerTest, EveryOtherRotationRulePlacesAtTheOffsetAndTurnsByIt)
{
    SceneObject* spawner = SceneObject::Create("Spawner");
    const Vector3 origin(-4.0f, 0.0f, 7.0f);
    // The spawner itself is turned by 80 degrees, so a rule that took over its rotation by mistake
    // would show, above all for None, which must give no turn.
    spawner->GetTransform()->SetPositionAndRotation(origin, platform::Quaternion::Euler(0.0f, 80.0f, 0.0f));
    using R = SpawnerManager::ROTATION;
    for (R rule : {R::None, R::Random, R::Offset, R::InverseOffset})
    {
        SCOPED_TRACE(static_cast<int>(rule));
        SpawnerData data;
        data.minMaxOffset = platform::Vector2(3.0f, 6.0f);
        data.rotation = rule;
        std::set<int> headings;
        for (int i = 0; i < 12; ++i)
        {
            ASSERT_TRUE(SpawnerManager::Spawn(spawner, data));
            // New characters are added as the last child, so this is the one just made.
            const Character* made = CharacterManager::characterHolder
                                        ->GetChild(CharacterManager::characterHolder->ChildCount() - 1)
                                        ->GetComponent<Character>();
            const SpawnData& spawn = made->spawnData;
            EXPECT_EQ(spawn.offset.y, 0.0f);
            EXPECT_LE(spawn.offset.Magnitude(), 6.0f + 1e-4f);
            EXPECT_LT((spawn.position - (origin + spawn.offset)).Magnitude(), 1e-4f);
            const Vector3 facing = spawn.rotation * Vector3::forward;
            // The dot product of two unit vectors is the cosine of the angle between them: above
            // 0.9999 means within about 0.8 degrees. Offset thus faces away from the spawner and
            // InverseOffset back towards it.
            const float alongOffset = Vector3::Dot(facing, spawn.offset.Normalized());
            switch (rule)
            {
            case R::None:
                EXPECT_LT(platform::Quaternion::Angle(spawn.rotation, platform::Quaternion::identity), 0.01f);
                break;
            case R::Offset:
                EXPECT_GT(alongOffset, 0.9999f);
                break;
            case R::InverseOffset:
                EXPECT_LT(alongOffset, -0.9999f);
                break;
            default:
                break;
            }
            // Sorts the headings into steps of 0.1 of their x part, so tiny differences do not
            // count as different turns.
            headings.insert(static_cast<int>(std::round(facing.x * 10.0f)));
        }
        EXPECT_TRUE(rule != R::Random || headings.size() > 3u) << "random turns differ";
    }
}

TEST_F(SpawnerTest, APlacedSpawnerArmedBeforeItsFirstFrameKeepsItsRangeAndBigBossStartsOn)
{
    // A boss's wave may be released in the frame its spawners were switched back on.
    Spawner* wave = Place("Trio", Vector3(500.0f, 0.0f, 0.0f))->GetComponent<Spawner>();
    // Set by hand before the first frame, which fills in the rest from the entry: the amount
    // becomes 3, yet this range and the active flag must survive.
    wave->spawnerData.range = 1000.0f;
    wave->spawnerActive = true;
    Spawner* boss = Place("BigBoss", Vector3(800.0f, 0.0f, 0.0f))->GetComponent<Spawner>();
    Spawner* other = Place("Katie", Vector3(800.0f, 0.0f, 0.0f))->GetComponent<Spawner>();
    Spawner* missing = Place("NoSuchEntry", Vector3::zero)->GetComponent<Spawner>();
    world.Step();
    EXPECT_TRUE(wave->spawnerActive);
    EXPECT_EQ(wave->spawnerData.range, 1000.0f);
    EXPECT_EQ(wave->spawnerData.amount, 3);
    EXPECT_TRUE(boss->spawnerActive);
    EXPECT_FALSE(other->spawnerActive);
    // An entry that does not exist leaves its spawner off, logs the name and keeps it out of the
    // manager's list, which is why three of the four are counted below.
    EXPECT_FALSE(missing->spawnerActive);
    EXPECT_TRUE(world.Log().Contains("[Spawner] No such spawner (NoSuchEntry) in SharedData.txt."));
    EXPECT_EQ(SpawnerManager::spawners.size(), 3u);
}
