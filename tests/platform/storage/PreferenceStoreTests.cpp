/*
 * Runs a file-backed preference store against real files in a temporary folder, and checks which
 * default folder the environment selects. A store holds its values in memory, and changes reach
 * the disk only on Save, which writes a temporary file and then renames it over the real one. The
 * tests prepare the file, open a store on it, then compare its values, the disk and the captured
 * log. Opening another store on the same path shows what was really saved, apart from what the
 * first one still remembers.
 */
#include "platform/core/Limits.h"
#include "platform/storage/PreferenceStore.h"
#include "tests/platform/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;
using platform::FilePreferenceStore;
using platform::LogLevel;
using storage_test::LogCapture;
using storage_test::ReadFile;
using storage_test::TempFolder;
using storage_test::WriteFile;

// Stands in for a crash in the middle of writing: half the text reaches the temporary file, then the write
// gives up.
class TornWriteStore : public FilePreferenceStore
{
public:
    using FilePreferenceStore::FilePreferenceStore;
    // Public so that a test can switch the failure off and save again with the same store.
    bool tear = true;

protected:
    bool WriteTemporary(const fs::path& aPath, std::string_view aText, std::string& anError) override
    {
        if (!tear)
            return FilePreferenceStore::WriteTemporary(aPath, aText, anError);
        // Half the text really lands on disk, so a test can tell whether Save removes the partial
        // file afterwards.
        WriteFile(aPath, std::string(aText.substr(0, aText.size() / 2)));
        anError = "simulated torn write";
        // Returning false makes Save fail before the temporary replaces the real file.
        return false;
    }
};

class FilePreferenceStoreTest : public ::testing::Test
{
protected:
    TempFolder folder;
    LogCapture log;
    // Must be declared after folder, because members are initialised in declaration order. Neither
    // nested nor save exists at first, so the first Save has to create both.
    fs::path file = folder.Path() / "nested" / "save" / "preferences.json";
};

TEST_F(FilePreferenceStoreTest, NewStoreReadsWhatTheOldOneSaved)
{
    // Quotes, a newline, a tab, a backslash and multi-byte UTF-8 must survive the JSON round trip.
    // The empty value must come back as a stored key, unlike a missing key, which gives nullopt.
    const std::map<std::string, std::string> expected{
        {"Volume", "0.75"},
        {"Name", "Jo \"Quick\" Kowalski\nline two\ttab \\ back"},
        {"Unicode", "\xC5\xBC\xC3\xB3\xC5\x82w \xE2\x9C\x93"},
        {"Empty", ""},
        {"Mission/3/Best", "12.5"},
    };
    {
        FilePreferenceStore store(file); // folder does not exist yet: first run
        EXPECT_TRUE(store.Values().empty());
        for (const auto& [key, value] : expected)
            store.SetString(key, value);
        // Set and deleted before the save, so it must not reach the file.
        store.SetString("Dropped", "x");
        store.DeleteKey("Dropped");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    FilePreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.Values(), expected);
    EXPECT_FALSE(reloaded.HasKey("Dropped"));
    EXPECT_EQ(reloaded.GetString("Volume"), "0.75");
    EXPECT_EQ(reloaded.GetString("Missing"), std::nullopt);

    // A save replaces the file rather than merging into it.
    reloaded.DeleteAll();
    ASSERT_TRUE(reloaded.Save());
    EXPECT_TRUE(FilePreferenceStore(file).Values().empty());
    // Covers the very first load too: a file that does not exist yet counts as empty and is not
    // reported.
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(FilePreferenceStoreTest, TornWriteLeavesTheOldTextInPlace)
{
    {
        FilePreferenceStore first(file);
        first.SetString("Score", "100");
        ASSERT_TRUE(first.Save());
    }
    const std::string oldText = ReadFile(file);

    TornWriteStore store(file);
    store.SetString("Score", "250");
    store.SetString("Extra", "a value long enough that half a file is obviously not the whole file");
    EXPECT_FALSE(store.Save());

    EXPECT_EQ(log->CountAtLevel(LogLevel::Error), 1);
    EXPECT_EQ(log->Count("[PreferenceStore] Could not save '" + file.string() + "'"), 1);
    EXPECT_EQ(ReadFile(file), oldText);
    // The half-written temporary is removed when the save fails.
    EXPECT_FALSE(fs::exists(store.TemporaryFile()));
    // A fresh store reads the disk and still finds 100, while the failed store below holds 250 in
    // memory.
    EXPECT_EQ(FilePreferenceStore(file).GetString("Score"), "100");
    // The failed store keeps its values so a later save can still succeed.
    EXPECT_EQ(store.GetString("Score"), "250");
    store.tear = false;
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FilePreferenceStore(file).GetString("Score"), "250");
    EXPECT_EQ(log->CountAtLevel(LogLevel::Warning), 0);
}

TEST_F(FilePreferenceStoreTest, LeftoverTemporaryFromACrashDoesNotConfuseLoading)
{
    {
        FilePreferenceStore first(file);
        first.SetString("Language", "English");
        ASSERT_TRUE(first.Save());
    }
    const fs::path temporary = file.string() + ".tmp";
    // Cut off in the middle of a value. Had loading looked at this file, the language would differ
    // or a warning would appear.
    WriteFile(temporary, "{\"Language\": \"Spa");

    FilePreferenceStore store(file);
    EXPECT_EQ(store.GetString("Language"), "English");
    EXPECT_TRUE(log->entries.empty());

    store.SetString("Language", "Polish");
    // The save writes over the leftover and renames it away, so it does not block later saves.
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(FilePreferenceStore(file).GetString("Language"), "Polish");
}

// The text is written to disk as it stands; the reason is the fragment the single warning must
// contain.
struct CorruptCase
{
    const char* name;
    std::string text;
    const char* reason;
};

TEST_F(FilePreferenceStoreTest, CorruptFileIsReportedOnceTreatedAsEmptyAndKeptUntilSaved)
{
    const CorruptCase cases[] = {
        {"bad JSON", "{\"Volume\": \"0.5\",", "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"number too large", "{\"Volume\": 1e999999}", "not valid JSON"},
        {"invalid UTF-8", "{\"Name\": \"\xFF\xFE\"}", "not valid JSON"},
        {"array at top", "[\"Volume\", \"0.5\"]", "the top level is array"},
        {"string at top", "\"Volume\"", "the top level is string"},
        {"number value", "{\"Volume\": \"0.5\", \"Score\": 12}", "the value of 'Score' is number"},
        {"object value", "{\"Audio\": {\"Volume\": \"0.5\"}}", "the value of 'Audio' is object"},
        {"nested deep", "{\"A\":\n" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "nested deeper than 256 levels at line 2"},
        {"too large", std::string(platform::limits::kMaxPreferenceFileBytes + 1, ' '),
         "larger than 16777216 bytes"},
    };
    for (const CorruptCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // All cases share one log and one file, so the log is emptied here and the next line
        // replaces what the previous case saved.
        log->Clear();
        WriteFile(file, testCase.text);

        FilePreferenceStore store(file);
        EXPECT_TRUE(store.Values().empty());
        EXPECT_FALSE(store.HasKey("Volume"));
        // After a bad load the store still works as an empty one.
        store.SetString("Fresh", "1");
        EXPECT_EQ(store.GetString("Fresh"), "1");

        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_EQ(log->entries[0].level, LogLevel::Warning);
        EXPECT_EQ(log->Count("[PreferenceStore] Ignoring '" + file.string() + "'"), 1);
        EXPECT_EQ(log->Count(testCase.reason), 1) << log->entries[0].line;
        // Neither loading nor SetString touches the disk, so the corrupt text can still be
        // recovered until Save replaces it.
        EXPECT_EQ(ReadFile(file), testCase.text);

        ASSERT_TRUE(store.Save());
        EXPECT_EQ(FilePreferenceStore(file).GetString("Fresh"), "1");
        // Still the one warning from the first load: saving and reading the new file add nothing.
        EXPECT_EQ(log->entries.size(), 1u);
    }
}

TEST_F(FilePreferenceStoreTest, UnreadableFileIsReportedAndSaveFailsWithoutHarm)
{
    // A folder where the file should be: reading fails, and so does renaming over it.
    fs::create_directories(file / "keep");

    FilePreferenceStore store(file);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(log->CountAtLevel(LogLevel::Warning), 1);
    EXPECT_EQ(log->Count("[PreferenceStore] Ignoring '" + file.string() + "': cannot read it"), 1);

    store.SetString("Score", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log->CountAtLevel(LogLevel::Error), 1);
    EXPECT_EQ(log->Count("[PreferenceStore] Could not save '" + file.string() + "'"), 1);
    // The failed save must not clear away the folder or what is in it.
    EXPECT_TRUE(fs::is_directory(file / "keep"));
    // The temporary is cleaned up after a failed rename just as after a failed write.
    EXPECT_FALSE(fs::exists(store.TemporaryFile()));
}

TEST_F(FilePreferenceStoreTest, SaveFailsWhenTheFolderCannotBeCreated)
{
    // A plain file stands where the parent folder should be, so the save already fails at creating
    // the folder.
    const fs::path blocker = folder.Path() / "blocker";
    WriteFile(blocker, "not a folder");

    FilePreferenceStore store(blocker / "preferences.json");
    store.SetString("Score", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log->Count("[PreferenceStore] Could not save '" + (blocker / "preferences.json").string() +
                         "': cannot create the folder"),
              1);
    EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST(DefaultPreferenceFolderTest, FollowsDataHomeThenHomeThenWorkingFolder)
{
    struct Case
    {
        const char* dataHome;
        const char* home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins, even without HOME. Unset, empty or relative, it is passed
    // over and HOME is used with .local/share added. When HOME is unset or empty as well, the
    // result is drovik-data in the working folder.
    const Case cases[] = {
        {"/data/home", "/home/jo", "/data/home/drovik"},
        {nullptr, "/home/jo", "/home/jo/.local/share/drovik"},
        {"", "/home/jo", "/home/jo/.local/share/drovik"},
        {"relative/data", "/home/jo", "/home/jo/.local/share/drovik"},
        {nullptr, nullptr, "./drovik-data"},
        {"relative/data", "", "./drovik-data"},
        {"/data/home", nullptr, "/data/home/drovik"},
    };
    for (const Case& testCase : cases)
    {
        // A null pointer here means the variable is unset; it must not be appended to a
        // std::string, hence the substitute text.
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (testCase.dataHome ? testCase.dataHome : "(unset)") +
                     " HOME=" + (testCase.home ? testCase.home : "(unset)"));
        // Both objects live for one pass of the loop, so each case sets its own pair of variables
        // before asking for the folder.
        storage_test::ScopedEnv dataHome("XDG_DATA_HOME", testCase.dataHome);
        storage_test::ScopedEnv home("HOME", testCase.home);
        EXPECT_EQ(platform::DefaultPreferenceFolder(), testCase.expected);
    }
}

} // namespace
