#pragma once

#include "platform/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

class Mesh;
class SceneObject;

// A glTF 2.0 model (content/Models/<path>.gltf) read into an object tree: each node is an object with
// the node's name and placement, each mesh primitive a MeshFilter and MeshRenderer (one child object per
// primitive when a mesh has several) with a material made from the glTF material's base colour, and each
// node animation a clip whose tracks name their nodes by path below the model's root.
//
// glTF is right-handed; the engine is left-handed with the same up and forward, so x is mirrored on the
// way in (positions and normals negate x, rotations negate y and z) and triangles keep their order, which
// turns glTF's counter-clockwise front faces into the engine's clockwise ones. Texture coordinates flip v.
//
// Buffers are embedded (data: URIs) or files beside the model in the same folder. Images are not read:
// surfaces take their colour from the material. Skins, morph targets, cameras and lights are ignored.
class Model
{
public:
    std::string name; // the path it was loaded by
    // A detached root holding the model's top nodes as its children (nothing on it is in the world).
    std::unique_ptr<SceneObject> prototype;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    // Its meshes, named "<model>#<mesh>.<primitive>"; Load makes them findable by those names.
    std::vector<std::shared_ptr<const Mesh>> meshes;

    const AnimationClip* FindClip(std::string_view aName) const;

    // Reads a model from the text of a .gltf file; aFolder is where its buffer files are looked for
    // (empty: embedded buffers only). Throws ContentError naming aName and what is wrong.
    static std::shared_ptr<const Model> Parse(const std::string& aText, const std::string& aName,
                                              const std::string& aFolder = {});
    // By content path ("Models/Drovik.gltf" or "Drovik.gltf"), read once. Throws ContentError naming the
    // file when it is missing or cannot be read.
    static std::shared_ptr<const Model> Load(std::string_view aPath);
    static void ClearCache();

    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
};

} // namespace platform
