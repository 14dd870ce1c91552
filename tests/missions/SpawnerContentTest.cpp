// The shipped spawners and pick-ups: every placed spawner names an entry, every mission's spawners can
// bring in what its target needs, the boss arenas hold their stages, and every pick-up has its template,
// effect and sound.
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "missions/MissionData.h"
#include "missions/PickUpData.h"
#include "missions/SpawnerData.h"
#include "tests/missions/MissionTestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

using missions_test::MissionTest;
using nlohmann::json;

namespace
{
// Starts from a default SpawnerData and fills it from the entry's dictionary, afresh on each call.
// The entry must exist, so names read from the scene go through spawners.Find before they come
// here.
SpawnerData Entry(const std::string& aName)
{
    SpawnerData data;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Spawners").d()->At(aName).d(), data);
    return data;
}

// The "Spawner" entry names placed below anObject (itself included), with the object's path.
void PlacedSpawners(const json& anObject, const std::string& aPath,
                    std::vector<std::pair<std::string, std::string>>& aFound)
{
    // The first call passes an empty path, so a spawner "Gate" under "Mission3" is reported as
    // "/Mission3/Gate".
    const std::string path = aPath + "/" + anObject.value("name", std::string());
    // A const json may not be indexed by a key it lacks, hence the contains checks. A Spawner
    // component without a "spawner" field is kept as "None", so the caller's lookup still sees it.
    if (anObject.contains("components"))
        for (const json& component : anObject["components"])
            if (component.value("type", std::string()) == "Spawner")
                aFound.emplace_back(path, component.value("spawner", std::string("None")));
    if (anObject.contains("children"))
        for (const json& child : anObject["children"])
            PlacedSpawners(child, path, aFound);
}

// Looks at direct children only; the first of two equal names wins, and nullptr means there is
// none. The result points into the caller's json, so that must outlive it.
const json* Child(const json& anObject, const std::string& aName)
{
    if (anObject.contains("children"))
        for (const json& child : anObject["children"])
            if (child.value("name", std::string()) == aName)
                return &child;
    return nullptr;
}

// Returned by value: the test keeps it in a local, since the pointers found by Child point into
// it.
json GameScene()
{
    return json::parse(missions_test::ReadContent("Scenes/Game.json"));
}
} // namespace

// Goes through Mission1 to Mission30 in the scene, adds up the enemies each one's spawners hold,
// and compares that with the target in the mission's own record.
TEST_F(MissionTest, EveryMissionsSpawnersExistAndCanSupplyItsTarget)
{
    const json scene = GameScene();
    const json* holder = nullptr;
    // Runs on after a match, so with two roots named "Mission" the last would be used.
    for (const json& root : scene["objects"])
        if (root.value("name", std::string()) == "Mission")
            holder = &root;
    ASSERT_NE(holder, nullptr);
    const Dictionary& spawners = *Data::Shared->At("Spawners").d();
    for (int n = 1; n <= 30; ++n)
    {
        SCOPED_TRACE(n);
        const json* mission = Child(*holder, "Mission" + std::to_string(n));
        ASSERT_NE(mission, nullptr);
        std::vector<std::pair<std::string, std::string>> placed;
        PlacedSpawners(*mission, "", placed);
        std::map<std::string, int> supply; // enemy type -> amount the mission's spawners hold
        for (const auto& [path, entry] : placed)
        {
            // A fatal check, because Entry below must not be asked for a name that is not there.
            ASSERT_NE(spawners.Find(entry), nullptr) << path << " names " << entry;
            const SpawnerData data = Entry(entry);
            // An unlimited spawner counts as 1000, a figure meant to cover the target: one of 12
            // and an unlimited one of the same type give 1012. Vehicles and pick-ups add nothing
            // to the supply.
            if (data.type == SpawnerManager::TYPES::Enemy)
                supply[data.subType] += data.unlimitedAmount ? 1000 : data.amount;
        }
        // Searched again from the package alone, so that the mission's other spawners do not count
        // towards the one expected here.
        const json* package = Child(*mission, "HiddenPackage");
        ASSERT_NE(package, nullptr);
        std::vector<std::pair<std::string, std::string>> own;
        PlacedSpawners(*package, "", own);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(Entry(own[0].second).subType, "HiddenPackage");

        MissionData record;
        GenericFunctionsScript::ParseDictionaryToClass(
            *Data::Shared->At("Missions").d()->At("Mission" + std::to_string(n)).d(), record);
        if (record.target == "Enemy")
        {
            // A plain "Enemy" target is met by these five kinds together. A kind the mission lacks
            // is created in the map as 0 and adds nothing; boss types are left out of the sum.
            int total = 0;
            for (const char* kind : {"EnemySuit", "EnemySwat", "EnemySoldier", "EnemyArmored", "EnemyKatie"})
                total += supply[kind];
            EXPECT_GE(total, record.targetAmount);
        }
        else if (record.target.rfind("Enemy", 0) == 0)
        {
            // A boss mission: the boss's spawner and its arena's stages, under the mission itself so
            // that no other mission's start switches them on.
            EXPECT_EQ(supply[record.target], 1);
            const json* arena = Child(*mission, "BossMission" + std::to_string(n));
            ASSERT_NE(arena, nullptr);
            const json* dummies = Child(*arena, "BossDummies");
            ASSERT_NE(dummies, nullptr);
            // Above 100, so a first stage that switches at 100 still passes the strict comparison.
            // Stages at 75, 50 and 25 pass; 75, 75 and 25 fail at the second.
            float threshold = 101.0f;
            for (int stage = 1; stage <= 3; ++stage)
            {
                const json* st = Child(*dummies, "Stage" + std::to_string(stage));
                ASSERT_NE(st, nullptr) << stage;
                // The dummy count doubles as the next number looked for: after "Dummy1" and
                // "Dummy2" only a name starting with "Dummy3" raises it. A gap or a wrong order
                // therefore stops the count short of 8.
                int dummy = 0, health = 0;
                for (const json& child : (*st)["children"])
                {
                    const std::string name = child.value("name", std::string());
                    if (name.rfind("StageSwitchHealth", 0) == 0)
                    {
                        // The prefix "StageSwitchHealth" is 17 characters long, so
                        // "StageSwitchHealth50" leaves "50". A name with no number after it makes
                        // std::stof throw.
                        const float value = std::stof(name.substr(17));
                        EXPECT_LT(value, threshold) << "thresholds fall from stage to stage";
                        threshold = value;
                        ++health;
                    }
                    else if (name.rfind("Dummy" + std::to_string(dummy + 1), 0) == 0)
                        ++dummy;
                    // Waves wait for the boss: out of reach until it arms them.
                    std::vector<std::pair<std::string, std::string>> waves;
                    PlacedSpawners(child, "", waves);
                    for (const auto& [path, entry] : waves)
                        EXPECT_EQ(Entry(entry).range, 0.0f) << path;
                    // Stage children that hold spawners must carry "SpawnEnemies" in their names;
                    // children without spawners are free of the rule.
                    if (!waves.empty())
                    {
                        EXPECT_NE(name.find("SpawnEnemies"), std::string::npos) << name;
                    }
                }
                EXPECT_EQ(health, 1);
                EXPECT_GE(dummy, 8) << "dummies numbered from 1 in order";
            }
        }
    }
    // Only the last boss comes in before the mission starts.
    EXPECT_EQ(Entry("BigBoss").subType, "EnemyBigBoss");
}

// Follows the names in the shared data to what they stand for: spawners to their sub-types, death
// lists to entries, and pick-ups to files on disk.
TEST_F(MissionTest, EverySpawnerEntryAndPickUpHasWhatItNames)
{
    // Tells in which section an entry's subType is looked up. The at() below throws for a type not
    // listed, so a new spawner type needs a row here.
    const std::map<SpawnerManager::TYPES, const char*> sections = {
        {SpawnerManager::TYPES::Enemy, "Characters"},
        {SpawnerManager::TYPES::Vehicle, "Vehicles"},
        {SpawnerManager::TYPES::PickUp, "PickUps"}};
    for (const auto& [name, entry] : *Data::Shared->At("Spawners").d())
    {
        const SpawnerData data = Entry(name);
        EXPECT_NE(Data::Shared->At(sections.at(data.type)).d()->Find(data.subType), nullptr) << name;
        // Equal bounds are allowed and give a fixed offset range; only a minimum above the maximum
        // fails.
        EXPECT_LE(data.minMaxOffset.x, data.minMaxOffset.y) << name;
        EXPECT_GT(data.amount, 0) << name;
    }
    // Death lists name existing entries.
    for (const char* section : {"Characters", "Vehicles", "Destructibles"})
        for (const auto& [name, entry] : *Data::Shared->At(section).d())
            for (const char* list : {"spawners", "pickUps"})
                if (const DicEntry* names = entry.d()->Find(list))
                    for (const DicEntry& item : *names->l())
                    {
                        // Compared as a std::string, since comparing two char pointers would
                        // compare addresses and not text.
                        const char* named = std::string(list) == "spawners" ? "Spawners" : "PickUps";
                        // "Random" passes in either list because it is a marker among the names
                        // and needs no entry of its own.
                        EXPECT_TRUE(item.s() == "Random" ||
                                    Data::Shared->At(named).d()->Find(item.s()) != nullptr)
                            << section << "/" << name << " " << item.s();
                    }

    const std::string content = DROVIK_CONTENT_DIR;
    auto exists = [&](const std::string& aRelative)
    { return std::filesystem::exists(content + "/" + aRelative); };
    for (const auto& [name, entry] : *Data::Shared->At("PickUps").d())
    {
        SCOPED_TRACE(name);
        PickUpData data;
        GenericFunctionsScript::ParseDictionaryToClass(*entry.d(), data);
        // The display reads these two for every name it is given.
        ASSERT_NE(entry.d()->Find("sound"), nullptr);
        ASSERT_NE(entry.d()->Find("value"), nullptr);
        // A sound "Coin" needs Audio/SFX/Coin_SFX.wav, while "None" needs no file.
        EXPECT_TRUE(data.sound == "None" || exists("Audio/SFX/" + data.sound + "_SFX.wav")) << data.sound;
        // A pick-up without a template has no prefab to find, so its effect is not checked either.
        if (data.templateName.empty())
            continue;
        // For an entry "Armor" the template must be "PickUpArmor", and its file
        // PickUpArmor_Prefab.json.
        EXPECT_EQ(data.templateName, "PickUp" + name) << "the template's name is the reward";
        EXPECT_TRUE(exists("Prefabs/PickUps/" + data.templateName + "_Prefab.json"));
        EXPECT_TRUE(data.effect.empty() || data.effect == "None" ||
                    exists("Prefabs/Effects/" + data.effect + "_PS.json"))
            << data.effect;
    }
}
