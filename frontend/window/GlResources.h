#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform
{
class Mesh;
class Texture2D;
} // namespace platform

namespace frontend
{

// The one vertex layout of every draw: meshes, particles and the interface.
struct GlVertex
{
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// A vertex array over one vertex buffer (and an index buffer when indexed).
struct GlMesh
{
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ebo = 0;
    int indexCount = 0;
    uint64_t version = 0;
    int uploads = 0;
    // The per-instance attributes are switched on in the vertex array (done once, by the scene pass).
    mutable bool instanceLayout = false;
};

// Geometry made by the renderer itself (merged static meshes) into a vertex array of the common layout;
// created on first use, replaced on later ones.
void UploadGeometry(const std::vector<GlVertex>& aVertices, const std::vector<unsigned>& anIndices,
                    GlMesh& aTarget);
void FreeGeometry(GlMesh& aMesh);

// GPU copies of meshes, uploaded again whenever a mesh's version changes (run-time meshes such as skid
// marks rebuild every frame). Keyed by the mesh object; copies of meshes that are gone are freed.
class GlMeshCache
{
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Null when the mesh has no whole triangle.
    const GlMesh* Get(const std::shared_ptr<const platform::Mesh>& aMesh);
    // Frees the copies of meshes that no longer exist.
    void Collect();
    size_t Size() const { return pEntries.size(); }

private:
    struct Entry
    {
        std::weak_ptr<const platform::Mesh> source;
        GlMesh gl;
    };
    std::unordered_map<const platform::Mesh*, Entry> pEntries;
};

// GPU copies of textures, as for meshes. Without a texture the draw samples a white pixel.
class GlTextureCache
{
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    unsigned Get(const std::shared_ptr<const platform::Texture2D>& aTexture);
    unsigned White();
    void Collect();

private:
    struct Entry
    {
        std::weak_ptr<const platform::Texture2D> source;
        unsigned id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const platform::Texture2D*, Entry> pEntries;
    unsigned pWhite = 0;
};

// Buffers for data made on the CPU every frame. Each upload gets storage that no draw of the last few
// frames reads: writing into storage a queued draw still reads makes the driver finish everything drawn
// so far first, and a software rasteriser then stalls the frame on every such write.
class GlBufferRing
{
public:
    GlBufferRing() = default;
    ~GlBufferRing();
    GlBufferRing(const GlBufferRing&) = delete;
    GlBufferRing& operator=(const GlBufferRing&) = delete;

    // Buffers used before this call become free again a few frames later.
    void NewFrame() { ++pFrame; }
    // Fills a free buffer with aBytes of aData and leaves it bound to GL_ARRAY_BUFFER; returns its name.
    unsigned Upload(const void* aData, size_t aBytes);

private:
    static constexpr uint64_t kFramesInFlight = 3;
    struct Slot
    {
        unsigned id = 0;
        size_t capacity = 0;
        uint64_t frame = 0; // of its last upload
    };
    std::vector<Slot> pSlots;
    uint64_t pFrame = kFramesInFlight;
};

// Geometry made on the CPU each frame (particles, the interface), in the common vertex layout.
class GlStreamBuffer
{
public:
    GlStreamBuffer();
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    void NewFrame() { pRing.NewFrame(); }
    // Uploads triangles (three vertices each) and draws them with the bound program.
    void DrawTriangles(const std::vector<GlVertex>& aVertices);
    // Uploads vertices for several draws at once; DrawRange then draws a part of them.
    void Upload(const std::vector<GlVertex>& aVertices);
    void DrawRange(size_t aFirst, size_t aCount);

private:
    unsigned pVao = 0;
    GlBufferRing pRing;
};

} // namespace frontend
