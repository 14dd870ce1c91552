// Runs the real drovik-data program on documents a content author could hand it.
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

using drovik::test::ProgramRun;
using drovik::test::RunProgram;

// Each test gets a scratch folder of its own and hands the program files written there. `Run`
// passes its arguments on as one command line, so a test can append a redirection to them.
class DrovikDataProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        std::string name = "drovik-data-";
        name += std::to_string(::getpid());
        name += '-';
        name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = fs::temp_directory_path() / name;
        // Clears what an earlier process with the same id may have left; a folder that does not
        // exist is no error here.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Write(const std::string& aName, const std::string& aText) const
    {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(folder / aName, std::ios::binary | std::ios::trunc) << aText;
        return (folder / aName).string();
    }
    static ProgramRun Run(const std::string& anArguments)
    {
        return RunProgram(std::string(DROVIK_BINARY_DIR) + "/app/drovik-data/drovik-data " + anArguments);
    }

    fs::path folder;
};
} // namespace

TEST_F(DrovikDataProgram, DumpWritesBytesThatAreNotUtf8AsReplacementCharacters)
{
    // In Latin-1 \xe9 is an accented e; in UTF-8 it opens a three-byte sequence, which the newline
    // after it breaks.
    const std::string file = Write("latin1.txt", "Name Caf\xe9\nCount 2\n");
    EXPECT_EQ(Run("check " + file).status, 0);
    // Dropping stderr leaves only the JSON to parse.
    ProgramRun dump = Run("dump " + file + " 2>/dev/null");
    ASSERT_EQ(dump.status, 0) << dump.output;
    const auto doc = nlohmann::json::parse(dump.output);
    EXPECT_EQ(doc["Name"]["value"], "Caf\xef\xbf\xbd");
    EXPECT_EQ(doc["Count"]["value"], 2);
}

TEST_F(DrovikDataProgram, WhatIsNotAReadableDocumentIsNamedAndRefused)
{
    fs::create_directories(folder / "folder.txt");
    // 4 bytes of text and 16777213 spaces make 16777217, one byte over the limit.
    const std::string large = Write("large.txt", "A 1\n" + std::string(16u * 1024 * 1024 - 3, ' '));
    struct Case
    {
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {(folder / "folder.txt").string(),
         "cannot read \"" + (folder / "folder.txt").string() + "\": Is a directory"},
        {(folder / "missing.txt").string(), "No such file or directory"},
        {large, "\"" + large + "\" is larger than the 16777216 bytes a settings document may have"},
    };
    for (const Case& c : cases)
        for (const char* command : {"check ", "dump "})
        {
            ProgramRun r = Run(command + c.file);
            EXPECT_EQ(r.status, 2) << command << c.file << "\n" << r.output;
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << command << c.file << "\n" << r.output;
            EXPECT_EQ(r.output.find("OK"), std::string::npos) << r.output;
        }
}
