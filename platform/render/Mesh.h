#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// The built-in shapes, all centred on the origin of their object:
//   Box      1 x 1 x 1 cube;
//   Sphere   radius 0.5;
//   Capsule  radius 0.5, height 2 along y (hemispheres included);
//   Cylinder radius 0.5, height 2 along y, capped;
//   Plane    10 x 10 in x/z facing up (+y);
//   Quad     1 x 1 in x/y facing the viewer of its front, i.e. its normal points to -z.
enum class PrimitiveType
{
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    Quad,
};

// Triangle geometry: one list per vertex attribute (each empty or as long as the vertices) and indices in
// threes. Front faces wind clockwise seen from the front, as usual for a left-handed world. Meshes are
// shared through std::shared_ptr; the primitives are shared and read-only.
class Mesh
{
public:
    Mesh() = default;
    explicit Mesh(std::string aName) : name(std::move(aName)) {}
    Mesh(const Mesh& anOther);
    Mesh& operator=(const Mesh& anOther);

    std::string name;

    const std::vector<Vector3>& Vertices() const { return pVertices; }
    const std::vector<Vector3>& Normals() const { return pNormals; }
    const std::vector<Vector4>& Tangents() const { return pTangents; }
    const std::vector<Color>& Colors() const { return pColors; }
    const std::vector<Vector2>& Uv() const { return pUv; }
    const std::vector<int>& Triangles() const { return pTriangles; }
    int VertexCount() const { return static_cast<int>(pVertices.size()); }

    // Setting the vertices also recalculates the bounds. Attributes whose count differs from the vertices'
    // are refused with an error logged, as are triangle lists that are not whole triangles or that index
    // past the vertices; the previous value then stays.
    void SetVertices(std::vector<Vector3> aVertices);
    void SetNormals(std::vector<Vector3> aNormals);
    void SetTangents(std::vector<Vector4> aTangents);
    void SetColors(std::vector<Color> aColors);
    void SetColors(const std::vector<Color32>& aColors);
    void SetUv(std::vector<Vector2> aUv);
    void SetTriangles(std::vector<int> aTriangles);
    // Empties every list (the name stays).
    void Clear();

    // Local bounds of the vertices.
    const Bounds& GetBounds() const { return pBounds; }
    void SetBounds(const Bounds& aBounds);
    void RecalculateBounds();
    // Area-weighted face normals averaged per vertex.
    void RecalculateNormals();

    // Unique across all meshes and bumped by every change, so a drawing cache keyed by it never serves
    // stale geometry.
    uint64_t Version() const { return pVersion; }

    // The shared read-only primitive.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType aType);
    // A new editable copy of a primitive.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType aType);
    static const char* PrimitiveName(PrimitiveType aType);
    // A primitive by its name ("Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; "Cube" = "Box"), a
    // mesh registered under that name, or a mesh file of the content folder ("City/Building_A" or
    // "Meshes/City/Building_A" for content/Meshes/City/Building_A.json, read once per file); nullptr when
    // none of these (a damaged file is logged). A mesh file is a JSON object of flat number lists:
    //   {"vertices": [x, y, z, ...], "normals": [x, y, z, ...], "uv": [u, v, ...], "triangles": [i, j, k,
    //   ...]}
    // normals and uv optional (normals are recalculated when missing).
    static std::shared_ptr<const Mesh> Find(std::string_view aName);
    // Makes a mesh findable by name (models built by code or loaders); nullptr removes the name.
    static void Register(const std::string& aName, std::shared_ptr<const Mesh> aMesh);

private:
    void Touch();

    std::vector<Vector3> pVertices;
    std::vector<Vector3> pNormals;
    std::vector<Vector4> pTangents;
    std::vector<Color> pColors;
    std::vector<Vector2> pUv;
    std::vector<int> pTriangles;
    Bounds pBounds;
    uint64_t pVersion = 0;
};

} // namespace platform
