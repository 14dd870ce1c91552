/*
 * Turns the scene's renderers into batches ready to draw. BeginFrame comes first each frame: it
 * refreshes one cached entry per drawn renderer, drops entries no longer seen, and every
 * kMergeInterval frames lets MergeStill bake opaque objects that have stayed still into shared
 * chunks. Build then reads those entries and chunks for one camera, culls them, and writes
 * batches, instances and index ranges in the order sky, solid, transparent. An entry is drawn
 * either through its chunk or as an instance, never both; Leave and BreakUp hand entries back from
 * chunk to instance drawing.
 */
#include "frontend/window/DrawList.h"

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <typeinfo>

namespace frontend
{

namespace
{
using platform::Bounds;
using platform::Camera;
using platform::Material;
using platform::Matrix4x4;
using platform::Vector3;
using platform::Vector4;

// The six planes of a view-projection as (normal, offset): a point p is inside when n·p + d >= 0 for all.
struct Frustum
{
    // Not normalised: Classify looks only at signs, so the length of a plane's normal cancels out.
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& aViewProjection)
    {
        const Vector4 r0 = aViewProjection.GetRow(0);
        const Vector4 r1 = aViewProjection.GetRow(1);
        const Vector4 r2 = aViewProjection.GetRow(2);
        const Vector4 r3 = aViewProjection.GetRow(3);
        // A clip-space point is inside when -w <= x <= w, which splits into w + x >= 0 and w - x
        // >= 0. As w and x are rows 3 and 0 times the point, the planes are sums and differences
        // of rows. The last pair uses -w <= z <= w, OpenGL's depth range.
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }

    // -1 wholly outside, 1 wholly inside, 0 across a plane.
    int Classify(const Bounds& aBounds) const
    {
        int result = 1;
        for (const Vector4& p : planes)
        {
            // The farthest any corner gets from the centre along the plane's normal. With normal
            // (1,0,0), offset 5 and extent 2, a centre at x = -6 gives side -1 and reach 2, so the
            // box straddles the plane; at x = -8 side is -3 and the box is outside.
            const float reach = std::abs(p.x) * aBounds.extents.x + std::abs(p.y) * aBounds.extents.y +
                                std::abs(p.z) * aBounds.extents.z;
            const float side = p.x * aBounds.center.x + p.y * aBounds.center.y + p.z * aBounds.center.z + p.w;
            // One plane with the whole box behind it settles the matter. A box beyond a corner of
            // the frustum, yet not wholly behind any single plane, still comes out as 0, so the
            // error is towards drawing too much.
            if (side + reach < 0.0f)
                return -1;
            if (side - reach < 0.0f)
                result = 0;
        }
        return result;
    }
};

bool InMask(int aMask, int aLayer)
{
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. The unsigned cast lets layer 31 use the sign bit. With mask 5, layer 2 passes (5
    // >> 2 is 1) and layer 1 does not (5 >> 1 is 2, low bit clear).
    return aLayer >= 0 && aLayer < 32 && ((static_cast<uint32_t>(aMask) >> aLayer) & 1u) != 0;
}

// Per-layer culling distances (0 = none, the frustum's far plane does the rest).
struct LayerDistance
{
    const Camera& camera;
    Vector3 eye;
    Vector3 forward;

    float Limit(int aLayer) const
    {
        // A layer beyond the end of the distance list has no limit, so a short or empty list is
        // valid.
        if (aLayer < 0 || aLayer >= static_cast<int>(camera.layerCullDistances.size()))
            return 0.0f;
        return camera.layerCullDistances[aLayer];
    }
    float DistanceTo(const Vector3& aPoint) const
    {
        const Vector3 offset = aPoint - eye;
        // Either the straight distance from the eye or the depth along the view direction. Depth
        // is negative behind the eye, so nothing back there counts as beyond a limit.
        return camera.layerCullSpherical ? offset.Magnitude() : Vector3::Dot(offset, forward);
    }
    bool Beyond(int aLayer, const Vector3& aPoint) const
    {
        const float limit = Limit(aLayer);
        return limit > 0.0f && DistanceTo(aPoint) > limit;
    }
    // Whether every point of the box is within the layer's distance.
    bool WhollyWithin(int aLayer, const Bounds& aBounds) const
    {
        const float limit = Limit(aLayer);
        if (limit <= 0.0f)
            return true;
        const Vector3 low = aBounds.Min(), high = aBounds.Max();
        // The bits of the corner number pick high or low per axis: corner 5 (binary 101) is high
        // x, low y, high z. Testing corners is enough, because neither distance measure can be
        // greater inside a box than at its farthest corner.
        for (int corner = 0; corner < 8; ++corner)
            if (DistanceTo({(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                            (corner & 4) ? high.z : low.z}) > limit)
                return false;
        return true;
    }
};

// The inverse transpose of the upper 3x3, column by column: what normals take so that non-uniform
// scale keeps them at right angles to the surface. Zero for a flattened object.
void NormalMatrixOf(const Matrix4x4& aWorld, float aNormal[9])
{
    // The matrix is stored column by column, so a, b, c are the first row, taken from elements 0,
    // 4 and 8.
    const float a = aWorld.m[0], b = aWorld.m[4], c = aWorld.m[8];
    const float d = aWorld.m[1], e = aWorld.m[5], f = aWorld.m[9];
    const float g = aWorld.m[2], h = aWorld.m[6], i = aWorld.m[10];
    const float cofactors[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                                   {c * h - b * i, a * i - c * g, b * g - a * h},
                                   {b * f - c * e, c * d - a * f, a * e - b * d}};
    // Expansion along the first row. For a scale of (2, 1, 1) it is 2, and the diagonal cofactors
    // 1, 2, 2 divided by it give 0.5, 1, 1: normals shrink on the axis where the object was
    // stretched.
    const float determinant = a * cofactors[0][0] + b * cofactors[0][1] + c * cofactors[0][2];
    // Dividing by a determinant near zero would fill the normals with huge or infinite values.
    if (std::abs(determinant) < 1e-12f)
    {
        std::fill(aNormal, aNormal + 9, 0.0f);
        return;
    }
    // (M^-1)^T(row r, column k) = cofactor(r, k) / det; stored column-major.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            aNormal[column * 3 + row] = cofactors[row][column] / determinant;
}

Bounds WorldBounds(const Matrix4x4& aWorld, const Bounds& aLocal)
{
    const Vector3 low = aLocal.Min(), high = aLocal.Max();
    // Starts as a zero-size box at corner 0, which is why the loop begins at 1. Starting from a
    // default box could draw the origin into the bounds.
    Bounds world(aWorld.MultiplyPoint3x4(low), Vector3::zero);
    for (int corner = 1; corner < 8; ++corner)
        world.Encapsulate(aWorld.MultiplyPoint3x4(
            {(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z}));
    return world;
}

// Where a box can show on screen, in normalised device coordinates (with a margin of a pixel or so for
// rasterisation); the whole screen when the box reaches behind the eye.
struct ScreenRect
{
    // The visible screen runs from -1 to 1, so the default of -2 to 2 overlaps every rectangle
    // that reaches the screen.
    float x0 = -2.0f, y0 = -2.0f, x1 = 2.0f, y1 = 2.0f;

    bool Overlaps(const ScreenRect& anOther) const
    {
        // Rectangles that merely touch count as overlapping, which keeps the draw order in
        // doubtful cases.
        return x0 <= anOther.x1 && anOther.x0 <= x1 && y0 <= anOther.y1 && anOther.y0 <= y1;
    }
};

ScreenRect ScreenRectOf(const Matrix4x4& aViewProjection, const Bounds& aBounds)
{
    constexpr float kMargin = 0.01f;
    const Vector3 low = aBounds.Min(), high = aBounds.Max();
    // Starts inside out so that the first corner sets all four sides.
    ScreenRect rect{1e30f, 1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector4 clip =
            aViewProjection * Vector4((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                      (corner & 4) ? high.z : low.z, 1.0f);
        // Such a corner is at or behind the eye, where the division by w would blow up or flip its
        // position. Claiming the whole screen is the cautious answer: it can only prevent a
        // reordering.
        if (clip.w <= 1e-4f)
            return ScreenRect{};
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        rect.x0 = std::min(rect.x0, x - kMargin);
        rect.y0 = std::min(rect.y0, y - kMargin);
        rect.x1 = std::max(rect.x1, x + kMargin);
        rect.y1 = std::max(rect.y1, y + kMargin);
    }
    return rect;
}

// What instanced objects must share to be drawn together.
struct GroupKey
{
    // The object's colour is left out on purpose: it travels with each instance, so materials that
    // differ only in colour share a draw. The pointers are borrowed from entries, which outlive
    // the key within one Build.
    const platform::Mesh* mesh;
    const platform::Texture2D* texture;
    float uv[4];
    DrawKind kind;
    bool lit;
    bool vertexColor;
    bool sunLit;
    // Mirrored objects wind their triangles the other way round, and one draw has a single
    // front-face setting.
    bool mirrored;
    int sortingOrder;

    auto Tie() const
    {
        // A tuple of references into this key, good only while the key lives. A field that changes
        // how a group is drawn must be added here, or unlike objects will be merged.
        return std::tie(mesh, texture, uv[0], uv[1], uv[2], uv[3], kind, lit, vertexColor, sunLit, mirrored,
                        sortingOrder);
    }
    bool operator==(const GroupKey& anOther) const { return Tie() == anOther.Tie(); }
};

struct GroupKeyHash
{
    size_t operator()(const GroupKey& aKey) const
    {
        size_t h = std::hash<const void*>()(aKey.mesh);
        // Folds in shifted copies of the running hash so that the order of values matters and,
        // say, swapped texture offsets usually land apart.
        auto mix = [&h](size_t aValue) { h ^= aValue + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<const void*>()(aKey.texture));
        for (float f : aKey.uv)
            mix(std::hash<float>()(f));
        // The flags start at 4, leaving the two low bits to the kind; lit plus sunLit adds 20. An
        // overlap would cost only collisions, as operator== has the last word.
        mix(static_cast<size_t>(aKey.kind) | (aKey.lit ? 4u : 0u) | (aKey.vertexColor ? 8u : 0u) |
            (aKey.sunLit ? 16u : 0u) | (aKey.mirrored ? 32u : 0u));
        mix(std::hash<int>()(aKey.sortingOrder));
        return h;
    }
};
} // namespace

// Picks by exact shader name, giving kind, lit and vertexColor in that order. Any unknown name is
// drawn opaque and lit. The kind decides much downstream: only opaque objects are merged into
// chunks or used as occluders.
DrawTraits TraitsOf(const Material& aMaterial)
{
    const std::string& s = aMaterial.shader;
    if (s == "Transparent")
        return {DrawKind::Transparent, true, false};
    if (s == "Unlit")
        return {DrawKind::Opaque, false, false};
    if (s == "UnlitTransparent")
        return {DrawKind::Transparent, false, false};
    if (s == "VertexColor")
        return {DrawKind::Transparent, false, true};
    if (s == "Skybox")
        return {DrawKind::Sky, false, false};
    return {DrawKind::Opaque, true, false};
}

// The entries and the frame lists go together, because the lists point into the map. The frame and
// version counters keep running, so a chunk built later at a reused index still gets a new version
// number.
void DrawListBuilder::Clear()
{
    pEntries.clear();
    pFrame.clear();
    pPrevious.clear();
    pChunks.clear();
    pFreeChunks.clear();
    pSolidMeshes.clear();
}

// Swapping with empty vectors gives the memory back, where clear() would keep the capacity. Build
// still works afterwards, since it needs only the members' ranges and bounds, not the vertices.
void DrawListBuilder::ReleaseGeometry(int aChunk)
{
    Chunk& chunk = pChunks[static_cast<size_t>(aChunk)];
    std::vector<GlVertex>().swap(chunk.vertices);
    std::vector<unsigned>().swap(chunk.indices);
}

bool DrawListBuilder::IsMerged(const platform::Renderer* aRenderer) const
{
    const auto found = pEntries.find(aRenderer);
    return found != pEntries.end() && found->second.chunk >= 0;
}

// Takes an entry out of its chunk so that Build draws it as an instance again. For an entry in no
// chunk it does nothing, so moving before the first merge does not set movedOnce; moving after it
// does, and MergeStill then passes the entry over for as long as it lives.
void DrawListBuilder::Leave(Entry& anEntry)
{
    if (anEntry.chunk < 0)
        return;
    Chunk& chunk = pChunks[static_cast<size_t>(anEntry.chunk)];
    // The member is marked, not erased: erasing would shift the positions that the other entries
    // hold in their member fields.
    chunk.members[static_cast<size_t>(anEntry.member)].gone = true;
    ++chunk.gone;
    // Kept because the entry's own fields are reset before BreakUp needs the index.
    const int index = anEntry.chunk;
    anEntry.chunk = -1;
    anEntry.member = -1;
    anEntry.movedOnce = true;
    // Breaks up once more than half the members are gone: of 8, the fourth leaving (8 > 8) keeps
    // the chunk and the fifth (10 > 8) ends it.
    if (chunk.gone * 2 > static_cast<int>(chunk.members.size()))
        BreakUp(index);
}

// Releases the remaining members and empties the slot. movedOnce and stillFrames stay untouched
// for them, which is what lets them merge again.
void DrawListBuilder::BreakUp(int aChunk)
{
    Chunk& chunk = pChunks[static_cast<size_t>(aChunk)];
    for (const Chunk::Member& member : chunk.members)
    {
        if (member.gone)
            continue;
        // Still where they were: they merge again at the next pass.
        auto found = pEntries.find(member.renderer);
        if (found != pEntries.end() && found->second.chunk == aChunk)
        {
            found->second.chunk = -1;
            found->second.member = -1;
        }
    }
    // The slot stays in pChunks, as other entries refer to chunks by index. A blank chunk is not
    // alive, so Build skips it; the new version number shows that the content changed, and the
    // free list offers the slot to MergeStill.
    chunk = Chunk{};
    chunk.version = pNextVersion++;
    pFreeChunks.push_back(aChunk);
}

// Brings the entries up to date and fills pFrame in the order given. Build reads pFrame, so this
// must run before it, and the renderers must stay alive in between.
void DrawListBuilder::BeginFrame(const std::vector<platform::Renderer*>& aRenderers)
{
    // Raised before any entry is stamped, because a seen value of 0 means the entry is new.
    ++pFrameNumber;
    if (!pDefaultMaterial)
        pDefaultMaterial = std::make_shared<Material>("Default");
    // The renderer list mostly comes in the same order as last frame: follow last frame's entries along
    // it and look up only where it differs.
    pPrevious.swap(pFrame);
    pFrame.clear();
    pFrame.reserve(aRenderers.size());
    size_t cursor = 0;
    for (size_t index = 0; index < aRenderers.size(); ++index)
    {
        const platform::Renderer* renderer = aRenderers[index];
        const platform::SceneObject* object = renderer->GetSceneObject();
        const platform::Transform* transform = object->GetTransform();
        Entry* found = nullptr;
        if (cursor < pPrevious.size() && pPrevious[cursor]->renderer == renderer)
            found = pPrevious[cursor++];
        else
        {
            found = &pEntries[renderer];
            found->renderer = renderer;
            // Picks up last frame's order after a difference. With A B C D last frame and A C D
            // now, C misses at B and is looked up, its old slot 2 moves the cursor to 3, and D
            // matches directly. A new renderer leaves the cursor alone, so those after it still
            // match.
            if (found->seen != 0)
                cursor = found->slot + 1;
        }
        Entry& entry = *found;
        const bool fresh = entry.seen == 0;
        // A plain mesh renderer's filter is looked for again only after its object's components changed;
        // the mesh and material are compared by pointer, and copied only when they changed.
        if (fresh)
            entry.plain = typeid(*renderer) == typeid(platform::MeshRenderer);
        // Keeps a mesh handed out by GetRenderMesh alive for this iteration. For plain renderers
        // meshRef points straight at the filter's own pointer, which saves a reference count
        // update per object.
        std::shared_ptr<const platform::Mesh> drawnMesh;
        const std::shared_ptr<const platform::Mesh>* meshRef = &drawnMesh;
        if (entry.plain)
        {
            // The cached filter is a raw pointer, so every change of components has to show in
            // ComponentChanges, or a removed filter would still be read here.
            if (fresh || entry.componentsAt != object->ComponentChanges())
            {
                entry.filter = object->GetComponent<platform::MeshFilter>();
                entry.componentsAt = object->ComponentChanges();
            }
            // Without a filter meshRef stays on the empty drawnMesh, and the object is skipped
            // below.
            if (entry.filter != nullptr)
                meshRef = &entry.filter->SharedMeshRef();
        }
        else
            drawnMesh = renderer->GetRenderMesh();
        const std::shared_ptr<const platform::Mesh>& mesh = *meshRef;
        // Only a fresh entry may be erased at this point: pPrevious still points at the older
        // ones, and the cursor may yet read them.
        if (!mesh)
        {
            // Not drawn: one seen before is dropped with the others gone this frame.
            if (fresh)
                pEntries.erase(renderer);
            continue;
        }
        // Renderers without a material all share the one default object, so they compare equal
        // from frame to frame and can fall into the same merge cell.
        const std::shared_ptr<Material>& own = renderer->SharedMaterialRef();
        const std::shared_ptr<Material>& material = own ? own : pDefaultMaterial;
        // Most objects do not move: their world matrix is worked out again only when a transform on their
        // way up to the root was written since it was last taken.
        const bool placed = entry.seen != 0 && entry.transform == transform &&
                            transform->HierarchyChangeStamp() <= entry.placedAt;
        const Matrix4x4 world = placed ? entry.world : transform->LocalToWorldMatrix();
        if (!placed)
        {
            entry.transform = transform;
            // The test above relies on any later transform write getting a stamp greater than this
            // clock reading.
            entry.placedAt = platform::Transform::ChangeClock();
        }
        // A transform can be rewritten with the values it already had, so unless placed is set the
        // matrices are compared byte by byte; an equal one keeps the object still and in its
        // chunk. A new mesh version, material or layer counts as a change just like movement.
        const bool same = entry.seen != 0 && entry.mesh == mesh && entry.meshVersion == mesh->Version() &&
                          entry.material == material && entry.layer == object->layer &&
                          (placed || std::memcmp(entry.world.m, world.m, sizeof(world.m)) == 0);
        if (same)
            ++entry.stillFrames;
        else
        {
            // The baked copy shows the old state, so the entry has to leave its chunk before the
            // new state is stored.
            Leave(entry);
            entry.mesh = mesh;
            entry.material = material;
            entry.meshVersion = entry.mesh->Version();
            entry.world = world;
            entry.layer = object->layer;
            entry.bounds = WorldBounds(world, entry.mesh->GetBounds());
            NormalMatrixOf(world, entry.normal);
            // A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) is
            // mirrored, (-1, -1, 1) is not.
            entry.mirrored = world.Determinant() < 0.0f;
            entry.stillFrames = 0;
            SolidMesh& solid = pSolidMeshes[entry.mesh.get()];
            // The cache is keyed by address, which a new mesh may reuse after the old one is
            // freed; the weak pointer then no longer matches. Otherwise SolidBoxOf runs once per
            // mesh version, not once per object.
            if (solid.mesh.lock() != entry.mesh || solid.version != entry.meshVersion)
            {
                solid.mesh = entry.mesh;
                solid.version = entry.meshVersion;
                solid.solid = SolidBoxOf(*entry.mesh, solid.box);
            }
            entry.solid = solid.solid;
            entry.solidBox = solid.box;
        }
        // Refreshed every frame outside the change test, so a new sorting order does not take an
        // object out of its chunk.
        entry.sortingOrder = renderer->sortingOrder;
        entry.seen = pFrameNumber;
        entry.order = index;
        entry.slot = pFrame.size();
        pFrame.push_back(&entry);
    }
    // Renderers no longer drawn (hidden, destroyed) leave their chunks: they are among last frame's, since
    // every entry not seen in a frame is gone after it, so the whole map need not be walked.
    if (pEntries.size() > pFrame.size())
        for (Entry* entry : pPrevious)
            if (entry->seen != pFrameNumber)
            {
                // Must come before the erase: the chunk has to mark the member as gone, and Leave
                // works on the entry itself. A break-up set off here resets other entries but
                // erases none.
                Leave(*entry);
                pEntries.erase(entry->renderer);
            }
    // Some of these pointers now refer to erased entries.
    pPrevious.clear();
    // pFrame holds pointers into the map; erasing other elements leaves them valid.
    if (pFrameNumber % kMergeInterval == 0)
        MergeStill();
}

// Groups still, opaque, unmerged entries by material, layer and ground cell, then bakes each large
// enough group into one world-space vertex and index buffer. Height plays no part, so a cell is a
// full column.
void DrawListBuilder::MergeStill()
{
    struct Cell
    {
        Material* material;
        int layer;
        int x;
        int z;
        bool operator<(const Cell& anOther) const
        {
            return std::tie(material, layer, x, z) <
                   std::tie(anOther.material, anOther.layer, anOther.x, anOther.z);
        }
    };
    std::map<Cell, std::vector<Entry*>> cells;
    for (Entry* entry : pFrame)
    {
        // Transparent and sky objects stay out because Build has to order them one by one, which a
        // baked buffer does not allow.
        if (entry->chunk >= 0 || entry->movedOnce || entry->stillFrames < kStillFrames ||
            TraitsOf(*entry->material).kind != DrawKind::Opaque)
            continue;
        // floor keeps cells equally wide across zero: -0.5 and 0.5 chunk widths fall into cells -1
        // and 0, where a plain cast would put both in 0.
        const Cell cell{entry->material.get(), entry->layer,
                        static_cast<int>(std::floor(entry->bounds.center.x / kChunkSize)),
                        static_cast<int>(std::floor(entry->bounds.center.z / kChunkSize))};
        cells[cell].push_back(entry);
    }
    for (auto& [cell, entries] : cells)
    {
        // Too few objects to merge: they stay instances and are considered again at the next pass.
        if (static_cast<int>(entries.size()) < kChunkMinimum)
            continue;
        int index;
        if (!pFreeChunks.empty())
        {
            index = pFreeChunks.back();
            pFreeChunks.pop_back();
        }
        else
        {
            index = static_cast<int>(pChunks.size());
            pChunks.emplace_back();
        }
        // Taken only after the slot exists, since emplace_back may move every chunk in memory.
        Chunk& chunk = pChunks[static_cast<size_t>(index)];
        chunk = Chunk{};
        chunk.alive = true;
        chunk.material = entries.front()->material;
        chunk.layer = cell.layer;
        chunk.version = pNextVersion++;
        chunk.bounds = entries.front()->bounds;
        // The radius of the smallest member. If that one is big enough on screen at the chunk's
        // far side, all are, which lets Build skip the test per member.
        chunk.smallest = entries.front()->bounds.extents.Magnitude();
        for (Entry* entry : entries)
        {
            chunk.smallest = std::min(chunk.smallest, entry->bounds.extents.Magnitude());
            const platform::Mesh& mesh = *entry->mesh;
            const auto& positions = mesh.Vertices();
            const auto& normals = mesh.Normals();
            const auto& uvs = mesh.Uv();
            const auto& colors = mesh.Colors();
            const auto& triangles = mesh.Triangles();
            // Mesh indices count from the mesh's own first vertex; with 24 vertices already in the
            // chunk, index 3 becomes 27.
            const unsigned base = static_cast<unsigned>(chunk.vertices.size());
            for (size_t i = 0; i < positions.size(); ++i)
            {
                GlVertex v{};
                const Vector3 p = entry->world.MultiplyPoint3x4(positions[i]);
                const Vector3 n0 = i < normals.size() ? normals[i] : Vector3::zero;
                const float* nm = entry->normal;
                // Multiplies by the column-major normal matrix without renormalising: a uniform
                // scale of 2 turns a unit normal into one of length 0.5. A mesh without normals
                // gets zero vectors.
                const Vector3 n{nm[0] * n0.x + nm[3] * n0.y + nm[6] * n0.z,
                                nm[1] * n0.x + nm[4] * n0.y + nm[7] * n0.z,
                                nm[2] * n0.x + nm[5] * n0.y + nm[8] * n0.z};
                v.position[0] = p.x;
                v.position[1] = p.y;
                v.position[2] = p.z;
                v.normal[0] = n.x;
                v.normal[1] = n.y;
                v.normal[2] = n.z;
                v.uv[0] = i < uvs.size() ? uvs[i].x : 0.0f;
                v.uv[1] = i < uvs.size() ? uvs[i].y : 0.0f;
                const platform::Color c = i < colors.size() ? colors[i] : platform::Color::white;
                v.color[0] = c.r;
                v.color[1] = c.g;
                v.color[2] = c.b;
                v.color[3] = c.a;
                chunk.vertices.push_back(v);
            }
            Chunk::Member member;
            member.renderer = nullptr;
            member.bounds = entry->bounds;
            member.range.first = static_cast<int>(chunk.indices.size());
            // Leftover indices that do not make a full triangle are ignored.
            for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            {
                // An index outside the mesh would, once base is added, reach into another object's
                // vertices or past the buffer, so the whole triangle is dropped.
                bool inside = true;
                for (size_t k = 0; k < 3; ++k)
                    inside = inside && triangles[i + k] >= 0 &&
                             static_cast<size_t>(triangles[i + k]) < positions.size();
                if (!inside)
                    continue;
                // Baked into world space, a mirrored object's triangles wind the other way round:
                // turn them back so every face of the chunk winds alike.
                const size_t order[3] = {0, entry->mirrored ? size_t{2} : size_t{1},
                                         entry->mirrored ? size_t{1} : size_t{2}};
                // With base 10, the triangle (4, 5, 6) is stored as 14, 15, 16, or as 14, 16, 15
                // when mirrored.
                for (size_t k : order)
                    chunk.indices.push_back(base + static_cast<unsigned>(triangles[i + k]));
            }
            // Taken from what was really written, so dropped triangles are not counted. Each
            // member starts where the one before it ended, which is what lets Build join
            // neighbouring ranges.
            member.range.count = static_cast<int>(chunk.indices.size()) - member.range.first;
            chunk.bounds.Encapsulate(entry->bounds);
            entry->chunk = index;
            entry->member = static_cast<int>(chunk.members.size());
            chunk.members.push_back(member);
        }
    }
    // Members know their renderers by the map's keys.
    for (auto& [renderer, entry] : pEntries)
        if (entry.chunk >= 0)
            pChunks[static_cast<size_t>(entry.chunk)].members[static_cast<size_t>(entry.member)].renderer =
                renderer;
}

// Fills aList for one camera from the state BeginFrame left, without changing entries or chunks.
// Instances of one batch lie next to each other in aList.instances, and each chunk batch owns a
// run of aList.ranges.
void DrawListBuilder::Build(const Camera& aCamera, const Matrix4x4& aViewProjection,
                            const platform::Light* aSun, DrawList& aList)
{
    aList.batches.clear();
    aList.instances.clear();
    aList.ranges.clear();
    aList.objects = 0;
    aList.merged = 0;
    aList.culled = 0;
    aList.occluded = 0;
    const Frustum frustum(aViewProjection);
    const platform::Transform* view = aCamera.GetTransform();
    const LayerDistance layers{aCamera, view->GetPosition(), view->Forward()};
    const Vector3 eye = layers.eye;
    auto sunLit = [aSun](int aLayer) { return aSun != nullptr && InMask(aSun->cullingMask, aLayer); };
    // A bounding sphere's radius times this, over its distance, is its radius on screen in pixels.
    const float tanHalf = std::tan(aCamera.fieldOfView * 0.5f * platform::Mathf::Deg2Rad);
    // At a 90 degree field of view and 1080 pixels of height this is 540, so a radius of 1 at
    // distance 100 covers 5.4 pixels. It is 0 for an orthographic camera, which turns off both the
    // size test and occlusion.
    const float pixelsPerUnit =
        !aCamera.orthographic && tanHalf > 0.0f ? aCamera.PixelHeight() * 0.5f / tanHalf : 0.0f;
    // Written as a product so that a distance of 0 needs no division; such an object is never too
    // small.
    auto tooSmall = [&](float aRadius, float aDistance)
    { return pixelsPerUnit > 0.0f && aRadius * pixelsPerUnit < kSmallestPixels * aDistance; };

    // The big solid boxes in view, nearest first, drawn into the occlusion picture (skipping those already
    // hidden behind nearer ones); then whatever lies wholly behind them is left out.
    bool occlusion = false;
    if (pixelsPerUnit > 0.0f && aCamera.PixelHeight() > 0)
    {
        pOccluders.clear();
        for (const Entry* entry : pFrame)
        {
            // Merged entries take part too: pFrame holds them all, and their matrices and boxes
            // are still valid.
            if (!entry->solid || !InMask(aCamera.cullingMask, entry->layer))
                continue;
            const float radius = entry->bounds.extents.Magnitude();
            const float distance = (entry->bounds.center - eye).Magnitude();
            if (radius < kOccluderSize * distance || layers.Beyond(entry->layer, entry->bounds.center) ||
                TraitsOf(*entry->material).kind != DrawKind::Opaque || frustum.Classify(entry->bounds) < 0)
                continue;
            pOccluders.push_back(entry);
        }
        std::sort(
            pOccluders.begin(), pOccluders.end(),
            [&eye](const Entry* a, const Entry* b)
            { return (a->bounds.center - eye).SqrMagnitude() < (b->bounds.center - eye).SqrMagnitude(); });
        pOcclusion.Begin(aViewProjection, static_cast<float>(aCamera.PixelWidth()) /
                                              static_cast<float>(aCamera.PixelHeight()));
        size_t drawn = 0;
        for (const Entry* entry : pOccluders)
        {
            // The limit counts boxes actually drawn; those found hidden do not use it up.
            if (drawn == kMostOccluders)
                break;
            if (pOcclusion.Hidden(entry->bounds))
                continue;
            pOcclusion.AddBox(entry->world, entry->solidBox);
            ++drawn;
        }
        // With nothing in the picture the hidden tests are skipped, and chunks may be drawn whole.
        occlusion = !pOcclusion.Empty();
    }
    auto hidden = [&](const Bounds& aBounds) { return occlusion && pOcclusion.Hidden(aBounds); };

    // Static chunks: a wholly visible chunk draws its members' ranges at once, joined where they touch.
    for (size_t index = 0; index < pChunks.size(); ++index)
    {
        const Chunk& chunk = pChunks[index];
        if (!chunk.alive || !InMask(aCamera.cullingMask, chunk.layer))
            continue;
        const int side = frustum.Classify(chunk.bounds);
        const int alive = static_cast<int>(chunk.members.size()) - chunk.gone;
        if (side < 0)
        {
            aList.culled += alive;
            continue;
        }
        if (hidden(chunk.bounds))
        {
            aList.culled += alive;
            aList.occluded += alive;
            continue;
        }
        // True when no member could fail a test of its own: the box is inside the frustum and
        // layer distance, and the smallest member passes even at the farthest point of the chunk.
        // With occlusion active each member is tested, since part of the chunk may be covered.
        const bool whole = !occlusion && side > 0 && layers.WhollyWithin(chunk.layer, chunk.bounds) &&
                           !tooSmall(chunk.smallest, (chunk.bounds.center - eye).Magnitude() +
                                                         chunk.bounds.extents.Magnitude());
        DrawBatch batch;
        batch.chunk = static_cast<int>(index);
        batch.material = chunk.material.get();
        batch.traits = TraitsOf(*chunk.material);
        batch.sunLit = sunLit(chunk.layer);
        batch.firstRange = aList.ranges.size();
        float nearest = -1.0f;
        for (const Chunk::Member& member : chunk.members)
        {
            if (member.gone)
                continue;
            const float distance = (member.bounds.center - eye).Magnitude();
            if (!whole && (layers.Beyond(chunk.layer, member.bounds.center) ||
                           tooSmall(member.bounds.extents.Magnitude(), distance) ||
                           frustum.Classify(member.bounds) < 0))
            {
                ++aList.culled;
                continue;
            }
            if (!whole && hidden(member.bounds))
            {
                ++aList.culled;
                ++aList.occluded;
                continue;
            }
            ++aList.objects;
            ++aList.merged;
            if (nearest < 0.0f || distance < nearest)
                nearest = distance;
            // Ranges {0, 36} and {36, 24} become {0, 60}; a culled member in between leaves a gap
            // and starts a new range. The first condition stops a range from growing into the
            // batch of the chunk before.
            if (aList.ranges.size() > batch.firstRange &&
                aList.ranges.back().first + aList.ranges.back().count == member.range.first)
                aList.ranges.back().count += member.range.count;
            else
                aList.ranges.push_back(member.range);
        }
        batch.rangeCount = aList.ranges.size() - batch.firstRange;
        // No member was visible, so no range was added and the chunk needs no batch.
        if (batch.rangeCount == 0)
            continue;
        batch.distance = nearest;
        aList.batches.push_back(batch);
    }

    // Everything else: each visible object, then grouped.
    struct Visible
    {
        const Entry* entry;
        GroupKey key;
        float distance;
    };
    // Filled and sorted completely before the groups and runs below take pointers to its elements;
    // adding to it later would break them.
    std::vector<Visible> visible;
    visible.reserve(pFrame.size());
    for (const Entry* entry : pFrame)
    {
        if (entry->chunk >= 0 || !InMask(aCamera.cullingMask, entry->layer))
            continue;
        const float distance = (entry->bounds.center - eye).Magnitude();
        if (layers.Beyond(entry->layer, entry->bounds.center) ||
            tooSmall(entry->bounds.extents.Magnitude(), distance) || frustum.Classify(entry->bounds) < 0)
        {
            ++aList.culled;
            continue;
        }
        const Material& material = *entry->material;
        const DrawTraits traits = TraitsOf(material);
        // Sky objects are spared only the occlusion test; the distance, size and frustum tests
        // above apply to them too.
        if (traits.kind != DrawKind::Sky && hidden(entry->bounds))
        {
            ++aList.culled;
            ++aList.occluded;
            continue;
        }
        ++aList.objects;
        GroupKey key{entry->mesh.get(),
                     material.mainTexture.get(),
                     {material.mainTextureScale.x, material.mainTextureScale.y, material.mainTextureOffset.x,
                      material.mainTextureOffset.y},
                     traits.kind,
                     traits.lit,
                     traits.vertexColor,
                     sunLit(entry->layer),
                     entry->mirrored,
                     // Only transparent draws order by it.
                     traits.kind == DrawKind::Transparent ? entry->sortingOrder : 0};
        visible.push_back({entry, key, distance});
    }
    // Sky in creation order, opaque near to far, transparent by sorting order then far to near.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const Visible& a, const Visible& b)
                     {
                         // This only brings each kind together. Which kind is drawn first is
                         // settled at the end, where the parts are joined.
                         if (a.key.kind != b.key.kind)
                             return a.key.kind < b.key.kind;
                         if (a.key.kind == DrawKind::Transparent)
                         {
                             if (a.key.sortingOrder != b.key.sortingOrder)
                                 return a.key.sortingOrder < b.key.sortingOrder;
                             return a.distance > b.distance;
                         }
                         if (a.key.kind == DrawKind::Opaque)
                             return a.distance < b.distance;
                         return a.entry->order < b.entry->order;
                     });

    auto addInstance = [&aList](const Entry& anEntry)
    {
        DrawInstance instance;
        std::memcpy(instance.model, anEntry.world.m, sizeof(instance.model));
        std::memcpy(instance.normal, anEntry.normal, sizeof(instance.normal));
        const platform::Color& c = anEntry.material->color;
        instance.color[0] = c.r;
        instance.color[1] = c.g;
        instance.color[2] = c.b;
        instance.color[3] = c.a;
        aList.instances.push_back(instance);
    };
    // Call this before adding the batch's instances, because it records the current end of the
    // instance list as the start. The material is that of the first object; the others share its
    // key but may hold another material, with their colour in the instance.
    auto startBatch = [&aList](const Visible& aVisible)
    {
        DrawBatch batch;
        batch.mesh = aVisible.entry->mesh;
        batch.material = aVisible.entry->material.get();
        batch.traits = {aVisible.key.kind, aVisible.key.lit, aVisible.key.vertexColor};
        batch.sunLit = aVisible.key.sunLit;
        batch.mirrored = aVisible.key.mirrored;
        batch.sortingOrder = aVisible.key.sortingOrder;
        batch.distance = aVisible.distance;
        batch.firstInstance = aList.instances.size();
        return batch;
    };

    // Opaque objects draw in any order among themselves, so each group gathers all its objects (nearest
    // first, and groups by their nearest); sky objects keep their order and join only their neighbours,
    // transparent ones as far as their order shows (below).
    std::unordered_map<GroupKey, std::vector<const Visible*>, GroupKeyHash> opaque;
    // Records groups as they first appear, which is nearest first, as the hash map has no useful
    // order of its own. The pointers survive rehashing because map elements do not move.
    std::vector<const GroupKey*> opaqueOrder;
    std::vector<DrawBatch> ordered;
    for (const Visible& v : visible)
    {
        if (v.key.kind == DrawKind::Opaque)
        {
            auto [it, added] = opaque.try_emplace(v.key);
            if (added)
                opaqueOrder.push_back(&it->first);
            it->second.push_back(&v);
        }
    }
    // Chunks and opaque groups together, near to far.
    std::vector<DrawBatch> solid;
    // Up to here aList.batches holds only chunks; they are copied so they can be sorted in with
    // the opaque groups.
    for (const DrawBatch& batch : aList.batches)
        solid.push_back(batch);
    for (const GroupKey* key : opaqueOrder)
    {
        const auto& members = opaque[*key];
        DrawBatch batch = startBatch(*members.front());
        for (const Visible* v : members)
            addInstance(*v->entry);
        batch.instanceCount = aList.instances.size() - batch.firstInstance;
        solid.push_back(std::move(batch));
    }
    std::stable_sort(solid.begin(), solid.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.distance < b.distance; });

    // Joins only direct neighbours with equal keys: A A B A gives three batches, so the sorted
    // order is kept exactly.
    auto appendRun = [&](DrawKind aKind, std::vector<DrawBatch>& anOut)
    {
        const Visible* previous = nullptr;
        for (const Visible& v : visible)
        {
            if (v.key.kind != aKind)
                continue;
            if (previous == nullptr || !(previous->key == v.key))
                anOut.push_back(startBatch(v));
            addInstance(*v.entry);
            anOut.back().instanceCount = aList.instances.size() - anOut.back().firstInstance;
            previous = &v;
        }
    };
    std::vector<DrawBatch> sky, transparent;
    appendRun(DrawKind::Sky, sky);

    // Transparent objects blend in their far-to-near order, but that order shows only where they cover
    // the same pixels in different colours: one may join an earlier draw of its look when nothing drawn
    // since then shares any of its screen in another colour, so the crowd's blob shadows take a draw per
    // mesh, not one each.
    struct Run
    {
        // Its key stands for the whole run. members and rects run in parallel, one rectangle per
        // object.
        const Visible* first;
        std::vector<const Visible*> members;
        std::vector<ScreenRect> rects;
    };
    // Layers of one flat colour (unlit, untextured, no vertex colours) blend to the same whichever goes
    // first, so such shadows may pass over each other.
    auto flat = [](const Visible& aVisible)
    { return !aVisible.key.lit && !aVisible.key.vertexColor && aVisible.key.texture == nullptr; };
    // Two layers of the same colour at alpha 0.5 leave a quarter of the background whichever comes
    // first. The comparison is exact, alpha included, since any difference would make the order
    // visible.
    auto blendsEitherWay = [&flat](const Visible& a, const Visible& b)
    {
        const platform::Color& ca = a.entry->material->color;
        const platform::Color& cb = b.entry->material->color;
        return flat(a) && flat(b) && ca.r == cb.r && ca.g == cb.g && ca.b == cb.b && ca.a == cb.a;
    };
    std::vector<Run> runs;
    for (const Visible& v : visible)
    {
        if (v.key.kind != DrawKind::Transparent)
            continue;
        const ScreenRect rect = ScreenRectOf(aViewProjection, v.entry->bounds);
        Run* target = nullptr;
        // Caps the search, so a scene with many different looks does not compare every object with
        // every run.
        const size_t lookBack = std::min(runs.size(), kTransparentLookBack);
        for (size_t back = 1; back <= lookBack; ++back)
        {
            Run& run = runs[runs.size() - back];
            // Reaching this run means that every later run was passed without conflict, so joining
            // it changes nothing visible. Within the run objects keep their far-to-near order, so
            // they need no check against each other.
            if (run.first->key == v.key)
            {
                target = &run;
                break;
            }
            bool covered = false;
            for (size_t i = 0; i < run.members.size() && !covered; ++i)
                covered = rect.Overlaps(run.rects[i]) && !blendsEitherWay(v, *run.members[i]);
            // The object must be drawn after this run, so no earlier run can take it and it starts
            // a new one.
            if (covered)
                break;
        }
        if (target == nullptr)
        {
            runs.push_back({&v, {}, {}});
            // Fetched after push_back, which may have moved the runs.
            target = &runs.back();
        }
        target->members.push_back(&v);
        target->rects.push_back(rect);
    }
    // Runs are drawn in the order they were started, which keeps sorting order first and then far
    // to near wherever it shows.
    for (const Run& run : runs)
    {
        DrawBatch batch = startBatch(*run.first);
        for (const Visible* v : run.members)
            addInstance(*v->entry);
        batch.instanceCount = aList.instances.size() - batch.firstInstance;
        transparent.push_back(std::move(batch));
    }
    // The chunk batches were copied into solid, so the list can be refilled. Batches refer to
    // instances and ranges by position in their own lists, so reordering the batches leaves those
    // references valid.
    aList.batches.clear();
    for (auto* part : {&sky, &solid, &transparent})
        for (DrawBatch& batch : *part)
            aList.batches.push_back(std::move(batch));
}

} // namespace frontend
