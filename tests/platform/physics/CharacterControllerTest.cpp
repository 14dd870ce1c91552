/*
 * Tests how a character capsule moves against ground, walls, steps, slopes, ceilings, triggers and
 * rigid bodies, and what it reports about them. A test builds boxes around a capsule, calls Move
 * directly or through a Walker component, and then compares the position of the feet, the
 * collision flags and the contacts gathered by a ContactLog. Moves apply at once, while trigger
 * and body contacts need the world to be simulated. Resting positions lie a skin width off the
 * surface touched, so expected values include that gap. Tests that loop over cases with different
 * scenery make a new TestWorld for each.
 */
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using drovik::test::ContactLog;
using drovik::test::MakeBox;
using drovik::test::TestWorld;

namespace
{
// A capsule 2 high, radius 0.5, standing with its feet at aPosition.
CharacterController* MakeCharacter(const Vector3& aPosition = Vector3::zero)
{
    SceneObject* o = SceneObject::Create("Character");
    o->GetTransform()->SetPosition(aPosition);
    auto* controller = o->AddComponent<CharacterController>();
    // With a height of 2, a centre 1 above the transform puts the capsule between 0 and 2, so the
    // transform's position is the feet.
    controller->SetCenter({0, 1, 0});
    return controller;
}

// Walks by aStep per move, pressed down the way a walking character is (by the step offset).
void Walk(CharacterController* aController, const Vector3& aStep, int aMoves)
{
    // With the steps of 0.05 used here the downward part is 0.3, equal to the default step offset.
    // A step longer than 0.3 presses down by its own length, enough to follow a 45 degree slope
    // downhill.
    for (int i = 0; i < aMoves; ++i)
        aController->Move(aStep + Vector3::down * std::max(0.3f, aStep.Magnitude()));
}

// Reads the transform, which is the bottom of the capsule only for a controller centred the way
// MakeCharacter does it.
Vector3 Feet(const CharacterController* aController)
{
    return aController->GetTransform()->GetPosition();
}

class CharacterControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { drovik::test::MakeGround(); }
    TestWorld world;
};

// Moves its capsule along `velocity` each frame, pressed to the ground.
class Walker : public Behaviour
{
public:
    // Declares no type of its own and reports that of its base. The test therefore keeps the
    // pointer from AddComponent instead of looking the component up.
    const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
    Vector3 velocity;

protected:
    void Update() override
    {
        // Scaled by the frame time, so velocity is in units per second; the constant downward part
        // keeps the capsule on the ground and is not scaled.
        GetSceneObject()->GetComponent<CharacterController>()->Move(velocity * Time::DeltaTime() +
                                                                    Vector3::down * 0.3f);
    }
};
} // namespace

TEST_F(CharacterControllerTest, PressingDownGroundsItAndReportsTheGround)
{
    CharacterController* c = MakeCharacter();
    auto* log = c->GetSceneObject()->AddComponent<ContactLog>();
    EXPECT_FALSE(c->IsGrounded()) << "not before its first move";

    const CollisionFlags flags = c->Move({0, -0.5f, 0});
    // The flags must equal Below exactly: pressing straight down on flat ground may not count as
    // touching a side.
    EXPECT_EQ(flags, CollisionFlags::Below);
    EXPECT_TRUE(c->IsGrounded());
    EXPECT_NEAR(Feet(c).y, c->GetSkinWidth(), 0.01f) << "resting a skin width above the ground";
    ASSERT_EQ(log->controllerHits.size(), 1u);
    const ControllerHit& hit = log->controllerHits.front();
    EXPECT_EQ(hit.GetSceneObject()->name, "Ground");
    EXPECT_EQ(hit.controller.Get(), c);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The direction is normalised: the move was 0.5 long, the reported vector has length 1.
    EXPECT_EQ(hit.moveDirection, Vector3::down);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);

    // Off the edge of the world there is nothing below.
    c->GetTransform()->SetPosition({100, 0, 0});
    // The capsule was set down beyond the ground through its transform, and the next Move has to
    // start from there. The full 0.5 is travelled, and the grounded state of the earlier move is
    // cleared.
    EXPECT_EQ(c->Move({0, -0.5f, 0}), CollisionFlags::None);
    EXPECT_FALSE(c->IsGrounded());
    EXPECT_NEAR(Feet(c).y, -0.5f, 1e-4f);
}

TEST_F(CharacterControllerTest, WalkingIntoAWallAtAnAngleKeepsTheAlongWallPart)
{
    MakeBox("Wall", {0, 2, 3}, {40, 4, 1}); // its face toward the character is at z = 2.5
    CharacterController* c = MakeCharacter();
    c->Move(Vector3::down);
    Vector3 last = Feet(c);
    // 60 moves of 0.1 along x add up to the 6.0 expected below. The same amount along z is cut
    // short by the wall.
    for (int i = 0; i < 60; ++i)
    {
        Walk(c, {0.1f, 0, 0.1f}, 1);
        const Vector3 now = Feet(c);
        // Checked after each move, since a capsule that jitters against the wall could still end
        // up in the right place.
        EXPECT_GE(now.x, last.x - 1e-5f) << "never pushed back, move " << i;
        EXPECT_GE(now.z, last.z - 1e-5f) << "never pushed back, move " << i;
        last = now;
    }
    // The wall's face, less the capsule's radius of 0.5, less the skin width kept free.
    const float stop = 2.5f - 0.5f - c->GetSkinWidth();
    EXPECT_NEAR(Feet(c).z, stop, 0.02f) << "stopped at the wall";
    EXPECT_NEAR(Feet(c).x, 6.0f, 0.05f) << "the along-wall part all kept";
    EXPECT_TRUE(HasFlag(c->GetCollisionFlags(), CollisionFlags::Sides));

    // Straight into it: no progress at all.
    const Vector3 before = Feet(c);
    // Unblocked, these moves would cover 1.0 along z. Both axes are checked, as a poor slide could
    // turn the push into sideways drift.
    Walk(c, {0, 0, 0.1f}, 10);
    EXPECT_NEAR(Feet(c).x, before.x, 1e-4f);
    EXPECT_NEAR(Feet(c).z, before.z, 1e-3f);
}

TEST(CharacterControllerSteps, ClimbsStepsUpToTheStepOffset)
{
    struct Case
    {
        float height;
        bool climbed;
    };
    // The step offset is 0.3, so the heights 0.25 and 0.45 lie on either side of it, and 0.1 and
    // 0.8 are the clear cases.
    for (const Case& s : {Case{0.1f, true}, Case{0.25f, true}, Case{0.45f, false}, Case{0.8f, false}})
    {
        TestWorld local;
        drovik::test::MakeGround();
        MakeBox("Step", {0, s.height * 0.5f, 4}, {4, s.height, 4}); // front face at z = 2
        CharacterController* c = MakeCharacter();
        ASSERT_FLOAT_EQ(c->GetStepOffset(), 0.3f);
        c->Move(Vector3::down);
        // 100 moves of 0.05 make 5 units. Unblocked, the capsule ends near z = 5, on top of a step
        // that reaches from 2 to 6; blocked, it stays short of 2 - 0.5 = 1.5.
        Walk(c, {0, 0, 0.05f}, 100);
        if (s.climbed)
        {
            EXPECT_GT(Feet(c).z, 4.0f) << s.height;
            EXPECT_NEAR(Feet(c).y, s.height + c->GetSkinWidth(), 0.02f) << s.height;
        }
        else
        {
            EXPECT_LT(Feet(c).z, 2.0f - 0.5f) << s.height;
            EXPECT_LT(Feet(c).y, 0.15f) << s.height;
        }
        // Holds for both outcomes: a capsule held back by the step must still stand on the ground
        // and not hang on the edge.
        EXPECT_TRUE(c->IsGrounded()) << s.height;
    }
}

TEST(CharacterControllerSteps, SlopesSteeperThanTheLimitBlock)
{
    struct Case
    {
        float angle;
        bool climbs;
    };
    for (const Case& s : {Case{25.0f, true}, Case{60.0f, false}})
    {
        TestWorld local;
        drovik::test::MakeGround();
        // A ramp rising toward +z from z = 2 (a negative pitch lifts the far end).
        const float a = s.angle * Mathf::Deg2Rad;
        // The centre lies half the ramp's length of 10 up the slope, so the low end starts at z =
        // 2. Lowering it by 0.1, half its thickness, brings the upper face down to about ground
        // level there, leaving no lip to climb first.
        SceneObject* ramp =
            MakeBox("Ramp", {0, std::sin(a) * 5.0f - 0.1f, 2.0f + std::cos(a) * 5.0f}, {6, 0.2f, 10});
        ramp->GetTransform()->SetEulerAngles({-s.angle, 0, 0});
        CharacterController* c = MakeCharacter();
        ASSERT_FLOAT_EQ(c->GetSlopeLimit(), 45.0f);
        c->Move(Vector3::down);
        // 80 moves of 0.05 make up to 4 units. On the 25 degree ramp, z = 4 is 2 units past the
        // foot, where the surface is about 2 * tan(25) = 0.93 high, well above the 0.5 asked for.
        Walk(c, {0, 0, 0.05f}, 80);
        if (s.climbs)
            EXPECT_GT(Feet(c).y, 0.5f) << s.angle;
        else
        {
            EXPECT_LT(Feet(c).y, 0.2f) << s.angle;
            EXPECT_LT(Feet(c).z, 2.0f) << s.angle;
        }
    }
}

TEST_F(CharacterControllerTest, RisingIntoACeilingReportsAbove)
{
    MakeBox("Ceiling", {0, 3, 0}, {10, 1, 10}); // underside at y = 2.5
    CharacterController* c = MakeCharacter();
    c->Move(Vector3::down);
    // The head starts near y = 2 and the underside is at 2.5, so only about half of this move is
    // possible. Rising also has to clear the grounded state set by the move before.
    const CollisionFlags flags = c->Move({0, 1, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_FALSE(c->IsGrounded());
    EXPECT_NEAR(Feet(c).y, 0.5f - c->GetSkinWidth(), 0.02f) << "stopped under it";
}

TEST_F(CharacterControllerTest, WalkingIntoATriggerEntersItOnce)
{
    SceneObject* volume = MakeBox("Volume", {0, 1, 5}, {4, 2, 2});
    volume->GetComponent<Collider>()->SetTrigger(true);
    auto* volumeLog = volume->AddComponent<ContactLog>();
    CharacterController* c = MakeCharacter();
    auto* characterLog = c->GetSceneObject()->AddComponent<ContactLog>();
    // 3 units a second for 1.5 seconds brings the feet to about z = 4.5, inside a volume that
    // reaches from 4 to 6.
    c->GetSceneObject()->AddComponent<Walker>()->velocity = {0, 0, 3};

    world.Simulate(1.5f); // into the volume, and a while inside
    // Both sides are asked: the volume hears of the character and the character of the volume,
    // once each, however many frames the overlap lasts.
    EXPECT_EQ(volumeLog->Count("TriggerEnter", "Character"), 1);
    EXPECT_EQ(characterLog->Count("TriggerEnter", "Volume"), 1);
    EXPECT_GT(volumeLog->Count("TriggerStay", "Character"), 1);
    EXPECT_EQ(volumeLog->Count("TriggerExit"), 0);
    EXPECT_GT(Feet(c).z, 4.0f) << "triggers do not block";
    // At 3.5 seconds the feet are near z = 10.5, past the far side, so exactly one exit is due and
    // no second enter.
    world.Simulate(2.0f);
    EXPECT_EQ(volumeLog->Count("TriggerEnter", "Character"), 1);
    EXPECT_EQ(volumeLog->Count("TriggerExit", "Character"), 1);
}

TEST_F(CharacterControllerTest, BodiesMeetTheCapsuleButAreNotPushedByIt)
{
    CharacterController* c = MakeCharacter();
    c->Move(Vector3::down);
    // A crate dropped on it lands on its head and reports the capsule.
    SceneObject* crate = MakeBox("Crate", {0, 4, 0}, {0.6f, 0.6f, 0.6f}, 1.0f);
    crate->GetComponent<Rigidbody>()->SetSleepThreshold(0.0f);
    auto* crateLog = crate->AddComponent<ContactLog>();
    world.Simulate(1.5f);
    EXPECT_EQ(crateLog->Count("CollisionEnter", "Character"), 1);
    // The top of the capsule is at 2 plus the skin width it stands above the ground; the crate's
    // centre is half its size, 0.3, above that.
    EXPECT_NEAR(crate->GetTransform()->GetPosition().y, 2.0f + c->GetSkinWidth() + 0.3f, 0.1f);

    // A heavy box in its way stays put; the capsule stops at it.
    SceneObject* box = MakeBox("Box", {0, 0.5f, 3}, {2, 1, 1}, 50.0f);
    // Lets the box settle before its place is noted, so that settling is not mistaken for a push
    // by the capsule.
    world.Simulate(1.0f);
    const Vector3 rest = box->GetTransform()->GetPosition();
    // Without the box these moves would carry the capsule to about z = 4. The box's near face is
    // at 3 - 0.5 = 2.5, so the feet must stop about a radius before it.
    Walk(c, {0, 0, 0.05f}, 80);
    world.Simulate(0.5f);
    EXPECT_LT(Feet(c).z, 2.5f - 0.5f + 0.01f);
    EXPECT_NEAR((box->GetTransform()->GetPosition() - rest).Magnitude(), 0.0f, 1e-3f);

    RaycastHit hit;
    // Aimed at mid-height and at the z the capsule has walked to, so the hit at x = -0.5, one
    // radius from its axis, also shows that queries see its new place.
    ASSERT_TRUE(Physics::Raycast({-5, 1, Feet(c).z}, Vector3::right, hit, 10.0f));
    EXPECT_EQ(hit.GetSceneObject(), c->GetSceneObject()) << "rays see the capsule";
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
}

namespace
{
// Destroys, at once, what `target` names on the first contact it hears of.
class DestroyOnHit : public Behaviour
{
public:
    const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
    enum class Target
    {
        Object,
        Capsule,
    } target = Target::Object;
    int hits = 0;

    void OnControllerColliderHit(const ControllerHit&) override
    {
        // Counted before the destroy call. With Target::Object this component goes away together
        // with its object, so none of its members may be touched afterwards.
        ++hits;
        if (target == Target::Object)
            DestroyImmediate(GetSceneObject());
        else
            DestroyImmediate(GetSceneObject()->GetComponent<CharacterController>());
    }
};
} // namespace

TEST_F(CharacterControllerTest, AMoveEndsCleanlyWhenAContactDestroysTheCapsule)
{
    // Pressed into a corner of wall and ground, the move has several contacts to report.
    MakeBox("Wall", {0, 2, 1.6f}, {40, 4, 1});
    // The wall's face is at z = 1.1 and the capsule's front at 0.5, so a move of 1.0 forward and
    // 0.5 down meets both wall and ground.
    for (DestroyOnHit::Target target : {DestroyOnHit::Target::Object, DestroyOnHit::Target::Capsule})
    {
        CharacterController* c = MakeCharacter();
        SceneObject* object = c->GetSceneObject();
        // Refs turn false once what they name is destroyed. The raw pointers must not be used to
        // find that out, and for Target::Object the loop goes on before it touches them again.
        const Ref<SceneObject> alive(object);
        auto* first = object->AddComponent<DestroyOnHit>();
        first->target = target;
        // Added after DestroyOnHit, which hears the first contact and destroys the capsule. The
        // log must then get nothing, neither that contact nor the later ones.
        auto* second = object->AddComponent<ContactLog>();
        const Ref<DestroyOnHit> firstRef(first);
        const Ref<ContactLog> secondRef(second);

        const CollisionFlags flags = c->Move({0, -0.5f, 1.0f});
        EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below)) << "what the move did is still returned";
        if (target == DestroyOnHit::Target::Object)
        {
            EXPECT_FALSE(alive);
            continue;
        }
        ASSERT_TRUE(alive);
        // Exactly one, although the move touched several things: the remaining reports are dropped
        // once the capsule is gone.
        EXPECT_EQ(firstRef->hits, 1);
        EXPECT_TRUE(secondRef->controllerHits.empty()) << "no contacts of a capsule that is gone";
        EXPECT_EQ(object->GetComponent<CharacterController>(), nullptr);
        DestroyImmediate(object);
    }
}

// A capsule standing still repeats the same move each frame; whatever changes around it must still be met,
// and each move reports the ground again.
TEST(CharacterControllerStanding, EachChangeAroundAStandingCapsuleIsMetByItsNextMove)
{
    // One change around a resting capsule: `apply` makes it and `expect` checks the single move
    // that follows.
    struct Case
    {
        const char* change;
        std::function<void(SceneObject& aGround, SceneObject& aBox)> apply;
        std::function<void(const CharacterController& aCapsule)> expect;
        // Out of reach by default: the box's near face is at 4.5 and the capsule's side at 0.5.
        Vector3 boxAt{5, 1, 0};
    };
    const Vector3 press(0, -0.3f, 0);
    const Case cases[] = {
        {"nothing", [](SceneObject&, SceneObject&) {},
         [](const CharacterController& c)
         {
             EXPECT_TRUE(c.IsGrounded());
             EXPECT_NEAR(Feet(&c).y, c.GetSkinWidth(), 0.01f);
         }},
        {"the ground switched off", [](SceneObject& aGround, SceneObject&) { aGround.SetActive(false); },
         [](const CharacterController& c)
         {
             EXPECT_FALSE(c.IsGrounded());
             EXPECT_LT(Feet(&c).y, -0.2f);
         }},
        {"the ground no longer meeting its layer",
         [](SceneObject&, SceneObject&) { LayerMask::SetLayersCollide(0, 0, false); },
         [](const CharacterController& c) { EXPECT_FALSE(c.IsGrounded()); }},
        {"a box moved into it",
         [](SceneObject&, SceneObject& aBox) {
             // The box's near face comes to 0.9 - 0.5 = 0.4, which is 0.1 inside the capsule's
             // radius, so the capsule has to give way toward negative x.
             aBox.GetTransform()->SetPosition({0.9f, 1, 0});
         },
         [](const CharacterController& c) { EXPECT_LT(Feet(&c).x, -0.05f) << "pushed out of the box"; }},
        {"a box risen under it",
         [](SceneObject&, SceneObject& aBox) {
             // The top of the box rises to -0.3 + 0.5 = 0.2, so feet above 0.15 mean the capsule
             // was lifted onto it.
             aBox.GetTransform()->SetPosition({0, -0.3f, 0});
         },
         [](const CharacterController& c)
         {
             EXPECT_TRUE(c.IsGrounded());
             EXPECT_GT(Feet(&c).y, 0.15f) << "standing on the box";
         }},
        {"a box made over it",
         [](SceneObject&, SceneObject&) {
             // Same place as the moved box, but here the number of colliders changes while none of
             // the existing ones moves.
             MakeBox("New", {0.9f, 1, 0}, {1, 1, 1});
         },
         [](const CharacterController& c) { EXPECT_LT(Feet(&c).x, -0.05f) << "pushed out of the new box"; }},
        // A box beside it moved by a hair, within the broadphase's margin round its box.
        {"a box beside it nudged into it",
         [](SceneObject&, SceneObject& aBox) {
             // The near face goes from 0.6 to 0.57, still outside the radius of 0.5. Only the skin
             // width is intruded upon, so the push is small and the limit is just 0.005.
             aBox.GetTransform()->SetPosition({1.07f, 1, 0});
         },
         [](const CharacterController& c) { EXPECT_LT(Feet(&c).x, -0.005f) << "pushed out of the box"; },
         {1.1f, 1, 0}},
        // The new collider's Bullet object is likely to be made in the memory the old one's just freed,
        // and everything else about it but its identity looks as before.
        {"the ground's collider replaced by an equal one",
         [](SceneObject& aGround, SceneObject&)
         {
             // Destroyed before the new one is added, with the same size, so that only the
             // collider's identity differs.
             DestroyImmediate(aGround.GetComponent<BoxCollider>());
             aGround.AddComponent<BoxCollider>()->SetSize({40, 1, 40});
         },
         [](const CharacterController& c)
         {
             EXPECT_TRUE(c.IsGrounded());
             const auto& hits = c.GetSceneObject()->GetComponent<ContactLog>()->controllerHits;
             ASSERT_FALSE(hits.empty());
             EXPECT_NE(hits.back().collider.Get(), nullptr) << "the touch names the collider there now";
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        TestWorld world;
        SceneObject* ground = drovik::test::MakeGround();
        // Moved once before, as anything that moves is: the broadphase then keeps a margin round its box.
        SceneObject* box = MakeBox("Box", c.boxAt - Vector3(0.02f, 0, 0), {1, 1, 1});
        drovik::test::StepPhysics(world);
        box->GetTransform()->SetPosition(c.boxAt);
        CharacterController* capsule = MakeCharacter();
        auto* log = capsule->GetSceneObject()->AddComponent<ContactLog>();
        // The first three moves bring the capsule to rest; the next three repeat the same move
        // with nothing changed.
        for (int i = 0; i < 3; ++i)
            capsule->Move(press);
        ASSERT_TRUE(capsule->IsGrounded());
        const float before = Feet(capsule).y;
        for (int i = 0; i < 3; ++i)
            capsule->Move(press);
        // Compared exactly, with no tolerance, so that even a tiny creep on each move fails.
        EXPECT_EQ(Feet(capsule).y, before) << "standing still stays put";
        // Three moves to settle plus three at rest give 6. A move that finds nothing changed may
        // not skip its report.
        EXPECT_EQ(log->Count("ControllerHit", "Ground"), 6) << "the ground is reported on every move";

        c.apply(*ground, *box);
        drovik::test::StepPhysics(world); // the collision matrix is read at a step
        capsule->Move(press);
        c.expect(*capsule);
        // The layer table is static and outlives the world of this case. Left switched off, it
        // would let the capsule of the next case fall through its ground.
        LayerMask::SetLayersCollide(0, 0, true);
    }
}
