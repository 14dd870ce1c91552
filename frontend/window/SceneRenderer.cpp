/*
 * Draws the scene of every camera with OpenGL. Initialise builds the shader variants and must
 * succeed before the first Draw. Each frame, Draw picks the sun and lets pBuilder read the
 * renderers; per camera, Prepare turns them into batches with one instance upload, Clear and Begin
 * set up the viewport and frame uniforms, and DrawBatches issues the draws, particles last. pState
 * and pCurrentVariant mirror what GL was last told so that repeated settings are skipped, which
 * holds only while changes go through the Set functions, BindTexture and Use.
 */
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
#include <cstring>
#include <string>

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
// and the material's colour. Draws without an instance buffer set them as constant attributes. Light is
// worked out per vertex (the city's faces are flat, so nothing is lost) and fog from a distance that
// interpolates exactly, so a pixel costs a texture read and a few sums.
constexpr const char* kVertexShader = R"(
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
uniform int uLit;
uniform int uVertexColor;
uniform int uSunOn;
uniform int uFar; // 1: flattened onto the far plane
uniform vec3 uSunDirection; // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
out vec2 vUv;
out vec4 vColor;
#if FOG_MODE > 0 && FOG_RADIAL
out vec3 vToPoint;
#elif FOG_MODE > 0
out float vDepth;
#endif
void main()
{
#if MERGED
    vec4 world = vec4(aPosition, 1.0);
#else
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
#endif
    vec4 color = aTint;
    if (uVertexColor == 1)
        color *= aColor;
    if (uLit == 1)
    {
        vec3 light = uAmbient;
        if (uSunOn == 1)
        {
#if MERGED
            vec3 normal = aNormal;
#else
            vec3 normal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
#endif
            float length = length(normal);
            // Geometry without normals takes the sun at full strength rather than going black.
            light += uSunColor * (length > 1e-4 ? max(dot(normal / length, -uSunDirection), 0.0) : 1.0);
        }
        color.rgb *= light;
    }
    vColor = color;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#if FOG_MODE > 0 && FOG_RADIAL
    vToPoint = world.xyz - uCameraPosition;
#elif FOG_MODE > 0
    vDepth = dot(world.xyz - uCameraPosition, uCameraForward);
#endif
    gl_Position = uViewProjection * world;
    if (uFar == 1)
        gl_Position.z = gl_Position.w;
}
)";

// Neither shader names a version or the fog macros; Header puts them in front. Fog changes only
// the colour, so alpha still comes from texture, tint and vertex colour.
constexpr const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
#if FOG_MODE > 0 && FOG_RADIAL
in vec3 vToPoint;
#elif FOG_MODE > 0
in float vDepth;
#endif
uniform sampler2D uTexture;
uniform vec4 uFogColor;
uniform vec3 uFogValues; // linear: 1 / (end - start), -start / (end - start); density in z
out vec4 oColor;
void main()
{
    vec4 color = texture(uTexture, vUv) * vColor;
#if FOG_MODE > 0
#if FOG_RADIAL
    float distance = length(vToPoint);
#else
    float distance = max(vDepth, 0.0);
#endif
#if FOG_MODE == 1
    float amount = distance * uFogValues.x + uFogValues.y;
#elif FOG_MODE == 2
    float amount = 1.0 - exp(-uFogValues.z * distance);
#else
    float amount = 1.0 - exp(-(uFogValues.z * distance) * (uFogValues.z * distance));
#endif
    color.rgb = mix(color.rgb, uFogColor.rgb, clamp(amount, 0.0, 1.0));
#endif
    oColor = color;
}
)";

// Variant 0 has no fog; then linear, exponential and exponential squared, each along the view and radial.
// Each comes twice: for instanced draws, then for merged geometry, which is in world space already.
constexpr int kFogVariants = 7;

// Mode 3 with radial distance gives 1 + 2 * 2 + 1 = 6, the last fogged variant.
int VariantOf(int aFogMode, bool aRadial)
{
    return aFogMode <= 0 ? 0 : 1 + (aFogMode - 1) * 2 + (aRadial ? 1 : 0);
}

// Undoes VariantOf and adds the merged half. Variant 13 is 13 % 7 = 6, so mode 3 and radial, with
// 13 / 7 = 1 for merged. The version line has to come first in a shader's source.
std::string Header(int aVariant)
{
    const int fog = aVariant % kFogVariants;
    const int mode = fog == 0 ? 0 : 1 + (fog - 1) / 2;
    const int radial = fog == 0 ? 0 : (fog - 1) % 2;
    return "#version 330 core\n#define FOG_MODE " + std::to_string(mode) + "\n#define FOG_RADIAL " +
           std::to_string(radial) + "\n#define MERGED " + std::to_string(aVariant / kFogVariants) + "\n";
}

// The range test comes before the shift, since shifting by 32 or more is undefined; the unsigned
// cast keeps the sign bit out of it for layer 31.
bool InMask(int aMask, int aLayer)
{
    return aLayer >= 0 && aLayer < 32 && ((static_cast<uint32_t>(aMask) >> aLayer) & 1u) != 0;
}

// Per-layer culling distances (0 = none, the frustum's far plane does the rest).
bool BeyondLayerDistance(const Camera& aCamera, int aLayer, const Vector3& aPoint)
{
    // Layers beyond the camera's list have no limit of their own.
    if (aLayer < 0 || aLayer >= static_cast<int>(aCamera.layerCullDistances.size()))
        return false;
    const float limit = aCamera.layerCullDistances[aLayer];
    if (limit <= 0.0f)
        return false;
    const platform::Transform* t = aCamera.GetTransform();
    const Vector3 offset = aPoint - t->GetPosition();
    // Spherical culling measures straight to the point, the other kind only its depth along the
    // view, so a point far to the side stays longer.
    const float distance =
        aCamera.layerCullSpherical ? offset.Magnitude() : Vector3::Dot(offset, t->Forward());
    return distance > limit;
}

// The first enabled effect on the camera's own object, or null.
const platform::DistanceFogEffect* DistanceFogOf(const Camera& aCamera)
{
    for (auto* effect : aCamera.GetSceneObject()->GetComponents<platform::DistanceFogEffect>())
        if (effect->IsEnabled())
            return effect;
    return nullptr;
}
} // namespace

// Deletes GL objects, so the context has to be current still.
SceneRenderer::~SceneRenderer()
{
    if (pParticleDot != 0)
        glDeleteTextures(1, &pParticleDot);
    for (GlMesh& mesh : pChunkMeshes)
        FreeGeometry(mesh);
}

bool SceneRenderer::Initialise(std::string& anError)
{
    for (int index = 0; index < kVariants; ++index)
    {
        Variant& v = pVariants[index];
        // The failing program's message is left in anError. A failure returns before the stream
        // buffer and default materials exist, so drawing is not possible then.
        if (!v.program.Build(Header(index) + kVertexShader, Header(index) + kFragmentShader, anError))
            return false;
        GlProgram& p = v.program;
        v.viewProjection = p.Location("uViewProjection");
        v.uvTransform = p.Location("uUvTransform");
        v.lit = p.Location("uLit");
        v.vertexColor = p.Location("uVertexColor");
        v.sunOn = p.Location("uSunOn");
        v.far = p.Location("uFar");
        v.sunDirection = p.Location("uSunDirection");
        v.sunColor = p.Location("uSunColor");
        v.ambient = p.Location("uAmbient");
        v.cameraPosition = p.Location("uCameraPosition");
        v.cameraForward = p.Location("uCameraForward");
        v.fogColor = p.Location("uFogColor");
        v.fogValues = p.Location("uFogValues");
        p.Use();
        // Uniform calls write to the program in use, hence Use first. Unit 0 is the one Draw makes
        // active, and nothing here binds to another.
        p.Set("uTexture", 0);
    }
    pStream = std::make_unique<GlStreamBuffer>();
    pDefaultMaterial = std::make_shared<Material>("Default");
    pDefaultParticleMaterial = std::make_shared<Material>("DefaultParticle");
    pDefaultParticleMaterial->shader = "UnlitTransparent";
    return true;
}

void SceneRenderer::Collect()
{
    pMeshes.Collect();
    pTextures.Collect();
    // Merged geometry of chunks that were broken up.
    const auto& chunks = pBuilder.Chunks();
    // A chunk's mesh sits at the same index as the chunk. Slots past the end of the list or no
    // longer alive give up their buffers; those with no vertex array have nothing to free.
    for (size_t i = 0; i < pChunkMeshes.size(); ++i)
        if ((i >= chunks.size() || !chunks[i].alive) && pChunkMeshes[i].vao != 0)
        {
            FreeGeometry(pChunkMeshes[i]);
            // The value ChunkMesh gives new slots, so the slot counts as not uploaded.
            pChunkVersions[i] = 0;
        }
}

void SceneRenderer::ForgetState()
{
    // The interface pass and the frame's clear change GL state behind our back.
    pState = State{};
    // No variant has this number, so the next Use binds its program.
    pCurrentVariant = -1;
}

namespace
{
// True when the wanted switch differs from what GL was last told, which then takes it.
bool Changed(int& aCached, bool aWanted)
{
    // The cached value is an int, so one that is neither 0 nor 1 differs from both switches and
    // lets the next call through.
    if (aCached == static_cast<int>(aWanted))
        return false;
    aCached = aWanted ? 1 : 0;
    return true;
}

void Switch(GLenum aCapability, bool anOn)
{
    if (anOn)
        glEnable(aCapability);
    else
        glDisable(aCapability);
}
} // namespace

void SceneRenderer::SetBlend(bool anOn)
{
    if (!Changed(pState.blend, anOn))
        return;
    Switch(GL_BLEND, anOn);
    // The function matters only while blending is on, so it is set along with it. Alpha has its
    // own factors and builds up as coverage: 0.5 drawn over 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75.
    if (anOn)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SceneRenderer::SetDepthWrite(bool anOn)
{
    if (!Changed(pState.depthWrite, anOn))
        return;
    // The mask also governs glClear, which is why Clear switches it on before clearing depth.
    glDepthMask(anOn ? GL_TRUE : GL_FALSE);
}

void SceneRenderer::SetCull(bool anOn)
{
    if (!Changed(pState.cull, anOn))
        return;
    Switch(GL_CULL_FACE, anOn);
}

void SceneRenderer::SetFrontFace(bool aMirrored)
{
    if (!Changed(pState.mirrored, aMirrored))
        return;
    // A mirroring placement turns the winding of its triangles round, so the front face is swapped
    // rather than culling the wrong side.
    glFrontFace(aMirrored ? GL_CCW : GL_CW);
}

void SceneRenderer::BindTexture(unsigned anId)
{
    // One remembered name is enough because all drawing samples from unit 0.
    if (pState.texture == anId)
        return;
    pState.texture = anId;
    glBindTexture(GL_TEXTURE_2D, anId);
}

// Cameras are drawn in the order given. A camera showing only sky can be merged with the one above
// it, so that sky pixels hidden by solid objects are not shaded.
void SceneRenderer::Draw(int aScreenWidth, int aScreenHeight)
{
    pCounts = SceneDrawCounts{};
    ForgetState();
    // One directional sun: the strongest one shining.
    pSun = nullptr;
    // On equal intensity the first light stays. With no directional light pSun is null, which the
    // builder and SetFrameUniforms are both handed.
    for (const platform::Light* light : platform::Light::All())
        if (light->type == platform::LightType::Directional &&
            (pSun == nullptr || light->intensity > pSun->intensity))
            pSun = light;
    // Placements are read once for all cameras.
    pBuilder.BeginFrame(platform::Renderer::All());
    // Both rings move on once per frame and before any upload, so buffers used a few frames ago
    // can be filled again.
    pStream->NewFrame();
    pInstanceBuffers.NewFrame();

    glEnable(GL_DEPTH_TEST);
    // Equal depth has to pass: a sky flattened onto the far plane has exactly the depth the buffer
    // was cleared to.
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in this left-handed world, and nothing mirrors on the way to the screen.
    SetFrontFace(false);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    const std::vector<Camera*> cameras = Camera::AllCameras();
    // Two reused slots. Swapping exchanges their contents while the names stay, so pass is the
    // slot being worked on and sky the one put aside.
    Pass& pass = pPasses[0];
    Pass& sky = pPasses[1];
    bool ahead = false; // sky holds the next camera, prepared already
    for (size_t index = 0; index < cameras.size(); ++index)
    {
        if (ahead)
        {
            // Prepared while looking ahead in the previous turn. Preparing again would build and
            // upload the same list twice and count its objects twice.
            std::swap(pass, sky);
            ahead = false;
        }
        else if (!Prepare(*cameras[index], aScreenWidth, aScreenHeight, pass))
        {
            // An empty viewport draws nothing but still counts as a camera.
            ++pCounts.cameras;
            continue;
        }
        const platform::CameraClearFlags clear = pass.camera->clearFlags;
        const bool clearsColour =
            clear == platform::CameraClearFlags::Skybox || clear == platform::CameraClearFlags::SolidColor;
        if (clearsColour && index + 1 < cameras.size() && SkyOnly(pass))
        {
            // Held back until the camera above has drawn its solid objects, when it shares the viewport
            // and keeps this camera's colours.
            std::swap(pass, sky);
            const Camera& above = *cameras[index + 1];
            // Prepare runs only if the camera above clears nothing but depth. Had it cleared
            // colour, it would wipe out the sky in any case.
            const bool prepared = above.clearFlags == platform::CameraClearFlags::Depth &&
                                  Prepare(above, aScreenWidth, aScreenHeight, pass);
            // Viewports must match, as one clear serves both cameras. A sky batch in the upper
            // camera writes no depth, so the sky held back would paint over it.
            if (prepared && pass.x == sky.x && pass.y == sky.y && pass.width == sky.width &&
                pass.height == sky.height &&
                std::none_of(pass.list.batches.begin(), pass.list.batches.end(),
                             [](const DrawBatch& b) { return b.traits.kind == DrawKind::Sky; }))
            {
                Clear(sky, true, true);
                Begin(pass);
                // Solid objects go first and leave their depth, the sky then fills what is still
                // at the far plane, and transparent things come last because they blend with the
                // sky behind them.
                DrawBatches(pass, true, false);
                sky.far = true;
                Begin(sky);
                DrawBatches(sky, true, false);
                // Both cameras use the same programs, so the sky's view has to be replaced by this
                // camera's before its transparent part is drawn.
                Begin(pass);
                DrawBatches(pass, false, true);
                pCounts.cameras += 2;
                // The camera above is done too; the loop's own step passes over the sky camera.
                ++index;
                continue;
            }
            // Merging was not possible: the sky camera goes back to being current, and the one
            // above, if prepared, waits in the other slot for the next turn.
            std::swap(pass, sky);
            ahead = prepared;
        }
        Clear(pass, clearsColour, clear != platform::CameraClearFlags::Nothing);
        Begin(pass);
        DrawBatches(pass, true, true);
        ++pCounts.cameras;
    }
    // Scissor and depth mask both limit later clears, so neither is left as the last camera had
    // it.
    glDisable(GL_SCISSOR_TEST);
    SetBlend(false);
    SetDepthWrite(true);
    SetFrontFace(false);
}

// Fills aPass with everything needed to draw the camera later: viewport, matrix, batches, instance
// buffer and fog variant. False, with aPass untouched, when no pixel of its rectangle is on the
// screen.
bool SceneRenderer::Prepare(const Camera& aCamera, int aScreenWidth, int aScreenHeight, Pass& aPass)
{
    const platform::Rect pixels = aCamera.PixelRect();
    const int x = std::clamp(static_cast<int>(std::lround(pixels.x)), 0, aScreenWidth);
    const int y = std::clamp(static_cast<int>(std::lround(pixels.y)), 0, aScreenHeight);
    // Both edges are rounded, not the width, so cameras side by side meet without a gap. Halves of
    // a 201 pixel screen meet at 100.5, which rounds to 101: the left gets 101 pixels, the right
    // 100.
    const int w = std::clamp(static_cast<int>(std::lround(pixels.x + pixels.width)), 0, aScreenWidth) - x;
    const int h = std::clamp(static_cast<int>(std::lround(pixels.y + pixels.height)), 0, aScreenHeight) - y;
    if (w <= 0 || h <= 0)
        return false;
    aPass.camera = &aCamera;
    aPass.far = false;
    aPass.x = x;
    aPass.y = y;
    aPass.width = w;
    aPass.height = h;
    aPass.viewProjection = aCamera.ProjectionMatrix() * aCamera.WorldToCameraMatrix();
    pBuilder.Build(aCamera, aPass.viewProjection, pSun, aPass.list);
    pCounts.meshes += aPass.list.objects;
    pCounts.merged += aPass.list.merged;
    pCounts.culled += aPass.list.culled;
    pCounts.occluded += aPass.list.occluded;
    // Every instance of the camera's draws in one upload, into a buffer of its own.
    aPass.instances = 0;
    // A camera with merged geometry alone has no instances; 0 then stands for no buffer.
    if (!aPass.list.instances.empty())
        aPass.instances = pInstanceBuffers.Upload(aPass.list.instances.data(),
                                                  aPass.list.instances.size() * sizeof(DrawInstance));

    // Per-object fog when the scene has it on; otherwise a camera's distance-fog effect applies the same
    // values to what it draws (sky objects never take fog, so the sky stays clear).
    using platform::RenderSettings;
    int mode = 0;
    bool radial = false;
    // The effect is looked for only when scene fog is off, so radial distance can come only from
    // the effect.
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
    aPass.fog = VariantOf(mode, radial);
    return true;
}

// True also for an empty list, as nothing in it speaks against it. A particle system on a visible
// layer rules it out even when it has no particles at the moment.
bool SceneRenderer::SkyOnly(const Pass& aPass) const
{
    for (const DrawBatch& batch : aPass.list.batches)
        if (batch.traits.kind != DrawKind::Sky)
            return false;
    // Its particles would need its own depth to draw against.
    for (const platform::ParticleSystem* system : platform::ParticleSystem::All())
        if (InMask(aPass.camera->cullingMask, system->GetSceneObject()->layer))
            return false;
    return true;
}

void SceneRenderer::Clear(const Pass& aPass, bool aColour, bool aDepth)
{
    glViewport(aPass.x, aPass.y, aPass.width, aPass.height);
    // glClear ignores the viewport but obeys the scissor, so this is what keeps the clear within
    // the camera's rectangle.
    glScissor(aPass.x, aPass.y, aPass.width, aPass.height);
    glEnable(GL_SCISSOR_TEST);
    SetDepthWrite(true);
    if (aColour)
    {
        const Color& c = aPass.camera->backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
    }
    const GLbitfield bits = (aColour ? GL_COLOR_BUFFER_BIT : 0u) | (aDepth ? GL_DEPTH_BUFFER_BIT : 0u);
    if (bits != 0)
        glClear(bits);
}

// Has to run again whenever drawing changes from one camera to another, because uniforms stay in
// the programs until they are overwritten.
void SceneRenderer::Begin(const Pass& aPass)
{
    glViewport(aPass.x, aPass.y, aPass.width, aPass.height);
    glScissor(aPass.x, aPass.y, aPass.width, aPass.height);
    glEnable(GL_SCISSOR_TEST);
    // Frame uniforms go to every program the camera draws with.
    for (int merged : {0, kFogVariants})
    {
        // The fogless pair is set even in fog, since the sky draws with it. Fog variant 3 thus
        // sets programs 0, 7, 3 and 10.
        SetFrameUniforms(aPass, pVariants[merged]);
        if (aPass.fog != 0)
            SetFrameUniforms(aPass, pVariants[aPass.fog + merged]);
    }
    // SetFrameUniforms binds programs directly, so the remembered variant no longer tells which
    // one is in use.
    pCurrentVariant = -1;
}

// Sky counts as solid here. The list's own order is kept within each part, and particles follow
// the transparent batches.
void SceneRenderer::DrawBatches(const Pass& aPass, bool aSolid, bool aTransparent)
{
    for (const DrawBatch& batch : aPass.list.batches)
        if (batch.traits.kind == DrawKind::Transparent ? aTransparent : aSolid)
            DrawBatchNow(aPass, batch);
    if (aTransparent)
        DrawParticles(aPass);
}

void SceneRenderer::SetFrameUniforms(const Pass& aPass, Variant& aVariant)
{
    using platform::RenderSettings;
    aVariant.program.Use();
    const platform::Transform* t = aPass.camera->GetTransform();
    // GL_FALSE means the array is read column by column, without transposing.
    glUniformMatrix4fv(aVariant.viewProjection, 1, GL_FALSE, aPass.viewProjection.m);
    const Vector3 eye = t->GetPosition();
    const Vector3 forward = t->Forward();
    glUniform3f(aVariant.cameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(aVariant.cameraForward, forward.x, forward.y, forward.z);
    const Color& ambient = RenderSettings::ambientLight;
    glUniform3f(aVariant.ambient, ambient.r, ambient.g, ambient.b);
    // Without a sun these two keep their old values; the shader reads them only where uSunOn is 1.
    if (pSun != nullptr)
    {
        const Color c = pSun->color * pSun->intensity;
        // The vertex shader uses the direction in a dot product as it is, so it has to have length
        // 1.
        const Vector3 direction = pSun->GetTransform()->Forward().Normalized();
        glUniform3f(aVariant.sunColor, c.r, c.g, c.b);
        glUniform3f(aVariant.sunDirection, direction.x, direction.y, direction.z);
    }
    const Color& fog = RenderSettings::fogColor;
    glUniform4f(aVariant.fogColor, fog.r, fog.g, fog.b, fog.a);
    // Keeps the division sound when start and end coincide or are swapped. For a start of 10 and
    // an end of 60 the values are 0.02 and -0.2, so at distance 35 the fog is 35 * 0.02 - 0.2 =
    // 0.5.
    const float span = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-4f);
    glUniform3f(aVariant.fogValues, 1.0f / span, -RenderSettings::fogStartDistance / span,
                RenderSettings::fogDensity);
}

// Switching programs loses nothing: each keeps its own uniforms, so those set in Begin are still
// there when a variant comes back.
SceneRenderer::Variant& SceneRenderer::Use(int aVariant)
{
    Variant& variant = pVariants[aVariant];
    if (pCurrentVariant != aVariant)
    {
        variant.program.Use();
        pCurrentVariant = aVariant;
    }
    return variant;
}

// The last values are remembered per variant, not once for all, because each program has its own
// uniforms. The variant must be the one in use, or the values go to another program.
void SceneRenderer::SetBatchUniforms(Variant& aVariant, const Material& aMaterial, bool aLit,
                                     bool aVertexColor, bool aSunOn, bool aFar)
{
    const float uv[4] = {aMaterial.mainTextureScale.x, aMaterial.mainTextureScale.y,
                         aMaterial.mainTextureOffset.x, aMaterial.mainTextureOffset.y};
    if (std::memcmp(uv, aVariant.uv, sizeof(uv)) != 0)
    {
        std::memcpy(aVariant.uv, uv, sizeof(uv));
        glUniform4f(aVariant.uvTransform, uv[0], uv[1], uv[2], uv[3]);
    }
    auto set = [](int aLocation, int& aLast, bool aValue)
    {
        if (aLast == static_cast<int>(aValue))
            return;
        aLast = aValue ? 1 : 0;
        glUniform1i(aLocation, aLast);
    };
    set(aVariant.lit, aVariant.litValue, aLit);
    set(aVariant.vertexColor, aVariant.vertexColorValue, aVertexColor);
    set(aVariant.sunOn, aVariant.sunOnValue, aSunOn);
    set(aVariant.far, aVariant.farValue, aFar);
}

// Uploads a chunk only when it is first drawn or its version has changed, so chunks out of sight
// cost no upload. The pointer is good until the list of meshes grows again.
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
        // Comes after the upload, which still reads the chunk's vertices and indices.
        pBuilder.ReleaseGeometry(aChunk);
    }
    return &pChunkMeshes[index];
}

// These values belong to the context and not to a vertex array, and GL uses them only for
// locations whose array is switched off.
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

// Sets the state, program, uniforms and texture for a batch, then takes one of two ways: a chunk
// draws index ranges of merged geometry, any other batch draws one mesh once per instance.
void SceneRenderer::DrawBatchNow(const Pass& aPass, const DrawBatch& aBatch)
{
    const Material& material = *aBatch.material;
    const DrawTraits traits = aBatch.traits;
    // The sky is drawn with its depth left alone; a sky held back for later lies on the far plane, so it
    // shows only where nothing has been drawn.
    const bool sky = traits.kind == DrawKind::Sky;
    SetBlend(traits.kind == DrawKind::Transparent);
    // Only opaque things write depth. Transparent ones are still tested against it, but do not
    // hide what is drawn after them.
    SetDepthWrite(traits.kind == DrawKind::Opaque);
    // Sky objects are usually seen from inside, and thin transparent effects from both sides.
    SetCull(traits.kind == DrawKind::Opaque);
    SetFrontFace(aBatch.mirrored);
    // The sky never takes fog: it is what fog fades towards.
    Variant& variant = Use((sky ? 0 : aPass.fog) + (aBatch.chunk >= 0 ? kFogVariants : 0));
    SetBatchUniforms(variant, material, traits.lit, traits.vertexColor, aBatch.sunLit, sky && aPass.far);
    BindTexture(pTextures.Get(material.mainTexture));

    if (aBatch.chunk >= 0)
    {
        const GlMesh* mesh = ChunkMesh(aBatch.chunk);
        pRangeCounts.clear();
        pRangeOffsets.clear();
        for (size_t i = 0; i < aBatch.rangeCount; ++i)
        {
            // The batch names a run of entries in the pass's shared list; each entry is a stretch
            // of the chunk's index buffer.
            const IndexRange& range = aPass.list.ranges[aBatch.firstRange + i];
            pCounts.triangles += range.count / 3;
            pRangeCounts.push_back(range.count);
            // With an index buffer bound GL takes byte offsets dressed as pointers: first index
            // 300 becomes 1200.
            pRangeOffsets.push_back(
                reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(unsigned)));
        }
        glBindVertexArray(mesh->vao);
        const Color& tint = material.color;
        // The colour is the only instance value merged geometry needs. Its shader variant reads
        // neither the model nor the normal matrix, as the vertices are in world space.
        glVertexAttrib4f(11, tint.r, tint.g, tint.b, tint.a);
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
    // Enabled arrays and divisors are stored in the vertex array, so once per mesh is enough.
    // Divisor 1 moves on to the next value per instance instead of per vertex.
    if (!mesh->instanceLayout)
    {
        for (GLuint location = 4; location <= 11; ++location)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        mesh->instanceLayout = true;
    }
    // glVertexAttribPointer records the buffer bound at that moment, so this must come before the
    // pointers below.
    glBindBuffer(GL_ARRAY_BUFFER, aPass.instances);
    // The batch's first instance is reached by moving the pointers, since the draw call below
    // always counts from instance 0. This and the changing buffer are why the pointers are set for
    // every draw.
    const size_t base = aBatch.firstInstance * sizeof(DrawInstance);
    const GLsizei stride = sizeof(DrawInstance);
    auto at = [base](size_t anOffset) { return reinterpret_cast<const void*>(base + anOffset); };
    // An attribute holds at most four floats, so the world matrix takes four locations, each 16
    // bytes after the last.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, normal) + column * 3 * sizeof(float)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawInstance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(aBatch.instanceCount));
    // Widened before multiplying, so many instances of a large mesh do not overflow an int.
    pCounts.triangles +=
        static_cast<int64_t>(mesh->indexCount / 3) * static_cast<int64_t>(aBatch.instanceCount);
    glBindVertexArray(0);
    ++pCounts.drawCalls;
}

// Does not return null: an empty path and a material that failed to load both end at the default
// one.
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

// Made at first use and kept until the renderer goes.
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
            // Pixel centres mapped to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the
            // puff is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &pixels[static_cast<size_t>(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // The root keeps the middle fuller than a straight slope: halfway out the falloff is
            // 0.5 and alpha 255 * 0.707 = 180. Beyond the circle, in the corners, alpha is 0.
            p[3] = static_cast<unsigned char>(std::lround(255.0f * std::sqrt(falloff)));
        }
    glGenTextures(1, &pParticleDot);
    // Bound past the cache on purpose of setting it up; the name goes on to BindTexture, which
    // then records it.
    glBindTexture(GL_TEXTURE_2D, pParticleDot);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The texture has a single level, and GL's default minifying filter wants mipmaps, without
    // which it could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return pParticleDot;
}

// Builds quads facing the camera on the CPU, one upload and one draw for each system that has
// something to show.
void SceneRenderer::DrawParticles(const Pass& aPass)
{
    const Camera& aCamera = *aPass.camera;
    const platform::Transform* view = aCamera.GetTransform();
    const Vector3 right = view->Right();
    const Vector3 up = view->Up();
    const Vector3 eye = view->GetPosition();
    for (platform::ParticleSystem* system : platform::ParticleSystem::All())
    {
        const platform::SceneObject* object = system->GetSceneObject();
        // The distance is that of the system's object, so a system is kept or left out as a whole.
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
            // Judged by the particle's centre: at the near plane or behind it, the whole quad is
            // dropped.
            if (Vector3::Dot(particle.position - eye, view->Forward()) <= aCamera.nearClipPlane)
                continue;
            // Fade out over the last third of a life instead of popping.
            const float left =
                particle.lifetime > 0.0f ? (particle.lifetime - particle.age) / particle.lifetime : 1.0f;
            Color c = particle.color;
            // With a lifetime of 3 and an age of 2.5, left is 0.167 and alpha is halved. Without a
            // lifetime left is 1, so nothing fades.
            c.a *= std::clamp(left * 3.0f, 0.0f, 1.0f);
            const Vector3 halfRight = right * (particle.size * 0.5f);
            const Vector3 halfUp = up * (particle.size * 0.5f);
            const Vector3 corners[4] = {
                particle.position - halfRight - halfUp, particle.position + halfRight - halfUp,
                particle.position + halfRight + halfUp, particle.position - halfRight + halfUp};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles, both clockwise on the screen like the rest of the scene: lower left,
            // upper right, lower right, then lower left, upper left, upper right.
            for (int index : {0, 2, 1, 0, 3, 2})
            {
                // The normal stays zero, which does no harm as particles are drawn unlit.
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
        SetBlend(true);
        SetDepthWrite(false);
        SetCull(false);
        // The instanced variant rather than the merged one, so the matrices from SetPlainInstance
        // apply; they leave the corners where they are, already in world space.
        Variant& variant = Use(aPass.fog);
        SetBatchUniforms(variant, material, false, true, false, false);
        BindTexture(material.mainTexture ? pTextures.Get(material.mainTexture) : ParticleDot());
        SetPlainInstance(material.color);
        pStream->DrawTriangles(pParticleVertices);
        ++pCounts.drawCalls;
        // Counted from the vertices, six to a particle, so those dropped at the near plane are not
        // included.
        pCounts.particles += static_cast<int>(pParticleVertices.size() / 6);
        pCounts.triangles += static_cast<int64_t>(pParticleVertices.size() / 3);
    }
}

} // namespace frontend
