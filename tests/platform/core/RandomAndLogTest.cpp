/*
 * Checks the seeded random source and the log through their static interfaces. Both keep state
 * outside the tests, so each test first puts that state where it needs it: the random tests seed
 * before they draw, and the log test empties the sinks, zeroes the counts and sets the level
 * before it writes.
 */
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>
#include <set>

using namespace platform;

TEST(Random, IntegerRangesIncludeBothEndsInEitherOrder)
{
    Random::Seed(7);
    std::set<int> seen;
    // Two thousand draws over three values make a missing one practically impossible, so the set
    // comparison below fails if either end is left out of the range.
    for (int i = 0; i < 2000; ++i)
    {
        const int v = Random::Range(3, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Random, FloatRangesAndSphereAndRepeatability)
{
    Random::Seed(11);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = Random::Range(2.0f, -2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(Random::InsideUnitSphere().Magnitude(), 1.0f + 1e-5f);
    }
    Random::Seed(99);
    const uint32_t a = Random::NextUInt();
    Random::Seed(99);
    EXPECT_EQ(Random::NextUInt(), a) << "one seed, one sequence";
}

TEST(Log, LevelsSinksAndCounts)
{
    auto capture = std::make_shared<CaptureLogSink>();
    Log::ClearSinks();
    Log::AddSink(capture);
    Log::ResetCounts();
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("[A] hidden");
    Log::Warning("[A] careful");
    Log::Error("[A] broken");
    EXPECT_FALSE(capture->Contains("hidden"));
    // Info lies below the Warning minimum, so index 0 is the warning and index 1 the error.
    EXPECT_EQ(capture->entries.size(), 2u);
    EXPECT_EQ(capture->entries[1].level, LogLevel::Error);
    EXPECT_EQ(Log::ErrorCount(), 1) << "errors are counted even if a sink is missing";
    Log::SetMinimumLevel(LogLevel::Info);
    Log::RemoveSink(capture);
    Log::Error("[A] after");
    EXPECT_FALSE(capture->Contains("after"));

    LogLevel level;
    EXPECT_TRUE(ParseLogLevel("WARNING", level));
    EXPECT_EQ(level, LogLevel::Warning);
    EXPECT_FALSE(ParseLogLevel("loud", level));
}
