// Colliders that take their shape from what their object draws.
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
SceneObject* Drawn(drovik::test::TestWorld& aWorld, const char* aName, const char* aMesh)
{
    SceneObject* object = aWorld.Spawn(aName);
    object->AddComponent<MeshFilter>()->mesh = aMesh;
    object->AddComponent<MeshRenderer>();
    return object;
}
} // namespace

TEST(RenderPhysics, BoxCollidersFitTheRenderBounds)
{
    drovik::test::TestWorld world;
    SceneObject* crate = Drawn(world, "Crate", "Cylinder");
    crate->GetTransform()->localScale = {3, 3, 3};
    auto* own = crate->AddComponent<BoxCollider>();
    // In the object's own space: the cylinder's 1 x 2 x 1.
    EXPECT_EQ(own->GetSize(), Vector3(1, 2, 1));
    EXPECT_EQ(own->GetCenter(), Vector3::zero);

    // An object that draws nothing itself fits what is drawn below it.
    SceneObject* truck = world.Spawn("Truck");
    SceneObject* body = Drawn(world, "Body", "Box");
    body->SetParent(truck);
    body->GetTransform()->localPosition = {0, 1, 2};
    body->GetTransform()->localScale = {2, 1, 4};
    auto* fitted = truck->AddComponent<BoxCollider>();
    EXPECT_EQ(fitted->GetSize(), Vector3(2, 1, 4));
    EXPECT_EQ(fitted->GetCenter(), Vector3(0, 1, 2));
}

TEST(RenderPhysics, MeshCollidersTakeTheDrawnMeshWithItsFacing)
{
    drovik::test::TestWorld world;
    // A quad faces -z: rays from in front hit it, rays from behind pass.
    SceneObject* sign = Drawn(world, "Sign", "Quad");
    sign->GetTransform()->SetPosition({0, 0, 5});
    auto* collider = sign->AddComponent<MeshCollider>();
    ASSERT_TRUE(collider->GetMesh());
    EXPECT_EQ(collider->GetMesh()->vertices.size(), 4u);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 10}, Vector3::back, hit, 10.0f));

    // Every face of a closed primitive points out.
    SceneObject* ball = Drawn(world, "Ball", "Sphere");
    ball->GetTransform()->SetPosition({20, 0, 0});
    ball->AddComponent<MeshCollider>();
    for (const Vector3& from : {Vector3(20, 0, -5), Vector3(20, 5, 0), Vector3(15, 0, 0), Vector3(24, -3, 2)})
    {
        const Vector3 toCentre = Vector3(20, 0, 0) - from;
        ASSERT_TRUE(Physics::Raycast(from, toCentre.Normalized(), hit, 10.0f)) << from;
        EXPECT_NEAR(hit.distance, toCentre.Magnitude() - 0.5f, 0.02f) << from;
    }
}
