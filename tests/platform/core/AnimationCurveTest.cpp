#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>
#include <limits>

namespace platform
{
namespace
{

using Key = AnimationCurve::Keyframe;

TEST(AnimationCurveTest, HermiteUsesLeftOutSlopeAndRightInSlopePerUnitTime)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        float time, expected;
    };
    const float step = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        // h10(s) = s^3 - 2s^2 + s weights the out-slope: 0.125 at the middle, 0.140625 at a quarter.
        {"out-slope at middle", AnimationCurve{{0, 0, 0, 2}, {1, 0, 0, 0}}, 0.5f, 0.25f},
        {"out-slope at quarter", AnimationCurve{{0, 0, 0, 2}, {1, 0, 0, 0}}, 0.25f, 0.28125f},
        // h11(s) = s^3 - s^2 weights the right key's in-slope; its out-slope plays no part.
        {"in-slope", AnimationCurve{{0, 0, 0, 0}, {1, 0, 2, 9}}, 0.5f, -0.25f},
        // Slopes are per second: a two-second span doubles their effect on the value.
        {"span scales slopes", AnimationCurve{{0, 0, 0, 1}, {2, 0, 0, 0}}, 1.0f, 0.25f},
        {"flat ends ease", AnimationCurve{{0, 0}, {1, 1}}, 0.25f, 0.15625f},
        // The tween curve with slopes equal to its gradient is a straight line.
        {"tween curve", AnimationCurve{{0, 0, 0, 1}, {1, 1, 1, 0}}, 0.3f, 0.3f},
        {"second segment", AnimationCurve{{0, 5}, {1, 0}, {3, 2}}, 2.0f, 1.0f},
        {"infinite slope steps", AnimationCurve{{0, 4, 0, step}, {1, 8}}, 0.9f, 4.0f},
        {"Linear", AnimationCurve::Linear(0, 10, 2, 20), 0.5f, 12.5f},
        {"EaseInOut", AnimationCurve::EaseInOut(1, 0, 3, 10), 1.5f, 1.5625f},
        {"Constant", AnimationCurve::Constant(0, 5, 3), 2.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    }
}

TEST(AnimationCurveTest, HoldsEndValuesOutsideTheKeys)
{
    const AnimationCurve slope{{-90, 1}, {0, 1}, {90, 0}};
    EXPECT_FLOAT_EQ(slope.Evaluate(-200), 1.0f);
    EXPECT_FLOAT_EQ(slope.Evaluate(200), 0.0f);
    EXPECT_FLOAT_EQ(slope.Evaluate(45), 0.5f);
    EXPECT_FLOAT_EQ(slope.Evaluate(-45), 1.0f);
    // Evaluated at an unclamped ratio, the tween curve stays at its ends.
    const AnimationCurve tween{{0, 0, 0, 1}, {1, 1, 1, 0}};
    EXPECT_FLOAT_EQ(tween.Evaluate(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(tween.Evaluate(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(tween.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurvesAreConstant)
{
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    const AnimationCurve single{{3, 7, 5, 5}};
    for (float time : {-10.0f, 3.0f, 10.0f})
    {
        EXPECT_EQ(single.Evaluate(time), 7.0f);
    }
    const AnimationCurve degenerate = AnimationCurve::Linear(2, 1, 2, 9);
    ASSERT_EQ(degenerate.Length(), 1);
    EXPECT_EQ(degenerate.Evaluate(5.0f), 1.0f);
}

TEST(AnimationCurveTest, KeysStayInTimeOrder)
{
    AnimationCurve curve{{1, 10}, {0, 0}};
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f);

    EXPECT_EQ(curve.AddKey(0.5f, 2), 1);
    EXPECT_EQ(curve.AddKey(2, 3), 3);
    EXPECT_EQ(curve.AddKey(0.5f, 99), -1);
    ASSERT_EQ(curve.Length(), 4);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 3.0f);
}

} // namespace
} // namespace platform
