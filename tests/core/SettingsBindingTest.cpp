/*
 * Checks the way from settings text to typed values and back. The first tests parse a single
 * entry, bind it to a small record or turn it into a vector or colour, and compare the fields or
 * the exact error text. The SettingsStoreTest cases go through Data::Initialize, which fills the
 * static globals and shared sections that Data and GameData read; since that state is static, they
 * initialize before looking at it.
 */
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/GenericFunctionsScript.h"
#include "core/TextLoader.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
enum class Mode
{
    None,
    Follow,
    Free,
};

struct BindingBaseData
{
    DROVIK_RECORD(BindingBaseData)
    std::string templateName = "None";
    // The defaults differ from the values used in the tests, so a bound field can be told from an
    // untouched one.
    int score = 10;
};

// Fields in declaration order: the binding stops at the first one whose value has the wrong type.
struct BindingTestData : BindingBaseData
{
    DROVIK_RECORD(BindingTestData)
    bool dynamic = false;
    float health = 100.0f;
    Mode mode = Mode::Follow;
    std::vector<std::string> pickUps;
    platform::Vector3 offset{0.0f, 1.0f, 1.0f};
    platform::Vector2 range{0.0f, 0.0f};
    platform::Color tint = platform::Color::white; // not a settings type: left alone
    int mass = 0;
};
} // namespace

// The strings here are what settings text is matched against, and the numbers must stay equal to
// the enum's values. The specialization has to stand before the first code that would instantiate
// the template for Mode.
template <> const platform::EnumInfo& platform::EnumInfoOf<Mode>()
{
    static const EnumInfo info{"Mode", {{"None", 0}, {"Follow", 1}, {"Free", 2}}};
    return info;
}

DROVIK_REGISTER_RECORD(BindingBaseData, void,
                       [](auto& t)
                       {
                           t.Field("templateName", &BindingBaseData::templateName);
                           t.Field("score", &BindingBaseData::score);
                       });
// Naming BindingBaseData as the base makes its fields part of this record, and they are bound
// first: a bad score stops the binding before health is reached. The fields below follow the
// struct's order, which the error cases rely on.
DROVIK_REGISTER_RECORD(BindingTestData, BindingBaseData,
                       [](auto& t)
                       {
                           t.Field("dynamic", &BindingTestData::dynamic);
                           t.Field("health", &BindingTestData::health);
                           t.Field("mode", &BindingTestData::mode);
                           t.Field("pickUps", &BindingTestData::pickUps);
                           t.Field("offset", &BindingTestData::offset);
                           t.Field("range", &BindingTestData::range);
                           t.Field("tint", &BindingTestData::tint);
                           t.Field("mass", &BindingTestData::mass);
                       });

namespace
{
// Parses the value as the only entry, "E", of a document. It must be written as a bracketed list
// of #key:value pairs, because the result is read as a dictionary. That is returned by value, as
// the document ends with the function.
Dictionary EntryOf(const std::string& aValue)
{
    Dictionary document;
    TextLoader::LoadText("E " + aValue, document);
    return *document.At("E").d();
}

BindingTestData Bind(const std::string& aValue)
{
    // Starts from a record with its defaults, so whatever the entry does not set can be seen in
    // the result.
    BindingTestData record;
    GenericFunctionsScript::ParseDictionaryToClass(EntryOf(aValue), record);
    return record;
}
} // namespace

TEST(SettingsBindingTest, FillsOwnAndInheritedFieldsByExactName)
{
    const BindingTestData record =
        Bind("[#templateName:Tank, #score:250, #dynamic:true, #health:35.5, #mode:Free, "
             "#pickUps:[CashBig, Gold], #offset:[1.0, 2.5, -3.0], #range:[5.0, 15.0], "
             "#tint:[1.0, 0.0, 0.0], #mass:40, #Health:1.0, #unknown:7]");
    EXPECT_EQ(record.templateName, "Tank");
    EXPECT_EQ(record.score, 250);
    EXPECT_TRUE(record.dynamic);
    EXPECT_FLOAT_EQ(record.health, 35.5f); // "Health" (other case) is not the field
    EXPECT_EQ(record.mode, Mode::Free);
    EXPECT_EQ(record.pickUps, (std::vector<std::string>{"CashBig", "Gold"}));
    EXPECT_EQ(record.offset, platform::Vector3(1.0f, 2.5f, -3.0f));
    EXPECT_EQ(record.range, platform::Vector2(5.0f, 15.0f));
    // The text does give a tint, but the field's type is skipped without an error and the binding
    // goes on: mass, which comes after it, is still set.
    EXPECT_EQ(record.tint, platform::Color::white);
    EXPECT_EQ(record.mass, 40);

    // Keys the record does not have, and fields without a key, change nothing.
    const BindingTestData defaults = Bind("[#unrelated:1]");
    EXPECT_EQ(defaults.templateName, "None");
    EXPECT_EQ(defaults.score, 10);
    EXPECT_FLOAT_EQ(defaults.health, 100.0f);
    EXPECT_EQ(defaults.mode, Mode::Follow);
    EXPECT_EQ(defaults.offset, platform::Vector3(0.0f, 1.0f, 1.0f));
}

TEST(SettingsBindingTest, AWrongValueStopsAtItsFieldWithTheAccessorsError)
{
    struct Case
    {
        const char* entry;
        const char* message;
        // Together the two flags show how far the binding got before the error. A failed binding
        // leaves the record partly filled; nothing is rolled back.
        bool healthSet; // health comes before mode, pickUps, offset and mass
        bool massSet;
    };
    // Numbers are not converted: 100 is no float and 5.0 is no int. Enum names must match in case
    // too, so "free" fails where "Free" would do. The order of fields counts, not the order of
    // keys: in the last entry health is written first, yet stays unset because dynamic is the
    // earlier field and fails.
    const Case cases[] = {
        {"[#health:100, #score:5, #mass:3]", "Got uninitialized float", false, false},
        {"[#score:5.0, #health:2.0, #mass:3]", "Got uninitialized int", false, false},
        {"[#health:2.0, #mode:Sideways, #mass:3]", "Requested value 'Sideways' was not found.", true, false},
        {"[#health:2.0, #mode:free, #mass:3]", "Requested value 'free' was not found.", true, false},
        {"[#health:2.0, #pickUps:[Gold, 5], #mass:3]", "Got uninitialized string", true, false},
        {"[#health:2.0, #offset:[1, 2, 3], #mass:3]", "Got uninitialized float", true, false},
        {"[#health:2.0, #offset:[1.0, 2.0], #mass:3]", "A 3-vector needs 3 values in its list, got 2", true,
         false},
        {"[#health:2.0, #dynamic:yes, #mass:3]", "Got uninitialized boolean", false, false},
    };
    for (const Case& c : cases)
    {
        // Declared outside the try block so that the fields written before the error can still be
        // checked after it.
        BindingTestData record;
        try
        {
            GenericFunctionsScript::ParseDictionaryToClass(EntryOf(c.entry), record);
            ADD_FAILURE() << "bound " << c.entry;
        }
        catch (const SettingsError& e)
        {
            EXPECT_STREQ(e.what(), c.message) << c.entry;
        }
        EXPECT_EQ(record.health == 2.0f, c.healthSet) << c.entry;
        EXPECT_EQ(record.mass == 3, c.massSet) << c.entry;
    }
}

TEST(SettingsBindingTest, VectorsAndColoursFromLists)
{
    // The lambda's deduced return type is a plain value, so the list is copied before the
    // temporary dictionary it came from is gone.
    auto list = [](const std::string& aText) { return *EntryOf("[#v:" + aText + "]").At("v").l(); };
    // Surplus values are ignored: the 4.0 here, and the 9.0 for the 2-vector below.
    EXPECT_EQ(GenericFunctionsScript::VectorFromList(list("[1.0, 2.0, 3.0, 4.0]")),
              platform::Vector3(1, 2, 3));
    EXPECT_EQ(GenericFunctionsScript::Vector2FromList(list("[1.5, -2.0, 9.0]")),
              platform::Vector2(1.5f, -2.0f));

    // INT channels are divided by 255, so 128 becomes about 0.502; a missing fourth value means an
    // alpha of 1.
    const platform::Color fromInts = GenericFunctionsScript::ColorFromList(list("[255, 128, 0]"));
    EXPECT_FLOAT_EQ(fromInts.r, 1.0f);
    EXPECT_NEAR(fromInts.g, 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(fromInts.b, 0.0f);
    EXPECT_FLOAT_EQ(fromInts.a, 1.0f);
    // FLOAT channels are taken as they are, with the fourth as alpha.
    const platform::Color fromFloats = GenericFunctionsScript::ColorFromList(list("[1.0, 0.5, 0.0, 0.5]"));
    EXPECT_EQ(fromFloats, platform::Color(1.0f, 0.5f, 0.0f, 0.5f));
    // The first entry decides: all INTs or all FLOATs.
    EXPECT_THROW(GenericFunctionsScript::ColorFromList(list("[1.0, 128, 0]")), SettingsError);
    // Two values are too few, while three are enough.
    EXPECT_THROW(GenericFunctionsScript::ColorFromList(list("[255, 128]")), SettingsError);
}

class SettingsStoreTest : public core_test::CoreTest
{
};

TEST_F(SettingsStoreTest, CopyingOptionsBackKeepsEveryKeyAndType)
{
    Data::Initialize(core_test::GlobalsText(), "");
    // Keys are recorded with their types but without values, since the values are meant to change.
    // A vector keeps the order, so a moved key would fail the comparison as well.
    std::vector<std::pair<std::string, DicEntry::EntryType>> before;
    for (const auto& [key, value] : *Data::Globals)
        before.emplace_back(key, value.type);

    Data::quality = "Fantastic";
    Data::musicVolume = 0.25f;
    Data::saveList = {"VersionNumber", "Quality"};
    GameData::cash = 900;
    GameData::boughtShopItems = {"ShopItem3"};
    Data::CopyFromDataToGlobals();

    std::vector<std::pair<std::string, DicEntry::EntryType>> after;
    for (const auto& [key, value] : *Data::Globals)
        after.emplace_back(key, value.type);
    EXPECT_EQ(after, before);
    // Only the two keys in the save list are written, although the volume, cash and bought items
    // changed too. Lines end in CR LF.
    EXPECT_EQ(TextLoader::SaveText(*Data::Globals), "VersionNumber 1.0.0\r\nQuality Fantastic\r\n");

    // Read back from the globals, the options are what was written.
    Data::quality = "Simple";
    // Quality and cash are overwritten first, so only a real copy from the globals can bring the
    // saved values back.
    GameData::cash = 0;
    Data::CopyFromGlobalsToData();
    EXPECT_EQ(Data::quality, "Fantastic");
    EXPECT_FLOAT_EQ(Data::musicVolume, 0.25f);
    EXPECT_EQ(GameData::cash, 900);
    EXPECT_EQ(GameData::boughtShopItems, std::vector<std::string>{"ShopItem3"});
}

TEST_F(SettingsStoreTest, SoundIsMutedOnlyWhenBothSwitchesAreOff)
{
    struct Case
    {
        const char* sfx;
        const char* music;
        bool muted;
    };
    // The muted case comes first, so the two after it also show that a new Initialize works the
    // flag out again.
    for (const Case& c :
         {Case{"false", "false", true}, Case{"true", "false", false}, Case{"false", "true", false}})
    {
        Data::Initialize(core_test::GlobalsText({{"SFX", c.sfx}, {"Music", c.music}}), "");
        EXPECT_EQ(Data::muteAllSound, c.muted) << c.sfx << " " << c.music;
    }
}

TEST_F(SettingsStoreTest, AMissingOrMistypedGlobalStopsInitialize)
{
    struct Case
    {
        std::map<std::string, std::string> overrides;
        const char* message;
    };
    // The type follows from how a value is written: 1.0.0 is a string but 1.02 is not, and 1 is an
    // INT where a FLOAT is wanted. List items are checked one by one, so the 3 after a good first
    // name still fails.
    const Case cases[] = {
        {{{"Quality", ""}}, "The given key 'Quality' was not present in the dictionary."},
        {{{"VersionNumber", "1.02"}}, "Got uninitialized string"},
        {{{"MouseSensitivity", "1"}}, "Got uninitialized float"},
        {{{"SaveList", "[VersionNumber, 3]"}}, "Got uninitialized string"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Data::Initialize(core_test::GlobalsText(c.overrides), "");
            ADD_FAILURE() << "initialized with " << c.overrides.begin()->first;
        }
        catch (const SettingsError& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(SettingsStoreTest, SharedSectionsBindThroughTheCallPattern)
{
    Data::Initialize(core_test::GlobalsText(),
                     "Vehicles_Begin\n    Tank [#templateName:Tank, #score:2000]\nVehicles_End\n");
    // The section and the entry inside it are both dictionaries, hence one lookup for each. Fields
    // the entry leaves out keep their defaults.
    BindingTestData record;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Vehicles").d()->At("Tank").d(), record);
    EXPECT_EQ(record.templateName, "Tank");
    EXPECT_EQ(record.score, 2000);
    // Both names lead to the same dictionary, so what is written through one is seen through the
    // other.
    EXPECT_EQ(GameData::Globals, Data::Globals);
}
