#pragma once

#include "frontend/window/GlResources.h"
#include "frontend/window/Occlusion.h"
#include "platform/core/Bounds.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform
{
class Camera;
class Light;
class Material;
class Mesh;
class MeshFilter;
class Renderer;
class Transform;
} // namespace platform

namespace frontend
{

// How a material's shader draws: its pass, whether lights shade it, whether vertex colours tint it.
enum class DrawKind
{
    Sky,
    Opaque,
    Transparent,
};

struct DrawTraits
{
    DrawKind kind = DrawKind::Opaque;
    bool lit = true;
    bool vertexColor = false;
};

// The shaders materials name; anything unknown draws as "Standard".
DrawTraits TraitsOf(const platform::Material& aMaterial);

// What one drawn object adds to an instanced draw: its world matrix, the matrix its normals take, and
// its material's colour (so renderers whose materials differ only in colour still draw together).
struct DrawInstance
{
    float model[16];
    float normal[9];
    float color[4];
};

// Part of a merged static mesh: indices [first, first + count).
struct IndexRange
{
    int first = 0;
    int count = 0;
};

// One draw: either `instanceCount` instances of `mesh` (from `firstInstance` in DrawList::instances), or
// the index ranges of static chunk `chunk` (from `firstRange` in DrawList::ranges).
struct DrawBatch
{
    std::shared_ptr<const platform::Mesh> mesh;
    int chunk = -1;
    // Texture, texture placement and shader of every instance (they share them); the colour of a chunk.
    const platform::Material* material = nullptr;
    DrawTraits traits;
    bool sunLit = false;   // the sun's culling mask includes the objects' layer
    bool mirrored = false; // a mirroring scale turns the winding around
    int sortingOrder = 0;
    float distance = 0.0f; // the nearest object's, from the camera
    size_t firstInstance = 0;
    size_t instanceCount = 0;
    size_t firstRange = 0;
    size_t rangeCount = 0;
};

struct DrawList
{
    // In drawing order: sky, opaque near to far, transparent far to near (an object may be drawn with an
    // earlier one of its look when nothing drawn between them shares any of its screen).
    std::vector<DrawBatch> batches;
    std::vector<DrawInstance> instances;
    std::vector<IndexRange> ranges;
    int objects = 0;  // renderers drawn
    int merged = 0;   // of them, drawn as part of a chunk
    int culled = 0;   // renderers left out by the frustum, their layer's distance, their size on screen or
                      // lying wholly behind nearer solid boxes
    int occluded = 0; // of them, the ones behind solid boxes
};

// Objects that stay where they are are merged, per material, layer and patch of ground, into chunks
// drawn in one call each; everything else is drawn instanced, grouped by mesh, texture and shader.
// An object that moves, changes mesh or material, or stops being drawn leaves its chunk for good (a
// prop knocked loose then draws as a moving object); a chunk with most of its objects gone is broken
// up and its remaining objects merged again. Culling stays per object, chunk members included.
//
// Knows no OpenGL: the window's renderer uploads the chunks' geometry and issues the draws.
class DrawListBuilder
{
public:
    // An object merges once it has kept still this many frames; still objects are looked for every
    // kMergeInterval frames, so an object merges at most that much later.
    static constexpr int kStillFrames = 30;
    static constexpr int kMergeInterval = 10;
    // Chunks cover squares of the ground this wide; fewer objects than this do not make one.
    static constexpr float kChunkSize = 128.0f;
    static constexpr int kChunkMinimum = 2;
    // A perspective camera leaves out objects whose bounding sphere would look smaller than this radius
    // in pixels: a far bin or bench then costs nothing, and shows no less than a dot that flickers.
    static constexpr float kSmallestPixels = 1.0f;
    // The solid boxes (buildings, crates) whose bounding sphere looks at least this wide, its radius over
    // its distance, hide what lies wholly behind them; at most this many, nearest first, each frame.
    static constexpr float kOccluderSize = 0.05f;
    static constexpr size_t kMostOccluders = 48;
    // How many transparent draws back an object may look for one of its look to join.
    static constexpr size_t kTransparentLookBack = 64;

    struct Chunk
    {
        bool alive = false;
        std::shared_ptr<platform::Material> material;
        int layer = 0;
        platform::Bounds bounds;
        float smallest = 0.0f;          // radius of its smallest member's bounding sphere
        std::vector<GlVertex> vertices; // world space; released once on the GPU (ReleaseGeometry)
        std::vector<unsigned> indices;
        // Changes whenever the geometry is rebuilt, so the GPU copy follows.
        uint64_t version = 0;
        struct Member
        {
            const platform::Renderer* renderer = nullptr;
            platform::Bounds bounds;
            IndexRange range;
            bool gone = false;
        };
        std::vector<Member> members;
        int gone = 0;
    };

    // Takes this frame's renderers (all that draw, in creation order): their placements are read once
    // here for every camera of the frame, and still objects are merged.
    void BeginFrame(const std::vector<platform::Renderer*>& aRenderers);
    // What aCamera draws this frame. aSun (may be null) lights the layers in its culling mask.
    void Build(const platform::Camera& aCamera, const platform::Matrix4x4& aViewProjection,
               const platform::Light* aSun, DrawList& aList);

    const std::vector<Chunk>& Chunks() const { return pChunks; }
    // Drops the CPU copy of a chunk's geometry once the GPU has its own.
    void ReleaseGeometry(int aChunk);
    // Whether a renderer's object is part of a chunk now.
    bool IsMerged(const platform::Renderer* aRenderer) const;
    // Forgets everything (a new scene).
    void Clear();

private:
    struct Entry
    {
        std::shared_ptr<const platform::Mesh> mesh;
        std::shared_ptr<platform::Material> material;
        uint64_t meshVersion = 0;
        platform::Matrix4x4 world;
        platform::Bounds bounds;
        float normal[9] = {};
        bool mirrored = false;
        bool solid = false; // the mesh closes round a box, solidBox in its own space
        platform::Bounds solidBox;
        int layer = 0;
        int sortingOrder = 0;
        int stillFrames = 0;
        int chunk = -1;
        int member = -1;
        bool movedOnce = false; // left a chunk, or moved after it first kept still: never merged again
        const platform::Renderer* renderer = nullptr;
        bool plain = false; // a MeshRenderer, whose mesh is its object's MeshFilter's
        const platform::MeshFilter* filter = nullptr;
        uint64_t componentsAt = 0; // the object's component changes when filter was looked for
        const platform::Transform* transform = nullptr;
        uint64_t placedAt = 0; // the transforms' clock when world was taken
        uint64_t seen = 0;
        size_t order = 0; // position in this frame's renderer list
        size_t slot = 0;  // position in this frame's entries
    };

    void Leave(Entry& anEntry);
    void MergeStill();
    void BreakUp(int aChunk);

    std::unordered_map<const platform::Renderer*, Entry> pEntries;
    std::vector<Entry*> pFrame; // this frame's entries, in renderer order
    std::vector<Entry*> pPrevious;
    std::vector<Chunk> pChunks;
    std::vector<int> pFreeChunks;
    std::shared_ptr<platform::Material> pDefaultMaterial;
    struct SolidMesh
    {
        std::weak_ptr<const platform::Mesh> mesh;
        uint64_t version = 0;
        bool solid = false;
        platform::Bounds box;
    };
    std::unordered_map<const platform::Mesh*, SolidMesh> pSolidMeshes; // looked at once per mesh
    OcclusionBuffer pOcclusion;
    std::vector<const Entry*> pOccluders;
    uint64_t pFrameNumber = 0;
    uint64_t pNextVersion = 1;
};

} // namespace frontend
