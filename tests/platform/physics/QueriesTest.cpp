/*
 * Exercises ray casts and sphere overlaps against boxes, spheres, capsules, meshes and character
 * controllers. The tests place shapes at known coordinates, query at once and compare the hit with
 * distances worked out by hand. Many then move, re-parent, disable or destroy an object and query
 * again with no step between, because queries must show the scene as it stands at the call. The
 * last tests cover colliders that replace destroyed ones, and what the physics world keeps after
 * repeated rebuilding.
 */
#include "platform/core/ProjectSettings.h"
#include "platform/physics/MeshData.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using drovik::test::MakeBox;
using drovik::test::MakeSphere;
using drovik::test::TestWorld;

namespace
{
// The test framework makes a new fixture object for each test, so a test starts with a new world.
// The plain tests below build one for each table row instead.
class QueriesTest : public ::testing::Test
{
protected:
    TestWorld world;
};

// Keeps the order of the results, so comparing with a list of names checks their order as well as
// their content.
std::vector<std::string> Names(const std::vector<Collider*>& aColliders)
{
    std::vector<std::string> names;
    for (Collider* c : aColliders)
        names.push_back(c->GetSceneObject()->name);
    return names;
}

std::vector<std::string> Names(const std::vector<RaycastHit>& aHits)
{
    std::vector<std::string> names;
    for (const RaycastHit& h : aHits)
        names.push_back(h.GetSceneObject()->name);
    return names;
}
} // namespace

TEST_F(QueriesTest, RayReportsTheNearestHitWithItsData)
{
    MakeBox("Far", {0, 0, 10}, {2, 2, 2});
    // Made after Far although it is nearer, so that creation order cannot pass for distance order.
    SceneObject* nearBox = MakeBox("Near", {0, 0, 5}, {2, 2, 2});
    nearBox->GetTransform()->SetEulerAngles({0, 45, 0});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100.0f));
    EXPECT_EQ(hit.GetSceneObject(), nearBox);
    EXPECT_EQ(hit.GetCollider(), nearBox->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.GetTransform(), nearBox->GetTransform());
    // Turned 45 degrees, the box meets the ray with its edge at 5 - sqrt(2).
    EXPECT_NEAR(hit.distance, 5.0f - 1.41421f, 1e-3f);
    // The ray starts at the origin and runs along z, so the point's z equals the distance.
    EXPECT_EQ(hit.point, Vector3(0, 0, hit.distance));
    // Both faces that meet at the edge stand at 45 degrees to the ray, so z is -cos 45 whichever
    // of them is reported. The sign of x depends on that choice and is left unchecked.
    EXPECT_NEAR(hit.normal.z, -0.7071f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 0.0f, 1e-5f);

    // The edge is about 3.586 away, beyond a length of 3.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 3.0f)) << "too short";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::back, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, 100.0f)) << "no direction, no hit";

    const auto all = Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward), 100.0f);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Near", "Far"}));
}

// A collider is seen when the bit with its layer's number is set in the mask. 60417 is 0xEC01,
// which has bits 0, 10, 11, 13, 14 and 15 set: layer 11 (0x800) is seen and layer 12 (0x1000) is
// not.
TEST(QueryMasks, SelectLayers)
{
    // 60417 = {Default, Drovik, Enemies, Buildings, Destructibles, Vehicles}.
    struct Case
    {
        int layer;
        uint32_t mask;
        bool hit;
    };
    // Layer 2 is outside the default ray cast mask but inside the mask of all layers. Layer 31
    // uses the top bit, which would be the sign bit if the mask were handled as a signed number.
    const Case cases[] = {
        {0, 60417u, true},
        {11, 60417u, true},
        {12, 60417u, false},
        {2, Physics::kDefaultRaycastLayers, false},
        {2, Physics::kAllLayers, true},
        {14, 0xC000u, true},
        {13, 0xC000u, false},
        {31, 0x80000000u, true},
    };
    for (const Case& c : cases)
    {
        // Made inside the loop, so the previous row's box goes with its world and cannot be hit in
        // this one.
        TestWorld local;
        SceneObject* box = MakeBox("Box", {0, 0, 5}, Vector3::one);
        box->layer = c.layer;
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, Vector3::forward, 10.0f, c.mask), c.hit)
            << "layer " << c.layer << " mask " << c.mask;
        EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 1.0f, c.mask).size(), c.hit ? 1u : 0u);
    }
}

TEST_F(QueriesTest, TriggersAreSeenAndRaysFromInsideSkipTheirCollider)
{
    // Spans z from 2 to 4, in front of the wall's face at 7.5, so a query that left triggers out
    // would report the wall.
    SceneObject* volume = MakeBox("Volume", {0, 0, 3}, {2, 2, 2});
    volume->GetComponent<Collider>()->SetTrigger(true);
    MakeBox("Wall", {0, 0, 8}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 20.0f));
    EXPECT_EQ(hit.GetSceneObject(), volume) << "queries see triggers";

    // From inside each kind of shape the ray passes through to the wall.
    SceneObject* inside[] = {MakeBox("InBox", {0, 0, -20}, {2, 2, 2}),
                             MakeSphere("InSphere", {0, 0, -30}, 1.0f), SceneObject::Create("InCapsule")};
    inside[2]->GetTransform()->SetPosition({0, 0, -40});
    inside[2]->AddComponent<CapsuleCollider>()->SetDirection(2);
    // The shapes stand 10 apart on one line with the volume ahead of them, so a ray leaving one
    // may meet another before the wall. The check therefore asks just that the hit is not the
    // shape the ray began in.
    for (SceneObject* shape : inside)
    {
        // The offset is about 0.22 long: off the exact centre, yet well inside a radius of 1.
        const Vector3 origin = shape->GetTransform()->GetPosition() + Vector3(0, 0.2f, 0.1f);
        ASSERT_TRUE(Physics::Raycast(origin, Vector3::forward, hit, 100.0f)) << shape->name;
        EXPECT_NE(hit.GetSceneObject(), shape) << shape->name;
        // ...while a ray from outside toward it hits it.
        ASSERT_TRUE(Physics::Raycast(origin + Vector3(0, 0, 5), Vector3::back, hit, 100.0f)) << shape->name;
        // The return ray starts 5.1 ahead of the shape's centre, outside it and short of the next
        // shape 10 away, so nothing else lies between.
        EXPECT_EQ(hit.GetSceneObject(), shape) << shape->name;
    }
}

TEST_F(QueriesTest, MeshCollidersAreHitFromTheFrontOnly)
{
    SceneObject* floor = SceneObject::Create("Floor");
    floor->AddComponent<MeshCollider>()->SetMesh(MeshData::Plane(10, 10));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vector3::down, hit, 10.0f));
    EXPECT_EQ(hit.GetSceneObject(), floor);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3::up);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::Raycast({1, -5, 1}, Vector3::up, 10.0f)) << "from behind";

    // A closed box mesh: from outside it is hit, from inside it is not (every face is seen from behind).
    SceneObject* crate = SceneObject::Create("Crate");
    // Moved well to the side, so that the floor stays out of the rays and overlaps aimed at the
    // crate.
    crate->GetTransform()->SetPosition({20, 0, 0});
    crate->AddComponent<MeshCollider>()->SetMesh(MeshData::Box({2, 2, 2}));
    ASSERT_TRUE(Physics::Raycast({20, 0, -5}, Vector3::forward, hit, 10.0f));
    // The near face is at z = -1, which is 4 from the start at -5.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({20, 0, 0}, Vector3::forward, 10.0f));

    // Made convex, the same box follows the inside rule of solid shapes, and overlaps see its inside.
    crate->GetComponent<MeshCollider>()->SetConvex(true);
    ASSERT_TRUE(Physics::Raycast({20, 0, -5}, Vector3::forward, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({20, 0, 0}, Vector3::forward, 10.0f));
    // A sphere of 0.1 at the centre touches no face of the box, so it can be found only if the
    // convex mesh counts as solid.
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 0.1f).size(), 1u);
}

// The placements just reach into the unit sphere: the small sphere begins at x = 1.4 - 0.5 = 0.9,
// the box's underside is at y = 0.9 and the plane lies 0.9 below the centre. The trigger surrounds
// the centre. Results are expected in the order the objects were made, not by distance, so moving
// a line here changes the expected list.
TEST_F(QueriesTest, OverlapFindsEveryTouchingKindInJoiningOrder)
{
    MakeSphere("Sphere", {1.4f, 0, 0}, 0.5f);
    MakeBox("Box", {0, 1.4f, 0}, Vector3::one);
    SceneObject* capsule = SceneObject::Create("Capsule");
    capsule->GetTransform()->SetPosition({0, 0, -1.8f});
    capsule->AddComponent<CapsuleCollider>()->SetDirection(2);
    SceneObject* mesh = SceneObject::Create("Mesh");
    mesh->GetTransform()->SetPosition({0, -0.9f, 0});
    mesh->AddComponent<MeshCollider>()->SetMesh(MeshData::Plane(4, 4));
    SceneObject* trigger = MakeBox("Trigger", {0, 0, 0}, {10, 10, 10});
    trigger->GetComponent<Collider>()->SetTrigger(true);
    SceneObject* character = SceneObject::Create("Character");
    character->GetTransform()->SetPosition({-1.3f, -1, 0});
    character->AddComponent<CharacterController>();
    MakeSphere("Away", {5, 5, 5}, 0.5f);

    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1.0f)),
              (std::vector<std::string>{"Sphere", "Box", "Capsule", "Mesh", "Trigger", "Character"}));
    // A negative radius gives an empty result, even though the trigger contains the centre.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
}

TEST_F(QueriesTest, QueriesFollowTransformsWithoutWaitingForAStep)
{
    SceneObject* box = MakeBox("Box", {0, 0, 5}, Vector3::one);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, 10.0f));
    // No step runs between this write and the queries after it, so they have to pick the change up
    // themselves.
    box->GetTransform()->localPosition = {3, 0, 5};
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 10.0f));
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, Vector3::forward, 10.0f));

    // A parent's move carries it; re-parenting keeps the world place by default.
    SceneObject* holder = SceneObject::Create("Holder");
    // The holder is at the origin, so the box keeps (3, 0, 5) both as its world and its local
    // position. Raising the holder by 10 then brings it to (3, 10, 5).
    box->SetParent(holder);
    holder->GetTransform()->localPosition = {0, 10, 0};
    EXPECT_TRUE(Physics::Raycast({3, 10, 0}, Vector3::forward, 10.0f));
    box->SetParent(nullptr, false); // the local numbers stay, now relative to the world
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, Vector3::forward, 10.0f));
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, Vector3::forward, 10.0f));
    holder->GetTransform()->localPosition = {0, 20, 0};
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, Vector3::forward, 10.0f)) << "no longer follows its old parent";

    // Scale grows the shape.
    box->GetTransform()->localScale = {1, 1, 4};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vector3::forward, hit, 10.0f));
    // Four times as deep, the box reaches 2 to each side of z = 5, so its face is at 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_EQ(box->GetComponent<Collider>()->GetBounds().Size(), Vector3(1, 1, 4));
}

TEST_F(QueriesTest, DeactivatedOrDestroyedObjectsLeaveTheNextQuery)
{
    SceneObject* a = MakeBox("A", {0, 0, 5}, Vector3::one);
    SceneObject* b = MakeBox("B", {0, 0, 10}, Vector3::one);
    SceneObject* c = MakeBox("C", {0, 0, 15}, Vector3::one);
    RaycastHit hit;
    // Steps once so that the changes below hit colliders the world has already stepped with, not
    // newly made ones.
    world.Step();

    a->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100.0f));
    EXPECT_EQ(hit.GetSceneObject(), b);
    Destroy(b); // deferred: still an object until the end of the frame, but out of the queries now
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100.0f));
    EXPECT_EQ(hit.GetSceneObject(), c);
    // Here the collider alone is switched off while its object stays active; that too must take it
    // out of the queries.
    c->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 100.0f));
    // The sphere covers z from 4 to 16 and would touch A, B and C if they still took part.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 6.0f).empty());

    // Lets the deferred destruction of B finish before the colliders are counted.
    world.Step();
    a->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100.0f));
    EXPECT_EQ(hit.GetSceneObject(), a);
    // A is back, B is gone and C's collider is still disabled, which leaves one.
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 1u);
}

// A hit names two objects: its scene object owns the collider, while its transform belongs to the
// body that the collider is attached to. For a collider without a body the transform is its own
// object's, as the first test shows.
TEST_F(QueriesTest, HitsOnABodysChildNameTheBodyAsTransform)
{
    SceneObject* root = SceneObject::Create("Tank");
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* turret = MakeBox("Turret", {0, 0, 5}, Vector3::one);
    turret->SetParent(root);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_EQ(hit.GetSceneObject(), turret);
    EXPECT_EQ(hit.GetTransform(), root->GetTransform());
    EXPECT_EQ(hit.GetRigidbody(), root->GetComponent<Rigidbody>());
}

TEST_F(QueriesTest, BoxWithoutASizeFitsTheRenderBounds)
{
    // Asked for an object's bounds when its BoxCollider is added; an empty answer leaves the unit
    // cube.
    BoxCollider::SetBoundsProvider(
        [](const SceneObject& anObject) -> std::optional<Bounds>
        {
            if (anObject.name == "Drawn")
                return Bounds({0, 1, 0}, {2, 2, 1});
            return std::nullopt;
        });
    SceneObject* drawn = SceneObject::Create("Drawn");
    auto* fitted = drawn->AddComponent<BoxCollider>();
    SceneObject* bare = SceneObject::Create("Bare");
    auto* unit = bare->AddComponent<BoxCollider>();
    // The provider is shared by all box colliders, so it is removed as soon as both are made. The
    // sizes read below must therefore have been taken when the components were added.
    BoxCollider::SetBoundsProvider(nullptr);
    EXPECT_EQ(fitted->GetSize(), Vector3(2, 2, 1));
    EXPECT_EQ(fitted->GetCenter(), Vector3(0, 1, 0));
    EXPECT_EQ(unit->GetSize(), Vector3::one);
}

// Runs ten kinds of change against three kinds of collider, each pair in its own world. The item
// must be found at its new place, and no longer at the old one, directly after the change, and
// still be at the new place after a step.
TEST(QueriesFollowEveryChange, ByAnyPathAndWithoutWaitingForAStep)
{
    // A collider under Grand/Holder, at (0, 0, 5); Mover stands at (3, 0, 0). Everything has stood
    // still for a while before the change, and queries come right after it.
    struct Scene
    {
        SceneObject* grand;
        SceneObject* holder;
        SceneObject* item;
        // The new parent in both re-parenting cases. They pass false, so the local (0, 0, 5) is
        // kept and becomes (3, 0, 5) in the world.
        SceneObject* mover;
    };
    struct Case
    {
        const char* name;
        std::function<void(Scene&)> change;
        Vector3 centre; // where the collider is afterwards
    };
    const Case cases[] = {
        {"own position",
         [](Scene& s) {
             s.item->GetTransform()->SetPosition({3, 0, 5});
         },
         {3, 0, 5}},
        {"own local position written",
         [](Scene& s) {
             s.item->GetTransform()->localPosition = {3, 0, 5};
         },
         {3, 0, 5}},
        {"parent moved",
         [](Scene& s) {
             s.holder->GetTransform()->localPosition = {3, 0, 0};
         },
         {3, 0, 5}},
        {"grandparent moved",
         [](Scene& s) {
             s.grand->GetTransform()->Translate({3, 0, 0});
         },
         {3, 0, 5}},
        {"grandparent turned",
         [](Scene& s) {
             // A quarter turn about y carries +z to +x, so (0, 0, 5) comes to (5, 0, 0).
             s.grand->GetTransform()->SetEulerAngles({0, 90, 0});
         },
         {5, 0, 0}},
        {"grandparent scaled",
         [](Scene& s) {
             // Doubles the offset as well as the size: the box is now centred at z = 10 and spans
             // 9 to 11, clear of its old place.
             s.grand->GetTransform()->localScale = {2, 2, 2};
         },
         {0, 0, 10}},
        {"ancestor re-parented", [](Scene& s) { s.holder->SetParent(s.mover, false); }, {3, 0, 5}},
        {"re-parented itself", [](Scene& s) { s.item->SetParent(s.mover, false); }, {3, 0, 5}},
        {"deactivated, moved, reactivated",
         [](Scene& s)
         {
             // The move happens while the collider is out of the queries, so reactivation must not
             // bring back the place it had before.
             s.item->SetActive(false);
             s.item->GetTransform()->SetPosition({3, 0, 5});
             s.item->SetActive(true);
         },
         {3, 0, 5}},
        {"parent deactivated, moved, reactivated",
         [](Scene& s)
         {
             s.holder->SetActive(false);
             s.holder->GetTransform()->localPosition = {3, 0, 0};
             s.holder->SetActive(true);
         },
         {3, 0, 5}},
    };
    // A box without a body, a box with a kinematic body, and a character controller. Failure texts
    // print the kind as its number, from 0 to 2.
    enum class Kind
    {
        Static,
        Kinematic,
        Capsule,
    };
    for (Kind kind : {Kind::Static, Kind::Kinematic, Kind::Capsule})
        for (const Case& c : cases)
        {
            TestWorld world;
            Scene s;
            s.grand = SceneObject::Create("Grand");
            s.holder = SceneObject::Create("Holder");
            s.holder->SetParent(s.grand);
            s.item = SceneObject::Create("Item");
            s.item->GetTransform()->SetPosition({0, 0, 5});
            s.item->SetParent(s.holder);
            if (kind == Kind::Capsule)
                s.item->AddComponent<CharacterController>()->SetHeight(1.0f);
            else
                s.item->AddComponent<BoxCollider>()->SetSize(Vector3::one);
            if (kind == Kind::Kinematic)
                s.item->AddComponent<Rigidbody>()->SetKinematic(true);
            s.mover = SceneObject::Create("Mover");
            s.mover->GetTransform()->SetPosition({3, 0, 0});
            world.Simulate(2.0f);
            const std::string what = std::string(c.name) + ", kind " + std::to_string(static_cast<int>(kind));

            // Drops a ray from 10 above the point to 10 below it and accepts it only if the first
            // thing met is the item.
            auto hitAt = [](const Vector3& aPoint)
            {
                RaycastHit hit;
                return Physics::Raycast(aPoint + Vector3(0, 10, 0), Vector3::down, hit, 20.0f) &&
                       hit.GetSceneObject()->name == "Item";
            };
            // Without this, finding nothing at the old place later would prove nothing.
            ASSERT_TRUE(hitAt({0, 0, 5})) << what;
            c.change(s);
            EXPECT_TRUE(hitAt(c.centre)) << what;
            EXPECT_FALSE(hitAt({0, 0, 5})) << what << ": found at its old place";
            EXPECT_EQ(Names(Physics::OverlapSphere(c.centre, 0.2f)), std::vector<std::string>{"Item"})
                << what;
            EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 0.2f).empty()) << what;
            // And the step agrees.
            world.Step();
            EXPECT_TRUE(hitAt(c.centre)) << what << ", after a step";
        }
}

// A wall destroyed and another made in its place (what a level reload or a pool does) must be found where the
// new one stands: the new collider may reuse the old one's memory.
TEST_F(QueriesTest, AColliderMadeWhereAnotherWasDestroyedIsFoundAtItsOwnPlace)
{
    SceneObject* old = MakeBox("Old", {0.9f, 2, 0}, {1, 6, 20});
    world.Step(2);
    Destroy(old);
    // Destruction is deferred, so a frame must end before the new wall is made; otherwise the old
    // one would still hold its memory.
    world.Step();
    SceneObject* wall = MakeBox("New", {2.5f, 2, 0}, {1, 6, 20});
    world.Step(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.6f, 0}, Vector3::right, hit, 100.0f));
    EXPECT_EQ(hit.GetSceneObject(), wall);
    // The new wall's face is at 2.5 - 0.5 = 2. A place remembered from the old wall would give
    // 0.4.
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-3f);
}

TEST_F(QueriesTest, ABlockBuiltAndDestroyedAgainAndAgainLeavesNothingBehind)
{
    // As a scene reloaded for every mission: what the world keeps for one block must not pile up.
    size_t firstTracks = 0;
    SceneObject* block = nullptr;
    // Seven blocks are built and destroyed; the eighth stays for the checks after the loop.
    for (int round = 0; round < 8; ++round)
    {
        block = SceneObject::Create("Block");
        // Lays out ten columns and ten rows, 2 apart, starting at z = 5. Box 37, for example,
        // stands at x = 14, z = 11.
        for (int i = 0; i < 100; ++i)
            MakeBox("Box" + std::to_string(i),
                    {static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2 + 5}, Vector3::one)
                ->GetTransform()
                ->SetParent(block->GetTransform());
        world.Step(2);
        if (round == 0)
            firstTracks = PhysicsWorld::Get().TrackCount();
        // The first round sets the limit, so later rounds may keep as many tracks or fewer, but
        // not more.
        EXPECT_LE(PhysicsWorld::Get().TrackCount(), firstTracks) << "round " << round;
        if (round < 7)
        {
            Destroy(block);
            world.Step();
        }
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100.0f));
    // The ray meets box 0 of the grid. Its parent must be the last block, not one left from an
    // earlier round.
    EXPECT_EQ(hit.GetSceneObject()->GetParent(), block);
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 100u);
}
