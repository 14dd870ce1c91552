/*
 * Checks the JSON form of a parsed document and the translation of a syntax error's offset into a
 * line and column.
 */
#include "core/SettingsDocument.h"

#include "core/GameErrors.h"
#include "core/TextLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

TEST(SettingsDocumentTest, JsonKeepsTypesAndOrder)
{
    Dictionary document;
    TextLoader::LoadText("Z 1\nA 0.5\nS_Begin\n  B [x, [#k:true]]\nS_End\n", document);
    // The comparison is on the dumped text, so Z must stay ahead of A: keys are not sorted.
    EXPECT_EQ(SettingsDocument::ToJson(document).dump(),
              R"({"Z":{"type":"INT","value":1},"A":{"type":"FLOAT","value":0.5},)"
              R"("S":{"type":"DICT","value":{"B":{"type":"LIST","value":[{"type":"STRING","value":"x"},)"
              R"({"type":"DICT","value":{"k":{"type":"BOOL","value":true}}}]}}}})");
}

TEST(SettingsDocumentTest, ErrorsPointAtTheirLineAndColumn)
{
    struct Case
    {
        std::string text;
        std::size_t line;
        std::size_t column;
    };
    // Lines and columns count from 1, and CR LF is one line break. "C [1, 2" has 7 characters, so
    // its missing bracket is reported at column 8, just past the end.
    const Case cases[] = {
        {",x 1", 1, 1},
        {"A 1\r\nB 2\r\nC [1, 2", 3, 8},
        {"// note\nS_Begin\n  , 1\nS_End", 3, 3},
    };
    for (const Case& c : cases)
    {
        Dictionary document;
        try
        {
            TextLoader::LoadText(c.text, document);
            ADD_FAILURE() << c.text;
        }
        catch (const SettingsSyntaxError& e)
        {
            const SettingsDocument::Position at = SettingsDocument::PositionOf(c.text, e.position);
            EXPECT_EQ(at.line, c.line) << c.text;
            EXPECT_EQ(at.column, c.column) << c.text;
        }
    }
}
