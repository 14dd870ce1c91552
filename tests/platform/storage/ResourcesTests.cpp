/*
 * Checks how a resource name becomes a file below the content folder, how names that lead outside
 * are refused, and how files are loaded and listed. The fixture builds a real folder tree with
 * symbolic links, makes it the content root and captures the log; most tests then run a table of
 * names through Resources. The root is shared state, so it is set before the lookups and reset
 * after each test. The log counts as much as the result: an ordinary miss stays quiet, while a
 * refusal, an oversized file or an unset root leaves a message.
 */
#include "platform/core/Limits.h"
#include "platform/storage/Resources.h"
#include "tests/platform/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;
using platform::ContentRoot;
using platform::LogLevel;
using platform::ResourceKind;
using platform::Resources;
using storage_test::WriteFile;

// A small content folder with a sibling folder outside it that symbolic links try to reach.
class ResourcesTest : public ::testing::Test
{
protected:
    // The tree is written first because ContentRoot::Set refuses a folder that does not exist.
    void SetUp() override
    {
        WriteFile(content / "Prefabs/Characters/X_Prefab.json", "x prefab");
        WriteFile(content / "Prefabs/Characters/notes.md", "not a template");
        WriteFile(content / "Prefabs/Root_Prefab.json", "root prefab");
        WriteFile(content / "Localization/English", "english");
        WriteFile(content / "Localization/Spanish.txt", "spanish");
        WriteFile(content / "Sprites/Hero.png", "hero png");
        WriteFile(content / "Sprites/Hero.json", "hero json");
        WriteFile(content / "Sprites/Coin.png", "coin png");
        WriteFile(content / "Docs/readme.txt", "readme");
        WriteFile(content / "Docs/data.json", "data");
        WriteFile(content / "Scenes/Game.json", "game");
        WriteFile(outside / "secret.json", "secret");
        WriteFile(outside / "secret.txt", "secret");
        fs::create_symlink(outside / "secret.json", content / "Prefabs/Leak.json");
        fs::create_symlink(outside, content / "Prefabs/Linked");
        // A relative target is resolved from the link's own folder, so content/Docs/../../outside
        // lands in the sibling folder.
        fs::create_symlink("../../outside/secret.txt", content / "Docs/leak.txt");
        fs::create_symlink("Characters/X_Prefab.json", content / "Prefabs/Alias.json");
        ASSERT_TRUE(ContentRoot::Set(content));
        // Tests expect an empty log or exact counts, so anything logged during set-up is dropped
        // here.
        log->Clear();
    }
    void TearDown() override { ContentRoot::Reset(); }

    // The order of these members matters: content and outside are built from folder.Path(), so
    // folder must be declared before them.
    storage_test::TempFolder folder;
    storage_test::LogCapture log;
    fs::path content = folder.Path() / "content";
    fs::path outside = folder.Path() / "outside";
};

struct LookupCase
{
    const ResourceKind& kind;
    const char* path;
    const char* expected; // relative to content/, or nullptr for none
};

TEST_F(ResourcesTest, ResolvesUnderTheKindFolderWithItsExtensions)
{
    // A name may carry the kind's folder or the extension, or leave them out, and a doubled slash
    // counts as one. When two files share a stem the kind's preferred extension wins: "Hero" gives
    // Hero.png, and Hero.json has to be asked for in full. For "Alias" the result is the path of
    // the link, not of the file it points to.
    const LookupCase cases[] = {
        {ResourceKind::Templates(), "Characters/X_Prefab", "Prefabs/Characters/X_Prefab.json"},
        {ResourceKind::Templates(), "Prefabs/Characters/X_Prefab", "Prefabs/Characters/X_Prefab.json"},
        {ResourceKind::Templates(), "Characters/X_Prefab.json", "Prefabs/Characters/X_Prefab.json"},
        {ResourceKind::Templates(), "Characters//X_Prefab", "Prefabs/Characters/X_Prefab.json"},
        {ResourceKind::Templates(), "Root_Prefab", "Prefabs/Root_Prefab.json"},
        {ResourceKind::Templates(), "Alias", "Prefabs/Alias.json"}, // a link that stays inside is fine
        {ResourceKind::Scenes(), "Game", "Scenes/Game.json"},
        {ResourceKind::Localization(), "English", "Localization/English"},
        {ResourceKind::Localization(), "Spanish", "Localization/Spanish.txt"},
        {ResourceKind::Sprites(), "Hero", "Sprites/Hero.png"},
        {ResourceKind::Sprites(), "Hero.json", "Sprites/Hero.json"},
        {ResourceKind::Text(), "Docs/readme", "Docs/readme.txt"},
        {ResourceKind::Text(), "Docs/data", "Docs/data.json"},
        {ResourceKind::Text(), "Prefabs/Characters/notes.md", "Prefabs/Characters/notes.md"},
        // Missing, wrongly cased, a folder, or in another kind's folder: nothing, and nothing logged.
        {ResourceKind::Templates(), "Characters/Nope", nullptr},
        {ResourceKind::Templates(), "characters/X_Prefab", nullptr},
        {ResourceKind::Templates(), "Characters/x_prefab", nullptr},
        {ResourceKind::Templates(), "Characters/X_Prefab.js", nullptr},
        {ResourceKind::Templates(), "Characters", nullptr},
        {ResourceKind::Templates(), "", nullptr},
        {ResourceKind::Text(), "", nullptr},
        {ResourceKind::Audio(), "Characters/X_Prefab", nullptr},
        {ResourceKind::Templates(), "Characters/notes", nullptr},
    };
    for (const LookupCase& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.path) + " in '" + testCase.kind.folder + "'");
        const std::optional<fs::path> found = Resources::Resolve(testCase.kind, testCase.path);
        if (testCase.expected == nullptr)
        {
            EXPECT_EQ(found, std::nullopt);
            EXPECT_FALSE(Resources::Exists(testCase.kind, testCase.path));
        }
        else
        {
            // Compared with ContentRoot::Get() rather than content, because the stored root is
            // canonical and the temporary folder may itself be reached through a link.
            EXPECT_EQ(found, ContentRoot::Get() / testCase.expected);
            EXPECT_TRUE(Resources::Exists(testCase.kind, testCase.path));
        }
    }
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(ResourcesTest, RefusesAndLogsEveryWayOutOfTheContentFolder)
{
    // Most of these targets do not exist, yet they must give a refusal and not the quiet miss of
    // an unknown name. Backslashes count as separators here, although POSIX allows them inside
    // file names.
    const LookupCase cases[] = {
        {ResourceKind::Templates(), "../x", nullptr},
        {ResourceKind::Text(), "/etc/passwd", nullptr},
        {ResourceKind::Templates(), "Prefabs/../../x", nullptr},
        {ResourceKind::Templates(), "Characters/../X_Prefab", nullptr}, // ".." is refused even when harmless
        {ResourceKind::Text(), "..", nullptr},
        {ResourceKind::Templates(), "Characters\\..\\..\\x", nullptr},
        {ResourceKind::Templates(), "Leak", nullptr},          // file link to outside
        {ResourceKind::Templates(), "Linked/secret", nullptr}, // folder link to outside
        {ResourceKind::Text(), "Docs/leak", nullptr},          // relative link climbing out
    };
    for (const LookupCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.path);
        // Cleared for each case, so the count of one below belongs to this path alone.
        log->Clear();
        EXPECT_EQ(Resources::Resolve(testCase.kind, testCase.path), std::nullopt);
        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_EQ(log->entries[0].level, LogLevel::Warning);
        // The message repeats the path as the caller gave it, not the place it would have led to.
        EXPECT_EQ(log->entries[0].line,
                  std::string("[Resources] Refused path outside the content folder: ") + testCase.path);
        // Loading has to refuse the same paths. It comes after the log checks, so a message of its
        // own cannot upset the count.
        EXPECT_EQ(Resources::LoadText(testCase.kind, testCase.path), std::nullopt);
    }
}

TEST_F(ResourcesTest, LoadsWholeFilesAsBytes)
{
    // The length is given because the text holds a zero byte: without it the string would end
    // after "nul", at 9 bytes instead of 17. The line endings and the 0xFF byte would show up any
    // text conversion on the way.
    const std::string bytes("line\r\nnul\0after\n\xFF", 17);
    WriteFile(content / "Docs/bytes.txt", bytes);
    EXPECT_EQ(Resources::LoadText("Docs/bytes"), bytes);
    EXPECT_EQ(Resources::LoadText(ResourceKind::Templates(), "Characters/X_Prefab"), "x prefab");
    EXPECT_EQ(Resources::LoadText(ResourceKind::Sprites(), "Hero.json"), "hero json");
    EXPECT_EQ(Resources::LoadText("Docs/none"), std::nullopt);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(ResourcesTest, FilesLargerThanTheirKindAllowsAreRefusedNamingTheFile)
{
    // Sparse: the size is on disk without the bytes being written.
    const struct
    {
        const ResourceKind& kind;
        const char* file;
        std::size_t limit;
    } cases[] = {
        {ResourceKind::Text(), "Docs/huge.txt", platform::limits::kMaxSettingsFileBytes},
        {ResourceKind::Scenes(), "Scenes/Huge.json", platform::limits::kMaxJsonFileBytes},
        {ResourceKind::Textures(), "Textures/Huge.png", platform::limits::kMaxImageFileBytes},
    };
    for (const auto& c : cases)
    {
        const fs::path file = content / c.file;
        WriteFile(file, "");
        // One byte over the limit is the smallest size that must be refused; the same file cut
        // back to exactly the limit must load below.
        fs::resize_file(file, c.limit + 1);
        log->Clear();
        // The extension is stripped, so "Docs/huge.txt" is asked for as "Docs/huge" and the lookup
        // has to find the file before its size is judged.
        EXPECT_EQ(Resources::LoadText(c.kind, fs::path(c.file).replace_extension().string()), std::nullopt)
            << c.file;
        EXPECT_EQ(log->Count("[Resources] Cannot read " + file.string() + ": larger than " +
                             std::to_string(c.limit) + " bytes"),
                  1)
            << c.file;
        fs::resize_file(file, c.limit);
        // A failed load becomes an empty string of size 0, so it shows as a wrong size instead of
        // reading an empty optional.
        EXPECT_EQ(
            Resources::LoadText(c.kind, fs::path(c.file).replace_extension().string()).value_or("").size(),
            c.limit)
            << c.file;
    }
}

TEST_F(ResourcesTest, ListsResourceNamesThatResolveBack)
{
    struct ListCase
    {
        const ResourceKind& kind;
        const char* subfolder;
        std::vector<std::string> expected;
    };
    // Names come back without extension and without the kind's folder, but with the subfolder:
    // "Prefabs/Characters" and "Characters" both give "Characters/X_Prefab". Hero.png and
    // Hero.json merge into one "Hero", and notes.md is left out because its extension is not one
    // of the template kind's. The lists are compared in order, so they are alphabetical.
    const ListCase cases[] = {
        {ResourceKind::Localization(), "", {"English", "Spanish"}},
        {ResourceKind::Sprites(), "", {"Coin", "Hero"}},
        {ResourceKind::Templates(), "Characters", {"Characters/X_Prefab"}},
        {ResourceKind::Templates(), "Prefabs/Characters", {"Characters/X_Prefab"}},
        {ResourceKind::Templates(), "", {"Alias", "Root_Prefab"}}, // no folders, no link leading out
        {ResourceKind::Text(), "Docs", {"Docs/data", "Docs/readme"}},
        {ResourceKind::Templates(), "Nope", {}},
    };
    for (const ListCase& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.subfolder) + " in '" + testCase.kind.folder + "'");
        const std::vector<std::string> names = Resources::ListFolder(testCase.kind, testCase.subfolder);
        EXPECT_EQ(names, testCase.expected);
        for (const std::string& name : names)
            EXPECT_TRUE(Resources::Exists(testCase.kind, name)) << name;
    }
    EXPECT_TRUE(log->entries.empty());

    // A link leading out is skipped quietly when its parent is listed, but naming it as the folder
    // to list is a refusal and is logged. Each of these two calls adds one message, hence the
    // count of 2.
    EXPECT_TRUE(Resources::ListFolder(ResourceKind::Templates(), "Linked").empty());
    EXPECT_TRUE(Resources::ListFolder(ResourceKind::Text(), "../outside").empty());
    EXPECT_EQ(log->Count("[Resources] Refused path outside the content folder: "), 2);
}

TEST_F(ResourcesTest, ContentRootIsCanonicalAndKeptWhenANewOneIsMissing)
{
    const fs::path canonical = fs::canonical(content);
    // This spelling walks into Prefabs and back out, so the stored root must be the plain path of
    // content.
    ASSERT_TRUE(ContentRoot::Set(content / "Prefabs" / ".." / "."));
    EXPECT_EQ(ContentRoot::Get(), canonical);

    // A missing folder and an ordinary file are both turned down, and the root set before stays in
    // use.
    EXPECT_FALSE(ContentRoot::Set(folder.Path() / "missing"));
    EXPECT_FALSE(ContentRoot::Set(content / "Docs/readme.txt"));
    EXPECT_EQ(log->Count("[ContentRoot] Not a content folder: "), 2);
    EXPECT_EQ(ContentRoot::Get(), canonical);

    ContentRoot::Reset();
    EXPECT_FALSE(ContentRoot::IsSet());
    // Scenes/Game.json is still on disk; the lookup fails because there is no root to start from,
    // and that has a message of its own.
    EXPECT_EQ(Resources::Resolve(ResourceKind::Scenes(), "Game"), std::nullopt);
    EXPECT_EQ(log->Count("[Resources] No content folder set"), 1);
}

} // namespace
