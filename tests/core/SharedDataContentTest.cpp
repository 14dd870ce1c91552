// The shipped settings documents against the content that code finds through them: every sound they
// name, the effect templates their explosions and impacts use, the pick-ups dropped on deaths and the
// map icon kinds.
#include "core/PoolManager.h"
#include "core/SettingsDocument.h"
#include "core/TextLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "tests/core/CoreTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

using nlohmann::ordered_json;

namespace
{

ordered_json ReadDocument(const std::string& aName)
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/" + aName);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_FALSE(text.empty()) << aName;
    Dictionary document;
    TextLoader::LoadText(text, document);
    return SettingsDocument::ToJson(document);
}

const ordered_json& Shared()
{
    static const ordered_json document = ReadDocument("SharedData.txt");
    return document;
}

// The entries of a set: name -> {key -> {"type", "value"}}.
const ordered_json& Section(const std::string& aName)
{
    const ordered_json& section = Shared().at(aName);
    EXPECT_EQ(section.at("type"), "DICT") << aName;
    return section.at("value");
}

std::string Text(const ordered_json& anEntry, const std::string& aKey)
{
    const ordered_json& value = anEntry.at("value").at(aKey);
    EXPECT_EQ(value.at("type"), "STRING") << aKey;
    return value.at("value").get<std::string>();
}

// Clip names a sound setting stands for. Explosion and impact sounds are effects and may be written
// "base_c" for one of base1 .. base(c-1); weapon sounds are weapons; a car sound set is its standing and
// its driving loop; every other sound value is the whole name.
std::vector<std::string> ClipsOf(const std::string& aSection, const std::string& aValue)
{
    if (aSection == "Explosions" || aSection == "Impacts")
    {
        const std::size_t bar = aValue.find('_');
        if (bar == std::string::npos)
            return {"Effects/" + aValue};
        std::vector<std::string> names;
        const int count = std::stoi(aValue.substr(bar + 1));
        for (int k = 1; k < count; ++k)
            names.push_back("Effects/" + aValue.substr(0, bar) + std::to_string(k));
        return names;
    }
    if (aSection == "Weapons" || aSection == "Explosives")
        return {"Weapons/" + aValue};
    if (aSection == "CarSoundSettings")
        return {"Vehicles/" + aValue + "Stationair", "Vehicles/" + aValue + "Driving"};
    return {aValue};
}

TEST(SharedDataContentTest, EverySoundTheSettingsNameHasItsClip)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    platform::AudioClip::ClearCache();
    // Keys holding a sound: "sound", "Sound", "sound2" ("soundSet" names a settings entry instead).
    const std::regex soundKey("[Ss]ound[0-9]*");
    std::map<std::string, int> perSection;
    const ordered_json globals = ReadDocument("Globals.txt");
    ordered_json sections = ordered_json::object();
    for (const ordered_json* document : {&globals, &Shared()})
        for (const auto& [name, value] : document->items())
            sections[name] = value;
    for (const auto& [sectionName, section] : sections.items())
    {
        if (section.at("type") != "DICT")
            continue;
        for (const auto& [entryName, entry] : section.at("value").items())
        {
            if (entry.at("type") != "DICT")
                continue;
            for (const auto& [key, value] : entry.at("value").items())
            {
                if (!std::regex_match(key, soundKey) || value.at("type") != "STRING" ||
                    value.at("value") == "None")
                    continue;
                for (const std::string& clip : ClipsOf(sectionName, value.at("value").get<std::string>()))
                {
                    std::string reason;
                    EXPECT_TRUE(platform::AudioClip::Load("Audio/SFX/" + clip + "_SFX", &reason))
                        << sectionName << "/" << entryName << " " << key << ": " << clip << ": " << reason;
                    ++perSection[sectionName];
                }
            }
        }
    }
    // A renamed key would make the walk pass by finding nothing.
    for (const char* section :
         {"PickUps", "Explosions", "Impacts", "Weapons", "Explosives", "CarSoundSettings", "TankSettings",
          "HelicopterSettings", "PlaneSettings", "TurretSettings"})
        EXPECT_GT(perSection[section], 0) << section;
    platform::AudioClip::ClearCache();
}

// The effect pools the explosion and impact managers make when a mission starts.
const char* const kEffectPools[] = {"ExplosionSmall", "ExplosionDefault", "ExplosionDeluxe",
                                    "Ricochet",       "BloodSplatsLQ",    "VehicleCollision"};

class EffectContent : public core_test::CoreTest
{
protected:
    EffectContent()
    {
        world.UseRealContent();
        PoolManager::Initialize();
    }
};

TEST_F(EffectContent, ExplosionsAndImpactsUseThePooledEffects)
{
    const std::set<std::string> pools(std::begin(kEffectPools), std::end(kEffectPools));
    for (const char* section : {"Explosions", "Impacts"})
        for (const auto& [name, entry] : Section(section).items())
        {
            const std::string templateName = Text(entry, "templateName");
            EXPECT_TRUE(templateName == "None" || pools.count(templateName) == 1)
                << section << "/" << name << " uses " << templateName
                << ", which has no pool: every use would load and destroy a copy";
        }
}

TEST_F(EffectContent, EveryPooledEffectShowsAtOnceEndsAndShowsAgainWhenReused)
{
    for (const char* name : kEffectPools)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(PoolManager::CreatePool("Effects/", name, 1));
        for (int use = 0; use < 2; ++use)
        {
            platform::SceneObject* effect = PoolManager::GetObjectFromPool(name);
            ASSERT_NE(effect, nullptr);
            auto systems = effect->GetComponentsInChildren<platform::ParticleSystem>(true);
            ASSERT_FALSE(systems.empty());
            // As the effect's end watcher does.
            for (auto* system : systems)
                system->looping = false;
            world.Step();
            int particles = 0;
            for (auto* system : systems)
                particles += system->ParticleCount();
            EXPECT_GT(particles, 0) << "use " << use;
            world.Simulate(4.0f);
            for (auto* system : systems)
                EXPECT_FALSE(system->IsAlive()) << system->GetSceneObject()->name << " still going";
            PoolManager::ReturnObjectToPool(name, effect);
        }
    }
}

// Pick-up lists name "PickUps" entries that make a pick-up; "Random" draws one of the other kinds
// listed, so it needs some.
TEST(SharedDataContentTest, DropListsNameKindsThatMakePickUps)
{
    const ordered_json& pickUps = Section("PickUps");
    int lists = 0;
    for (const char* section : {"Characters", "Vehicles", "Destructibles"})
        for (const auto& [name, entry] : Section(section).items())
        {
            if (!entry.at("value").contains("pickUps"))
                continue;
            ++lists;
            const ordered_json& list = entry.at("value").at("pickUps");
            ASSERT_EQ(list.at("type"), "LIST") << name;
            int kinds = 0;
            bool random = false;
            for (const ordered_json& item : list.at("value"))
            {
                const std::string kind = item.at("value").get<std::string>();
                if (kind == "Random")
                {
                    random = true;
                    continue;
                }
                ++kinds;
                ASSERT_TRUE(pickUps.contains(kind)) << section << "/" << name << ": " << kind;
                EXPECT_EQ(Text(pickUps.at(kind), "templateName"), "PickUp" + kind)
                    << section << "/" << name << ": " << kind << " makes no pick-up of its kind";
            }
            EXPECT_TRUE(!random || kinds > 0)
                << section << "/" << name << ": Random with nothing to draw from";
        }
    EXPECT_GT(lists, 0);
}

TEST(SharedDataContentTest, MapIconKindsTheCodeNamesHaveEntriesAndShopIconsStayTheShopsToGive)
{
    const ordered_json& icons = Section("MapIcons");
    for (const char* kind : {"Target", "Safe", "OutfitSign", "ParkingSign", "BeverageMachine", "ColdOne"})
    {
        ASSERT_TRUE(icons.contains(kind)) << kind;
        const ordered_json& fields = icons.at(kind).at("value");
        EXPECT_EQ(fields.at("prefab").at("type"), "STRING") << kind;
        EXPECT_EQ(fields.at("scale").at("type"), "FLOAT") << kind;
        EXPECT_EQ(fields.at("minimapIcon").at("type"), "BOOL") << kind;
    }
    // Anything containing "Safe" is shown with the "Safe" icon once the shop item is bought; one that
    // had an icon entry of its own would be on the map before that.
    for (const char* section : {"Characters", "Vehicles", "Destructibles", "PickUps"})
        for (const auto& [name, entry] : Section(section).items())
        {
            if (name.find("Safe") != std::string::npos)
            {
                EXPECT_FALSE(icons.contains(name)) << section << "/" << name;
            }
        }
}

} // namespace
