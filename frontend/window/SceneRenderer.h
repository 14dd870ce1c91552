#pragma once

#include "frontend/window/DrawList.h"
#include "frontend/window/GlProgram.h"
#include "frontend/window/GlResources.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform
{
class Camera;
class Light;
class Material;
} // namespace platform

namespace frontend
{

// Counts of the last frame, for figures and tests.
struct SceneDrawCounts
{
    int cameras = 0;
    int meshes = 0; // renderers drawn, over all cameras
    int culled = 0;
    int particles = 0;
    int drawCalls = 0; // draws issued (instanced and merged draws count once)
    int merged = 0;    // renderers drawn as part of merged static geometry
};

// The 3D pass: every camera in depth order into its viewport, with its clear, clip planes, culling mask
// and per-layer distances. Renderers that share a mesh and a look are drawn instanced, still objects as
// merged static geometry (see DrawListBuilder). Meshes get their material's colour and texture (offset and
// scale), one directional sun plus the ambient colour, and the render settings' fog; particles are
// camera-facing quads. World and view space are left-handed; only the projection turns them into OpenGL's
// clip space.
class SceneRenderer
{
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False with the reason when the shaders do not build.
    bool Initialise(std::string& anError);
    void Draw(int aScreenWidth, int aScreenHeight);
    const SceneDrawCounts& Counts() const { return pCounts; }
    // Frees the GPU copies of meshes and textures that are gone.
    void Collect();

private:
    void DrawCamera(const platform::Camera& aCamera, int aScreenWidth, int aScreenHeight);
    void DrawBatchNow(const DrawBatch& aBatch);
    const GlMesh* ChunkMesh(int aChunk);
    void SetPlainInstance(const platform::Color& aTint);
    void DrawParticles(const platform::Camera& aCamera);
    void SetFrameUniforms(const platform::Camera& aCamera, const platform::Matrix4x4& aViewProjection);
    const platform::Material* ParticleMaterial(const std::string& aPath);
    unsigned ParticleDot();

    GlProgram pProgram;
    GlMeshCache pMeshes;
    GlTextureCache pTextures;
    std::unique_ptr<GlStreamBuffer> pStream;
    DrawListBuilder pBuilder;
    DrawList pList;
    std::vector<GlMesh> pChunkMeshes; // the GPU copies of the builder's chunks, by index
    std::vector<uint64_t> pChunkVersions;
    GlBufferRing pInstanceBuffers;
    unsigned pInstanceBuffer = 0; // this camera's
    std::vector<int> pRangeCounts;
    std::vector<const void*> pRangeOffsets;
    std::vector<GlVertex> pParticleVertices;
    std::unordered_map<std::string, std::shared_ptr<platform::Material>> pParticleMaterials;
    std::shared_ptr<platform::Material> pDefaultMaterial;
    std::shared_ptr<platform::Material> pDefaultParticleMaterial;
    unsigned pParticleDot = 0;
    const platform::Light* pSun = nullptr;
    int pFogMode = 0; // of the camera being drawn
    SceneDrawCounts pCounts;
};

} // namespace frontend
