#pragma once

#include <memory>

namespace platform
{

class Mesh;
struct MeshData;

// Where drawing meets collision: render meshes as collider input, and the fitting of colliders added
// without a shape to what their object draws.
class RenderPhysics
{
public:
    // The mesh's vertices and triangles as collision triangles (same winding, same local space).
    static std::shared_ptr<MeshData> MeshDataOf(const Mesh& aMesh);
    // Box colliders without a size fit the render bounds of their object, and mesh colliders without a
    // mesh take the one their MeshFilter holds. Installed by the first render component made; calling it
    // again does nothing.
    static void Install();
};

} // namespace platform
