/*
 * Pins the numeric conventions of the platform maths library with GoogleTest: left-handed axes
 * with +z forward, degrees for rotations, yaw-pitch-roll order, column-major matrices. Expected
 * values are mostly worked out by hand, and several tests also check that two routes give one
 * answer, such as an inverse undoing its matrix or Euler angles rebuilding their rotation. Three
 * helpers at the top compare points, rotations and angle triples within a tolerance and print the
 * values on failure. The tests share no mutable state, so they can run in any order. Table-driven
 * tests put a trace label on every case so that a failure names its input.
 */
#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Mathf.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <cmath>
#include <gtest/gtest.h>

namespace platform
{
namespace
{

// The square root of two in float precision. A vector of length 2 at 45 degrees between two axes
// has this value on both of them.
constexpr float kRoot2 = 1.41421356f;

::testing::AssertionResult Near(const Vector3& anActual, const Vector3& anExpected, float aTolerance = 1e-4f)
{
    // The tolerance bounds the straight-line distance between the points, not the error per
    // component. A NaN distance fails this comparison, so it is reported as a failure.
    if ((anActual - anExpected).Magnitude() <= aTolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << anActual << " is not " << anExpected;
}

::testing::AssertionResult SameRotation(const Quaternion& anActual, const Quaternion& anExpected,
                                        float aToleranceDegrees = 0.01f)
{
    // Comparing by angle instead of by component matters because q and -q are the same rotation,
    // and different formulas may return either sign.
    const float angle = Quaternion::Angle(anActual, anExpected);
    if (angle <= aToleranceDegrees)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << anActual << " is " << angle << " degrees from " << anExpected;
}

// Each component in [0, 360) and within aTolerance degrees of the expected one (360 counts as 0).
::testing::AssertionResult SameAngles(const Vector3& anActual, const Vector3& anExpected,
                                      float aTolerance = 0.01f)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // The range must be tested before the wrapped comparison below, which would accept 360 for
        // 0 or -30 for 330.
        if (anActual[axis] < 0.0f || anActual[axis] >= 360.0f)
        {
            return ::testing::AssertionFailure() << anActual << " leaves [0, 360)";
        }
        // Wrapping the difference lets 359.999 match an expected 0, since they are 0.001 degrees
        // apart and not 359.999.
        if (Mathf::Abs(Mathf::DeltaAngle(anActual[axis], anExpected[axis])) > aTolerance)
        {
            return ::testing::AssertionFailure() << anActual << " is not " << anExpected;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Scalars

TEST(MathfTest, ScalarHelpersFollowEngineConventions)
{
    // Zero counts as positive, so the sign is never 0 here and multiplying by it keeps a
    // magnitude.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
    // Halves round to even.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    // Rounding halves away from zero would give -3, and adding 0.5 then flooring would turn the
    // 2.5 above into 3.
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    // Floor goes towards negative infinity. A plain cast to int would truncate -0.5 to 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    // Repeat wraps into [0, length): -1 + 360 = 359, where fmod would leave -1. Likewise 725 - 720
    // = 5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725.0f, 360.0f), 5.0f);
    // The value climbs to 2 and comes back, so 3 gives 1. Below zero it mirrors: with a period of
    // 4, -0.5 is the same as 3.5, and 4 - 3.5 = 0.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-0.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    // Equal ends would divide zero by zero, so the result is fixed at 0 instead of NaN.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    // The blend factor is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, then scaled by 10. The next
    // line shows t being clamped to 1.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
    // Floats near 1000 are about 0.00006 apart, so these two differ by a couple of steps. 1 and
    // 1.001 are thousands of steps apart.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // A tolerance that scales with the inputs shrinks to zero here, and a strict less-than against
    // it would call two zeros different.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfTest, LerpClampsAndLerpUnclampedExtrapolates)
{
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, -0.5f), 0.0f);
    // Without the clamp, 0 + 10 * 1.5 = 15 and 0 + 10 * -0.5 = -5. Callers that need to stay
    // between the ends must use the clamped form.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, -0.5f), -5.0f);
    EXPECT_TRUE(Near(Vector3::Lerp(Vector3::zero, {2, 4, 6}, 2.0f), {2, 4, 6}));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(Vector3::zero, {2, 4, 6}, 2.0f), {4, 8, 12}));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, -1.0f), Vector2::zero);
    // Alpha is blended like the other channels, so halfway from clear to white is half
    // transparent.
    EXPECT_EQ(Color::Lerp(Color::clear, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
}

TEST(MathfTest, AngleHelpersWrapTheShorterWay)
{
    struct Case
    {
        float from, to, expectedDelta;
    };
    // Raw differences are shifted by whole turns: 10 - 350 = -340 becomes 20, and 180 - -90 = 270
    // becomes -90. An exact half turn from 0 to 180 is reported as +180, not -180.
    const Case deltas[] = {{350, 10, 20}, {10, 350, -20},  {0, 180, 180},
                           {720, 90, 90}, {-90, 180, -90}, {45, 45, 0}};
    for (const Case& c : deltas)
    {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.expectedDelta, 1e-4f);
    }
    // 350 -> 10 goes through 0, not back through 180.
    EXPECT_NEAR(Mathf::DeltaAngle(Mathf::LerpAngle(350, 10, 0.5f), 0), 0, 1e-4f);
    // The shorter way is +20, and a quarter of it gives 350 + 5 = 355. No wrap is crossed, so the
    // value can be compared directly.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.25f), 355, 1e-4f);
    // The midpoint may come back as 0 or 360, so it is compared through DeltaAngle, which treats
    // them alike.
    EXPECT_NEAR(Mathf::DeltaAngle(Mathf::LerpAngle(10, 350, 0.5f), 0), 0, 1e-4f);
    // The factor 3 is clamped to 1, and the end may read as 10 or 370.
    EXPECT_NEAR(Mathf::DeltaAngle(Mathf::LerpAngle(350, 10, 3.0f), 10), 0, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // The step of 30 exceeds the 20 degrees left, so the target itself is returned: 10, not the
    // unwrapped 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // The step is a positive distance even when the target lies below. The sign comes from the
    // direction to the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 30), -10);
}

TEST(MathfTest, SmoothDampSettlesOnTargetWithoutOvershoot)
{
    float value = 0.0f;
    // SmoothDamp reads and updates the velocity through this variable. The same one must be passed
    // on every frame, because resetting it would restart the motion from rest.
    float velocity = 0.0f;
    Vector3 point;
    Vector3 pointVelocity;
    const Vector3 goal{10, -5, 2};
    float peak = 0.0f;
    // 300 frames of 1/60 second are 5 seconds, many times the 0.3 smoothing time, which leaves
    // ample time to settle.
    for (int frame = 0; frame < 300; ++frame)
    {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        point = Vector3::SmoothDamp(point, goal, pointVelocity, 0.3f, 1.0f / 60.0f);
        peak = Mathf::Max(peak, value);
        // The product is negative on the near side of the goal and 0 at the goal: a point at the
        // origin gives -(100 + 25 + 4) = -129. A positive value means the point went beyond.
        EXPECT_LE(Vector3::Dot(point - goal, goal), 1e-3f) << "passed the goal at frame " << frame;
    }
    EXPECT_LE(peak, 10.0f);
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    EXPECT_TRUE(Near(point, goal, 1e-3f));

    // Arriving fast, the spring would fly past the goal: it stops on it instead.
    float fastVelocity = 100.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, fastVelocity, 1.0f, Mathf::Infinity, 0.1f), 1.0f);
    // Clearing the velocity matters as much as the position, since leftover speed would carry the
    // next call past the goal.
    EXPECT_EQ(fastVelocity, 0.0f);
    Vector3 fastPointVelocity{0, 0, -100};
    // This goal lies in the negative direction, so a stop rule that merely checks for values above
    // the target would miss the overshoot.
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero, Vector3::back, fastPointVelocity, 1.0f, 0.1f),
              Vector3::back);
    EXPECT_EQ(fastPointVelocity, Vector3::zero);

    // The speed cap holds over a long way: two seconds at 1 unit/s cover at most 2 units.
    float capped = 0.0f;
    float cappedVelocity = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        capped = Mathf::SmoothDamp(capped, 100.0f, cappedVelocity, 0.5f, 1.0f, 1.0f / 60.0f);
    }
    // The lower bound keeps the cap from passing trivially: a value that barely moved would also
    // stay under 2.
    EXPECT_GT(capped, 1.0f);
    EXPECT_LE(capped, 2.0f + 1e-3f);
}

// ---- Vectors

TEST(VectorTest, CrossAndSignedAngleAreLeftHanded)
{
    // The usual component formula gives (1,0,0) x (0,1,0) = (0,0,1). The system is left-handed
    // because forward is +z with right +x and up +y.
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    // The sign follows the given axis: forward x right is up, which agrees with the axis, so the
    // angle is positive. Swapping the inputs flips it.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
}

TEST(VectorTest, AngleIsUnsignedAndPreciseWhenSmall)
{
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, {1, 0, 1}), 45.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward * 5.0f, Vector3::left), 90.0f, 1e-4f);
    // The cosine of 0.01 degrees is about 1 - 1.5e-8, which rounds to 1 in float. An arccosine of
    // the dot product would therefore return 0 and fail here.
    EXPECT_NEAR(
        Vector3::Angle(Vector3::forward, Quaternion::AngleAxis(0.01f, Vector3::up) * Vector3::forward), 0.01f,
        1e-4f);
    // A zero vector has no direction, so the angle is defined as 0 and does not become NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135.0f, 1e-4f);
}

TEST(VectorTest, ProjectReflectAndClamp)
{
    // The target need not be unit length: the dot product 8 over the squared length 4 gives 2, and
    // 2 * (0, 2, 0) = (0, 4, 0).
    EXPECT_EQ(Vector3::Project({3, 4, 0}, Vector3::up * 2.0f), Vector3(0, 4, 0));
    // Projecting onto zero would divide by zero, so zero is the agreed result.
    EXPECT_EQ(Vector3::Project({3, 4, 0}, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 0}, Vector3::up), Vector3(3, 0, 0));
    // Reflection subtracts twice the part along the normal: the dot product is -1, so (1, -1, 0)
    // gains (0, 2, 0).
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), Vector3(1, 1, 0));
    // The length 5 is halved to 2.5 with the direction kept. The next vector, of length 0.5, is
    // under the limit and stays as it is.
    EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0));
    EXPECT_EQ(Vector3::ClampMagnitude({0.3f, 0.4f, 0}, 2.5f), Vector3(0.3f, 0.4f, 0));
    // Vectors this short normalise to zero, so callers must not assume that the result has unit
    // length.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::zero);
    EXPECT_EQ(Vector3(0, 0, -4).Normalized(), Vector3::back);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {0, 10, 0}, 3), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {0, 10, 0}, 30), Vector3(0, 10, 0));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    // Equality tolerates float noise, not real differences.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    // Together with the line above, this places the equality tolerance between about 1e-6 and
    // 1e-4. EXPECT_EQ on vectors is thus not a bitwise comparison.
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
}

TEST(VectorTest, SlerpTurnsDirectionAndBlendsLength)
{
    // Direction and length blend separately: 45 degrees between the axes, and length 2 halfway
    // from 1 to 3.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward * 3.0f, 0.5f), {kRoot2, 0, kRoot2}));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 2.0f), Vector3::forward));
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::right, Vector3::forward, 2.0f), Vector3::left));
    // Opposite directions still turn, at unit length; a level direction stays level.
    const Vector3 halfTurn = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    // A plain lerp between opposite vectors passes through zero at the midpoint, and their cross
    // product gives no turning axis, so one has to be chosen.
    EXPECT_NEAR(halfTurn.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(halfTurn, Vector3::right), 90.0f, 1e-3f);
    EXPECT_NEAR(halfTurn.y, 0.0f, 1e-5f);

    // The angle limit is in radians here, unlike Quaternion::RotateTowards, which takes degrees.
    // The length limit is separate: 1 grows by 0.5 towards 2, giving 1.5.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.0f, Mathf::PI / 4.0f, 0.5f),
                     Vector3{1, 0, 1} / kRoot2 * 1.5f));
    // When both limits exceed what is left, the result lands on the target in direction and in
    // length.
    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.0f, 10.0f, 10.0f), {2, 0, 0}));
}

// ---- Rotations

TEST(QuaternionTest, PositiveAnglesFollowTheLeftHandRule)
{
    struct Case
    {
        const char* name;
        Quaternion rotation;
        Vector3 input, expected;
    };
    // Positive yaw turns the view right, positive pitch turns it down and positive roll carries
    // right to up. The axis (0, 3, 0) shows that AngleAxis normalises its axis.
    const Case cases[] = {
        {"yaw 90", Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {"pitch 90", Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
        {"roll 90", Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
        {"roll 90 of up", Quaternion::Euler(0, 0, 90), Vector3::up, Vector3::left},
        {"axis up", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {"axis right", Quaternion::AngleAxis(90, Vector3::right), Vector3::up, Vector3::forward},
        {"unnormalised axis", Quaternion::AngleAxis(-90, {0, 3, 0}), Vector3::forward, Vector3::left},
        // Roll, then pitch, then yaw: up rolls to left, then yaws to forward.
        {"roll then yaw", Quaternion::Euler(0, 90, 90), Vector3::up, Vector3::forward},
        // Right is unchanged by the pitch, then yaws to back.
        {"pitch then yaw", Quaternion::Euler(90, 90, 0), Vector3::right, Vector3::back},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(c.rotation * c.input, c.expected));
    }
}

TEST(QuaternionTest, EulerIsYawTimesPitchTimesRoll)
{
    // The set covers negative angles, pitch straight down at 90, and 400, which is more than a
    // full turn.
    const Vector3 angles[] = {{30, 45, 60}, {-80, 200, 10}, {10, -30, 170}, {90, 30, 20}, {400, 0, -15}};
    for (const Vector3& a : angles)
    {
        SCOPED_TRACE(::testing::Message() << a);
        // The rightmost factor acts first on a vector, so this applies roll, then pitch, then yaw.
        // Reordering the factors gives a different rotation.
        const Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::up) *
                                    Quaternion::AngleAxis(a.x, Vector3::right) *
                                    Quaternion::AngleAxis(a.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), composed));
    }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360)
{
    struct Case
    {
        Vector3 input, expected;
    };
    // With pitch at 90, yaw minus roll is what remains: 30 - 20 = 10. At -90 it is the sum, 30 +
    // 20 = 50. At 89.9 the roll must still be read separately, so the special case has to start
    // very close to the pole.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{0, 0, 0}, {0, 0, 0}},
        // A hair below zero must not read back as 360.
        {{0, -1e-6f, 0}, {0, 0, 0}},
        {{-30, -45, -10}, {330, 315, 350}},
        {{0, 810, 0}, {0, 90, 0}},
        {{270, 0, 0}, {270, 0, 0}},
        // Pitch beyond 90 is the same rotation as a smaller pitch with yaw and roll turned around.
        {{120, 0, 0}, {60, 180, 180}},
        {{89.9f, 30, 20}, {89.9f, 30, 20}},
        // Straight down or up: yaw and roll share an axis, so the whole turn reads as yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.input);
        const Quaternion rotation = Quaternion::Euler(c.input);
        const Vector3 angles = rotation.EulerAngles();
        EXPECT_TRUE(SameAngles(angles, c.expected));
        // The angles read back may differ from the input, as (60, 180, 180) does for a pitch of
        // 120, yet they must rebuild the same rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(angles), rotation));
    }
}

TEST(QuaternionTest, LookRotationAimsForwardAndKeepsUp)
{
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));
    // The direction points 45 degrees below level, and downward is positive pitch.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, -1, 1}), Quaternion::Euler(45, 0, 0)));
    // A custom up rolls the view: up along +x is a roll of -90.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::right),
                             Quaternion::Euler(0, 0, -90)));
    // Looking straight up has no usable up: a pitch of -90.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(-90, 0, 0)));
    // With no direction to look along, the result is identity.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));

    // Any up not parallel to the view: +z aims exactly, +y leans towards that up within their plane.
    const Vector3 forward = Vector3{1, 2, 3}.Normalized();
    const Vector3 up = Vector3{0, 1, 0.5f};
    // Neither argument is unit length, and the up is not perpendicular to the view, so the
    // function has to normalise and straighten them itself.
    const Quaternion look = Quaternion::LookRotation(forward * 4.0f, up);
    EXPECT_TRUE(Near(look * Vector3::forward, forward));
    const Vector3 lookUp = look * Vector3::up;
    // The cross product is the normal of the plane through forward and up, so a zero dot product
    // puts lookUp in that plane.
    EXPECT_NEAR(Vector3::Dot(lookUp, Vector3::Cross(forward, up)), 0.0f, 1e-5f);
    // An upside-down view would also lie in that plane and be perpendicular to forward. The
    // positive sign rules it out.
    EXPECT_GT(Vector3::Dot(lookUp, up), 0.0f);
    EXPECT_NEAR(Vector3::Dot(lookUp, forward), 0.0f, 1e-5f);
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionIntoAnother)
{
    struct Case
    {
        Vector3 from, to;
    };
    // The last two cases are opposite directions, whose cross product is zero, so the turning axis
    // has to be picked another way.
    const Case cases[] = {{Vector3::forward, Vector3::right},
                          {Vector3::up, {1, 1, 0}},
                          {{2, -1, 3}, {-1, 4, 0.5f}},
                          {Vector3::forward, Vector3::back},
                          {Vector3::up, Vector3::down * 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        // A rotation keeps length, so both sides are normalised before comparing directions of
        // unequal length.
        EXPECT_TRUE(Near(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized()));
    }
    // Turning a level direction around is a yaw, not a flip upside down.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::up, Vector3::up));
}

TEST(QuaternionTest, SlerpTakesTheShorterWayAndClamps)
{
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::identity, quarter, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, quarter, 0.25f),
                             Quaternion::Euler(0, 22.5f, 0)));
    // A yaw of 270 equals -90, so halfway along the shorter way is -45, not 135.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 270, 0), 0.5f),
                             Quaternion::Euler(0, -45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, quarter, 1.5f), quarter));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity, quarter, 2.0f),
                             Quaternion::Euler(0, 180, 0)));
    // At exactly one half, a normalised lerp meets the slerp by symmetry, so the same answer can
    // be expected. At other factors the two drift apart.
    EXPECT_TRUE(
        SameRotation(Quaternion::Lerp(Quaternion::identity, quarter, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::identity, Quaternion::Euler(0, 270, 0), 0.5f),
                             Quaternion::Euler(0, -45, 0)));
    // Nearly equal rotations go through the lerp branch and must still arrive.
    const Quaternion slight = Quaternion::Euler(0, 1, 0);
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::identity, slight, 0.5f), Quaternion::Euler(0, 0.5f, 0)));

    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, quarter, 30),
                             Quaternion::Euler(0, 30, 0)));
    // The tolerance is zero because an oversized step must return the target itself, not a value
    // close to it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, quarter, 200), quarter, 0.0f));
}

TEST(QuaternionTest, AngleBetweenRotations)
{
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The yaws differ by 340 degrees, but the rotations are 20 apart the short way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-3f);
    // The game waits for turns under a degree, so small angles must be resolved.
    EXPECT_NEAR(Quaternion::Angle(q, q * Quaternion::Euler(0.5f, 0, 0)), 0.5f, 1e-3f);
    // q and -q are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // Equality also accepts the negated quaternion. The extra parentheses are needed because the
    // preprocessor would split the braced list at its commas into further macro arguments.
    EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_NE(q, Quaternion::identity);
}

TEST(QuaternionTest, InverseAndAngleAxisRoundTrip)
{
    const Quaternion q = Quaternion::Euler(-35, 120, 15);
    const Vector3 v{1, -2, 5};
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));

    float angle = 0.0f;
    Vector3 axis;
    Quaternion::AngleAxis(120, {1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.Normalized()));
    // The same variables are reused, so identity has to overwrite the 120 left in angle. Its axis
    // is arbitrary, but must still be unit length for callers to use.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-6f);
}

// ---- Matrices

TEST(MatrixTest, TrsTransformsPointsAndDirections)
{
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scaled to (2, 0, 0), yawed to (0, 0, -2), moved.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::right), {1, 2, 1}));
    // A TRS matrix has the bottom row (0, 0, 0, 1), so the divide by w changes nothing and both
    // point functions agree.
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::right), {1, 2, 1}));
    // Directions take the scale and rotation but not the translation.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::right), {0, 0, -2}));
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(m.Rotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(m.LossyScale(), {2, 2, 2}));
    // Column-major: the translation occupies elements 12..14, as OpenGL expects.
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    // The arguments are row, then column: row 2 of column 3 is element 3 * 4 + 2 = 14.
    EXPECT_EQ(m(2, 3), 3.0f);

    // Non-uniform scale applies before the rotation.
    const Matrix4x4 rolled = Matrix4x4::TRS(Vector3::zero, Quaternion::Euler(0, 0, 90), {2, 3, 4});
    // Scaling gives (2, 3, 4), and the roll turns that into (-3, 2, 4). Rotating first would give
    // (-2, 3, 4).
    EXPECT_TRUE(Near(rolled.MultiplyPoint3x4({1, 1, 1}), {-3, 2, 4}));
    EXPECT_TRUE(SameRotation(rolled.Rotation(), Quaternion::Euler(0, 0, 90)));
}

TEST(MatrixTest, InverseRoundTripsPointsAndDirections)
{
    const Matrix4x4 m = Matrix4x4::TRS({5, -2, 7}, Quaternion::Euler(20, -35, 60), {1.5f, 0.5f, 2});
    const Matrix4x4 inverse = m.Inverse();
    const Vector3 p{3, -1, 4};
    EXPECT_EQ(inverse * m, Matrix4x4::identity);
    EXPECT_EQ(m * inverse, Matrix4x4::identity);
    EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(inverse.MultiplyPoint3x4(p)), p));
    EXPECT_TRUE(Near(inverse.MultiplyVector(m.MultiplyVector(p)), p));
    // Rotation and translation leave the determinant alone, so it equals the product of the three
    // scales, 1.5.
    EXPECT_NEAR(m.Determinant(), 1.5f * 0.5f * 2.0f, 1e-5f);

    // A camera's view-projection has a full bottom row.
    const Matrix4x4 viewProjection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 50) * inverse;
    // MultiplyPoint is required on both sides, as it divides by w. The 3x4 form ignores the bottom
    // row that the projection fills.
    EXPECT_TRUE(Near(viewProjection.Inverse().MultiplyPoint(viewProjection.MultiplyPoint(p)), p, 1e-3f));
    // No zero anywhere, so every cofactor term counts.
    Matrix4x4 general;
    general.SetRow(0, {2, -1, 0.5f, 3});
    general.SetRow(1, {1, 4, -2, 0.25f});
    general.SetRow(2, {-0.5f, 1, 3, -1});
    general.SetRow(3, {1, 0.75f, 2, 5});
    EXPECT_EQ(general.Inverse() * general, Matrix4x4::identity);
    EXPECT_EQ(general * general.Inverse(), Matrix4x4::identity);
    // A zero scale flattens y and makes the determinant 0, so there is no inverse and the zero
    // matrix signals it.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::zero);
}

TEST(MatrixTest, ProductComposesTransforms)
{
    const Matrix4x4 parent = Matrix4x4::TRS({0, 1, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    const Vector3 childPosition{1, 0, 3};
    const Quaternion childRotation = Quaternion::Euler(30, 0, 10);
    const Vector3 childScale{1, 2, 3};
    const Matrix4x4 child = Matrix4x4::TRS(childPosition, childRotation, childScale);
    const Vector3 p{-2, 5, 1};
    // In parent * child the child acts first, so points go from child space to parent space and
    // then outwards.
    EXPECT_TRUE(
        Near((parent * child).MultiplyPoint3x4(p), parent.MultiplyPoint3x4(child.MultiplyPoint3x4(p))));
    // With a uniform parent scale the product is itself a TRS.
    const Matrix4x4 expected =
        Matrix4x4::TRS(Vector3{0, 1, 0} + Quaternion::Euler(0, 90, 0) * (childPosition * 2.0f),
                       Quaternion::Euler(0, 90, 0) * childRotation, childScale * 2.0f);
    // The child offset doubles to (2, 0, 6), yaws to (6, 0, -2) and moves to (6, 1, -2). A
    // non-uniform parent scale could introduce shear, which no TRS can express.
    EXPECT_EQ(parent * child, expected);
    EXPECT_EQ(Matrix4x4::Translate({0, 1, 0}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                  Matrix4x4::Scale({2, 2, 2}),
              parent);

    const Matrix4x4 transposed = child.Transpose();
    EXPECT_EQ(transposed(0, 3), child(3, 0));
    EXPECT_EQ(transposed(3, 0), child(0, 3));
    EXPECT_EQ(transposed.GetColumn(1), child.GetRow(1));
}

TEST(MatrixTest, ProjectionsMapViewVolumeToClipCube)
{
    // 90 degrees vertical, twice as wide: at depth 10 the view spans x -20..20, y -10..10.
    const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 1, 100);
    // Depth maps to -1 at the near plane and +1 at the far plane, with +z pointing into the view.
    EXPECT_TRUE(Near(perspective.MultiplyPoint({0, 0, 1}), {0, 0, -1}));
    EXPECT_TRUE(Near(perspective.MultiplyPoint({0, 0, 100}), {0, 0, 1}));
    // Depth is not linear between the planes, so the expected z is taken from the point on the
    // axis at the same depth.
    EXPECT_TRUE(
        Near(perspective.MultiplyPoint({20, 10, 10}), {1, 1, perspective.MultiplyPoint({0, 0, 10}).z}));
    EXPECT_TRUE(
        Near(perspective.MultiplyPoint({5, 0, 10}), {0.25f, 0, perspective.MultiplyPoint({0, 0, 10}).z}));
    // The w component carries the view depth, which is what makes the divide shrink distant
    // points.
    EXPECT_NEAR((perspective * Vector4{0, 0, 10, 1}).w, 10.0f, 1e-5f);

    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10);
    EXPECT_TRUE(Near(ortho.MultiplyPoint({2, 1, 10}), {1, 1, 1}));
    EXPECT_TRUE(Near(ortho.MultiplyPoint({-2, -1, 0.5f}), {-1, -1, -1}));

    // This matrix places an object at the first point facing the second, so the origin maps to (1,
    // 2, 3). It is not the inverse used as a camera's view matrix.
    const Matrix4x4 look = Matrix4x4::LookAt({1, 2, 3}, {11, 2, 3});
    EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(look.MultiplyPoint3x4(Vector3::zero), {1, 2, 3}));
}

// ---- Boxes, rays, rects, colours

TEST(BoundsTest, EncapsulateContainsAndIntersects)
{
    // The constructor takes the full size while extents holds half of it: size 2 reaches from -1
    // to 1.
    Bounds box(Vector3::zero, {2, 2, 2});
    EXPECT_TRUE(Near(box.Min(), {-1, -1, -1}));
    box.Encapsulate(Vector3{3, 0, 0});
    // The x range grows from -1..1 to -1..3, which moves the centre to 1 and makes the half size
    // 2.
    EXPECT_TRUE(Near(box.center, {1, 0, 0}));
    EXPECT_TRUE(Near(box.extents, {2, 1, 1}));
    EXPECT_TRUE(box.Contains({3, 1, 1}));
    EXPECT_FALSE(box.Contains({3.01f, 0, 0}));
    box.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_TRUE(Near(box.Max(), {3, 5.5f, 1}));
    EXPECT_TRUE(Near(box.Min(), {-1, -1, -1}));

    const Bounds unit(Vector3::zero, {2, 2, 2});
    // Boxes that merely share a face count as intersecting, in contrast to Rect::Overlaps below.
    EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(Near(unit.ClosestPoint({5, 0.5f, 0}), {1, 0.5f, 0}));
    // The closest point is (1, 0.5, 0), so the squared distance is 4 * 4 = 16. Inside the box it
    // is 0.
    EXPECT_FLOAT_EQ(unit.SqrDistance({5, 0.5f, 0}), 16.0f);
    EXPECT_EQ(unit.SqrDistance({0.5f, 0.5f, 0}), 0.0f);

    Bounds grown = unit;
    // The amount is added to the full size, so every side moves out by 1 and not by 2.
    grown.Expand(2.0f);
    EXPECT_TRUE(Near(grown.Size(), {4, 4, 4}));
    grown.SetMinMax({0, 0, 0}, {1, 2, 4});
    EXPECT_TRUE(Near(grown.center, {0.5f, 1, 2}));
}

TEST(BoundsTest, IntersectRayGivesEntryDistance)
{
    const Bounds box(Vector3::zero, {2, 2, 2});
    struct Case
    {
        const char* name;
        Ray ray;
        bool hits;
        float distance;
    };
    // Distances are in world units whatever the direction's length: from z = 10 to the face at z =
    // 1 is 9. A start inside gives 0, and a ray lying in a face still hits. The last ray has
    // reached y = 4 by x = -1, well above the box.
    const Case cases[] = {
        {"straight on", Ray({-5, 0, 0}, Vector3::right), true, 4},
        {"diagonal", Ray({-5, -5, 0}, {1, 1, 0}), true, 4 * kRoot2},
        {"unnormalised direction", Ray({0, 0, 10}, {0, 0, -7}), true, 9},
        {"from inside", Ray({0.5f, 0, 0}, Vector3::up), true, 0},
        {"grazing a face", Ray({-5, 1, 0}, Vector3::right), true, 4},
        {"passes beside", Ray({-5, 1.5f, 0}, Vector3::right), false, 0},
        {"pointing away", Ray({-5, 0, 0}, Vector3::left), false, 0},
        {"misses diagonally", Ray({-5, 0, 0}, {1, 1, 0}), false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float distance = -1.0f;
        // A wrong hit result ends the test at once, since the distance would mean nothing. After
        // an expected miss the distance is left unchecked.
        ASSERT_EQ(box.IntersectRay(c.ray, distance), c.hits);
        if (c.hits)
        {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
    const Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::forward);
    // The direction was normalised from length 10, so the argument is a true distance: 3 + 1000 =
    // 1003.
    EXPECT_EQ(ray.GetPoint(1000), Vector3(1, 2, 1003));
}

TEST(RectTest, ContainsHalfOpenAndOverlaps)
{
    const Rect r(10, 20, 30, 40);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // Minimum edges are inside and maximum edges outside, so a point on the border between two
    // adjacent rects belongs to just one of them.
    const Case cases[] = {{{10, 20}, true},  {{39.99f, 59.99f}, true}, {{40, 30}, false},
                          {{25, 60}, false}, {{9.99f, 30}, false},     {{25, 19.99f}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.point);
        EXPECT_EQ(r.Contains(c.point), c.inside);
    }
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    EXPECT_EQ(r.XMax(), 40.0f);
    EXPECT_EQ(r.YMax(), 60.0f);
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    // The two share the 5 by 5 corner from (35, 55) to (40, 60).
    EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10))); // shares only an edge
}

TEST(ColorTest, ConvertsToAndFromBytes)
{
    // Rounded to nearest and clamped.
    EXPECT_EQ(Color(1, 0.5f, -0.2f, 2).ToColor32(), Color32(255, 128, 0, 255));
    // 0.0019 * 255 is about 0.48 and rounds to 0, while 0.0021 * 255 is about 0.54 and rounds to
    // 1. The omitted alpha defaults to opaque.
    EXPECT_EQ(Color(0.2f, 0.0019f, 0.0021f).ToColor32(), Color32(51, 0, 1, 255));
    EXPECT_EQ(Color32(255, 0, 51, 0).ToColor(), Color(1, 0, 0.2f, 0));
    // The blended alpha 127.5 is cut to 127 here, whereas ToColor32 rounds the same value up to
    // 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f), Color32(100, 50, 25, 127));
    // Colours multiply channel by channel, alpha included, so two opaque colours stay opaque.
    EXPECT_EQ(Color::red * Color::gray, Color(0.5f, 0, 0, 1));
    EXPECT_EQ(Color().a, 1.0f);
}

} // namespace
} // namespace platform
