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

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform; // scale in xy, offset in zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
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
    vec4 color = texture(uTexture, vUv) * uColor;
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

enum class Kind
{
    Sky,
    Opaque,
    Transparent,
};

struct ShaderTraits
{
    Kind kind = Kind::Opaque;
    bool lit = true;
    bool vertexColor = false;
};

// The shaders materials name; anything unknown draws as "Standard".
ShaderTraits TraitsOf(const Material& aMaterial)
{
    const std::string& s = aMaterial.shader;
    if (s == "Transparent")
        return {Kind::Transparent, true, false};
    if (s == "Unlit")
        return {Kind::Opaque, false, false};
    if (s == "UnlitTransparent")
        return {Kind::Transparent, false, false};
    if (s == "VertexColor")
        return {Kind::Transparent, false, true};
    if (s == "Skybox")
        return {Kind::Sky, false, false};
    return {Kind::Opaque, true, false};
}

// The six planes of a view-projection as (normal, offset): a point p is inside when n·p + d >= 0 for all.
struct Frustum
{
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& aViewProjection)
    {
        const Vector4 r0 = aViewProjection.GetRow(0);
        const Vector4 r1 = aViewProjection.GetRow(1);
        const Vector4 r2 = aViewProjection.GetRow(2);
        const Vector4 r3 = aViewProjection.GetRow(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }

    bool Outside(const platform::Bounds& aBounds) const
    {
        for (const Vector4& p : planes)
        {
            const float reach = std::abs(p.x) * aBounds.extents.x + std::abs(p.y) * aBounds.extents.y +
                                std::abs(p.z) * aBounds.extents.z;
            if (p.x * aBounds.center.x + p.y * aBounds.center.y + p.z * aBounds.center.z + p.w + reach < 0.0f)
                return true;
        }
        return false;
    }
};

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
    CollectDraws(aCamera, viewProjection);

    // Sky first without depth, then opaque near to far, then transparent far to near.
    std::stable_sort(pItems.begin(), pItems.end(),
                     [](const DrawItem& a, const DrawItem& b)
                     {
                         if (a.kind != b.kind)
                             return a.kind < b.kind;
                         if (a.kind == static_cast<int>(Kind::Transparent))
                         {
                             if (a.sortingOrder != b.sortingOrder)
                                 return a.sortingOrder < b.sortingOrder;
                             return a.distance > b.distance;
                         }
                         if (a.kind == static_cast<int>(Kind::Opaque))
                             return a.distance < b.distance;
                         return a.order < b.order;
                     });
    glActiveTexture(GL_TEXTURE0);
    for (const DrawItem& item : pItems)
        DrawItemNow(item);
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

void SceneRenderer::CollectDraws(const Camera& aCamera, const Matrix4x4& aViewProjection)
{
    pItems.clear();
    const Frustum frustum(aViewProjection);
    const Vector3 eye = aCamera.GetTransform()->GetPosition();
    uint64_t order = 0;
    for (platform::Renderer* renderer : platform::Renderer::All())
    {
        if (!renderer->IsDrawn())
            continue;
        const platform::SceneObject* object = renderer->GetSceneObject();
        if (!InMask(aCamera.cullingMask, object->layer))
            continue;
        std::shared_ptr<const platform::Mesh> mesh = renderer->GetRenderMesh();
        if (!mesh)
            continue;
        const platform::Bounds bounds = renderer->GetBounds();
        if (BeyondLayerDistance(aCamera, object->layer, bounds.center) || frustum.Outside(bounds))
        {
            ++pCounts.culled;
            continue;
        }
        const GlMesh* gl = pMeshes.Get(mesh);
        if (gl == nullptr)
            continue;
        std::shared_ptr<Material> material = renderer->GetSharedMaterial();
        DrawItem item;
        item.mesh = gl;
        item.model = object->GetTransform()->LocalToWorldMatrix();
        // Kept alive by the renderer (or our default) for the rest of this frame.
        item.material = material ? material.get() : pDefaultMaterial.get();
        item.layer = object->layer;
        item.sortingOrder = renderer->sortingOrder;
        item.distance = (bounds.center - eye).Magnitude();
        item.kind = static_cast<int>(TraitsOf(*item.material).kind);
        item.order = order++;
        pItems.push_back(item);
    }
}

void SceneRenderer::DrawItemNow(const DrawItem& anItem)
{
    const Material& material = *anItem.material;
    const ShaderTraits traits = TraitsOf(material);
    switch (traits.kind)
    {
    case Kind::Sky:
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        break;
    case Kind::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case Kind::Transparent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    }
    // Sky objects are usually seen from inside, and thin transparent effects from both sides.
    if (traits.kind == Kind::Opaque)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // A mirroring scale turns the winding around.
    glFrontFace(anItem.model.Determinant() < 0.0f ? GL_CCW : GL_CW);

    pProgram.Set("uModel", anItem.model);
    pProgram.SetMatrix3("uNormalMatrix", anItem.model.Inverse().Transpose());
    pProgram.Set("uUvTransform", Vector4(material.mainTextureScale.x, material.mainTextureScale.y,
                                         material.mainTextureOffset.x, material.mainTextureOffset.y));
    pProgram.Set("uColor", material.color);
    pProgram.Set("uLit", traits.lit ? 1 : 0);
    pProgram.Set("uVertexColor", traits.vertexColor ? 1 : 0);
    pProgram.Set("uSunOn", pSun != nullptr && InMask(pSun->cullingMask, anItem.layer) ? 1 : 0);
    // The sky never takes fog: it is what fog fades towards.
    pProgram.Set("uFogMode", traits.kind == Kind::Sky ? 0 : pFogMode);
    glBindTexture(GL_TEXTURE_2D, pTextures.Get(material.mainTexture));
    glBindVertexArray(anItem.mesh->vao);
    glDrawElements(GL_TRIANGLES, anItem.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++pCounts.meshes;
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
        pProgram.Set("uModel", Matrix4x4::identity);
        pProgram.SetMatrix3("uNormalMatrix", Matrix4x4::identity);
        pProgram.Set("uUvTransform", Vector4(material.mainTextureScale.x, material.mainTextureScale.y,
                                             material.mainTextureOffset.x, material.mainTextureOffset.y));
        pProgram.Set("uColor", material.color);
        pProgram.Set("uLit", 0);
        pProgram.Set("uVertexColor", 1);
        pProgram.Set("uFogMode", pFogMode);
        glBindTexture(GL_TEXTURE_2D,
                      material.mainTexture ? pTextures.Get(material.mainTexture) : ParticleDot());
        pStream->DrawTriangles(pParticleVertices);
        pCounts.particles += static_cast<int>(pParticleVertices.size() / 6);
    }
}

} // namespace frontend
