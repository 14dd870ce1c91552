/*
 * Turns glTF JSON text into a Model: a detached tree of objects, its meshes and its animation
 * clips, mirrored in x for the engine. Load answers from a cache keyed by path, or reads the file
 * and gives its text to Parse, which filters the JSON, runs tinygltf with its own file callbacks
 * and hands the result to Builder. Builder makes the nodes before the clips, because clips are
 * checked against the objects and paths noted per node. A failed check throws ContentError, so a
 * caller gets a whole Model or none. ClearCache takes back what Load cached and registered.
 */
#include "platform/animation/Model.h"

#include "platform/animation/GltfReader.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Limits.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace platform
{

namespace
{
using json = nlohmann::json;

// Being noreturn, it lets the checks below stand without an else or a return after them; the
// message always begins with the model's name.
[[noreturn]] void Fail(const std::string& aName, const std::string& aWhat)
{
    throw ContentError(fmt::format("{}: {}", aName, aWhat));
}

// What the glTF reader may see of the file system: files directly in the model's folder, nothing else.
struct FileAccess
{
    std::filesystem::path folder;
    // Stays false when Parse got no folder; then every lookup by the reader is refused, and only
    // buffers embedded in the text can load.
    bool allowed = false;
};

// A separator or ".." would let the joined path leave the folder, and an embedded NUL would cut
// the name short for the operating system: "body.bin" passes, "../body.bin" and "bin/body.bin" do
// not.
bool SafeSiblingName(const std::string& aName)
{
    return !aName.empty() && aName.find('/') == std::string::npos && aName.find('\\') == std::string::npos &&
           aName != "." && aName != ".." && aName.find('\0') == std::string::npos;
}

// The error_code overload makes a failing lookup count as "not there" instead of throwing through
// the reader.
bool SiblingExists(const std::string& aName, void* anAccess)
{
    const auto* access = static_cast<const FileAccess*>(anAccess);
    std::error_code error;
    return access->allowed && SafeSiblingName(aName) &&
           std::filesystem::is_regular_file(access->folder / aName, error);
}

// The reader's hook for expanding paths. Returning the name unchanged means that ReadSibling is
// given the same text that SiblingExists judged.
std::string SameName(const std::string& aName, void*)
{
    return aName;
}

// Repeats the name check instead of relying on SiblingExists having been asked first. Failures are
// appended to the reader's error text, each ending in a newline that Parse later trims, and aBytes
// is written only on success.
bool ReadSibling(std::vector<unsigned char>* aBytes, std::string* anError, const std::string& aName,
                 void* anAccess)
{
    const auto* access = static_cast<const FileAccess*>(anAccess);
    if (!access->allowed || !SafeSiblingName(aName))
    {
        if (anError != nullptr)
            *anError += "buffer \"" + aName + "\" is not a file beside the model\n";
        return false;
    }
    std::string reason;
    // The size limit of the model file itself applies to each buffer file too.
    const auto text = ReadWholeFile(access->folder / aName, &reason, limits::kMaxModelFileBytes);
    if (!text)
    {
        if (anError != nullptr)
            *anError += "buffer \"" + aName + "\": " + reason + "\n";
        return false;
    }
    aBytes->assign(text->begin(), text->end());
    return true;
}

// The callback set has a place for a writer; this one reports failure for every write.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

// Reports success without touching the image, because false would make the reader give up the
// whole load.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*)
{
    return true;
}

// A checked view of an accessor's elements inside its buffer.
struct Elements
{
    // Borrowed from the buffers of the tinygltf model, so it must not outlive them. It stays null
    // when count is 0.
    const unsigned char* data = nullptr;
    size_t count = 0;
    // Bytes from the start of one element to the next; larger than an element when attributes are
    // interleaved.
    size_t stride = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Neither index is checked: the caller keeps anElement below count and aComponent below
    // components. Whole numbers are scaled to 0..1 or -1..1, so an unsigned byte 255 gives 1.0 and
    // 51 gives 0.2.
    float Float(size_t anElement, int aComponent) const
    {
        const unsigned char* at = data + anElement * stride;
        switch (componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        {
            float v = 0.0f;
            // Copied rather than read through a float pointer, since an element may start at any
            // byte offset.
            std::memcpy(&v, at + 4 * aComponent, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return at[aComponent] / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The signed range has one more value below zero: -128 / 127 is about -1.008, which
            // the max brings back to -1. The short case does the same for -32768.
            return std::max(static_cast<signed char>(at[aComponent]) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            uint16_t v = 0;
            std::memcpy(&v, at + 2 * aComponent, 2);
            return v / 65535.0f;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        {
            int16_t v = 0;
            std::memcpy(&v, at + 2 * aComponent, 2);
            return std::max(v / 32767.0f, -1.0f);
        }
        default:
            return 0.0f;
        }
    }

    // Reads the first component as a raw whole number, without scaling. The default case takes
    // four bytes, so MeshOf must first refuse floats and signed types, which leaves only unsigned
    // int to reach it.
    uint32_t Index(size_t anElement) const
    {
        const unsigned char* at = data + anElement * stride;
        switch (componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return at[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            uint16_t v = 0;
            std::memcpy(&v, at, 2);
            return v;
        }
        default:
        {
            uint32_t v = 0;
            std::memcpy(&v, at, 4);
            return v;
        }
        }
    }
};

int ComponentSize(int aComponentType)
{
    switch (aComponentType)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    // Zero marks a type that View refuses; ComponentsOf uses the same sign, for matrix types among
    // others.
    default:
        return 0;
    }
}

int ComponentsOf(int aType)
{
    switch (aType)
    {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// Meant for a single Build: the per-node tables and the mesh and material maps fill up as the
// nodes are walked. It keeps a reference to the glTF model, which must live as long as the
// builder.
class Builder
{
public:
    Builder(const tinygltf::Model& aGltf, std::string aName) : pGltf(aGltf), pName(std::move(aName)) {}

    std::shared_ptr<Model> Build()
    {
        auto model = std::make_shared<Model>();
        model->name = pName;
        model->prototype = SceneObject::CreateDetached(pName);
        // Both tables are indexed by glTF node number and sized up front, so AddNode can fill them
        // in any order.
        pPaths.assign(pGltf.nodes.size(), std::string());
        pObjects.assign(pGltf.nodes.size(), nullptr);
        if (pGltf.nodes.size() > limits::kMaxObjectsPerLoad)
            Fail(pName, fmt::format("more than {} nodes", limits::kMaxObjectsPerLoad));
        // Nodes come before clips: MakeClip takes its paths from pPaths and refuses targets whose
        // pObjects entry is still null.
        for (int root : Roots())
            AddNode(*model->prototype, root, std::string(), 1);
        for (size_t i = 0; i < pGltf.animations.size(); ++i)
            model->clips.push_back(MakeClip(pGltf.animations[i], i));
        // Holds just the meshes that some node used, each once however many nodes share it,
        // ordered by mesh and then primitive number.
        for (const auto& [key, mesh] : pMeshes)
            model->meshes.push_back(mesh);
        return model;
    }

private:
    // Picks the nodes to hang below the prototype. With scenes present, the default one is used,
    // or scene 0 when none is named, and nodes outside it are never made.
    std::vector<int> Roots() const
    {
        const int count = static_cast<int>(pGltf.nodes.size());
        if (!pGltf.scenes.empty())
        {
            const int scene = pGltf.defaultScene >= 0 ? pGltf.defaultScene : 0;
            if (scene >= static_cast<int>(pGltf.scenes.size()))
                Fail(pName, fmt::format("the default scene {} does not exist", scene));
            for (int node : pGltf.scenes[static_cast<size_t>(scene)].nodes)
                if (node < 0 || node >= count)
                    Fail(pName, fmt::format("scene {} names a node {} that does not exist", scene, node));
            return pGltf.scenes[static_cast<size_t>(scene)].nodes;
        }
        // No scene: every node that is nobody's child.
        std::vector<bool> isChild(pGltf.nodes.size(), false);
        // Child numbers out of range are passed over here, as they would index outside isChild;
        // AddNode reports them when it reaches their parent.
        for (const tinygltf::Node& node : pGltf.nodes)
            for (int child : node.children)
                if (child >= 0 && child < count)
                    isChild[static_cast<size_t>(child)] = true;
        std::vector<int> roots;
        for (int i = 0; i < count; ++i)
            if (!isChild[static_cast<size_t>(i)])
                roots.push_back(i);
        return roots;
    }

    // The bound lies well below the largest float, about 3.4e38, so a double that passes can be
    // cast to float without turning infinite. NaN fails as well.
    static bool Finite(double aValue) { return std::isfinite(aValue) && std::fabs(aValue) < 1e30; }

    // Works out position, rotation and scale in glTF's axes, from either the matrix or the
    // separate lists, and mirrors them only at the end. A matrix takes precedence over the lists;
    // an empty list keeps its identity value.
    void Place(Transform& aTransform, const tinygltf::Node& aNode, int anIndex) const
    {
        const std::string where = fmt::format("node {} \"{}\"", anIndex, aNode.name);
        for (const auto* list : {&aNode.matrix, &aNode.translation, &aNode.rotation, &aNode.scale})
            for (double v : *list)
                if (!Finite(v))
                    Fail(pName, where + ": a placement number is not finite");
        Vector3 position = Vector3::zero;
        Quaternion rotation = Quaternion::identity;
        Vector3 scale = Vector3::one;
        if (!aNode.matrix.empty())
        {
            if (aNode.matrix.size() != 16)
                Fail(pName, where + ": \"matrix\" has 16 numbers");
            const auto& m = aNode.matrix; // column-major
            // Takes the upper three numbers of a column: column 3 is elements 12, 13 and 14, the
            // translation.
            auto column = [&m](int c)
            {
                return Vector3(static_cast<float>(m[4 * c]), static_cast<float>(m[4 * c + 1]),
                               static_cast<float>(m[4 * c + 2]));
            };
            position = column(3);
            scale = Vector3(column(0).Magnitude(), column(1).Magnitude(), column(2).Magnitude());
            // A column of almost no length has no direction to divide out, so such a matrix keeps
            // its scale and gets the identity rotation.
            if (scale.x > 1e-8f && scale.y > 1e-8f && scale.z > 1e-8f)
            {
                const Vector3 x = column(0) / scale.x;
                const Vector3 y = column(1) / scale.y;
                const Vector3 z = column(2) / scale.z;
                // Lengths cannot show a reflection, but a negative triple product does, and it is
                // put on x. For a matrix that flips only y, x × y is (0, 0, -1) and the product
                // -1: scale.x becomes -1, and the rotation from z and the flipped y is a half turn
                // about z, which together give the y flip again.
                if (Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f)
                    scale.x = -scale.x;
                rotation = Quaternion::LookRotation(z, y);
            }
        }
        else
        {
            if (!aNode.translation.empty())
            {
                if (aNode.translation.size() != 3)
                    Fail(pName, where + ": \"translation\" has 3 numbers");
                position = Vector3(static_cast<float>(aNode.translation[0]),
                                   static_cast<float>(aNode.translation[1]),
                                   static_cast<float>(aNode.translation[2]));
            }
            if (!aNode.rotation.empty())
            {
                if (aNode.rotation.size() != 4)
                    Fail(pName, where + ": \"rotation\" has 4 numbers");
                rotation =
                    Quaternion(static_cast<float>(aNode.rotation[0]), static_cast<float>(aNode.rotation[1]),
                               static_cast<float>(aNode.rotation[2]), static_cast<float>(aNode.rotation[3]));
                // Normalizing divides by the length, so a quaternion shorter than about 1e-6 is
                // refused first.
                if (Quaternion::Dot(rotation, rotation) < 1e-12f)
                    Fail(pName, where + ": \"rotation\" is not a rotation");
                rotation = rotation.Normalized();
            }
            if (!aNode.scale.empty())
            {
                if (aNode.scale.size() != 3)
                    Fail(pName, where + ": \"scale\" has 3 numbers");
                scale = Vector3(static_cast<float>(aNode.scale[0]), static_cast<float>(aNode.scale[1]),
                                static_cast<float>(aNode.scale[2]));
            }
        }
        // Mirrors x. A rotation keeps x and w and negates y and z: a quarter turn about y, (0,
        // 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Scale is the same on both sides of the
        // mirror. Vectors and MakeClip must mirror the same way, or meshes and clips would no
        // longer fit the nodes.
        aTransform.localPosition = Vector3(-position.x, position.y, position.z);
        aTransform.localRotation = Quaternion(rotation.x, -rotation.y, -rotation.z, rotation.w);
        aTransform.localScale = scale;
    }

    // Makes the object for one node, then its mesh, then its children by recursion. The depth
    // starts at 1 for roots, and its limit also bounds the recursion on the call stack.
    void AddNode(SceneObject& aParent, int anIndex, const std::string& aParentPath, int aDepth)
    {
        if (anIndex < 0 || anIndex >= static_cast<int>(pGltf.nodes.size()))
            Fail(pName, fmt::format("a node names a child {} that does not exist", anIndex));
        if (aDepth > limits::kMaxObjectDepth)
            Fail(pName, fmt::format("nodes nested deeper than {} levels", limits::kMaxObjectDepth));
        const size_t index = static_cast<size_t>(anIndex);
        // The entry is set before the children are visited, so this catches a node listed twice
        // and also a cycle, which would otherwise recurse until the depth limit.
        if (pObjects[index] != nullptr)
            Fail(pName, fmt::format("node {} has two parents", anIndex));
        const tinygltf::Node& node = pGltf.nodes[index];
        const std::string name = node.name.empty() ? fmt::format("Node{}", anIndex) : node.name;
        auto made = SceneObject::CreateDetached(name);
        // The reference is to the object itself, so it stays good after ownership moves to the
        // parent on the next line.
        SceneObject& object = *made;
        aParent.AdoptDetachedChild(std::move(made));
        pObjects[index] = &object;
        // The prototype's own name is left out: a node "Spine" under the root "Hips" gets
        // "Hips/Spine".
        pPaths[index] = aParentPath.empty() ? name : aParentPath + "/" + name;
        Place(*object.GetTransform(), node, anIndex);
        // The reader uses -1 for a node without a mesh; anything lower is a bad number from the
        // file.
        if (node.mesh >= 0)
            AddMesh(object, node.mesh);
        else if (node.mesh < -1)
            Fail(pName, fmt::format("node {} names a mesh {} that does not exist", anIndex, node.mesh));
        for (int child : node.children)
            AddNode(object, child, pPaths[index], aDepth + 1);
    }

    // Every read of buffer data goes through here. It proves that all elements lie inside the
    // buffer view and the view inside its buffer, so Float and Index can do without checks. aWhat
    // only names the place in error texts.
    Elements View(int anAccessor, const std::string& aWhat) const
    {
        if (anAccessor < 0 || anAccessor >= static_cast<int>(pGltf.accessors.size()))
            Fail(pName, fmt::format("{}: accessor {} does not exist", aWhat, anAccessor));
        const tinygltf::Accessor& a = pGltf.accessors[static_cast<size_t>(anAccessor)];
        const std::string where = fmt::format("{}: accessor {}", aWhat, anAccessor);
        if (a.sparse.isSparse)
            Fail(pName, where + ": sparse accessors are not supported");
        Elements e;
        e.count = a.count;
        e.componentType = a.componentType;
        e.components = ComponentsOf(a.type);
        e.normalized = a.normalized;
        const int size = ComponentSize(a.componentType);
        if (size == 0 || e.components == 0)
            Fail(pName, where + ": unsupported element type");
        // An empty accessor needs no buffer view; data stays null, and callers' loops over count
        // do not run.
        if (a.count == 0)
            return e;
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(pGltf.bufferViews.size()))
            Fail(pName, where + ": no buffer view");
        const tinygltf::BufferView& view = pGltf.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(pGltf.buffers.size()))
            Fail(pName, where + ": its buffer view names no buffer");
        const std::vector<unsigned char>& buffer = pGltf.buffers[static_cast<size_t>(view.buffer)].data;
        const size_t element = static_cast<size_t>(size) * static_cast<size_t>(e.components);
        // A stride of 0 means tightly packed: three floats then lie 12 bytes apart.
        e.stride = view.byteStride != 0 ? view.byteStride : element;
        if (e.stride < element)
            Fail(pName, where + ": the stride is shorter than an element");
        const size_t limit = std::numeric_limits<size_t>::max();
        // Subtracting from the buffer size, after the offset is known to fit, avoids a sum of
        // offset and length that could wrap around.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            Fail(pName, where + ": the buffer view lies outside its buffer");
        // The division rules out overflow before the product on the next line is formed. The last
        // element needs only its own bytes, not a full stride: 3 elements of 12 bytes at stride 16
        // take 2 * 16 + 12 = 44 bytes, so 44 remaining bytes pass and 43 fail.
        if (a.byteOffset > view.byteLength || (a.count - 1) > (limit - element) / e.stride ||
            (a.count - 1) * e.stride + element > view.byteLength - a.byteOffset)
            Fail(pName, where + ": the elements lie outside the buffer view");
        e.data = buffer.data() + view.byteOffset + a.byteOffset;
        return e;
    }

    // Reads positions or normals. aMirror negates x, as Place does for nodes.
    std::vector<Vector3> Vectors(int anAccessor, const std::string& aWhat, bool aMirror) const
    {
        const Elements e = View(anAccessor, aWhat);
        if (e.components != 3)
            Fail(pName,
                 fmt::format("{}: accessor {} must hold three numbers per element", aWhat, anAccessor));
        std::vector<Vector3> out;
        // The count comes from the file, but View has already shown that the buffer holds that
        // many elements, which bounds this allocation.
        out.reserve(e.count);
        for (size_t i = 0; i < e.count; ++i)
        {
            Vector3 v(e.Float(i, 0), e.Float(i, 1), e.Float(i, 2));
            if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z))
                Fail(pName,
                     fmt::format("{}: accessor {} holds a number that is not finite", aWhat, anAccessor));
            if (aMirror)
                v.x = -v.x;
            out.push_back(v);
        }
        return out;
    }

    // Makes each material at first use and returns the same one afterwards, so primitives that
    // name the same material share it. Index -1 stands for a primitive without a material and has
    // its own slot, the default.
    std::shared_ptr<Material> MaterialOf(int anIndex)
    {
        if (anIndex < -1 || anIndex >= static_cast<int>(pGltf.materials.size()))
            Fail(pName, fmt::format("a primitive names a material {} that does not exist", anIndex));
        auto& slot = pMaterials[anIndex];
        if (slot)
            return slot;
        if (anIndex == -1)
            return slot = std::make_shared<Material>(pName + "#default");
        const tinygltf::Material& source = pGltf.materials[static_cast<size_t>(anIndex)];
        auto material = std::make_shared<Material>(
            fmt::format("{}#{}", pName, source.name.empty() ? std::to_string(anIndex) : source.name));
        const std::vector<double>& c = source.pbrMetallicRoughness.baseColorFactor;
        // A factor of the wrong length or with a number that is not finite is ignored rather than
        // refused; the material then keeps the colour it was constructed with.
        if (c.size() == 4 && Finite(c[0]) && Finite(c[1]) && Finite(c[2]) && Finite(c[3]))
            material->color = Color(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                    static_cast<float>(c[2]), static_cast<float>(c[3]));
        const bool unlit = source.extensions.count("KHR_materials_unlit") != 0;
        // Only BLEND selects the transparent shaders; OPAQUE and MASK get the same ones.
        const bool blend = source.alphaMode == "BLEND";
        material->shader =
            unlit ? (blend ? "UnlitTransparent" : "Unlit") : (blend ? "Transparent" : "Standard");
        return slot = material;
    }

    // Converts one primitive into a mesh, or returns the one made earlier for the same pair of
    // numbers. aMesh and aPrimitive must already be in range, which AddMesh sees to.
    std::shared_ptr<const Mesh> MeshOf(int aMesh, size_t aPrimitive)
    {
        const auto key = std::make_pair(aMesh, aPrimitive);
        if (auto it = pMeshes.find(key); it != pMeshes.end())
            return it->second;
        const tinygltf::Mesh& source = pGltf.meshes[static_cast<size_t>(aMesh)];
        const tinygltf::Primitive& p = source.primitives[aPrimitive];
        const std::string what = fmt::format("mesh {} primitive {}", aMesh, aPrimitive);
        // A mode of -1 is the reader's value for one that was not set, and counts as a triangle
        // list.
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
            Fail(pName, what + ": only triangle lists are supported");
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end())
            Fail(pName, what + ": no POSITION attribute");
        auto mesh = std::make_shared<Mesh>(fmt::format(
            "{}#{}.{}", pName, source.name.empty() ? std::to_string(aMesh) : source.name, aPrimitive));
        std::vector<Vector3> vertices = Vectors(position->second, what + " POSITION", true);
        // Kept apart because vertices is moved into the mesh before normals and texture
        // coordinates are compared with it.
        const size_t count = vertices.size();
        std::vector<int> triangles;
        if (p.indices >= 0)
        {
            const Elements e = View(p.indices, what + " indices");
            // What remains is unsigned byte, short or int, the types that Index reads properly.
            if (e.components != 1 || e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                e.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
                e.componentType == TINYGLTF_COMPONENT_TYPE_SHORT)
                Fail(pName, what + ": indices are unsigned whole numbers");
            triangles.reserve(e.count);
            for (size_t i = 0; i < e.count; ++i)
            {
                const uint32_t index = e.Index(i);
                // Checked here so that no triangle can point past the vertex array.
                if (index >= count)
                    Fail(pName, fmt::format("{}: index {} is past the {} vertices", what, index, count));
                triangles.push_back(static_cast<int>(index));
            }
        }
        else
        {
            if (count > static_cast<size_t>(std::numeric_limits<int>::max()))
                Fail(pName, what + ": too many vertices");
            // Without indices, each run of three vertices is a triangle: six vertices give 0 1 2
            // and 3 4 5.
            for (size_t i = 0; i < count; ++i)
                triangles.push_back(static_cast<int>(i));
        }
        if (triangles.size() % 3 != 0)
            Fail(pName, what + ": the indices are not whole triangles");
        // glTF's front faces wind counter-clockwise, the engine's clockwise.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            std::swap(triangles[i + 1], triangles[i + 2]);
        mesh->SetVertices(std::move(vertices));
        if (auto normal = p.attributes.find("NORMAL"); normal != p.attributes.end())
        {
            std::vector<Vector3> normals = Vectors(normal->second, what + " NORMAL", true);
            // The mesh pairs normals with vertices by position in the list, so the counts must
            // match.
            if (normals.size() != count)
                Fail(pName, what + ": NORMAL and POSITION differ in count");
            mesh->SetNormals(std::move(normals));
        }
        if (auto uv = p.attributes.find("TEXCOORD_0"); uv != p.attributes.end())
        {
            const Elements e = View(uv->second, what + " TEXCOORD_0");
            if (e.components != 2 || e.count != count)
                Fail(pName, what + ": TEXCOORD_0 holds two numbers for every vertex");
            std::vector<Vector2> uvs;
            uvs.reserve(count);
            // glTF measures v from the top edge of the image; it is turned over here, so 0.25
            // becomes 0.75.
            for (size_t i = 0; i < count; ++i)
                uvs.emplace_back(e.Float(i, 0), 1.0f - e.Float(i, 1));
            mesh->SetUv(std::move(uvs));
        }
        mesh->SetTriangles(std::move(triangles));
        // Comes after SetTriangles, since normals are worked out from the faces. Normals from the
        // file are kept.
        if (mesh->Normals().empty())
            mesh->RecalculateNormals();
        pMeshes.emplace(key, mesh);
        return mesh;
    }

    // A mesh with one primitive sits on the node's own object. With more, each gets a child: node
    // "Body" with two primitives gets "Body_0" and "Body_1". These children have no entry in
    // pPaths; clips target the node above them, which carries them along.
    void AddMesh(SceneObject& anObject, int aMesh)
    {
        if (aMesh >= static_cast<int>(pGltf.meshes.size()))
            Fail(pName, fmt::format("node \"{}\" names a mesh {} that does not exist", anObject.name, aMesh));
        const tinygltf::Mesh& source = pGltf.meshes[static_cast<size_t>(aMesh)];
        for (size_t i = 0; i < source.primitives.size(); ++i)
        {
            SceneObject* holder = &anObject;
            if (source.primitives.size() > 1)
            {
                auto made = SceneObject::CreateDetached(fmt::format("{}_{}", anObject.name, i));
                holder = made.get();
                anObject.AdoptDetachedChild(std::move(made));
            }
            holder->AddComponent<MeshFilter>()->SetSharedMesh(MeshOf(aMesh, i));
            holder->AddComponent<MeshRenderer>()->SetSharedMaterial(
                MaterialOf(source.primitives[i].material));
        }
    }

    // Turns each translation, rotation or scale channel into a track, addressed by the target's
    // path. A track fills either rotations or vectors, with one entry per key time.
    std::shared_ptr<const AnimationClip> MakeClip(const tinygltf::Animation& anAnimation,
                                                  size_t anIndex) const
    {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = anAnimation.name.empty() ? fmt::format("Animation{}", anIndex) : anAnimation.name;
        const std::string what = fmt::format("animation \"{}\"", clip->name);
        for (const tinygltf::AnimationChannel& channel : anAnimation.channels)
        {
            AnimationTrack track;
            if (channel.target_path == "translation")
                track.property = AnimationTrack::Property::Position;
            else if (channel.target_path == "rotation")
                track.property = AnimationTrack::Property::Rotation;
            else if (channel.target_path == "scale")
                track.property = AnimationTrack::Property::Scale;
            else
                continue; // morph weights: no morph targets here
            // A node can exist in the file and still have no object, when it lies outside the
            // chosen scene.
            if (channel.target_node < 0 || channel.target_node >= static_cast<int>(pGltf.nodes.size()) ||
                pObjects[static_cast<size_t>(channel.target_node)] == nullptr)
                Fail(pName, fmt::format("{}: a channel targets node {}, which is not in the scene", what,
                                        channel.target_node));
            if (channel.sampler < 0 || channel.sampler >= static_cast<int>(anAnimation.samplers.size()))
                Fail(pName, fmt::format("{}: a channel names a sampler {} that does not exist", what,
                                        channel.sampler));
            const tinygltf::AnimationSampler& sampler =
                anAnimation.samplers[static_cast<size_t>(channel.sampler)];
            track.path = pPaths[static_cast<size_t>(channel.target_node)];
            const bool cubic = sampler.interpolation == "CUBICSPLINE";
            track.step = sampler.interpolation == "STEP";
            if (!cubic && !track.step && sampler.interpolation != "LINEAR")
                Fail(pName, fmt::format("{}: unknown interpolation \"{}\"", what, sampler.interpolation));

            const Elements input = View(sampler.input, what + " input");
            if (input.components != 1 || input.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                Fail(pName, what + ": key times are single floats");
            track.times.reserve(input.count);
            for (size_t i = 0; i < input.count; ++i)
            {
                const float t = input.Float(i, 0);
                // Equal neighbouring times are accepted and only a step back fails, so code that
                // divides by the gap between two keys must allow for zero.
                if (!Finite(t) || t < 0.0f || (!track.times.empty() && t < track.times.back()))
                    Fail(pName, what + ": key times must be finite, from 0 and rising");
                track.times.push_back(t);
            }
            const Elements output = View(sampler.output, what + " output");
            // Cubic splines store an in-tangent, the value and an out-tangent per key: the values are kept
            // and joined straight, which is close enough for the short keys of character clips.
            const size_t perKey = cubic ? 3 : 1;
            // Four cubic keys need 12 output elements, four linear or step keys need 4.
            if (output.count != input.count * perKey)
                Fail(pName, what + ": the output has a value for every key time");
            const bool rotation = track.property == AnimationTrack::Property::Rotation;
            // Rotations may be stored as scaled whole numbers, which Float converts; positions and
            // scales must be real floats.
            if (output.components != (rotation ? 4 : 3) ||
                (!rotation && output.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT))
                Fail(pName,
                     what + (rotation ? ": rotations are four numbers per key" : ": three floats per key"));
            for (size_t k = 0; k < input.count; ++k)
            {
                // Skips to the middle of each cubic triple: key 2 reads element 2 * 3 + 1 = 7.
                const size_t i = k * perKey + (cubic ? 1 : 0);
                if (rotation)
                {
                    // The same mirroring as in Place: y and z change sign, x and w do not.
                    Quaternion q(output.Float(i, 0), -output.Float(i, 1), -output.Float(i, 2),
                                 output.Float(i, 3));
                    if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w) ||
                        Quaternion::Dot(q, q) < 1e-12f)
                        Fail(pName, what + ": a rotation key is not a rotation");
                    track.rotations.push_back(q.Normalized());
                }
                else
                {
                    Vector3 v(output.Float(i, 0), output.Float(i, 1), output.Float(i, 2));
                    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z))
                        Fail(pName, what + ": a key holds a number that is not finite");
                    // Only positions are mirrored; a scale has no side to swap.
                    if (track.property == AnimationTrack::Property::Position)
                        v.x = -v.x;
                    track.vectors.push_back(v);
                }
            }
            // The clip is as long as its latest key: tracks ending at 1.5 and 2.0 seconds give
            // 2.0.
            if (!track.times.empty())
                clip->length = std::max(clip->length, track.times.back());
            clip->tracks.push_back(std::move(track));
        }
        return clip;
    }

    const tinygltf::Model& pGltf;
    std::string pName;
    std::vector<std::string> pPaths;    // per node: its path below the model root
    // Not owned: the objects belong to the tree under the prototype. Null means the node has not
    // been reached.
    std::vector<SceneObject*> pObjects; // per node: its object, once made
    // Keyed by glTF material number, with -1 for the default.
    std::map<int, std::shared_ptr<Material>> pMaterials;
    std::map<std::pair<int, size_t>, std::shared_ptr<const Mesh>> pMeshes;
};

// A function-local static is built at first use, so it is ready whatever the order in which static
// objects are set up. std::less<> lets Load search with a string_view without making a string.
std::map<std::string, std::shared_ptr<const Model>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const Model>, std::less<>> cache;
    return cache;
}

// Templates name models with a "model" key; the reader in core asks here.
[[maybe_unused]] const bool kReaderInstalled = []
{
    // Returns a bare pointer into a cached model. The cache keeps it alive after the shared_ptr
    // from Load is gone, so it must not be used after ClearCache unless something else holds the
    // model.
    SceneReader::SetModelReader([](const std::string& aPath) -> const SceneObject*
                                { return Model::Load(aPath)->prototype.get(); });
    return true;
}();
} // namespace

Model::Model() = default;
Model::~Model() = default;

// The first clip of that name wins; null when there is none. The pointer belongs to the model.
const AnimationClip* Model::FindClip(std::string_view aName) const
{
    for (const auto& clip : clips)
        if (clip->name == aName)
            return clip.get();
    return nullptr;
}

// Neither caches the model nor registers its meshes; Load does that. An empty aFolder means that
// no buffer files can be read.
std::shared_ptr<const Model> Model::Parse(const std::string& aText, const std::string& aName,
                                          const std::string& aFolder)
{
    // Our own JSON reading first: its nesting limit and error texts, and images taken out, since they are
    // not drawn and the glTF reader would hand their bytes to a decoder.
    json document = ParseJson(aText, aName);
    if (!document.is_object())
        Fail(aName, "a glTF file is a JSON object");
    document.erase("images");
    std::string text;
    try
    {
        // dump() throws on strings that are not valid UTF-8; the catch turns that into the error
        // type callers expect.
        text = document.dump();
    }
    catch (const json::exception& e)
    {
        Fail(aName, e.what());
    }
    // The reader takes the length as an unsigned int, and a longer text would be cut by the cast
    // below.
    if (text.size() > std::numeric_limits<unsigned int>::max())
        Fail(aName, "too large");

    // The reader holds only a pointer to this, so it has to live until the load is over.
    FileAccess access;
    access.folder = aFolder;
    access.allowed = !aFolder.empty();
    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks(
        tinygltf::FsCallbacks{&SiblingExists, &SameName, &ReadSibling, &WriteNothing, &access});
    reader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model gltf;
    std::string error;
    std::string warning;
    bool read = false;
    // The base folder passed here is empty on purpose: the callbacks then get the bare buffer
    // name, whereas one joined to a folder would contain a separator and be refused. An exception
    // leaves read false and so ends in the same Fail as an ordinary error.
    try
    {
        read = reader.LoadASCIIFromString(&gltf, &error, &warning, text.data(),
                                          static_cast<unsigned int>(text.size()), std::string());
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    // Makes the reader's error text fit one line: "bad buffer\nno data\n" becomes "bad buffer no
    // data".
    auto trim = [](std::string aText)
    {
        while (!aText.empty() && (aText.back() == '\n' || aText.back() == ' '))
            aText.pop_back();
        for (char& c : aText)
            if (c == '\n')
                c = ' ';
        return aText;
    };
    if (!read)
        Fail(aName, error.empty() ? std::string("not a glTF 2.0 model") : trim(error));
    // rfind from position 0 can match only at the start, so this is a prefix test: "2.0" passes,
    // "1.0" and "20" do not.
    if (gltf.asset.version.rfind("2.", 0) != 0)
        Fail(aName, fmt::format("glTF version \"{}\" is not 2.x", gltf.asset.version));
    return Builder(gltf, aName).Build();
}

// The cache key is the path exactly as given, so two spellings of one file are loaded as two
// models. A failure throws before anything is stored, and the next call tries again.
std::shared_ptr<const Model> Model::Load(std::string_view aPath)
{
    auto& cache = Cache();
    if (auto it = cache.find(aPath); it != cache.end())
        return it->second;
    const std::string name(aPath);
    const auto file = ResolveContent("Models", aPath);
    if (!file)
        Fail(name, "model not found");
    std::string reason;
    const auto text = ReadWholeFile(*file, &reason, limits::kMaxModelFileBytes);
    if (!text)
        Fail(name, "cannot read the model: " + reason);
    auto model = Parse(*text, name, file->parent_path().string());
    // Only reached once the whole model has parsed, so no mesh of a failed model is registered.
    for (const auto& mesh : model->meshes)
        Mesh::Register(mesh->name, mesh);
    cache.emplace(name, model);
    return model;
}

// Replaces each registration with null before the models go, since the mesh names are only known
// from them. Models that callers still hold stay alive through their shared_ptr, but the next Load
// reads the file again and makes a new one.
void Model::ClearCache()
{
    for (const auto& [name, model] : Cache())
        for (const auto& mesh : model->meshes)
            Mesh::Register(mesh->name, nullptr);
    Cache().clear();
}

} // namespace platform
