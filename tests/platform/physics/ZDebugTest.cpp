/*
 * Walks a character controller towards a box and prints every move's flags, position and contacts;
 * it asserts nothing, so the output must be read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"
using namespace platform;
TEST(ZDebug, Step)
{
    drovik::test::TestWorld local;
    drovik::test::MakeGround();
    drovik::test::MakeBox("Step", {0, 0.4f, 4}, {4, 0.8f, 4});
    SceneObject* o = SceneObject::Create("Character");
    auto* c = o->AddComponent<CharacterController>();
    c->SetCenter({0, 1, 0});
    auto* log = o->AddComponent<drovik::test::ContactLog>();
    c->Move(Vector3::down);
    // Forty moves of 0.05 request 2 units along z in total.
    for (int i = 0; i < 40; ++i)
    {
        // Cleared before the move, so the line printed below shows this move's hits alone.
        log->controllerHits.clear();
        auto f = c->Move({0, -0.3f, 0.05f});
        Vector3 p = o->GetTransform()->GetPosition();
        std::printf("%d flags %d pos %.4f %.4f %.4f hits:", i, (int)f, p.x, p.y, p.z);
        for (auto& h : log->controllerHits)
            std::printf(" [%s n %.3f %.3f %.3f d %.2f %.2f %.2f len %.4f]", h.GetSceneObject()->name.c_str(), h.normal.x, h.normal.y, h.normal.z, h.moveDirection.x, h.moveDirection.y, h.moveDirection.z, h.moveLength);
        std::printf("\n");
    }
}
