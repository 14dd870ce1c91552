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
    int occluded = 0;  // of the culled, those wholly behind nearer solid boxes
    int64_t triangles = 0;
};

// The 3D pass: every camera in depth order into its viewport, with its clear, clip planes, culling mask
// and per-layer distances. Renderers that share a mesh and a look are drawn instanced, still objects as
// merged static geometry (see DrawListBuilder). Meshes get their material's colour and texture (offset and
// scale), one directional sun plus the ambient colour (per vertex), and the render settings' fog; particles
// are camera-facing quads. World and view space are left-handed; only the projection turns them into
// OpenGL's clip space.
//
// A camera that draws only sky under a camera that clears depth alone over the same viewport is drawn
// after the upper camera's solid objects, on the far plane, so only the sky left showing is shaded: the
// picture is the same, with one screenful fewer of pixels to shade.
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
    // One build of the shader: fog (0 none, 1 linear, 2 exponential, 3 exponential squared), its distance
    // (radial or along the view) and whether it draws instances or merged geometry are fixed in it, so
    // pixels and vertices pay only for what they use.
    struct Variant
    {
        GlProgram program;
        int viewProjection = -1;
        int uvTransform = -1;
        int lit = -1;
        int vertexColor = -1;
        int sunOn = -1;
        int far = -1;
        int sunDirection = -1;
        int sunColor = -1;
        int ambient = -1;
        int cameraPosition = -1;
        int cameraForward = -1;
        int fogColor = -1;
        int fogValues = -1;
        // Last values set, so a draw like the one before sets nothing.
        float uv[4] = {0, 0, 0, 0};
        int litValue = -1;
        int vertexColorValue = -1;
        int sunOnValue = -1;
        int farValue = -1;
    };
    // What one camera draws this frame.
    struct Pass
    {
        const platform::Camera* camera = nullptr;
        platform::Matrix4x4 viewProjection;
        int x = 0, y = 0, width = 0, height = 0;
        int fog = 0;      // variant index of its objects
        bool far = false; // its sky lies on the far plane, behind what the camera above drew
        DrawList list;
        unsigned instances = 0; // buffer of list.instances
    };

    bool Prepare(const platform::Camera& aCamera, int aScreenWidth, int aScreenHeight, Pass& aPass);
    void Clear(const Pass& aPass, bool aColour, bool aDepth);
    void Begin(const Pass& aPass);
    void DrawBatches(const Pass& aPass, bool aSolid, bool aTransparent);
    void DrawBatchNow(const Pass& aPass, const DrawBatch& aBatch);
    bool SkyOnly(const Pass& aPass) const;
    const GlMesh* ChunkMesh(int aChunk);
    void SetPlainInstance(const platform::Color& aTint);
    void DrawParticles(const Pass& aPass);
    void SetFrameUniforms(const Pass& aPass, Variant& aVariant);
    Variant& Use(int aVariant);
    void SetBatchUniforms(Variant& aVariant, const platform::Material& aMaterial, bool aLit,
                          bool aVertexColor, bool aSunOn, bool aFar);
    // GL state set only when it changes.
    void SetBlend(bool anOn);
    void SetDepthWrite(bool anOn);
    void SetCull(bool anOn);
    void SetFrontFace(bool aMirrored);
    void BindTexture(unsigned anId);
    void ForgetState();
    const platform::Material* ParticleMaterial(const std::string& aPath);
    unsigned ParticleDot();

    static constexpr int kVariants = 14;
    Variant pVariants[kVariants];
    int pCurrentVariant = -1;
    GlMeshCache pMeshes;
    GlTextureCache pTextures;
    std::unique_ptr<GlStreamBuffer> pStream;
    DrawListBuilder pBuilder;
    Pass pPasses[2];                  // the camera being drawn, and the sky camera under it
    std::vector<GlMesh> pChunkMeshes; // the GPU copies of the builder's chunks, by index
    std::vector<uint64_t> pChunkVersions;
    GlBufferRing pInstanceBuffers;
    std::vector<int> pRangeCounts;
    std::vector<const void*> pRangeOffsets;
    std::vector<GlVertex> pParticleVertices;
    std::unordered_map<std::string, std::shared_ptr<platform::Material>> pParticleMaterials;
    std::shared_ptr<platform::Material> pDefaultMaterial;
    std::shared_ptr<platform::Material> pDefaultParticleMaterial;
    unsigned pParticleDot = 0;
    const platform::Light* pSun = nullptr;
    struct State
    {
        int blend = -1;
        int depthWrite = -1;
        int cull = -1;
        int mirrored = -1;
        unsigned texture = ~0u;
    } pState;
    SceneDrawCounts pCounts;
};

} // namespace frontend
