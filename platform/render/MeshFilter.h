#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>

namespace platform
{

// Holds the mesh its object's renderer draws.
class MeshFilter : public Component
{
    DROVIK_COMPONENT(MeshFilter, Component)

    MeshFilter();

    // The mesh by name for scene files ("Box", "Sphere", ... or a registered mesh). Meshes set in code
    // write their name here ("" for an unnamed one). Changing it points the filter at that mesh.
    std::string mesh;

    // The shared mesh (a primitive, or whatever was set); nullptr when none.
    std::shared_ptr<const Mesh> GetSharedMesh() const;
    // The same without a copy of the pointer, for what looks at every filter each frame.
    const std::shared_ptr<const Mesh>& SharedMeshRef() const;
    void SetSharedMesh(std::shared_ptr<const Mesh> aMesh);
    // This filter's own editable mesh: a private copy of the shared one made on first use, or a new empty
    // mesh when there is none. Later calls return the same mesh.
    std::shared_ptr<Mesh> GetMesh();
    // Uses aMesh as this filter's own editable mesh.
    void SetMesh(std::shared_ptr<Mesh> aMesh);

    // Clones share a shared mesh and get their own copy of an editable one.
    void CopyExtraState(const Component& aSource) override;

private:
    void Resolve() const;

    mutable std::shared_ptr<const Mesh> pMesh;
    mutable std::string pResolvedName; // the value of `mesh` that pMesh was found by
    mutable bool pResolved = false;
    mutable std::shared_ptr<Mesh> pOwnMesh; // set when pMesh is this filter's editable mesh
};

} // namespace platform
