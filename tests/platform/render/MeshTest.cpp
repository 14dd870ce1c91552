// Meshes: the primitives' shapes, normals and bounds, meshes built at run time, and the filter holding them.
#include "platform/render/Mesh.h"

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshData.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPhysics.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{
struct PrimitiveCase
{
    PrimitiveType type;
    Vector3 size;        // of the bounds
    float area;          // surface area the triangles should add up to
    float areaTolerance; // the round shapes are approximated by facets
    bool closed;         // every direction of the normals is outward from the centre
    Vector3 flatNormal;  // for the flat shapes
};

float SurfaceArea(const Mesh& aMesh)
{
    float area = 0.0f;
    const auto& v = aMesh.Vertices();
    const auto& t = aMesh.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        area += Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).Magnitude() * 0.5f;
    return area;
}
} // namespace

TEST(Mesh, PrimitivesHaveTheirSizeAreaAndOutwardFaces)
{
    const float pi = Mathf::PI;
    const PrimitiveCase cases[] = {
        {PrimitiveType::Box, {1, 1, 1}, 6.0f, 1e-4f, true, {}},
        {PrimitiveType::Sphere, {1, 1, 1}, pi, 0.03f, true, {}},
        // A capsule of radius 0.5 and height 2: a sphere plus a tube of length 1.
        {PrimitiveType::Capsule, {1, 2, 1}, pi + pi, 0.03f, true, {}},
        {PrimitiveType::Cylinder, {1, 2, 1}, pi * 2.0f + pi * 0.5f, 0.03f, true, {}},
        {PrimitiveType::Plane, {10, 0, 10}, 100.0f, 1e-3f, false, Vector3::up},
        {PrimitiveType::Quad, {1, 1, 0}, 1.0f, 1e-4f, false, Vector3::back},
    };
    for (const PrimitiveCase& c : cases)
    {
        const auto mesh = Mesh::Primitive(c.type);
        SCOPED_TRACE(Mesh::PrimitiveName(c.type));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->name, Mesh::PrimitiveName(c.type));
        EXPECT_EQ(mesh->GetBounds().center, Vector3::zero);
        EXPECT_EQ(mesh->GetBounds().Size(), c.size);
        EXPECT_NEAR(SurfaceArea(*mesh), c.area, c.area * c.areaTolerance);
        ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        ASSERT_EQ(mesh->Uv().size(), mesh->Vertices().size());
        for (size_t i = 0; i < mesh->Vertices().size(); ++i)
        {
            const Vector3 n = mesh->Normals()[i];
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
            if (c.closed)
                EXPECT_GE(Vector3::Dot(n, mesh->Vertices()[i]), 0.0f) << "vertex " << i;
            else
                EXPECT_EQ(n, c.flatNormal);
            const Vector2 uv = mesh->Uv()[i];
            EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f);
        }
        // Every triangle faces the way its corners' normals point: clockwise seen from the front.
        const auto& v = mesh->Vertices();
        const auto& t = mesh->Triangles();
        ASSERT_EQ(t.size() % 3, 0u);
        for (size_t i = 0; i < t.size(); i += 3)
        {
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const Vector3 normals =
                mesh->Normals()[t[i]] + mesh->Normals()[t[i + 1]] + mesh->Normals()[t[i + 2]];
            EXPECT_GT(Vector3::Dot(face, normals), 0.0f) << "triangle " << i / 3;
        }
    }
    EXPECT_EQ(Mesh::Find("Cube"), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_EQ(Mesh::Find("Teapot"), nullptr);
}

TEST(Mesh, BuiltAtRunTimeKeepsConsistentLists)
{
    drovik::test::TestWorld world;
    Mesh mesh("Skidmark");
    const uint64_t empty = mesh.Version();
    // The skid mark's strip: four corners, two triangles facing up.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {1, 0, 2}});
    EXPECT_NE(mesh.Version(), empty);
    EXPECT_EQ(mesh.GetBounds().Min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh.GetBounds().Max(), Vector3(1, 0, 2));
    mesh.SetUv({{0, 0}, {0.25f, 0}, {0, 1}, {0.25f, 1}});
    mesh.SetColors(std::vector<Color32>(4, Color32(0, 0, 0, 128)));
    mesh.SetTriangles({0, 2, 1, 2, 3, 1});
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.Normals())
        EXPECT_EQ(n, Vector3::up);
    EXPECT_NEAR(mesh.Colors()[2].a, 128.0f / 255.0f, 1e-6f);

    // Lists that do not fit the vertices are refused and the mesh keeps what it had.
    mesh.SetNormals({Vector3::up});
    mesh.SetTriangles({0, 1, 4});
    mesh.SetTriangles({0, 1});
    EXPECT_EQ(mesh.Normals().size(), 4u);
    EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(world.Log().CountAtLevel(LogLevel::Error), 3);

    // Collision input from the same triangles.
    const auto data = RenderPhysics::MeshDataOf(mesh);
    EXPECT_EQ(data->vertices.size(), 4u);
    EXPECT_EQ(data->triangles, mesh.Triangles());
}

TEST(MeshFilter, NamedMeshesSharedAndEditableCopiesPrivate)
{
    drovik::test::TestWorld world;
    SceneObject* object = world.Spawn("Crate");
    auto* filter = object->AddComponent<MeshFilter>();
    filter->mesh = "Box";
    EXPECT_EQ(filter->GetSharedMesh(), Mesh::Primitive(PrimitiveType::Box));

    // Editing goes to a private copy; the shared box is untouched.
    const auto own = filter->GetMesh();
    own->SetVertices(std::vector<Vector3>(own->Vertices().size(), Vector3{5, 5, 5}));
    EXPECT_EQ(filter->GetSharedMesh(), own);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box)->GetBounds().Size(), Vector3::one);
    EXPECT_EQ(filter->GetMesh(), own);

    // A clone gets its own copy of an editable mesh, and shares a shared one.
    SceneObject* clone = Instantiate(*object);
    const auto cloned = clone->GetComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned, own);
    EXPECT_EQ(cloned->GetBounds().center, Vector3(5, 5, 5));
    filter->SetSharedMesh(Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_EQ(filter->mesh, "Sphere");
    EXPECT_EQ(Instantiate(*object)->GetComponent<MeshFilter>()->GetSharedMesh(),
              Mesh::Primitive(PrimitiveType::Sphere));

    filter->mesh = "Teapot";
    EXPECT_EQ(filter->GetSharedMesh(), nullptr);
    EXPECT_TRUE(world.Log().Contains("[MeshFilter] No mesh named \"Teapot\""));
}

TEST(Renderer, WorldBoundsFollowTheObjectAndItsChildren)
{
    drovik::test::TestWorld world;
    SceneObject* parent = world.Spawn("Truck");
    SceneObject* body = world.Spawn("Body");
    body->SetParent(parent);
    body->AddComponent<MeshFilter>()->mesh = "Box";
    body->AddComponent<MeshRenderer>();
    body->GetTransform()->localPosition = {0, 1, 0};
    body->GetTransform()->localScale = {2, 1, 4};
    // A quarter turn swaps the long side onto x.
    body->GetTransform()->localRotation = Quaternion::Euler(0, 90, 0);
    parent->GetTransform()->SetPosition({10, 0, 0});

    const Bounds b = body->GetComponent<MeshRenderer>()->GetBounds();
    EXPECT_EQ(b.center, Vector3(10, 1, 0));
    EXPECT_EQ(b.Size(), Vector3(4, 1, 2));

    // Without a renderer of its own an object's render bounds are those below it.
    SceneObject* wheel = world.Spawn("Wheel");
    wheel->SetParent(parent);
    wheel->AddComponent<MeshFilter>()->mesh = "Sphere";
    wheel->AddComponent<MeshRenderer>();
    wheel->GetTransform()->localPosition = {0, 0, 5};
    Bounds all;
    ASSERT_TRUE(Renderer::RenderBoundsOf(*parent, all));
    EXPECT_EQ(all.Min(), Vector3(8, -0.5f, -1));
    EXPECT_EQ(all.Max(), Vector3(12, 1.5f, 5.5f));
    Bounds own;
    ASSERT_TRUE(Renderer::RenderBoundsOf(*body, own));
    EXPECT_EQ(own, b);
    Bounds none;
    EXPECT_FALSE(Renderer::RenderBoundsOf(*world.Spawn("Empty"), none));
}

// The list of renderers keeps creation order, whichever leave and however many (draw order among equal
// sorting orders depends on it).
TEST(Renderer, AllKeepsCreationOrderAsRenderersComeAndGo)
{
    drovik::test::TestWorld world;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 10; ++i)
    {
        objects.push_back(world.Spawn(fmt::format("R{}", i)));
        objects.back()->AddComponent<MeshRenderer>();
    }
    auto names = []
    {
        std::string s;
        for (const Renderer* r : Renderer::All())
            s += r->GetSceneObject()->name + " ";
        return s;
    };
    DestroyImmediate(objects[1]);
    DestroyImmediate(objects[4]);
    EXPECT_EQ(names(), "R0 R2 R3 R5 R6 R7 R8 R9 ");
    // Past half of the list gone, it closes up; order stays, and newcomers go last.
    for (int i : {0, 3, 6, 7})
        DestroyImmediate(objects[static_cast<size_t>(i)]);
    world.Spawn("R10")->AddComponent<MeshRenderer>();
    EXPECT_EQ(names(), "R2 R5 R8 R9 R10 ");
    DestroyImmediate(objects[9]);
    EXPECT_EQ(names(), "R2 R5 R8 R10 ");
}
