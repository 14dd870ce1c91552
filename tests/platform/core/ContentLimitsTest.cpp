// Hostile and damaged content: every bound in Limits.h refuses its file with a clear error naming it,
// instead of exhausting the stack, the memory or the clock.
#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Limits.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace platform;
using drovik::test::TestWorld;
namespace fs = std::filesystem;

namespace
{
// The text of the ContentError aRead throws, or "" when it throws none.
template <class F> std::string ErrorOf(F&& aRead)
{
    try
    {
        aRead();
    }
    catch (const ContentError& e)
    {
        return e.what();
    }
    return "";
}

std::string Nested(int aLevels, const std::string& anInside = "")
{
    return std::string(static_cast<size_t>(aLevels), '[') + anInside +
           std::string(static_cast<size_t>(aLevels), ']');
}

// A chain of aLevels objects, each the only child of the one above, all named "L".
std::string ObjectChain(int aLevels)
{
    std::string text;
    for (int i = 0; i < aLevels; ++i)
        text += i + 1 < aLevels ? R"({"name": "L", "children": [)" : R"({"name": "L"})";
    for (int i = 1; i < aLevels; ++i)
        text += "]}";
    return text;
}

class ContentFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 fmt::format("drovik-limits-{}-{}", getpid(),
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Prefabs");
        fs::create_directories(folder / "Scenes");
        world.UseContent(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const std::string& aRelative, const std::string& aText) const
    {
        std::ofstream(folder / aRelative, std::ios::binary | std::ios::trunc) << aText;
    }
    TestWorld world;
    fs::path folder;
};
} // namespace

TEST(JsonDepth, NestingPastTheLimitIsRefusedWithItsLine)
{
    const int limit = limits::kMaxJsonDepth;
    struct Case
    {
        std::string text;
        std::string expected; // "" when the text reads
    };
    const Case cases[] = {
        {Nested(100'000), "f.json:1: nested deeper than 256 levels"},
        {"{\n\"a\":\n" + Nested(limit + 1) + "}", "f.json:3: nested deeper than"},
        {Nested(limit), ""},
        {Nested(limit - 1, "{}"), ""},
        {Nested(limit, "{}"), "f.json:1: nested deeper than"},
        // Brackets inside strings, escaped quotes included, are text.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", ""},
        {"[\"\\\\\"" + Nested(limit) + "]", "f.json:1: nested deeper than"},
        {"[\"\\\\\\\"" + Nested(limit) + "\"]", ""}, // three backslashes: the quote is still text
        // Lines inside strings count, escaped ones too.
        {"{\"a\": \"one \\\" two\nthree\\\n\", \"b\":\n" + Nested(limit + 1) + "}",
         "f.json:4: nested deeper than"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf([&] { ParseJson(c.text, "f.json"); });
        if (c.expected.empty())
            EXPECT_EQ(error, "") << c.text.substr(0, 80);
        else
            EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
    static_assert(limits::kMaxJsonDepth == 256, "the expected texts above name the limit");
}

TEST(FileReads, OversizedFilesAndFoldersAreRefusedWithTheirReason)
{
    const fs::path file = fs::temp_directory_path() / fmt::format("drovik-limits-{}.txt", getpid());
    std::ofstream(file, std::ios::binary) << std::string(1000, 'x');
    std::string reason;
    EXPECT_TRUE(ReadWholeFile(file, &reason, 1000).has_value());
    EXPECT_FALSE(ReadWholeFile(file, &reason, 999).has_value());
    EXPECT_EQ(reason, "larger than 999 bytes, the limit for this kind of file");
    fs::remove(file);
    // Without a size on disk the count while reading stops it.
    EXPECT_FALSE(ReadWholeFile("/dev/zero", &reason, 100'000).has_value());
    EXPECT_EQ(reason, "larger than 100000 bytes, the limit for this kind of file");
    EXPECT_FALSE(ReadWholeFile(fs::temp_directory_path(), &reason).has_value());
    EXPECT_EQ(reason, "Is a directory");
}

TEST(SceneDepth, DeepFilesAndObjectTreesAreRefusedNamingTheFile)
{
    TestWorld world;
    const int limit = limits::kMaxObjectDepth;
    // The deep file that once crashed the reader: refused before any object is made.
    EXPECT_NE(
        ErrorOf([] { SceneReader::ReadScene(R"({"objects": [)" + ObjectChain(10'000) + "]}", "deep.json"); })
            .find("deep.json:1: nested deeper than"),
        std::string::npos);

    // Within the JSON bound but past the object bound: the error gives the whole path.
    std::string path = "L";
    for (int i = 1; i <= limit; ++i)
        path += "/L";
    EXPECT_EQ(
        ErrorOf([&]
                { SceneReader::ReadScene(R"({"objects": [)" + ObjectChain(limit + 1) + "]}", "deep.json"); }),
        fmt::format("deep.json: {}: objects nested deeper than {} levels", path, limit));

    auto roots = SceneReader::ReadScene(R"({"objects": [)" + ObjectChain(limit) + "]}", "deep.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NE(roots[0]->FindChild(path.substr(2, path.size() - 4)), nullptr)
        << "the deepest allowed object is there";

    // A template as deep as the limit reads too.
    EXPECT_EQ(SceneReader::ReadTemplate(ObjectChain(limit), "t.json")->ChildCount(), 1);
}

TEST_F(ContentFolder, TemplatesCountTowardsTheDepthWhereTheyAreUsed)
{
    Write("Prefabs/Tall.json", ObjectChain(40));
    Write("Scenes/Root.json", R"({"objects": [{"template": "Tall"}]})");
    std::string holder = ObjectChain(30);
    holder.insert(holder.rfind(R"("L"})") + 3, R"(, "children": [{"template": "Tall", "name": "T"}])");
    Write("Scenes/Deep.json", R"({"objects": [)" + holder + "]}");

    EXPECT_TRUE(world.LoadScene("Root"));
    std::string error;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Deep", &error));
    EXPECT_NE(error.find("/L/T: template \"Tall\" is 40 levels deep and here passes the limit of 64"),
              std::string::npos)
        << error;
}

TEST_F(ContentFolder, TemplatesInsideTemplatesPastTheLimitAreRefused)
{
    // Each template is nothing but the next one: no object is deeper, but reading recurses per file.
    const int chain = limits::kMaxTemplateNesting + 8;
    for (int i = 0; i < chain; ++i)
        Write(fmt::format("Prefabs/C{}.json", i),
              i + 1 < chain ? fmt::format(R"({{"template": "C{}"}})", i + 1) : R"({"name": "End"})");
    Write("Scenes/Chain.json", R"({"objects": [{"template": "C0"}]})");
    Write("Scenes/Short.json", fmt::format(R"({{"objects": [{{"template": "C{}"}}]}})", chain - 32));
    // The longest chain allowed loads; read first, its templates are known when the longer one comes.
    EXPECT_TRUE(world.LoadScene("Short"));
    EXPECT_NE(FindObject("End"), nullptr);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::string error;
        EXPECT_FALSE(SceneManager::LoadSceneNow("Chain", &error));
        EXPECT_NE(error.find("more than 32 templates inside each other"), std::string::npos) << error;
        Templates::Clear(); // and again with nothing read before
    }
}

TEST_F(ContentFolder, TemplateExpansionStopsAtTheObjectsPerLoadNamingTheTemplate)
{
    // A few hundred bytes: seven levels of templates, each naming ten copies of the next, would make
    // over a million objects.
    for (int i = 0; i < 7; ++i)
    {
        std::string children;
        for (int copy = 0; i < 6 && copy < 10; ++copy)
            children += fmt::format(R"({}{{"template": "T{}"}})", copy > 0 ? ", " : "", i + 1);
        Write(fmt::format("Prefabs/T{}.json", i),
              fmt::format(R"({{"name": "T{}", "children": [{}]}})", i, children));
    }
    Write("Scenes/Bomb.json", R"({"objects": [{"template": "T0"}]})");
    std::string error;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bomb", &error));
    EXPECT_NE(error.find(fmt::format("T0: T0: template \"T1\" passes the limit of {} objects per load",
                                     limits::kMaxObjectsPerLoad)),
              std::string::npos)
        << error;
    EXPECT_TRUE(world.GetEngine().Roots().empty());

    // Two levels shallower they make 11,111 objects.
    Write("Scenes/Big.json", R"({"objects": [{"template": "T2"}]})");
    EXPECT_TRUE(world.LoadScene("Big"));
    EXPECT_EQ(FindObject("T2")->ChildCount(), 10);
}
