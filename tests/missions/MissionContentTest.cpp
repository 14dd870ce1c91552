// The shipped settings of missions, medals and shop items: every value the rules read is there, and
// every mission can be completed by a name something in the game reports.
#include "core/GenericFunctionsScript.h"
#include "missions/MissionData.h"
#include "tests/missions/MissionTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using missions_test::MissionTest;

TEST_F(MissionTest, EveryMissionNamesAReportedTargetAndAnAmbientStyle)
{
    // The settings are read from the shared data, so a record added or dropped without changing
    // the 30 here and in the loop fails at once.
    const Dictionary& missions = *Data::Shared->At("Missions").d();
    ASSERT_EQ(missions.Size(), 30u);
    // Find is compared with nullptr, so an unknown name becomes a failed expectation that prints
    // the name.
    auto has = [](const char* aSection, const std::string& aKey)
    { return Data::Shared->At(aSection).d()->Find(aKey) != nullptr; };
    std::set<std::string> bosses;
    for (int i = 1; i <= 30; ++i)
    {
        SCOPED_TRACE(i);
        MissionData record;
        GenericFunctionsScript::ParseDictionaryToClass(*missions.At("Mission" + std::to_string(i)).d(),
                                                       record);
        // The three category words pass without a lookup, since they stand for a group and not for
        // one content entry.
        const bool category =
            record.target == "Enemy" || record.target == "Traffic" || record.target == "Unit";
        // Characters report their type, vehicles and destructibles their entry name.
        EXPECT_TRUE(category || has("Characters", record.target) || has("Vehicles", record.target) ||
                    has("Destructibles", record.target))
            << record.target;
        EXPECT_GE(record.targetAmount, 1);
        EXPECT_GT(record.targetTime, 0);
        EXPECT_GT(record.targetScore, 0);
        EXPECT_TRUE(has("AmbientStyle", record.ambientStyle)) << record.ambientStyle;
        // rfind with position 0 is a prefix test: "EnemyKatie" matches, and so does plain "Enemy",
        // which is why categories are excluded.
        if (record.target.rfind("Enemy", 0) == 0 && !category)
        {
            EXPECT_EQ(record.targetAmount, 1) << "a boss is fought once";
            bosses.insert(record.target);
        }
    }
    // The set drops duplicates, so this proves that the three bosses are each used at least once
    // and that no other single enemy is a target, not that three missions have bosses.
    EXPECT_EQ(bosses, (std::set<std::string>{"EnemyKatie", "EnemyJuggernaut", "EnemyBigBoss"}));
    EXPECT_EQ(GameData::loopMissionsAt, 30);

    for (int i = 1; i <= 10; ++i)
        EXPECT_GT(Data::Shared->At("Medals").d()->At("Medal" + std::to_string(i)).d()->At("Data").i(), 0)
            << i;
    for (int i = 1; i <= 15; ++i)
        EXPECT_GT(
            Data::Shared->At("ShopItems").d()->At("ShopItem" + std::to_string(i)).d()->At("CashPrice").i(), 0)
            << i;
    EXPECT_FALSE(GameData::cheatText.empty());
}
