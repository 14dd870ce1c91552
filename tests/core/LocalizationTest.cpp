/*
 * Checks the path of localized text from a language file through XLocalization's static dictionary
 * to the labels on screen. The fixture writes two small language files and points the world at
 * them, while the last two tests switch to the shipped content instead. Lookups, language changes
 * and refills all work on the same static state, which the CoreTest base resets around each test.
 * The closing test walks the scene files and looks up the keys found there in each shipped
 * language.
 */
#include "core/Data.h"
#include "core/Languages.h"
#include "core/XLocalization.h"
#include "core/XLocalize.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "tests/core/CoreTestSupport.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Flattens the dictionary in its own iteration order, so a comparison covers the position of
// entries as well as their content.
std::string Table()
{
    std::string text;
    for (const auto& [key, value] : XLocalization::dictionary)
        text += "[" + key + "|" + value + "]";
    return text;
}
} // namespace

class LocalizationTest : public core_test::CoreTest
{
protected:
    // Both files hold the same two keys with different texts, so a lookup of Bye tells which
    // language is loaded: Goodbye or Tschuess.
    LocalizationTest()
    {
        content.Write("Localization/First.txt", "Hello = Hello\nBye = Goodbye\n");
        content.Write("Localization/Second.txt", "Hello = Hallo\nBye = Tschuess\n");
        world.UseContent(content.Folder());
    }

    // The key is set before the next world step, in which the component fills the text, so callers
    // have to step the world before they read the label.
    platform::Text* Label(const std::string& aKey)
    {
        platform::SceneObject* object = world.Spawn("Label" + aKey);
        auto* text = object->AddComponent<platform::Text>();
        object->AddComponent<XLocalize>()->Key = aKey;
        return text;
    }

    core_test::TempContent content;
};

TEST_F(LocalizationTest, LinesSplitAtTheFirstSeparatorAndKeepEverythingElse)
{
    struct Case
    {
        const char* file;
        const char* table;
    };
    // The separator is an equals sign with a space on both sides, so "Note: A=B" and the title
    // line give no entry, and "A = B = C" splits into A and "B = C". Nothing is trimmed: a leading
    // space stays in the key and a \r stays in the value. A written backslash followed by n
    // becomes a line break, even after another backslash, while other backslashes stay. An empty
    // value still makes an entry, and of two equal keys the first wins.
    const Case cases[] = {
        {"LoadingText = Loading...", "[LoadingText|Loading...]"},
        {"A = B = C", "[A|B = C]"},
        {"A title line\n\nNote: A=B\nK = v", "[K|v]"},
        {"K = Line one\\nLine two", "[K|Line one\nLine two]"},
        {"K = v\r\nL = w\r\n", "[K|v\r][L|w\r]"},
        {" Lead = x\nEmpty = ", "[ Lead|x][Empty|]"},
        {"Back\\slash = a\\b\\\\n", "[Back\\slash|a\\b\\\n]"},
        {"Dup = first\nDup = second", "[Dup|first]"},
    };
    for (const Case& c : cases)
    {
        // Cleared each time, so that the table holds only the entries of this case.
        XLocalization::dictionary.Clear();
        XLocalization::ReadTable(c.file);
        EXPECT_EQ(Table(), c.table) << c.file;
    }
    // Counted over all cases, of which only the last repeats a key.
    EXPECT_EQ(world.Log().Count("[Localization] Identical keys (Dup) found while loading localization"), 1);
}

TEST_F(LocalizationTest, LookupsFallBackToTheKey)
{
    // Hello is both the key and its text in First.txt, so the log line is what tells that nothing
    // was loaded.
    EXPECT_EQ(XLocalization::Get("Hello"), "Hello");
    EXPECT_TRUE(world.Log().Contains("[Localization] Localization hasn't been loaded yet."));

    XLocalization::language("Missing");
    EXPECT_TRUE(world.Log().Contains("[Localization] Localization not found: Localization/Missing"));
    EXPECT_FALSE(XLocalization::localizationLoaded);
    EXPECT_EQ(XLocalization::Get("Bye"), "Bye");

    XLocalization::language("Second");
    EXPECT_EQ(XLocalization::Get("Bye"), "Tschuess");
    EXPECT_EQ(XLocalization::Get("Nope"), "Nope");
    EXPECT_TRUE(world.Log().Contains("[Localization] Could not find the key Nope"));
}

TEST_F(LocalizationTest, SetLoadsFirstAndKeepsAKeysPlace)
{
    XLocalization::currentLanguage = "First";
    // No language has been loaded at this point. That Bye shows up in the table, though it was
    // never set here, proves that Set read First.txt before changing Hello.
    XLocalization::Set("Hello", "Hi");
    XLocalization::Set("New", "Added");
    EXPECT_EQ(Table(), "[Hello|Hi][Bye|Goodbye][New|Added]");
}

TEST_F(LocalizationTest, ALanguageChangeRefillsEveryElementThatFilledItself)
{
    XLocalization::language("First");
    platform::Text* hello = Label("Hello");
    platform::Text* bye = Label("Bye");
    platform::Text* gone = Label("Bye");
    world.Step();
    EXPECT_EQ(hello->text, "Hello");
    EXPECT_EQ(bye->text, "Goodbye");
    // One of the two Bye labels is destroyed before the switch, so the refill has to cope with an
    // element that has gone; the count of 2 at the end shows it is no longer listed.
    platform::Destroy(gone->GetSceneObject());
    world.Step();

    XLocalization::language("Second");
    // Read without another world step: the language change itself rewrites the texts.
    EXPECT_EQ(hello->text, "Hallo");
    EXPECT_EQ(bye->text, "Tschuess");
    // Refilling does not register an element twice.
    EXPECT_EQ(XLocalization::localizedObjects.size(), 2u);
}

TEST_F(LocalizationTest, BrandingPicksTheLanguageFile)
{
    world.UseRealContent();
    struct Case
    {
        const char* branding;
        const char* language;
    };
    // None and the unknown Acme end in the same language, but only Acme logs the warning, hence
    // the count of 1 after the loop.
    const Case cases[] = {{"None", "English (US)"},
                          {"Quellan", "English (US) Quellan"},
                          {"QuellanMobile", "English (US) QuellanMobile"},
                          {"TarselAssetStore", "English (US) TarselAssetStore"},
                          {"Acme", "English (US)"}};
    for (const Case& c : cases)
    {
        Data::branding = c.branding;
        Languages::Init();
        EXPECT_EQ(XLocalization::language(), c.language);
        EXPECT_TRUE(XLocalization::localizationLoaded) << c.language;
        EXPECT_EQ(XLocalization::Get("LoadingText"), "Loading...");
        EXPECT_TRUE(world.Log().Contains(std::string("[Languages] Language set to: ") + c.language));
    }
    EXPECT_EQ(world.Log().Count("[Languages] Unknown branding! Using language: English (US)."), 1);
}

// Every text the scenes localize has its line in every shipped language, or the key itself is shown.
TEST_F(LocalizationTest, EverySceneKeyIsInEveryLanguage)
{
    world.UseRealContent();
    std::set<std::string> keys;
    // A std::function, so that the lambda can call itself by name. The object test comes first
    // because value() throws on other JSON types; arrays and objects are then searched to any
    // depth.
    const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& aNode)
    {
        if (aNode.is_object() && aNode.value("type", "") == "XLocalize")
            keys.insert(aNode.value("Key", ""));
        if (aNode.is_structured())
            for (const auto& child : aNode)
                collect(child);
    };
    for (const char* scene : {"Game", "Loading"})
    {
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Scenes/" + scene + ".json");
        collect(nlohmann::json::parse(in));
    }
    // Guards against an empty or tiny key set, with which the loops below would pass without
    // checking much.
    ASSERT_GT(keys.size(), 20u);
    for (const char* language : {"English (US)", "Deutsch", "English (US) Quellan",
                                 "English (US) QuellanMobile", "English (US) TarselAssetStore"})
    {
        SCOPED_TRACE(language);
        XLocalization::language(language);
        ASSERT_TRUE(XLocalization::localizationLoaded);
        // A missing key comes back as itself, so getting the key back counts as a failure. This
        // also means that a line such as "Play = Play" would fail for a key used in these scenes.
        for (const std::string& key : keys)
            EXPECT_NE(XLocalization::Get(key), key) << key;
    }
}
