/*
 * Runs the character motor against real colliders in a simulated world and measures position,
 * velocity and the messages it sends. A typical test builds blocks, places a walker, lets it
 * settle for a moment, then sets inputJump or inputMoveDirection and steps the world while
 * MotorEvents counts jumps, landings and falls. Small helper components move the ground or destroy
 * the character in the middle of a step. Tests that compare settings build a separate TestWorld
 * for each run, so no ground or walker carries over. A few tests call the motor's calculations
 * directly, without stepping.
 */
#include "characters/CharacterMotor.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;
using drovik::test::TestWorld;

namespace
{
// Counts the messages the motor sends to its object.
class MotorEvents : public Behaviour
{
    DROVIK_COMPONENT(MotorEvents, Behaviour)
    int jumps = 0;
    int lands = 0;
    int falls = 0;
    int externalVelocities = 0;
    void OnJump() { ++jumps; }
    void OnLand() { ++lands; }
    void OnFall() { ++falls; }
    void OnExternalVelocity() { ++externalVelocities; }
};

// Messages reach an object by method name through this table, so a handler missing here would
// leave its counter at zero.
DROVIK_REGISTER_COMPONENT(MotorEvents,
                          [](auto& t)
                          {
                              t.Method("OnJump", &MotorEvents::OnJump);
                              t.Method("OnLand", &MotorEvents::OnLand);
                              t.Method("OnFall", &MotorEvents::OnFall);
                              t.Method("OnExternalVelocity", &MotorEvents::OnExternalVelocity);
                          });

// Takes the centre and the full size, so the top face lies at the centre's y plus half the height.
// Without a Rigidbody the block stays put; tests that move one add a kinematic body.
SceneObject* MakeBlock(const std::string& aName, const Vector3& aCenter, const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->GetTransform()->SetPosition(aCenter);
    o->AddComponent<BoxCollider>()->SetSize(aSize);
    return o;
}

// A ground whose top face is at y = 0.
SceneObject* MakeGround(float aSize = 200.0f)
{
    return MakeBlock("Ground", {0, -0.5f, 0}, {aSize, 1, aSize});
}

// Holds plain pointers that own nothing. Once the object or one of its components is destroyed
// they dangle, so a test that does so has to keep a Ref as well.
struct Walker
{
    SceneObject* object;
    CharacterController* capsule;
    CharacterMotor* motor;
    MotorEvents* events;

    Vector3 Position() const { return object->GetTransform()->GetPosition(); }
    // Leaves out the vertical part, so horizontal speed can be compared whatever gravity or the
    // push onto the ground is doing.
    Vector3 Flat() const
    {
        const Vector3 v = motor->movement.velocity;
        return {v.x, 0.0f, v.z};
    }
};

// A capsule with a motor on its defaults, feet at aPosition.
Walker MakeWalker(const Vector3& aPosition = Vector3::zero)
{
    SceneObject* o = SceneObject::Create("Walker");
    o->GetTransform()->SetPosition(aPosition);
    auto* capsule = o->AddComponent<CharacterController>();
    // Raises the capsule by 1 so that the object's origin lies at its feet.
    capsule->SetCenter({0, 1, 0});
    auto* motor = o->AddComponent<CharacterMotor>();
    auto* events = o->AddComponent<MotorEvents>();
    return {o, capsule, motor, events};
}

// The capsule and motor settings every character of the game gets at creation.
Walker MakeCharacter(float aSpeed = 13.0f, float aJumpHeight = 10.0f)
{
    Walker w = MakeWalker();
    // With the height of 1.85 set below, the capsule's lower end is at 1.01 - 0.925 = 0.085 above
    // the object's origin.
    w.capsule->SetCenter({0, 1.01f, 0});
    w.capsule->SetSlopeLimit(90.0f);
    w.capsule->SetRadius(0.25f);
    w.capsule->SetHeight(1.85f);
    CharacterMotor& m = *w.motor;
    // So large that speed is reached at once: even a hundredth of a second allows a change of
    // 10,000 units per second, far beyond the 13 asked for.
    m.movement.maxGroundAcceleration = m.movement.maxAirAcceleration = 1000000.0f;
    m.movement.maxForwardSpeed = m.movement.maxSidewaysSpeed = m.movement.maxBackwardsSpeed = aSpeed;
    m.movement.gravity = 80.0f;
    m.movement.maxFallSpeed = 40.0f;
    m.jumping.baseHeight = aJumpHeight;
    m.jumping.extraHeight = 0.0f;
    m.sliding.enabled = false;
    // The motor then runs with the frames; a plain MakeWalker leaves it in the physics steps.
    m.useFixedUpdate = false;
    return w;
}

// Moves (and turns) its object each physics step, as a scripted moving platform does.
class PlatformMover : public Behaviour
{
public:
    // Reports the type of its base class, so this helper needs no registration of its own.
    const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
    Vector3 velocity;
    float turn = 0.0f;

protected:
    void FixedUpdate() override
    {
        // World space keeps the direction of travel fixed even while the platform is turning.
        GetTransform()->Translate(velocity * Time::DeltaTime(), Space::World);
        GetTransform()->Rotate({0, turn * Time::DeltaTime(), 0});
    }
};

// Destroys, at once, its object or the capsule on it at the moment `when` names.
class MotorWrecker : public Behaviour
{
    DROVIK_COMPONENT(MotorWrecker, Behaviour)
    enum class When
    {
        Contact,
        Landing,
    } when = When::Contact;
    // When set, the object and its motor live on while the capsule disappears beneath a running
    // step.
    bool capsuleOnly = false;
    // In the whole-object case this component is destroyed too, so callers must not touch its
    // members afterwards; both handlers call it last.
    void Wreck()
    {
        if (capsuleOnly)
            DestroyImmediate(GetSceneObject()->GetComponent<CharacterController>());
        else
            DestroyImmediate(GetSceneObject());
    }
    void OnControllerColliderHit(const ControllerHit&) override
    {
        if (when == When::Contact)
            Wreck();
    }
    void OnLand()
    {
        if (when == When::Landing)
            Wreck();
    }
};

// Only OnLand is listed, because it arrives by name. The contact handler is a virtual override and
// needs no entry.
DROVIK_REGISTER_COMPONENT(MotorWrecker, [](auto& t) { t.Method("OnLand", &MotorWrecker::OnLand); });

class CharacterMotorTest : public ::testing::Test
{
protected:
    TestWorld world;
};
} // namespace

TEST_F(CharacterMotorTest, StandingOnFlatGroundStaysStuckToIt)
{
    MakeGround();
    Walker w = MakeWalker();
    // Half a second to settle, so the rest height is not taken while the walker is still finding
    // the ground.
    world.Simulate(0.5f);
    const float rest = w.Position().y;
    for (int i = 0; i < 120; ++i)
    {
        world.Step();
        ASSERT_TRUE(w.motor->IsGrounded()) << "frame " << i;
        ASSERT_NEAR(w.Position().y, rest, 1e-4f) << "frame " << i;
        // The horizontal velocity must be exactly zero, while the vertical one may carry a small
        // remainder from holding the walker to the ground.
        ASSERT_EQ(w.Flat(), Vector3::zero);
        ASSERT_NEAR(w.motor->movement.velocity.y, 0.0f, 0.05f);
    }
    EXPECT_EQ(w.events->falls, 0);
    EXPECT_EQ(w.events->jumps, 0);
    EXPECT_NEAR(w.motor->groundNormal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(w.motor->IsSliding());
}

TEST_F(CharacterMotorTest, AJumpRequestHeldDownJumpsOnce)
{
    MakeGround();
    Walker w = MakeWalker();
    world.Simulate(0.3f);
    w.motor->inputJump = true;
    float peak = w.Position().y;
    // The request stays down through take-off, landing and the time after it, so a motor that took
    // a held button for a new press would count a second jump.
    for (int i = 0; i < 180; ++i)
    {
        world.Step();
        peak = std::max(peak, w.Position().y);
    }
    EXPECT_EQ(w.events->jumps, 1);
    EXPECT_EQ(w.events->lands, 1);
    EXPECT_TRUE(w.motor->IsGrounded());
    // Held, the default jump rises by its base height plus nearly all of its extra height.
    EXPECT_GT(peak, 4.0f);
    EXPECT_LT(peak, 5.4f);
}

TEST_F(CharacterMotorTest, HoldingAddsTheExtraHeightOnlyWhenThereIsSome)
{
    // Returns the rise above the resting height, measured in a world of its own so that the runs
    // can be compared with each other.
    auto peakOf = [](float anExtraHeight, bool aHold)
    {
        TestWorld local;
        MakeGround();
        Walker w = MakeWalker();
        w.motor->jumping.extraHeight = anExtraHeight;
        local.Simulate(0.3f);
        const float ground = w.Position().y;
        // Down until the motor has taken off (it looks at the control in its physics steps), then
        // released for a tap, or kept down.
        w.motor->inputJump = true;
        // Ends with the first jump; the limit of ten frames keeps a motor that does not take off
        // from looping forever.
        for (int i = 0; i < 10 && w.events->jumps == 0; ++i)
            local.Step();
        float peak = ground;
        for (int i = 0; i < 120; ++i)
        {
            // Written before every step: false right after take-off makes a tap, true a held jump.
            w.motor->inputJump = aHold;
            local.Step();
            peak = std::max(peak, w.Position().y);
        }
        EXPECT_EQ(w.events->jumps, 1);
        return peak - ground;
    };
    EXPECT_NEAR(peakOf(4.1f, false), 1.0f, 0.15f) << "a tap reaches the base height";
    // Holding must add more than 3 of the 4.1 extra units. With no extra height, as in the next
    // line, holding and tapping have to give the same peak.
    EXPECT_GT(peakOf(4.1f, true), peakOf(4.1f, false) + 3.0f);
    EXPECT_NEAR(peakOf(0.0f, true), peakOf(0.0f, false), 1e-4f);
}

TEST(CharacterMotorJumpBuffer, APressShortlyBeforeLandingJumpsOnLanding)
{
    // First find when a drop from 2 units lands, then press the jump 0.1 s or 0.3 s before that.
    auto drop = [](float aPressBefore, float aLanding, int& aJumps, float& aJumpTime)
    {
        TestWorld local;
        MakeGround();
        Walker w = MakeWalker({0, 2, 0});
        float landing = -1.0f;
        aJumpTime = -1.0f;
        for (int i = 0; i < 150; ++i)
        {
            if (aLanding > 0.0f && Time::GetTime() >= aLanding - aPressBefore)
                w.motor->inputJump = true;
            // Remembered before the step, so a higher count afterwards places the jump in this
            // very step.
            const int jumps = w.events->jumps;
            local.Step();
            if (landing < 0.0f && w.events->lands > 0)
                landing = Time::GetTime();
            if (aJumpTime < 0.0f && w.events->jumps > jumps)
                aJumpTime = Time::GetTime();
        }
        aJumps = w.events->jumps;
        return landing;
    };
    int jumps = 0;
    float jumpTime = 0.0f;
    // The negative landing time switches the press off, so this run only measures. The same drop
    // takes the same time in the later runs: had it landed at 0.64 s, the 0.1 s press would begin
    // at 0.54 s and stay down.
    const float landing = drop(0.0f, -1.0f, jumps, jumpTime);
    // The earliest press comes 0.3 s before the landing and must not fall before the start of the
    // run.
    ASSERT_GT(landing, 0.3f);
    ASSERT_EQ(jumps, 0);

    drop(0.1f, landing, jumps, jumpTime);
    EXPECT_EQ(jumps, 1) << "within 0.2 s: jumps at the landing";
    EXPECT_NEAR(jumpTime, landing, 0.021f);
    drop(0.3f, landing, jumps, jumpTime);
    EXPECT_EQ(jumps, 0) << "too early: held down, it does not jump";
}

TEST_F(CharacterMotorTest, FallingNeverExceedsTheMaximumFallSpeed)
{
    // There is nothing below to land on, so the fall goes on long enough to reach the limit.
    Walker w = MakeWalker({0, 500, 0});
    float fastest = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        world.Step();
        fastest = std::min(fastest, w.motor->movement.velocity.y);
    }
    // Compares for equality, so both overshooting the limit and failing to reach it would show.
    EXPECT_NEAR(fastest, -w.motor->movement.maxFallSpeed, 1e-3f);
    EXPECT_EQ(w.events->falls, 1);
    EXPECT_FALSE(w.motor->IsGrounded());
}

TEST_F(CharacterMotorTest, WalkingOffALedgeFallsFromTheLedgeHeight)
{
    MakeBlock("Ledge", {0, -0.5f, 0}, {10, 1, 10}); // ends at z = 5
    // Its top face is at -10.5 + 0.5 = -10, the height expected after the fall.
    MakeBlock("Below", {0, -10.5f, 0}, {100, 1, 100});
    Walker w = MakeWalker({0, 0, 3});
    world.Simulate(0.2f);
    w.motor->inputMoveDirection = Vector3::forward;
    // Renewed ahead of each step, so when the loop ends it holds the height just before the step
    // that left the ledge.
    float before = w.Position().y;
    bool fell = false;
    for (int i = 0; i < 200 && !fell; ++i)
    {
        before = w.Position().y;
        world.Step();
        fell = w.events->falls > 0;
    }
    ASSERT_TRUE(fell);
    EXPECT_EQ(w.events->falls, 1);
    EXPECT_FALSE(w.motor->IsGrounded());
    // The step that left the ground dropped it by a step's worth of gravity, not by the push down.
    EXPECT_NEAR(w.Position().y, before, 0.02f);
    EXPECT_GT(w.Position().z, 4.5f);
    world.Simulate(3.0f);
    EXPECT_EQ(w.events->lands, 1) << "lands once below";
    EXPECT_EQ(w.events->falls, 1);
    EXPECT_NEAR(w.Position().y, -10.0f, 0.1f);
}

TEST_F(CharacterMotorTest, LandingIsReportedOnce)
{
    MakeGround();
    Walker w = MakeWalker({0, 3, 0});
    world.Simulate(3.0f);
    EXPECT_EQ(w.events->falls, 1) << "it started grounded in the air";
    EXPECT_EQ(w.events->lands, 1);
    EXPECT_TRUE(w.motor->IsGrounded());
    EXPECT_FALSE(w.motor->IsJumping());
}

TEST_F(CharacterMotorTest, RidesAMovingPlatform)
{
    MakeGround();
    // Half a unit thick and centred at 0.25, the lift rests on the ground with its top at 0.5,
    // where the walker starts.
    SceneObject* lift = MakeBlock("Lift", {0, 0.25f, 0}, {4, 0.5f, 4});
    lift->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* mover = lift->AddComponent<PlatformMover>();
    Walker w = MakeWalker({0, 0.5f, 0});
    // The lift stands still at first, so the motor has taken it as its active platform before it
    // begins to move.
    world.Simulate(0.5f);
    ASSERT_TRUE(w.motor->IsGrounded());
    ASSERT_EQ(w.motor->movingPlatform.activePlatform.Get(), lift->GetTransform());

    const Vector3 start = w.Position();
    mover->velocity = {2, 0, 0};
    // 2 units per second for 1.5 seconds carry the walker 3 units with no input of its own.
    world.Simulate(1.5f);
    EXPECT_NEAR(w.Position().x - start.x, 3.0f, 0.1f) << "carried along";
    EXPECT_NEAR(w.Position().y, start.y, 0.02f);
    EXPECT_TRUE(w.motor->IsGrounded());
    EXPECT_NEAR(w.motor->movingPlatform.platformVelocity.x, 2.0f, 1e-3f);

    // Turning the platform about its middle turns the character with it (and carries it round).
    mover->velocity = Vector3::zero;
    mover->turn = 60.0f; // degrees per second
    // 60 degrees per second for half a second gives the 30 degrees expected of the walker's
    // heading.
    world.Simulate(0.5f);
    EXPECT_NEAR(w.object->GetTransform()->GetEulerAngles().y, 30.0f, 1.5f);
    EXPECT_TRUE(w.motor->IsGrounded());
}

TEST_F(CharacterMotorTest, CharactersForwardOnTheGroundMovesAtTheirSpeed)
{
    // The characters ask for (horAxis, 1, verAxis) in their own axes. The 1 adds `speed` upward to the
    // desired velocity, but the default moving-ground transfer (keep the ground's motion while
    // airborne) zeroes the desired velocity's vertical part before it is laid on the ground, so straight
    // forward on flat ground is `speed`. Without that transfer the full length survives: sqrt(2) x speed.
    struct Case
    {
        bool movingGround;
        float expected;
    };
    // The second case expects about 18.38 units per second, so the 0.3 tolerance separates the two
    // clearly.
    for (const Case& c : {Case{true, 13.0f}, Case{false, 13.0f * std::sqrt(2.0f)}})
    {
        TestWorld local;
        MakeGround();
        Walker w = MakeCharacter(13.0f);
        w.motor->movingPlatform.enabled = c.movingGround;
        local.Simulate(0.3f);
        w.motor->inputMoveDirection = Vector3(0, 1, 1);
        local.Simulate(0.5f);
        const Vector3 from = w.Position();
        local.Simulate(1.0f);
        const Vector3 moved = w.Position() - from;
        EXPECT_NEAR(Vector3(moved.x, 0, moved.z).Magnitude(), c.expected, 0.3f) << c.movingGround;
        // Checks the motor's own figure beside the distance covered, so the reported velocity
        // cannot drift away from the real motion.
        EXPECT_NEAR(w.Flat().Magnitude(), c.expected, 0.01f) << c.movingGround;
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << "on the ground";
        EXPECT_TRUE(w.motor->IsGrounded());
    }
}

TEST_F(CharacterMotorTest, NoStickInputMeansNoSpeed)
{
    MakeGround();
    Walker w = MakeCharacter();
    world.Simulate(0.3f);
    // The characters' constant upward 1 is still there when the stick is at rest. A direction
    // straight up has a top speed of 0, so it must produce no motion.
    w.motor->inputMoveDirection = Vector3(0, 1, 0);
    const Vector3 from = w.Position();
    world.Simulate(1.0f);
    EXPECT_NEAR((w.Position() - from).Magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(w.Flat(), Vector3::zero);
}

TEST_F(CharacterMotorTest, AFrameOfNoTimeChangesNothing)
{
    MakeGround();
    Walker w = MakeCharacter();
    world.Simulate(0.3f);
    w.motor->inputMoveDirection = Vector3(0, 1, 1);
    world.Simulate(0.2f);
    const Vector3 at = w.Position();
    const Vector3 velocity = w.motor->movement.velocity;
    // Frames now last no time at all. A velocity worked out as distance over time would divide by
    // zero here, hence the check for finite values below.
    Time::SetTimeScale(0.0f);
    world.Step(30);
    EXPECT_EQ(w.Position(), at);
    EXPECT_TRUE(std::isfinite(w.motor->movement.velocity.x) && std::isfinite(w.motor->movement.velocity.y));
    EXPECT_EQ(w.motor->movement.velocity, velocity);
    EXPECT_TRUE(w.motor->IsGrounded());
    // The scale belongs to Time and not to this walker, so it is put back before the world is
    // stepped again.
    Time::SetTimeScale(1.0f);
    world.Step(10);
    EXPECT_GT((w.Position() - at).Magnitude(), 1.0f) << "and walks on afterwards";
}

TEST_F(CharacterMotorTest, WalkingIntoAWallAtAnAngleSlidesAlongIt)
{
    MakeGround();
    // One unit thick and centred at z = 3, so the near face is at z = 2.5.
    MakeBlock("Wall", {0, 2, 3}, {100, 4, 1});
    Walker w = MakeCharacter();
    world.Simulate(0.3f);
    w.motor->inputMoveDirection = Vector3(1, 0, 1).Normalized();
    // The diagonal closes on the wall at about 9.19 units per second, so the gap of little more
    // than 2 units is gone well within this second.
    world.Simulate(1.0f); // at the wall by now
    Vector3 last = w.Position();
    for (int i = 0; i < 60; ++i)
    {
        world.Step();
        const Vector3 now = w.Position();
        ASSERT_GE(now.x, last.x) << "never reversed";
        ASSERT_GE(now.z, last.z - 1e-4f) << "never reversed";
        last = now;
        // Only the part along h_old survives in the velocity, scaled by how much of it was achieved.
        const Vector3 v = w.Flat();
        ASSERT_NEAR(v.x, v.z, 1e-3f);
        ASSERT_GE(v.x, 0.0f);
    }
    // The capsule's centre stops its radius of 0.25 plus the skin width short of the wall's face.
    const float wallStop = 2.5f - 0.25f - w.capsule->GetSkinWidth();
    EXPECT_NEAR(w.Position().z, wallStop, 0.02f) << "into the wall: no progress";
    // Along the wall: the whole along-wall part of 13 units per second, each frame.
    const float along = 13.0f * std::sqrt(0.5f);
    const Vector3 before = w.Position();
    world.Simulate(1.0f);
    // 13 * sqrt(0.5) is about 9.19, the x part of the diagonal; contact with the wall must not
    // slow it.
    EXPECT_NEAR(w.Position().x - before.x, along, 0.2f);
    EXPECT_NEAR(w.Position().z, before.z, 1e-3f);

    // Straight into it: the character stops.
    w.motor->inputMoveDirection = Vector3::forward;
    world.Simulate(0.5f);
    EXPECT_NEAR(w.Flat().Magnitude(), 0.0f, 1e-3f);
}

TEST_F(CharacterMotorTest, TopSpeedLiesOnAnEllipse)
{
    // No ground and no stepping: MaxSpeedInDirection needs only the three top speeds and the
    // direction.
    Walker w = MakeWalker();
    CharacterMotor& m = *w.motor;
    m.movement.maxForwardSpeed = 10;
    m.movement.maxSidewaysSpeed = 6;
    m.movement.maxBackwardsSpeed = 4;
    struct Case
    {
        Vector3 direction;
        float expected;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0.0f},
        {{0, 0, 0}, 0.0f},
        {{1, 0, 0}, 6.0f},
        {{0, 0, -1}, 4.0f},
        {{0, 0, 3}, 10.0f},
        {{-2, 5, 0}, 6.0f},
        {{1, 0, 1}, 6.0f * 10.0f / std::sqrt(36.0f + 100.0f) * std::sqrt(2.0f)},
    };
    // The vertical part and the length of the direction do not matter: (0, 0, 3) gives 10 and (-2,
    // 5, 0) gives 6. For the diagonal, x = z = 60 / sqrt(136), about 5.145, lies on the ellipse,
    // and its length is about 7.28.
    for (const Case& c : cases)
        EXPECT_NEAR(m.MaxSpeedInDirection(c.direction), c.expected, 1e-4f) << c.direction;

    // A top speed of zero: that ellipse has length along its other axis only (no division by zero).
    m.movement.maxSidewaysSpeed = 0;
    EXPECT_FLOAT_EQ(m.MaxSpeedInDirection({0, 0, 1}), 10.0f);
    // A sideways limit of zero leaves nothing for a direction with any sideways part, while
    // straight ahead still reaches 10.
    EXPECT_FLOAT_EQ(m.MaxSpeedInDirection({1, 0, 1}), 0.0f);
    m.movement.maxSidewaysSpeed = 6;
    m.movement.maxForwardSpeed = 0;
    EXPECT_FLOAT_EQ(m.MaxSpeedInDirection({0, 0, 1}), 0.0f);
    EXPECT_FLOAT_EQ(m.MaxSpeedInDirection({1, 0, 0}), 6.0f);
}

TEST_F(CharacterMotorTest, SlopeLimitAndJumpSpeedRules)
{
    Walker w = MakeCharacter(13.0f, 10.0f);
    CharacterMotor& m = *w.motor;
    // The square root of 2 * height * gravity: 2 * 10 * 80 = 1600 gives 40.
    EXPECT_FLOAT_EQ(m.CalculateJumpVerticalSpeed(10.0f), 40.0f);
    EXPECT_FLOAT_EQ(m.CalculateJumpVerticalSpeed(-1.0f), 0.0f) << "no root of a negative height";
    // Slope limit 90: only ground whose normal does not point up at all is too steep.
    m.groundNormal = Vector3(0.99f, 0.141f, 0).Normalized();
    EXPECT_FALSE(m.TooSteep());
    EXPECT_FALSE(m.IsSliding());
    // The normal leans about 82 degrees from straight up: within the limit of 90, beyond one of
    // 45.
    w.capsule->SetSlopeLimit(45.0f);
    EXPECT_TRUE(m.TooSteep());
    // Steep ground alone is not enough for sliding; it also has to be enabled, which MakeCharacter
    // turns off.
    m.sliding.enabled = true;
    EXPECT_TRUE(m.IsSliding());
}

TEST_F(CharacterMotorTest, SetVelocityLaunchesAndTellsTheObject)
{
    MakeGround();
    Walker w = MakeWalker();
    world.Simulate(0.3f);
    w.motor->SetVelocity({0, 8, 0});
    // Checked before any step: leaving the ground and sending the message both happen inside
    // SetVelocity.
    EXPECT_FALSE(w.motor->IsGrounded());
    EXPECT_EQ(w.events->externalVelocities, 1);
    world.Simulate(0.2f);
    EXPECT_GT(w.Position().y, 0.5f);

    // Without a receiver the required message is an error.
    Walker bare = MakeWalker({5, 0, 0});
    // Takes away the only component that handles the message, so the next call finds no receiver.
    DestroyImmediate(bare.events);
    bare.motor->SetVelocity({0, 1, 0});
    EXPECT_TRUE(world.Log().Contains("SendMessage OnExternalVelocity has no receiver"));
}

TEST_F(CharacterMotorTest, ACeilingEndsAHeldJump)
{
    MakeGround();
    // Its underside is at y = 3, lower than the more than 4 units a held jump rises in the open,
    // so the jump has to meet it.
    MakeBlock("Ceiling", {0, 3.5f, 0}, {10, 1, 10});
    Walker w = MakeWalker();
    world.Simulate(0.3f);
    w.motor->inputJump = true;
    bool touched = false;
    for (int i = 0; i < 60 && !touched; ++i)
    {
        // Read after every step, since the contact may last only a moment.
        world.Step();
        touched = w.motor->IsTouchingCeiling();
    }
    ASSERT_TRUE(touched);
    world.Step(2);
    // inputJump is still true, so the hold must have been ended by the ceiling and not by letting
    // go.
    EXPECT_FALSE(w.motor->jumping.holdingJumpButton);
    EXPECT_LE(w.motor->movement.velocity.y, 0.0f);
}

TEST_F(CharacterMotorTest, AJumpFromMovingGroundKeepsItsMotionAndLandsBackOnIt)
{
    MakeGround();
    SceneObject* deck = MakeBlock("Deck", {0, 0.25f, 0}, {6, 0.5f, 6});
    deck->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* mover = deck->AddComponent<PlatformMover>();
    Walker w = MakeWalker({0, 0.5f, 0});
    world.Simulate(0.3f);
    mover->velocity = {3, 0, 0};
    world.Simulate(0.5f);
    ASSERT_TRUE(w.motor->IsGrounded());
    // Measured while riding, as the spot on the deck the walker should come back to.
    const float offset = w.Position().x - deck->GetTransform()->GetPosition().x;

    w.motor->inputJump = true;
    // Holds the request only until take-off, which makes this a tap and keeps the flight short.
    for (int i = 0; i < 10 && w.events->jumps == 0; ++i)
        world.Step();
    w.motor->inputJump = false;
    ASSERT_EQ(w.events->jumps, 1);
    EXPECT_NEAR(w.motor->movement.frameVelocity.x, 3.0f, 0.05f) << "the deck's motion goes along";
    // The deck moves 4.5 units in this time, more than half its width of 6, so a walker left
    // without its motion would not stay near its old spot.
    world.Simulate(1.5f);
    EXPECT_EQ(w.events->lands, 1);
    EXPECT_TRUE(w.motor->IsGrounded());
    EXPECT_EQ(w.motor->movingPlatform.activePlatform.Get(), deck->GetTransform());
    EXPECT_NEAR(w.Position().x - deck->GetTransform()->GetPosition().x, offset, 0.3f)
        << "where it jumped from";
    // Back on it, its own velocity no longer holds the deck's.
    EXPECT_NEAR(w.motor->movement.velocity.x, 0.0f, 0.05f);
}

TEST_F(CharacterMotorTest, AStepEndsCleanlyWhenTheCharacterIsDestroyedDuringIt)
{
    MakeGround();
    struct Case
    {
        const char* name;
        MotorWrecker::When when;
        bool capsuleOnly;
        Vector3 start;
    };
    const Case cases[] = {
        {"object, on landing", MotorWrecker::When::Landing, false, {0, 1, 0}},
        {"object, on a contact", MotorWrecker::When::Contact, false, {0, 0, 0}},
        {"capsule, on a contact", MotorWrecker::When::Contact, true, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // The landing case starts one unit up so that there is a landing to report; the contact
        // cases start on the ground and meet it at once.
        Walker w = MakeWalker(c.start);
        w.motor->inputMoveDirection = Vector3::forward;
        auto* wrecker = w.object->AddComponent<MotorWrecker>();
        wrecker->when = c.when;
        wrecker->capsuleOnly = c.capsuleOnly;
        // A Ref can still be asked after its target is destroyed and then tests false; the
        // pointers in w cannot.
        const Ref<SceneObject> object(w.object);
        const Ref<CharacterMotor> motor(w.motor);
        world.Simulate(1.0f);
        if (c.capsuleOnly)
        {
            ASSERT_TRUE(motor) << c.name;
            EXPECT_EQ(w.object->GetComponent<CharacterController>(), nullptr) << c.name;
            // The object outlives its capsule in this case, so it is removed by hand before the
            // next walker is placed.
            DestroyImmediate(w.object);
        }
        else
            EXPECT_FALSE(object) << c.name;
    }
    // What is left of them no longer stands in the world.
    Walker w = MakeWalker({0, 1, 0});
    // Falls at the spot where the others were destroyed: a collider left behind would hold it up,
    // while open ground lets it rest one skin width above y = 0.
    world.Simulate(1.0f);
    EXPECT_EQ(w.events->lands, 1);
    EXPECT_NEAR(w.Position().y, w.capsule->GetSkinWidth(), 0.02f);
}

TEST(CharacterMotorFields, EveryRecordListsItsSettingsAndStateInDeclarationOrder)
{
    // What is not in a table is neither read from templates nor copied by clones.
    // (The moving ground's lastMatrix is left out: field tables hold no matrices, and it is
    // taken afresh whenever a new ground is met.)
    const std::pair<const TypeInfo*, std::vector<std::string>> tables[] = {
        {&CharacterMotorMovement::StaticType(),
         {"maxForwardSpeed", "maxSidewaysSpeed", "maxBackwardsSpeed", "slopeSpeedMultiplier",
          "maxGroundAcceleration", "maxAirAcceleration", "gravity", "maxFallSpeed", "collisionFlags",
          "velocity", "frameVelocity", "hitPoint", "lastHitPoint"}},
        {&CharacterMotorJumping::StaticType(),
         {"enabled", "baseHeight", "extraHeight", "perpAmount", "steepPerpAmount", "jumping",
          "holdingJumpButton", "lastStartTime", "lastButtonDownTime", "jumpDir"}},
        {&CharacterMotorMovingPlatform::StaticType(),
         {"enabled", "movementTransfer", "hitPlatform", "activePlatform", "activeLocalPoint",
          "activeGlobalPoint", "activeLocalRotation", "activeGlobalRotation", "platformVelocity",
          "newPlatform"}},
        {&CharacterMotorSliding::StaticType(),
         {"enabled", "slidingSpeed", "sidewaysControl", "speedControl"}},
    };
    for (const auto& [type, expected] : tables)
    {
        std::vector<std::string> names;
        for (const FieldInfo& f : type->fields)
            names.push_back(f.name);
        // Comparing whole lists catches a missing field, an extra one and a changed order alike,
        // so a new field in a record has to be added here too.
        EXPECT_EQ(names, expected) << type->name;
    }
    // The names alone would not show it if the curve were registered as a different kind of field.
    EXPECT_EQ(CharacterMotorMovement::StaticType().FindField("slopeSpeedMultiplier")->Type(),
              FieldType::Curve);
}
