/*
 * Draws the interface as textured, tinted triangles with one small shader. Initialise builds the
 * program and the vertex stream, and has to succeed before Draw, which uses both. Each Draw
 * collects the interface's items, flattens their indexed meshes into one vertex list, notes which
 * stretch belongs to which texture, uploads the list once and issues a draw per stretch.
 */
#include "frontend/window/UiRenderer.h"

#include "frontend/window/GlApi.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UISystem.h"

namespace frontend
{

namespace
{
// Maps 0 to -1 and the full screen size to 1 on each axis: on a 1280 pixel wide screen, x = 320
// gives 320 / 1280 * 2 - 1 = -0.5. Depth is fixed at 0, so draw order alone decides what covers
// what.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen; // pixels
out vec2 vUv;
out vec4 vColor;
void main()
{
    vUv = aUv;
    vColor = aColor;
    // Screen pixels from the bottom left, as the interface lays them out, to clip space.
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main()
{
    oColor = texture(uTexture, vUv) * vColor;
}
)";
} // namespace

bool UiRenderer::Initialise(std::string& anError)
{
    if (!pProgram.Build(kVertexShader, kFragmentShader, anError))
        return false;
    pStream = std::make_unique<GlStreamBuffer>();
    pProgram.Use();
    // The sampler keeps this value in the program, so it is set once; it matches the GL_TEXTURE0
    // unit that Draw makes active.
    pProgram.Set("uTexture", 0);
    return true;
}

void UiRenderer::Draw(int aScreenWidth, int aScreenHeight)
{
    std::vector<platform::UIDrawItem> items = platform::UISystem::Get().CollectDrawList();
    // Both counters are set before the early return, so an empty interface reports zero rather
    // than the previous frame's numbers.
    pGraphics = static_cast<int>(items.size());
    pDrawCalls = 0;
    if (items.empty())
        return;
    glViewport(0, 0, aScreenWidth, aScreenHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over
    // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    pProgram.Use();
    pProgram.Set("uScreen",
                 platform::Vector2(static_cast<float>(aScreenWidth), static_cast<float>(aScreenHeight)));
    glActiveTexture(GL_TEXTURE0);

    // Graphics in a row that share a texture go in one draw; all of them in one upload.
    pVertices.clear();
    struct Run
    {
        const platform::Texture2D* texture;
        unsigned id;
        size_t first;
        size_t count;
    };
    std::vector<Run> runs;
    size_t index = 0;
    // Only neighbours are merged, because reordering would change what lies on top: textures A, A,
    // B, A make three runs. With six indices per item those are (first 0, count 12), (12, 6) and
    // (18, 6).
    while (index < items.size())
    {
        const std::shared_ptr<const platform::Texture2D>& texture = items[index].mesh.texture;
        const size_t first = pVertices.size();
        for (; index < items.size() && items[index].mesh.texture == texture; ++index)
        {
            const platform::UIMesh& mesh = items[index].mesh;
            // Indices are resolved here into plain vertices, so the draws need no index buffer and
            // meshes can simply follow one another.
            for (uint32_t i : mesh.indices)
            {
                if (i >= mesh.vertices.size())
                    continue;
                const platform::UIVertex& source = mesh.vertices[i];
                GlVertex v{};
                v.position[0] = source.position.x;
                v.position[1] = source.position.y;
                v.uv[0] = source.uv.x;
                v.uv[1] = source.uv.y;
                const platform::Color c = source.color.ToColor();
                v.color[0] = c.r;
                v.color[1] = c.g;
                v.color[2] = c.b;
                v.color[3] = c.a;
                pVertices.push_back(v);
            }
        }
        runs.push_back({texture.get(), pTextures.Get(texture), first, pVertices.size() - first});
    }
    pStream->NewFrame();
    pStream->Upload(pVertices);
    for (const Run& run : runs)
    {
        if (run.count == 0)
            continue;
        glBindTexture(GL_TEXTURE_2D, run.id);
        pStream->DrawRange(run.first, run.count);
        ++pDrawCalls;
    }
    // Depth writes go back on because a depth clear is ignored while they are masked.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace frontend
