#include "frontend/window/SceneRenderer.h"

#include "frontend/window/GlApi.h"
#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace frontend
{

namespace
{
using platform::Camera;
using platform::Color;
using platform::Material;
using platform::Matrix4x4;
using platform::Vector3;
using platform::Vector4;

// Per-instance attributes (locations 4 to 11): the world matrix by columns, the normal matrix by columns
// and the material's colour. Draws without an instance buffer set them as constant attributes.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform; // scale in xy, offset in zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vTint;
void main()
{
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    vTint = aTint;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vTint;
uniform sampler2D uTexture;
uniform int uLit;
uniform int uVertexColor;
uniform int uSunOn;
uniform vec3 uSunDirection; // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFogMode; // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform int uFogRadial;
uniform vec4 uFogColor;
uniform vec3 uFogValues; // start, end, density
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
out vec4 oColor;
void main()
{
    vec4 color = texture(uTexture, vUv) * vTint;
    if (uVertexColor == 1)
        color *= vColor;
    if (uLit == 1)
    {
        vec3 light = uAmbient;
        float length = length(vNormal);
        if (uSunOn == 1)
            // Geometry without normals takes the sun at full strength rather than going black.
            light += uSunColor * (length > 1e-4 ? max(dot(vNormal / length, -uSunDirection), 0.0) : 1.0);
        color.rgb *= light;
    }
    if (uFogMode > 0)
    {
        vec3 toPoint = vWorld - uCameraPosition;
        float distance = uFogRadial == 1 ? length(toPoint) : max(dot(toPoint, uCameraForward), 0.0);
        float amount;
        if (uFogMode == 1)
            amount = (distance - uFogValues.x) / max(uFogValues.y - uFogValues.x, 1e-4);
        else if (uFogMode == 2)
            amount = 1.0 - exp(-uFogValues.z * distance);
        else
            amount = 1.0 - exp(-(uFogValues.z * distance) * (uFogValues.z * distance));
        color.rgb = mix(color.rgb, uFogColor.rgb, clamp(amount, 0.0, 1.0));
    }
    oColor = color;
}
)";

bool InMask(int aMask, int aLayer)
{
    return aLayer >= 0 && aLayer < 32 && ((static_cast<uint32_t>(aMask) >> aLayer) & 1u) != 0;
}

// Per-layer culling distances (0 = none, the frustum's far plane does the rest).
bool BeyondLayerDistance(const Camera& aCamera, int aLayer, const Vector3& aPoint)
{
    if (aLayer < 0 || aLayer >= static_cast<int>(aCamera.layerCullDistances.size()))
        return false;
    const float limit = aCamera.layerCullDistances[aLayer];
    if (limit <= 0.0f)
        return false;
    const platform::Transform* t = aCamera.GetTransform();
    const Vector3 offset = aPoint - t->GetPosition();
    const float distance =
        aCamera.layerCullSpherical ? offset.Magnitude() : Vector3::Dot(offset, t->Forward());
    return distance > limit;
}

const platform::DistanceFogEffect* DistanceFogOf(const Camera& aCamera)
{
    for (auto* effect : aCamera.GetSceneObject()->GetComponents<platform::DistanceFogEffect>())
        if (effect->IsEnabled())
            return effect;
    return nullptr;
}
} // namespace

SceneRenderer::~SceneRenderer()
{
    if (pParticleDot != 0)
        glDeleteTextures(1, &pParticleDot);
    for (GlMesh& mesh : pChunkMeshes)
        FreeGeometry(mesh);
}

bool SceneRenderer::Initialise(std::string& anError)
{
    if (!pProgram.Build(kVertexShader, kFragmentShader, anError))
        return false;
    pStream = std::make_unique<GlStreamBuffer>();
    pDefaultMaterial = std::make_shared<Material>("Default");
    pDefaultParticleMaterial = std::make_shared<Material>("DefaultParticle");
    pDefaultParticleMaterial->shader = "UnlitTransparent";
    pProgram.Use();
    pProgram.Set("uTexture", 0);
    return true;
}

void SceneRenderer::Collect()
{
    pMeshes.Collect();
    pTextures.Collect();
    // Merged geometry of chunks that were broken up.
    const auto& chunks = pBuilder.Chunks();
    for (size_t i = 0; i < pChunkMeshes.size(); ++i)
        if ((i >= chunks.size() || !chunks[i].alive) && pChunkMeshes[i].vao != 0)
        {
            FreeGeometry(pChunkMeshes[i]);
            pChunkVersions[i] = 0;
        }
}

void SceneRenderer::Draw(int aScreenWidth, int aScreenHeight)
{
    pCounts = SceneDrawCounts{};
    // One directional sun: the strongest one shining.
    pSun = nullptr;
    for (const platform::Light* light : platform::Light::All())
        if (light->type == platform::LightType::Directional &&
            (pSun == nullptr || light->intensity > pSun->intensity))
            pSun = light;
    // Placements are read once for all cameras.
    pBuilder.BeginFrame(platform::Renderer::All());
    pStream->NewFrame();
    pInstanceBuffers.NewFrame();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in this left-handed world, and nothing mirrors on the way to the screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (Camera* camera : Camera::AllCameras())
    {
        DrawCamera(*camera, aScreenWidth, aScreenHeight);
        ++pCounts.cameras;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawCamera(const Camera& aCamera, int aScreenWidth, int aScreenHeight)
{
    const platform::Rect pixels = aCamera.PixelRect();
    const int x = std::clamp(static_cast<int>(std::lround(pixels.x)), 0, aScreenWidth);
    const int y = std::clamp(static_cast<int>(std::lround(pixels.y)), 0, aScreenHeight);
    const int w = std::clamp(static_cast<int>(std::lround(pixels.x + pixels.width)), 0, aScreenWidth) - x;
    const int h = std::clamp(static_cast<int>(std::lround(pixels.y + pixels.height)), 0, aScreenHeight) - y;
    if (w <= 0 || h <= 0)
        return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (aCamera.clearFlags)
    {
    case platform::CameraClearFlags::Skybox:
    case platform::CameraClearFlags::SolidColor:
    {
        const Color& c = aCamera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case platform::CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case platform::CameraClearFlags::Nothing:
        break;
    }

    const Matrix4x4 viewProjection = aCamera.ProjectionMatrix() * aCamera.WorldToCameraMatrix();
    pProgram.Use();
    SetFrameUniforms(aCamera, viewProjection);
    pBuilder.Build(aCamera, viewProjection, pSun, pList);
    pCounts.meshes += pList.objects;
    pCounts.merged += pList.merged;
    pCounts.culled += pList.culled;

    // Every instance of the camera's draws in one upload, replacing last camera's.
    pInstanceBuffer = 0;
    if (!pList.instances.empty())
        pInstanceBuffer =
            pInstanceBuffers.Upload(pList.instances.data(), pList.instances.size() * sizeof(DrawInstance));
    glActiveTexture(GL_TEXTURE0);
    for (const DrawBatch& batch : pList.batches)
        DrawBatchNow(batch);
    DrawParticles(aCamera);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
}

void SceneRenderer::SetFrameUniforms(const Camera& aCamera, const Matrix4x4& aViewProjection)
{
    using platform::RenderSettings;
    const platform::Transform* t = aCamera.GetTransform();
    pProgram.Set("uViewProjection", aViewProjection);
    pProgram.Set("uCameraPosition", t->GetPosition());
    pProgram.Set("uCameraForward", t->Forward());
    const Color& ambient = RenderSettings::ambientLight;
    pProgram.Set("uAmbient", Vector3(ambient.r, ambient.g, ambient.b));
    if (pSun != nullptr)
    {
        const Color c = pSun->color * pSun->intensity;
        pProgram.Set("uSunColor", Vector3(c.r, c.g, c.b));
        pProgram.Set("uSunDirection", pSun->GetTransform()->Forward().Normalized());
    }

    // Per-object fog when the scene has it on; otherwise a camera's distance-fog effect applies the same
    // values to what it draws (sky objects never take fog, so the sky stays clear).
    int mode = 0;
    bool radial = false;
    const platform::DistanceFogEffect* effect = RenderSettings::fog ? nullptr : DistanceFogOf(aCamera);
    if (RenderSettings::fog || effect != nullptr)
    {
        switch (RenderSettings::fogMode)
        {
        case platform::FogMode::Linear:
            mode = 1;
            break;
        case platform::FogMode::Exponential:
            mode = 2;
            break;
        case platform::FogMode::ExponentialSquared:
            mode = 3;
            break;
        }
        radial = effect != nullptr && effect->useRadialDistance;
    }
    pFogMode = mode;
    pProgram.Set("uFogMode", mode);
    pProgram.Set("uFogRadial", radial ? 1 : 0);
    pProgram.Set("uFogColor", RenderSettings::fogColor);
    pProgram.Set("uFogValues", Vector3(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                                       RenderSettings::fogDensity));
}

const GlMesh* SceneRenderer::ChunkMesh(int aChunk)
{
    const auto& chunks = pBuilder.Chunks();
    if (pChunkMeshes.size() < chunks.size())
    {
        pChunkMeshes.resize(chunks.size());
        pChunkVersions.resize(chunks.size(), 0);
    }
    const size_t index = static_cast<size_t>(aChunk);
    const DrawListBuilder::Chunk& chunk = chunks[index];
    if (pChunkVersions[index] != chunk.version)
    {
        UploadGeometry(chunk.vertices, chunk.indices, pChunkMeshes[index]);
        pChunkVersions[index] = chunk.version;
        pBuilder.ReleaseGeometry(aChunk);
    }
    return &pChunkMeshes[index];
}

void SceneRenderer::SetPlainInstance(const Color& aTint)
{
    // Constant attributes for draws without instance data: placed as they are, normals unchanged.
    glVertexAttrib4f(4, 1.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(5, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(6, 0.0f, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(7, 0.0f, 0.0f, 0.0f, 1.0f);
    glVertexAttrib3f(8, 1.0f, 0.0f, 0.0f);
    glVertexAttrib3f(9, 0.0f, 1.0f, 0.0f);
    glVertexAttrib3f(10, 0.0f, 0.0f, 1.0f);
    glVertexAttrib4f(11, aTint.r, aTint.g, aTint.b, aTint.a);
}

void SceneRenderer::DrawBatchNow(const DrawBatch& aBatch)
{
    const Material& material = *aBatch.material;
    const DrawTraits traits = aBatch.traits;
    switch (traits.kind)
    {
    case DrawKind::Sky:
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        break;
    case DrawKind::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case DrawKind::Transparent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    }
    // Sky objects are usually seen from inside, and thin transparent effects from both sides.
    if (traits.kind == DrawKind::Opaque)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glFrontFace(aBatch.mirrored ? GL_CCW : GL_CW);

    pProgram.Set("uUvTransform", Vector4(material.mainTextureScale.x, material.mainTextureScale.y,
                                         material.mainTextureOffset.x, material.mainTextureOffset.y));
    pProgram.Set("uLit", traits.lit ? 1 : 0);
    pProgram.Set("uVertexColor", traits.vertexColor ? 1 : 0);
    pProgram.Set("uSunOn", aBatch.sunLit ? 1 : 0);
    // The sky never takes fog: it is what fog fades towards.
    pProgram.Set("uFogMode", traits.kind == DrawKind::Sky ? 0 : pFogMode);
    glBindTexture(GL_TEXTURE_2D, pTextures.Get(material.mainTexture));

    if (aBatch.chunk >= 0)
    {
        const GlMesh* mesh = ChunkMesh(aBatch.chunk);
        pRangeCounts.clear();
        pRangeOffsets.clear();
        for (size_t i = 0; i < aBatch.rangeCount; ++i)
        {
            const IndexRange& range = pList.ranges[aBatch.firstRange + i];
            pRangeCounts.push_back(range.count);
            pRangeOffsets.push_back(
                reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(unsigned)));
        }
        glBindVertexArray(mesh->vao);
        SetPlainInstance(material.color);
        glMultiDrawElements(GL_TRIANGLES, pRangeCounts.data(), GL_UNSIGNED_INT, pRangeOffsets.data(),
                            static_cast<GLsizei>(pRangeCounts.size()));
        glBindVertexArray(0);
        ++pCounts.drawCalls;
        return;
    }

    const GlMesh* mesh = pMeshes.Get(aBatch.mesh);
    if (mesh == nullptr || aBatch.instanceCount == 0)
        return;
    glBindVertexArray(mesh->vao);
    if (!mesh->instanceLayout)
    {
        for (GLuint location = 4; location <= 11; ++location)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        mesh->instanceLayout = true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, pInstanceBuffer);
    const size_t base = aBatch.firstInstance * sizeof(DrawInstance);
    const GLsizei stride = sizeof(DrawInstance);
    auto at = [base](size_t anOffset) { return reinterpret_cast<const void*>(base + anOffset); };
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, normal) + column * 3 * sizeof(float)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawInstance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(aBatch.instanceCount));
    glBindVertexArray(0);
    ++pCounts.drawCalls;
}

const Material* SceneRenderer::ParticleMaterial(const std::string& aPath)
{
    if (aPath.empty())
        return pDefaultParticleMaterial.get();
    auto found = pParticleMaterials.find(aPath);
    if (found == pParticleMaterials.end())
        // Looked up once: a missing file logs its error once, then draws with the default.
        found = pParticleMaterials.emplace(aPath, Material::Load(aPath)).first;
    return found->second ? found->second.get() : pDefaultParticleMaterial.get();
}

unsigned SceneRenderer::ParticleDot()
{
    if (pParticleDot != 0)
        return pParticleDot;
    // A soft round puff, so untextured particles read as smoke and sparks rather than squares.
    constexpr int kSize = 32;
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &pixels[static_cast<size_t>(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(255.0f * std::sqrt(falloff)));
        }
    glGenTextures(1, &pParticleDot);
    glBindTexture(GL_TEXTURE_2D, pParticleDot);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return pParticleDot;
}

void SceneRenderer::DrawParticles(const Camera& aCamera)
{
    const platform::Transform* view = aCamera.GetTransform();
    const Vector3 right = view->Right();
    const Vector3 up = view->Up();
    const Vector3 eye = view->GetPosition();
    for (platform::ParticleSystem* system : platform::ParticleSystem::All())
    {
        const platform::SceneObject* object = system->GetSceneObject();
        if (!InMask(aCamera.cullingMask, object->layer) ||
            BeyondLayerDistance(aCamera, object->layer, object->GetTransform()->GetPosition()))
            continue;
        const auto& particles = system->GetParticles();
        if (particles.empty())
            continue;
        const Material& material = *ParticleMaterial(system->material);
        pParticleVertices.clear();
        pParticleVertices.reserve(particles.size() * 6);
        for (const auto& particle : particles)
        {
            if (Vector3::Dot(particle.position - eye, view->Forward()) <= aCamera.nearClipPlane)
                continue;
            // Fade out over the last third of a life instead of popping.
            const float left =
                particle.lifetime > 0.0f ? (particle.lifetime - particle.age) / particle.lifetime : 1.0f;
            Color c = particle.color;
            c.a *= std::clamp(left * 3.0f, 0.0f, 1.0f);
            const Vector3 halfRight = right * (particle.size * 0.5f);
            const Vector3 halfUp = up * (particle.size * 0.5f);
            const Vector3 corners[4] = {
                particle.position - halfRight - halfUp, particle.position + halfRight - halfUp,
                particle.position + halfRight + halfUp, particle.position - halfRight + halfUp};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int index : {0, 2, 1, 0, 3, 2})
            {
                GlVertex v{};
                v.position[0] = corners[index].x;
                v.position[1] = corners[index].y;
                v.position[2] = corners[index].z;
                v.uv[0] = uvs[index][0];
                v.uv[1] = uvs[index][1];
                v.color[0] = c.r;
                v.color[1] = c.g;
                v.color[2] = c.b;
                v.color[3] = c.a;
                pParticleVertices.push_back(v);
            }
        }
        if (pParticleVertices.empty())
            continue;
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        pProgram.Set("uUvTransform", Vector4(material.mainTextureScale.x, material.mainTextureScale.y,
                                             material.mainTextureOffset.x, material.mainTextureOffset.y));
        pProgram.Set("uLit", 0);
        pProgram.Set("uVertexColor", 1);
        pProgram.Set("uFogMode", pFogMode);
        glBindTexture(GL_TEXTURE_2D,
                      material.mainTexture ? pTextures.Get(material.mainTexture) : ParticleDot());
        SetPlainInstance(material.color);
        pStream->DrawTriangles(pParticleVertices);
        ++pCounts.drawCalls;
        pCounts.particles += static_cast<int>(pParticleVertices.size() / 6);
    }
}

} // namespace frontend
