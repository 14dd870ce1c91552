/*
 * Keeps GPU copies of meshes and textures, and streams vertices that change from frame to frame.
 * The two caches are keyed by object address and hold weak handles: Get uploads when the object is
 * new or its version has moved, and Collect frees the copies whose source has died. The buffer
 * ring hands out vertex buffers that have not been written for a number of frames, and the stream
 * buffer draws from them. Mesh, chunk and streamed vertices share one layout, and all of this
 * needs a current OpenGL context, destructors included.
 */
#include "frontend/window/GlResources.h"

#include "frontend/window/GlApi.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cstddef>

namespace frontend
{

namespace
{
// Records the GlVertex layout in the bound vertex array. glVertexAttribPointer also captures the
// buffer bound to GL_ARRAY_BUFFER at that moment, so both must be bound before the call. Slots 0
// to 3 are position, normal, uv and colour, and the shaders' inputs have to agree with them.
void DescribeLayout()
{
    const GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, color)));
}

void Free(GlMesh& aMesh)
{
    if (aMesh.vao != 0)
        glDeleteVertexArrays(1, &aMesh.vao);
    if (aMesh.vbo != 0)
        glDeleteBuffers(1, &aMesh.vbo);
    if (aMesh.ebo != 0)
        glDeleteBuffers(1, &aMesh.ebo);
    // With the ids back at 0, a second Free does nothing and a later upload makes new objects.
    aMesh = GlMesh{};
}

// Missing attributes read as: no normal (the shader then leaves the surface unshaded), uv 0, white.
void Upload(const platform::Mesh& aMesh, GlMesh& aTarget)
{
    const auto& positions = aMesh.Vertices();
    const auto& normals = aMesh.Normals();
    const auto& uvs = aMesh.Uv();
    const auto& colors = aMesh.Colors();
    std::vector<GlVertex> vertices(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        GlVertex& v = vertices[i];
        v.position[0] = positions[i].x;
        v.position[1] = positions[i].y;
        v.position[2] = positions[i].z;
        // Checked for each vertex, so an attribute array shorter than the positions still serves
        // the vertices it covers.
        const platform::Vector3 n = i < normals.size() ? normals[i] : platform::Vector3::zero;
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
    }
    std::vector<unsigned> indices;
    const auto& triangles = aMesh.Triangles();
    indices.reserve(triangles.size());
    // Whole triangles only: with 7 indices, i takes 0 and 3, and the seventh is ignored.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        bool inside = true;
        for (size_t k = 0; k < 3; ++k)
            inside =
                inside && triangles[i + k] >= 0 && static_cast<size_t>(triangles[i + k]) < positions.size();
        // One index outside the positions drops its whole triangle, as the GPU would otherwise
        // read past the vertex buffer.
        if (!inside)
            continue;
        for (size_t k = 0; k < 3; ++k)
            indices.push_back(static_cast<unsigned>(triangles[i + k]));
    }

    // The ids are made once and kept, so later uploads replace the contents and not the objects.
    if (aTarget.vao == 0)
    {
        glGenVertexArrays(1, &aTarget.vao);
        glGenBuffers(1, &aTarget.vbo);
        glGenBuffers(1, &aTarget.ebo);
    }
    // A mesh changed once is likely to change again (run-time meshes).
    const GLenum usage = aTarget.uploads > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Bound before the buffers because the element buffer binding is stored in the vertex array
    // itself.
    glBindVertexArray(aTarget.vao);
    glBindBuffer(GL_ARRAY_BUFFER, aTarget.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlVertex)),
                 vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, aTarget.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
                 indices.data(), usage);
    DescribeLayout();
    // Unbound so that an element buffer bound later by other code does not replace this mesh's.
    glBindVertexArray(0);
    aTarget.indexCount = static_cast<int>(indices.size());
    aTarget.version = aMesh.Version();
    ++aTarget.uploads;
}
} // namespace

// Uploads ready-made geometry, with the indices taken unchecked. Unlike the mesh upload it leaves
// aTarget.version alone, so tracking versions is up to the caller.
void UploadGeometry(const std::vector<GlVertex>& aVertices, const std::vector<unsigned>& anIndices,
                    GlMesh& aTarget)
{
    if (aTarget.vao == 0)
    {
        glGenVertexArrays(1, &aTarget.vao);
        glGenBuffers(1, &aTarget.vbo);
        glGenBuffers(1, &aTarget.ebo);
    }
    glBindVertexArray(aTarget.vao);
    glBindBuffer(GL_ARRAY_BUFFER, aTarget.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(aVertices.size() * sizeof(GlVertex)),
                 aVertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, aTarget.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(anIndices.size() * sizeof(unsigned)),
                 anIndices.data(), GL_STATIC_DRAW);
    DescribeLayout();
    glBindVertexArray(0);
    aTarget.indexCount = static_cast<int>(anIndices.size());
    ++aTarget.uploads;
}

void FreeGeometry(GlMesh& aMesh)
{
    Free(aMesh);
}

GlMeshCache::~GlMeshCache()
{
    for (auto& [key, entry] : pEntries)
        Free(entry.gl);
}

// The result points into the cache entry, so it must not be kept past a Collect that could erase
// that entry.
const GlMesh* GlMeshCache::Get(const std::shared_ptr<const platform::Mesh>& aMesh)
{
    if (!aMesh)
        return nullptr;
    Entry& entry = pEntries[aMesh.get()];
    // The address may belong to a new mesh after the old one died: the weak handle tells.
    if (entry.source.lock() != aMesh)
    {
        entry.source = aMesh;
        entry.gl.version = aMesh->Version() + 1; // forces the upload below
        // Counts afresh for the new mesh, whose first upload is then static again, while the old
        // GL objects are reused.
        entry.gl.uploads = 0;
    }
    if (entry.gl.version != aMesh->Version() || entry.gl.uploads == 0)
        Upload(*aMesh, entry.gl);
    // A mesh without a usable triangle gives null, yet stays cached and is not uploaded again
    // until its version changes.
    return entry.gl.indexCount > 0 ? &entry.gl : nullptr;
}

void GlMeshCache::Collect()
{
    for (auto it = pEntries.begin(); it != pEntries.end();)
    {
        if (it->second.source.expired())
        {
            // Erasing the entry alone would lose the ids, so the GL objects go first.
            Free(it->second.gl);
            it = pEntries.erase(it);
        }
        else
            ++it;
    }
}

GlTextureCache::~GlTextureCache()
{
    for (auto& [key, entry] : pEntries)
        glDeleteTextures(1, &entry.id);
    if (pWhite != 0)
        glDeleteTextures(1, &pWhite);
}

// Stands in for a missing texture: sampling it gives 1 in every channel, so multiplying by it
// changes nothing. Made on first use.
unsigned GlTextureCache::White()
{
    if (pWhite == 0)
    {
        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &pWhite);
        glBindTexture(GL_TEXTURE_2D, pWhite);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps; without them the texture would be
        // incomplete and would not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return pWhite;
}

unsigned GlTextureCache::Get(const std::shared_ptr<const platform::Texture2D>& aTexture)
{
    if (!aTexture)
        return White();
    Entry& entry = pEntries[aTexture.get()];
    // An expired handle locks to null, which differs from aTexture, so a reused address counts as
    // fresh even if the version numbers happen to match.
    const bool fresh = entry.source.lock() != aTexture;
    if (fresh)
        entry.source = aTexture;
    if (entry.id == 0)
        glGenTextures(1, &entry.id);
    if (fresh || entry.version != aTexture->Version())
    {
        using platform::FilterMode;
        using platform::TextureWrapMode;
        glBindTexture(GL_TEXTURE_2D, entry.id);
        // Rows are read as tightly packed, whatever alignment was set earlier.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows bottom first, as OpenGL takes them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, aTexture->Width(), aTexture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, aTexture->Pixels().data());
        const GLint wrap = aTexture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        switch (aTexture->filterMode)
        {
        // Reads level 0 alone, so no mipmaps are built.
        case FilterMode::Point:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            break;
        case FilterMode::Bilinear:
            // Built from level 0, so this has to follow glTexImage2D. Bilinear samples the nearest
            // level; Trilinear below blends the two nearest.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
        case FilterMode::Trilinear:
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
        }
        entry.version = aTexture->Version();
    }
    return entry.id;
}

void GlTextureCache::Collect()
{
    for (auto it = pEntries.begin(); it != pEntries.end();)
    {
        if (it->second.source.expired())
        {
            glDeleteTextures(1, &it->second.id);
            it = pEntries.erase(it);
        }
        else
            ++it;
    }
}

GlBufferRing::~GlBufferRing()
{
    for (const Slot& slot : pSlots)
        glDeleteBuffers(1, &slot.id);
}

// Copies aBytes into a buffer the GPU should be done with and returns its id. The buffer stays
// bound to GL_ARRAY_BUFFER, which GlStreamBuffer::Upload relies on.
unsigned GlBufferRing::Upload(const void* aData, size_t aBytes)
{
    // A free buffer big enough, else the biggest free one (grown), else a new one.
    Slot* chosen = nullptr;
    for (Slot& slot : pSlots)
    {
        // Still in flight: were kFramesInFlight 3, a buffer written in frame 10 would be passed
        // over until frame 13.
        if (slot.frame + kFramesInFlight > pFrame)
            continue;
        if (slot.capacity >= aBytes)
        {
            chosen = &slot;
            break;
        }
        // Remembers the largest free buffer so far in case none is big enough; growing it avoids
        // adding another.
        if (chosen == nullptr || slot.capacity > chosen->capacity)
            chosen = &slot;
    }
    if (chosen == nullptr)
    {
        pSlots.emplace_back();
        // Taken after emplace_back, which may move the slots.
        chosen = &pSlots.back();
        glGenBuffers(1, &chosen->id);
    }
    chosen->frame = pFrame;
    glBindBuffer(GL_ARRAY_BUFFER, chosen->id);
    if (chosen->capacity < aBytes)
    {
        // Half as much again leaves room to grow: 10000 bytes reserve 15000, while 1000 would give
        // 1500 and so get the minimum of 4096.
        chosen->capacity = std::max<size_t>(aBytes + aBytes / 2, 4096);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(chosen->capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(aBytes), aData);
    return chosen->id;
}

GlStreamBuffer::GlStreamBuffer()
{
    glGenVertexArrays(1, &pVao);
}

GlStreamBuffer::~GlStreamBuffer()
{
    glDeleteVertexArrays(1, &pVao);
}

// Replaces what DrawRange draws. An empty list returns early and leaves the previous vertices in
// place.
void GlStreamBuffer::Upload(const std::vector<GlVertex>& aVertices)
{
    if (aVertices.empty())
        return;
    glBindVertexArray(pVao);
    pRing.Upload(aVertices.data(), aVertices.size() * sizeof(GlVertex));
    // Repeated for each upload because the ring may have picked a different buffer, and the vertex
    // array still points at the last one.
    DescribeLayout();
    glBindVertexArray(0);
}

// Both arguments count vertices, not triangles, within the last Upload; one upload can serve
// several ranges.
void GlStreamBuffer::DrawRange(size_t aFirst, size_t aCount)
{
    if (aCount == 0)
        return;
    glBindVertexArray(pVao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(aFirst), static_cast<GLsizei>(aCount));
    glBindVertexArray(0);
}

void GlStreamBuffer::DrawTriangles(const std::vector<GlVertex>& aVertices)
{
    if (aVertices.empty())
        return;
    Upload(aVertices);
    DrawRange(0, aVertices.size());
}

} // namespace frontend
