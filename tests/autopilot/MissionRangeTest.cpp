// The autopilot's --missions range.
#include "autopilot/MissionRange.h"

#include <gtest/gtest.h>
#include <string>

// Runs each text through MissionRange::Parse with 30 as the last mission and checks either the two
// ends it gives or a piece of the reason it refuses.
TEST(MissionRange, ReadsRangesAndSingleMissionsAndRefusesTheRestWithAReason)
{
    struct Case
    {
        const char* text;
        int first, last; // 0: refused
        // A fragment the message must contain, so the words around it may change; accepted rows
        // leave it empty and it is not read.
        const char* reason;
    };
    // 99999999999 does not fit an int, and is expected to be refused as malformed text, not as out
    // of order.
    const Case cases[] = {
        {"1-30", 1, 30, ""},
        {"3-5", 3, 5, ""},
        {"7", 7, 7, ""},
        {"30-30", 30, 30, ""},
        {"5-3", 0, 0, "comes after"},
        {"0-3", 0, 0, "numbered 1 to 30"},
        {"1-31", 0, 0, "numbered 1 to 30"},
        {"31", 0, 0, "numbered 1 to 30"},
        {"", 0, 0, "takes A-B"},
        {"-", 0, 0, "takes A-B"},
        {"1-", 0, 0, "takes A-B"},
        {"-3", 0, 0, "takes A-B"},
        {"a-b", 0, 0, "takes A-B"},
        {"1-2-3", 0, 0, "takes A-B"},
        {" 1-3", 0, 0, "takes A-B"},
        {"+1-3", 0, 0, "takes A-B"},
        {"99999999999-1", 0, 0, "takes A-B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // New for each row, so one row's message cannot satisfy the next.
        std::string error;
        const auto range = MissionRange::Parse(c.text, 30, &error);
        if (c.first == 0)
        {
            EXPECT_FALSE(range.has_value());
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(range.has_value()) << error;
        EXPECT_EQ(range->first, c.first);
        EXPECT_EQ(range->last, c.last);
    }
}
