/*
 * Drives rigid bodies through gravity, forces, sleep, constraints, contacts and triggers, and
 * checks the results against simple mechanics. A typical test builds a few boxes or spheres,
 * advances the world by seconds, frames or physics steps, then reads positions, velocities or the
 * contact log. Forces wait for the next physics step, so tests step before reading velocity, and
 * those after an exact figure switch gravity off or count steps. Results that come from settling
 * contacts get tolerances, while bodies that must not move at all are compared exactly.
 */
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;
using drovik::test::ContactLog;
using drovik::test::TestWorld;

namespace
{
class RigidbodyTest : public ::testing::Test
{
protected:
    TestWorld world;
};

Vector3 PositionOf(SceneObject* anObject)
{
    return anObject->GetTransform()->GetPosition();
}

// Adds a velocity change in each frame update while armed, as game code does between steps.
class Pusher : public Behaviour
{
public:
    // Pusher does not declare a component type of its own, so it reports the type of its base
    // class.
    const TypeInfo& GetTypeInfo() const override { return Behaviour::StaticType(); }
    Rigidbody* body = nullptr;
    Vector3 push;
    ForceMode mode = ForceMode::VelocityChange;
    // How many more updates will push. It counts down to 0, where the component does nothing.
    int frames = 0;

protected:
    void Update() override
    {
        if (frames > 0)
        {
            --frames;
            body->AddForce(push, mode);
        }
    }
};
} // namespace

TEST_F(RigidbodyTest, FallingBodyComesToRestOnABox)
{
    drovik::test::MakeGround();
    drovik::test::MakeBox("Crate", {0, 0.5f, 0}, {2, 1, 2});
    SceneObject* ball = drovik::test::MakeSphere("Ball", {0, 6, 0}, 0.5f, 1.0f);
    auto* body = ball->GetComponent<Rigidbody>();

    // Half a second of free fall is about 1.2 units, which brings the ball from 6 to roughly 4.8.
    // It reaches the crate after about 0.96 s, so the next 4 seconds leave time to settle.
    world.Simulate(0.5f);
    EXPECT_LT(PositionOf(ball).y, 5.0f) << "gravity pulls it down";
    world.Simulate(4.0f);
    // The ball's centre rests one radius, 0.5, above that face.
    EXPECT_NEAR(PositionOf(ball).y, 1.5f, 0.03f) << "resting on the crate's top face at y = 1";
    EXPECT_NEAR(PositionOf(ball).x, 0.0f, 1e-3f);
    EXPECT_LT(body->GetVelocity().Magnitude(), 0.05f);
}

TEST_F(RigidbodyTest, OneSimulationStepPerEngineStepOfThatLength)
{
    // Bullet time: 0.002 s steps. Free fall after n steps is exactly n steps of gravity.
    Time::SetTimeScale(0.1f);
    Time::SetFixedDeltaTime(0.002f);
    SceneObject* ball = drovik::test::MakeSphere("Ball", {0, 100, 0}, 0.5f, 1.0f);
    drovik::test::StepPhysics(world, 1);
    const int64_t first = PhysicsWorld::Get().StepCount();
    drovik::test::StepPhysics(world, 50);
    // The count is read after the first step, so 1 is added to include it: 1 + 50 = 51.
    const int64_t steps = PhysicsWorld::Get().StepCount() - first + 1;
    EXPECT_EQ(steps, 51);
    // For 51 steps this is -9.81 x 0.002 x 51, about -1.0006. One step too many or too few would
    // be off by 0.02, far beyond the tolerance.
    const float expected = -9.81f * 0.002f * static_cast<float>(steps);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->GetVelocity().y, expected, 1e-4f);
}

TEST(RigidbodyForces, AddedInFrameUpdatesAccumulateUntilTheNextStep)
{
    // 1/120 s frames against 0.02 s steps: the first two updates run before the first step.
    TestWorld fast(1.0f / 120.0f);
    SceneObject* box = drovik::test::MakeBox("Box", {0, 0, 0}, Vector3::one, 2.0f);
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* pusher = box->AddComponent<Pusher>();
    pusher->body = body;
    pusher->push = {1, 0, 0};
    pusher->frames = 2;

    // Two frames come to 0.0167 s, less than one 0.02 s step, so both pushes must be held. The
    // third frame reaches 0.025 s and runs the step.
    fast.Step(2);
    EXPECT_EQ(PhysicsWorld::Get().StepCount(), 0);
    fast.Step(1); // the first step takes both pushes
    EXPECT_EQ(PhysicsWorld::Get().StepCount(), 1);
    // Two pushes of 1 add up to 2; a velocity change ignores the box's mass of 2.
    EXPECT_NEAR(body->GetVelocity().x, 2.0f, 1e-5f);
    // Further steps run in these frames. If a step did not use up the added forces, the velocity
    // would keep growing.
    fast.Step(6);
    EXPECT_NEAR(body->GetVelocity().x, 2.0f, 1e-5f) << "nothing more was added";
}

// Force and Acceleration act over the step, Impulse and VelocityChange at once; Force and Impulse
// are divided by mass. With 10 units, 2 kg and 0.02 s that gives 10 / 2 x 0.02 = 0.1, 10 x 0.02 =
// 0.2, 10 / 2 = 5 and plain 10.
TEST(RigidbodyForces, ModesScaleByStepAndMass)
{
    struct Case
    {
        ForceMode mode;
        float expected; // velocity change of a 2 kg body from 10 units in one 0.02 s step
    };
    for (const Case& c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                          Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}})
    {
        // A new world for each mode, so no velocity carries over from the one before.
        TestWorld local;
        SceneObject* box = drovik::test::MakeBox("Box", {0, 0, 0}, Vector3::one, 2.0f);
        auto* body = box->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->AddForce({10, 0, 0}, c.mode);
        drovik::test::StepPhysics(local);
        EXPECT_NEAR(body->GetVelocity().x, c.expected, 1e-4f) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, ForceAtAPositionTurnsTheBodyAndPointVelocityFollows)
{
    SceneObject* box = drovik::test::MakeBox("Box", {0, 0, 0}, Vector3::one, 1.0f);
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Without drag the spin is due to the push alone.
    body->SetAngularDrag(0.0f);
    // Pushing +x at the top (+y) turns the top toward +x: about -z by the left-hand rule.
    body->AddForceAtPosition({1, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
    drovik::test::StepPhysics(world);
    const Vector3 w = body->GetAngularVelocity();
    EXPECT_LT(w.z, -0.1f);
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    // Taken from the centre of mass after the step, because the body has already moved a little.
    const Vector3 top = body->GetWorldCenterOfMass() + Vector3(0, 0.5f, 0);
    // Point velocity is v + w x r. With r = (0, 0.5, 0) the x part of w x r is -w.z x 0.5, and
    // since w.z is negative the top moves faster than the centre.
    EXPECT_NEAR(body->GetPointVelocity(top).x, body->GetVelocity().x - w.z * 0.5f, 1e-4f);
    EXPECT_GT(body->GetPointVelocity(top).x, body->GetVelocity().x);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndFadesWithDistance)
{
    SceneObject* nearBox = drovik::test::MakeBox("Near", {2, 0, 0}, Vector3::one, 1.0f);
    SceneObject* farBox = drovik::test::MakeBox("Far", {20, 0, 0}, Vector3::one, 1.0f);
    for (SceneObject* o : {nearBox, farBox})
    {
        o->GetComponent<Rigidbody>()->SetUseGravity(false);
        // The distance that counts is the one to the box's centre, 2 units. Measured to its near
        // face at 1.5, the result would be 8.5 instead of 8.
        o->GetComponent<Rigidbody>()->AddExplosionForce(10, Vector3::zero, 10, 0, ForceMode::VelocityChange);
    }
    drovik::test::StepPhysics(world);
    EXPECT_NEAR(nearBox->GetComponent<Rigidbody>()->GetVelocity().x, 8.0f, 1e-3f) << "10 x (1 - 2/10)";
    // An exact comparison works because gravity is off and nothing at all is added beyond the
    // radius.
    EXPECT_EQ(farBox->GetComponent<Rigidbody>()->GetVelocity(), Vector3::zero) << "outside the radius";
}

TEST_F(RigidbodyTest, DensityGivesMassFromColliderVolume)
{
    SceneObject* box = drovik::test::MakeBox("Box", {0, 0, 0}, {2, 1, 1}, 1.0f);
    // Scale counts toward volume: 2 x 1 x 1 becomes 2 x 2 x 1 = 4, so the mass is 11. SetDensity
    // replaces the mass of 1 given above.
    box->GetTransform()->localScale = {1, 2, 1};
    auto* body = box->GetComponent<Rigidbody>();
    body->SetDensity(2.75f);
    EXPECT_NEAR(body->GetMass(), 2.75f * 4.0f, 1e-3f);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersUntilSet)
{
    SceneObject* o = SceneObject::Create("Body");
    // The collider is centred 1 above the object's origin, and with no centre of mass set the body
    // takes its balance point from there.
    o->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
    auto* body = o->AddComponent<Rigidbody>();
    EXPECT_EQ(body->GetCenterOfMass(), Vector3(0, 1, 0));
    body->SetCenterOfMass({0, -0.5f, 0.25f});
    EXPECT_EQ(body->GetCenterOfMass(), Vector3(0, -0.5f, 0.25f));
    EXPECT_EQ(body->GetWorldCenterOfMass(), Vector3(0, -0.5f, 0.25f));
    // The object stays where it is; only the balance point moved.
    drovik::test::StepPhysics(world);
    // Checks x alone, since gravity is on and the body falls during the step.
    EXPECT_NEAR(PositionOf(o).x, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes)
{
    SceneObject* box = drovik::test::MakeBox("Box", {0, 5, 0}, Vector3::one, 1.0f);
    auto* body = box->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(body->GetFreezeRotation());
    // Applied half a unit above the centre, this push would turn the box if its rotation were
    // free.
    body->AddForceAtPosition({1, 0, 0}, {0, 5.5f, 0}, ForceMode::Impulse);
    world.Simulate(0.5f);
    EXPECT_NEAR(PositionOf(box).y, 5.0f, 1e-4f) << "no fall";
    // An impulse of 1 on 1 kg gives 1 unit per second, so about half a unit in this time.
    EXPECT_GT(PositionOf(box).x, 0.1f) << "free along x";
    EXPECT_EQ(box->GetTransform()->GetRotation(), Quaternion::identity);
    body->SetFreezeRotation(false);
    // Releasing the rotation must leave the other constraint bits as they were.
    EXPECT_EQ(body->GetConstraints(), RigidbodyConstraints::FreezePositionY);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndCarryOthers)
{
    SceneObject* platform = drovik::test::MakeBox("Platform", {0, 0, 0}, {4, 0.5f, 4}, 1.0f);
    auto* platformBody = platform->GetComponent<Rigidbody>();
    platformBody->SetKinematic(true);
    // The platform's top is at 0.25, so a crate of height 1 starts in contact with it at y = 0.75.
    SceneObject* crate = drovik::test::MakeBox("Crate", {0, 0.75f, 0}, {1, 1, 1}, 1.0f);
    world.Simulate(0.5f);
    EXPECT_NEAR(PositionOf(platform).y, 0.0f, 1e-6f) << "no gravity on a kinematic body";
    EXPECT_NEAR(PositionOf(crate).y, 0.75f, 0.03f) << "resting on it";

    // Raise the platform through its transform: it lifts the crate.
    for (int i = 0; i < 60; ++i)
    {
        // Sixty moves of 1/60 raise it by one unit in all, a little per frame. The crate should
        // end near 1.75, and the check below leaves room for lag.
        platform->GetTransform()->Translate({0, 1.0f / 60.0f, 0}, Space::World);
        world.Step();
    }
    EXPECT_NEAR(PositionOf(platform).y, 1.0f, 1e-4f);
    EXPECT_GT(PositionOf(crate).y, 1.6f);

    // Nothing lies under the platform, so once dynamic it falls about 1.2 units in half a second.
    platformBody->SetKinematic(false);
    world.Simulate(0.5f);
    EXPECT_LT(PositionOf(platform).y, 0.5f) << "dynamic again: it falls";
}

TEST_F(RigidbodyTest, RestingBodiesFallAsleepAndWakeWhenTouched)
{
    drovik::test::MakeGround();
    SceneObject* box = drovik::test::MakeBox("Box", {0, 0.5f, 0}, Vector3::one, 1.0f);
    auto* body = box->GetComponent<Rigidbody>();
    world.Simulate(4.0f);
    EXPECT_TRUE(body->IsSleeping());
    body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    drovik::test::StepPhysics(world);
    EXPECT_FALSE(body->IsSleeping());
    // The push gives 5 and one step of gravity takes about 0.2 away.
    EXPECT_GT(body->GetVelocity().y, 4.0f);
    // Sleep and WakeUp show in IsSleeping at once, with no step between.
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
}

// A body that has lain asleep for a while is left out of the step's force pass; every way game code can
// set it going must still reach it.
TEST_F(RigidbodyTest, ABodyLongAsleepIsSetGoingByEveryKindOfPush)
{
    struct Case
    {
        const char* name;
        void (*push)(Rigidbody&);
        bool turns; // else it rises
    };
    const Case cases[] = {
        {"velocity",
         [](Rigidbody& b) {
             b.SetVelocity({0, 5, 0});
         },
         false},
        {"angular velocity",
         [](Rigidbody& b) {
             b.SetAngularVelocity({0, 3, 0});
         },
         true},
        {"force",
         [](Rigidbody& b) {
             // A force acts for a single 0.02 s step, so it must be large: 2000 on 1 kg gives 40
             // units per second. A force of 5 would give 0.1, less than the 0.2 that gravity takes
             // in the same step. The acceleration of 200 below gives 4.
             b.AddForce({0, 2000, 0});
         },
         false},
        {"acceleration",
         [](Rigidbody& b) {
             b.AddForce({0, 200, 0}, ForceMode::Acceleration);
         },
         false},
        {"impulse",
         [](Rigidbody& b) {
             b.AddForce({0, 5, 0}, ForceMode::Impulse);
         },
         false},
        {"velocity change",
         [](Rigidbody& b) {
             b.AddForce({0, 5, 0}, ForceMode::VelocityChange);
         },
         false},
        {"torque",
         [](Rigidbody& b) {
             b.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
         },
         true},
        {"lifted",
         [](Rigidbody& b)
         { b.GetTransform()->SetPosition(b.GetTransform()->GetPosition() + Vector3(0, 2, 0)); },
         false},
    };
    drovik::test::MakeGround();
    std::vector<SceneObject*> boxes;
    // The boxes stand 4 apart, from x = -14 to 14, so they stay on the ground, which reaches 20
    // each way, and setting one going does not disturb its neighbours.
    for (size_t i = 0; i < std::size(cases); ++i)
        boxes.push_back(drovik::test::MakeBox(cases[i].name, {-14.0f + 4.0f * static_cast<float>(i), 0.5f, 0},
                                              Vector3::one, 1.0f));
    world.Simulate(4.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        auto* body = boxes[i]->GetComponent<Rigidbody>();
        // A box still awake would make its case meaningless, so the test stops here if one has not
        // gone to sleep.
        ASSERT_TRUE(body->IsSleeping()) << cases[i].name;
        const Vector3 before = PositionOf(boxes[i]);
        const Quaternion turnedBefore = boxes[i]->GetTransform()->GetRotation();
        cases[i].push(*body);
        drovik::test::StepPhysics(world, 3);
        // The absolute value is needed because q and -q are the same rotation. Three steps at 3
        // radians per second turn the box by about 0.18, which gives a dot product near 0.996;
        // 0.999 stands for about 5 degrees.
        if (cases[i].turns)
            EXPECT_LT(std::abs(Quaternion::Dot(turnedBefore, boxes[i]->GetTransform()->GetRotation())),
                      0.999f)
                << cases[i].name;
        else if (std::string(cases[i].name) == "lifted")
            EXPECT_LT(PositionOf(boxes[i]).y, before.y + 2.0f - 1e-3f) << "it falls from where it was put";
        else
            EXPECT_GT(PositionOf(boxes[i]).y, before.y + 1e-3f) << cases[i].name;
    }
}

// Put to sleep before its first step, a body placed at rest stays put until something reaches it: a
// body falling onto it, or a push.
TEST_F(RigidbodyTest, ABodyPutToSleepBeforeItsFirstStepStartsAsleepAndWakes)
{
    drovik::test::MakeGround();
    SceneObject* lower = drovik::test::MakeBox("Lower", {0, 0.5f, 0}, Vector3::one, 1.0f);
    SceneObject* aside = drovik::test::MakeBox("Aside", {5, 0.5f, 0}, Vector3::one, 1.0f);
    // Floating: it would fall at once if awake.
    SceneObject* floating = drovik::test::MakeBox("Floating", {-5, 3.0f, 0}, Vector3::one, 1.0f);
    // Must come before the first step, since the test is about bodies that have not been simulated
    // yet.
    for (SceneObject* o : {lower, aside, floating})
        o->GetComponent<Rigidbody>()->Sleep();
    EXPECT_TRUE(lower->GetComponent<Rigidbody>()->IsSleeping());
    drovik::test::StepPhysics(world, 5);
    for (SceneObject* o : {lower, aside, floating})
    {
        EXPECT_TRUE(o->GetComponent<Rigidbody>()->IsSleeping()) << o->name;
        // Compared exactly: a sleeping body is not moved at all, while a settled one may shift by
        // a small amount.
        EXPECT_EQ(PositionOf(o).y, o == floating ? 3.0f : 0.5f) << o->name;
    }

    // Its underside is 1.5 above the lower box's top, so it lands after about 0.55 s, well within
    // the second simulated next. It then rests at 1 + 0.5 = 1.5.
    SceneObject* dropped = drovik::test::MakeBox("Dropped", {0, 3.0f, 0}, Vector3::one, 1.0f);
    world.Simulate(1.0f);
    EXPECT_FALSE(lower->GetComponent<Rigidbody>()->IsSleeping()) << "woken by the box falling on it";
    EXPECT_NEAR(PositionOf(dropped).y, 1.5f, 0.05f);
    EXPECT_TRUE(aside->GetComponent<Rigidbody>()->IsSleeping()) << "nothing reached it";

    // The push is sideways, so the drop checked below can come only from gravity acting on a woken
    // body.
    floating->GetComponent<Rigidbody>()->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    world.Simulate(0.5f);
    EXPECT_LT(PositionOf(floating).y, 2.5f) << "a push wakes it and it falls";

    // Given a velocity after being put to sleep, before its first step: it is thrown, not asleep.
    SceneObject* thrown = drovik::test::MakeBox("Thrown", {-10, 0.5f, 0}, Vector3::one, 1.0f);
    thrown->GetComponent<Rigidbody>()->Sleep();
    // The order matters: a velocity set after Sleep cancels the sleep.
    thrown->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    drovik::test::StepPhysics(world, 5);
    // Five steps are 0.1 s, enough to rise nearly 0.5 from 0.5. Asleep, it would still be at 0.5.
    EXPECT_GT(PositionOf(thrown).y, 0.6f);
}

TEST_F(RigidbodyTest, ColliderBelongsToTheNearestBodyAboveIt)
{
    SceneObject* root = SceneObject::Create("Vehicle");
    auto* rootBody = root->AddComponent<Rigidbody>();
    SceneObject* hull = SceneObject::Create("Hull");
    hull->SetParent(root);
    // Set after parenting, so it counts from the vehicle: the hull stands at y = 1.
    hull->GetTransform()->localPosition = {0, 1, 0};
    auto* collider = hull->AddComponent<BoxCollider>();
    EXPECT_EQ(collider->GetAttachedRigidbody(), rootBody);

    SceneObject* turret = SceneObject::Create("Turret");
    turret->SetParent(hull);
    // The search upward starts at the collider's own object, so this body is found before the
    // vehicle's.
    auto* turretBody = turret->AddComponent<Rigidbody>();
    auto* turretCollider = turret->AddComponent<SphereCollider>();
    EXPECT_EQ(turretCollider->GetAttachedRigidbody(), turretBody);

    // Falls with its body; once the body is gone it stays where it is.
    world.Simulate(0.5f);
    const float fallen = PositionOf(hull).y;
    // Half a second of fall takes the hull from 1 to about -0.2, although it has no body itself.
    EXPECT_LT(fallen, 0.0f);
    // Removed immediately, because a deferred destruction would leave the component in place until
    // the end of the frame and the next line looks for it at once.
    DestroyImmediate(rootBody);
    EXPECT_EQ(collider->GetAttachedRigidbody(), nullptr);
    world.Simulate(0.5f);
    EXPECT_FLOAT_EQ(PositionOf(hull).y, fallen);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down, hit, 100.0f));
}

TEST_F(RigidbodyTest, CollisionEnterReachesBothObjectsOnceWithContactData)
{
    SceneObject* crate = drovik::test::MakeBox("Crate", {0, -0.5f, 0}, {4, 1, 4});
    SceneObject* ball = drovik::test::MakeSphere("Ball", {0, 3, 0}, 0.5f, 2.0f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* crateLog = crate->AddComponent<ContactLog>();
    // A threshold of zero is meant to keep the ball awake, so its resting contact goes on being
    // worked out and a repeated enter would be counted.
    ball->GetComponent<Rigidbody>()->SetSleepThreshold(0.0f);

    world.Simulate(3.0f);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1) << "once, though it rests there afterwards";
    ASSERT_EQ(crateLog->Count("CollisionEnter"), 1);

    // A reference into the log's vector. It holds as long as no further collision is logged, so no
    // step may run while it is in use.
    const Collision& onBall = ballLog->collisions.front();
    EXPECT_EQ(onBall.GetCollider(), crate->GetComponent<BoxCollider>());
    // The crate has a collider but no body.
    EXPECT_EQ(onBall.GetRigidbody(), nullptr);
    EXPECT_EQ(onBall.GetSceneObject(), crate);
    ASSERT_FALSE(onBall.contacts.empty());
    EXPECT_NEAR(onBall.contacts[0].normal.y, 1.0f, 1e-3f) << "from the crate toward the ball";
    EXPECT_NEAR(onBall.contacts[0].point.y, 0.0f, 0.1f) << "within one step of travel";
    EXPECT_EQ(onBall.contacts[0].thisCollider.Get(), ball->GetComponent<Collider>());
    // Dropped 2.5 units: about 7 units per second on impact; the crate rises toward the ball.
    EXPECT_NEAR(onBall.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 2.5f), 0.5f);

    // The crate's record mirrors the ball's: the other side is now the ball, and both the normal
    // and the relative velocity change sign.
    const Collision& onCrate = crateLog->collisions.front();
    EXPECT_EQ(onCrate.GetSceneObject(), ball);
    EXPECT_EQ(onCrate.GetRigidbody(), ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(onCrate.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onCrate.relativeVelocity.y, -onBall.relativeVelocity.y, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollisionsReachTheBodysObject)
{
    drovik::test::MakeGround();
    SceneObject* root = SceneObject::Create("Car");
    root->GetTransform()->SetPosition({0, 2, 0});
    // The body has no collider on its own object. Its shape is on the child made below, yet the
    // log beside the body must receive the contact.
    root->AddComponent<Rigidbody>();
    auto* log = root->AddComponent<ContactLog>();
    SceneObject* model = SceneObject::Create("Model");
    // Passing false keeps the child's local position, so the model appears at the car's place, 2
    // above the ground, instead of staying at the world origin.
    model->SetParent(root, false);
    model->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 4});
    world.Simulate(2.0f);
    EXPECT_EQ(log->Count("CollisionEnter", "Ground"), 1);
}

TEST_F(RigidbodyTest, TriggersReportEnterStayAndExit)
{
    SceneObject* volume = drovik::test::MakeBox("Volume", {0, 5, 0}, {4, 2, 4});
    volume->GetComponent<Collider>()->SetTrigger(true);
    auto* volumeLog = volume->AddComponent<ContactLog>();
    SceneObject* ball = drovik::test::MakeSphere("Ball", {0, 9, 0}, 0.25f, 1.0f);
    auto* ballLog = ball->AddComponent<ContactLog>();

    // The volume spans y from 4 to 6. The ball enters when its centre is at 6.25 and has left by
    // 3.75, after about 1.03 s, so two seconds cover the whole passage.
    world.Simulate(2.0f); // falls through it
    EXPECT_EQ(volumeLog->Count("TriggerEnter", "Ball"), 1);
    EXPECT_EQ(volumeLog->Count("TriggerExit", "Ball"), 1);
    EXPECT_GT(volumeLog->Count("TriggerStay", "Ball"), 0);
    // Both sides are told: the ball's log names the volume, as the volume's log names the ball.
    EXPECT_EQ(ballLog->Count("TriggerEnter", "Volume"), 1);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 0) << "triggers block nothing";
    EXPECT_LT(PositionOf(ball).y, 3.0f);
}

// Pairs at rest are not worked out again each step; one whose side is marked for destruction must
// still stop counting at once (it leaves with an exit), and only that one.
TEST_F(RigidbodyTest, ARestingPairEndsWhenOneSideIsMarkedForDestruction)
{
    drovik::test::MakeGround();
    SceneObject* box = drovik::test::MakeBox("Box", {0, 0.5f, 0}, Vector3::one, 1.0f);
    auto* log = box->AddComponent<ContactLog>();
    SceneObject* doomed = drovik::test::MakeBox("Doomed", {0, 1, 0}, {3, 2, 3});
    doomed->GetComponent<Collider>()->SetTrigger(true);
    // The two triggers both enclose the resting box and differ in size and fate, so Kept shows
    // what the destruction of Doomed must leave alone.
    SceneObject* kept = drovik::test::MakeBox("Kept", {0, 1, 0}, {4, 3, 4});
    kept->GetComponent<Collider>()->SetTrigger(true);
    world.Simulate(4.0f);
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());

    // The counts so far depend on how long the box took to settle, so the checks below use
    // differences from them.
    const int doomedStays = log->Count("TriggerStay", "Doomed");
    const int keptStays = log->Count("TriggerStay", "Kept");
    drovik::test::StepPhysics(world, 2);
    EXPECT_EQ(log->Count("TriggerStay", "Doomed"), doomedStays + 2) << "asleep inside, still reported";
    // Only marked here; the object itself goes at the end of the frame. The stay count must stop
    // where it is and a single exit must arrive.
    Destroy(doomed);
    drovik::test::StepPhysics(world, 2);
    EXPECT_EQ(log->Count("TriggerStay", "Doomed"), doomedStays + 2);
    EXPECT_EQ(log->Count("TriggerExit", "Doomed"), 1);
    // Two steps before the destruction and two after it, with one stay for each.
    EXPECT_EQ(log->Count("TriggerStay", "Kept"), keptStays + 4);
    EXPECT_EQ(log->Count("TriggerExit", "Kept"), 0);
}

TEST_F(RigidbodyTest, CollisionMatrixLetsLayersPassThrough)
{
    LayerMask::SetLayersCollide(8, 9, false);
    SceneObject* floor = drovik::test::MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->layer = 8;
    SceneObject* ghost = drovik::test::MakeSphere("Ghost", {0, 2, 0}, 0.5f, 1.0f);
    ghost->layer = 9;
    // Left on its default layer as the control: it starts at the same height and must land, which
    // shows the floor itself works.
    SceneObject* solid = drovik::test::MakeSphere("Solid", {3, 2, 0}, 0.5f, 1.0f);
    auto* log = floor->AddComponent<ContactLog>();
    world.Simulate(2.0f);
    EXPECT_LT(PositionOf(ghost).y, -2.0f);
    EXPECT_NEAR(PositionOf(solid).y, 0.5f, 0.03f);
    EXPECT_EQ(log->Count("CollisionEnter", "Ghost"), 0);

    // Changed at run time, the rule applies from the next step.
    LayerMask::SetLayersCollide(8, 9, true);
    // The ghost has fallen far below the floor and gathered speed, so both its position and its
    // velocity are reset. Keeping the speed would make this a test of fast impacts instead of the
    // layer rule.
    ghost->GetTransform()->SetPosition({0, 2, 0});
    ghost->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero);
    world.Simulate(2.0f);
    EXPECT_NEAR(PositionOf(ghost).y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, MaterialsFromContentSetTheBounce)
{
    // Switches to the real content before the first Load, which has to find the material by name.
    world.UseRealContent();
    auto bouncy = PhysicMaterial::Load("Bouncy");
    ASSERT_TRUE(bouncy);
    EXPECT_FLOAT_EQ(bouncy->bounciness, 0.9f);
    EXPECT_FLOAT_EQ(bouncy->staticFriction, 0.4f);
    EXPECT_EQ(bouncy->bounceCombine, PhysicMaterialCombine::Maximum);
    EXPECT_EQ(PhysicMaterial::Load("NoSuchMaterial"), nullptr);

    drovik::test::MakeGround();
    SceneObject* dull = drovik::test::MakeSphere("Dull", {-2, 3, 0}, 0.5f, 1.0f);
    SceneObject* lively = drovik::test::MakeSphere("Lively", {2, 3, 0}, 0.5f, 1.0f);
    // Ground has no material of its own set here. Combining by maximum lets the ball's 0.9 decide
    // the bounce even against a duller surface.
    lively->GetComponent<Collider>()->SetMaterial(bouncy);
    float dullTop = 0.0f;
    float livelyTop = 0.0f;
    // Landing from y = 3 takes about 0.71 s. Measuring earlier would take the drop height itself
    // for a bounce.
    world.Simulate(1.0f); // both have landed
    for (int i = 0; i < 60; ++i)
    {
        world.Step();
        dullTop = std::max(dullTop, PositionOf(dull).y);
        livelyTop = std::max(livelyTop, PositionOf(lively).y);
    }
    EXPECT_LT(dullTop, 0.6f);
    // Leaving with 0.9 of its landing speed, a ball climbs 0.81 of the 2.5 it fell, to a centre
    // near 2.5. The limit of 1.5 leaves room for losses.
    EXPECT_GT(livelyTop, 1.5f);
}

TEST(RigidbodyDeterminism, SameInputsGiveTheSameResults)
{
    auto run = []
    {
        // Belongs to the run, so the second run starts from a new world with nothing left from the
        // first.
        TestWorld local;
        drovik::test::MakeGround();
        std::vector<SceneObject*> pile;
        for (int i = 0; i < 12; ++i)
        {
            // The boxes are stacked askew so that they topple and collide, where a difference in
            // contact order would soon show. Box 5, for example, starts at (0.6, 6.5, 0.2), turned
            // 85 degrees about y.
            SceneObject* o = drovik::test::MakeBox(
                "Box", {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}, Vector3::one,
                1.0f);
            o->GetTransform()->SetEulerAngles({0, 17.0f * i, 5.0f});
            pile.push_back(o);
        }
        local.Simulate(3.0f);
        std::vector<float> out;
        for (SceneObject* o : pile)
        {
            const Vector3 p = PositionOf(o);
            // Copied out as plain numbers, 36 in all, because the objects do not outlive their
            // world.
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    // Compared without tolerance: the runs must agree to the last bit of each coordinate, not just
    // closely.
    EXPECT_EQ(run(), run());
}
