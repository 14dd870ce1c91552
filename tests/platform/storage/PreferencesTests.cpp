/*
 * Checks that the static Preferences calls act on whichever store is current: an in-memory one at
 * first, then a file-backed one, then a new in-memory one once the store is cleared. That current
 * store is shared state, so the fixture resets it before and after each test.
 */
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "tests/platform/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using platform::Preferences;

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { Preferences::Reset(); }
    void TearDown() override { Preferences::Reset(); }
};

TEST_F(PreferencesTest, WorksInMemoryUntilAStoreIsSet)
{
    EXPECT_EQ(Preferences::GetString("Language", "English"), "English");
    Preferences::SetString("Language", "Polish");
    EXPECT_TRUE(Preferences::HasKey("Language"));
    EXPECT_EQ(Preferences::GetString("Language", "English"), "Polish");
    EXPECT_TRUE(Preferences::Save());

    Preferences::DeleteKey("Language");
    EXPECT_FALSE(Preferences::HasKey("Language"));
    EXPECT_EQ(Preferences::GetString("Language"), "");
}

TEST_F(PreferencesTest, RoutesEveryCallToTheStoreSet)
{
    storage_test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    storage_test::WriteFile(file, R"({"Score": "40", "Name": "Jo"})");

    // Written before the switch, so its absence afterwards shows that setting a store does not
    // carry earlier values over.
    Preferences::SetString("Stale", "from the memory store");
    Preferences::SetStore(std::make_shared<platform::FilePreferenceStore>(file));
    EXPECT_FALSE(Preferences::HasKey("Stale"));
    EXPECT_EQ(Preferences::GetString("Score"), "40");

    Preferences::SetString("Score", "90");
    Preferences::DeleteKey("Name");
    ASSERT_TRUE(Preferences::Save());
    // A separate store object reads the file again, so these values must have reached the disk
    // through Save.
    const platform::FilePreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.GetString("Score"), "90");
    EXPECT_FALSE(reloaded.HasKey("Name"));

    // No Save follows, so the file keeps "90", which the last check relies on.
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Score"));

    // Clearing the store gives a fresh in-memory one, not the file store nor the old memory store.
    Preferences::SetStore(nullptr);
    ASSERT_NE(Preferences::GetStore(), nullptr);
    EXPECT_FALSE(Preferences::HasKey("Stale"));
    Preferences::SetString("Score", "1");
    EXPECT_EQ(platform::FilePreferenceStore(file).GetString("Score"), "90");
}

} // namespace
