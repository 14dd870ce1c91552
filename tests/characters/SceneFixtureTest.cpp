#include "characters/CharacterMotor.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;

// The scene the headless program is checked with: a dropped ball comes to rest on a pedestal, and a
// motor driven by its inputMoveDirection field walks forward at its top speed.
TEST(PhysicsSceneFixture, BallRestsAndWalkerWalks)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    ASSERT_TRUE(world.LoadScene(std::string(DROVIK_SOURCE_DIR) +
                                "/tests/platform/physics/fixtures/DropAndWalk.json"));
    world.Step(300); // 5 s
    SceneObject* ball = FindObject("Ball");
    SceneObject* walker = FindObject("Walker");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(walker, nullptr);
    EXPECT_NEAR(ball->GetTransform()->GetPosition().y, 1.5f, 0.03f);
    EXPECT_NEAR(ball->GetTransform()->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_LT(ball->GetComponent<Rigidbody>()->GetVelocity().Magnitude(), 0.05f);

    auto* motor = walker->GetComponent<CharacterMotor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_NEAR(motor->movement.velocity.z, 4.0f, 1e-3f);
    // Up to speed in 4/30 s at 30 units per second squared, then 4 units per second.
    EXPECT_NEAR(walker->GetTransform()->GetPosition().z, -10.0f + 4.0f * (5.0f - 4.0f / 60.0f), 0.2f);
    EXPECT_NEAR(walker->GetTransform()->GetPosition().x, 5.0f, 1e-4f);
}
