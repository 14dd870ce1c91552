/*
 * Builds an outline by rewriting the mesh it is handed: four shifted, recoloured copies of the
 * geometry, then the geometry itself unchanged. Each block's indices are rebased onto its own
 * vertices, so a mesh of 4 vertices comes out with 20 and the blocks start at vertex 0, 4, 8, 12
 * and 16.
 */
#include "platform/ui/Outline.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(Outline,
                          [](auto& t)
                          {
                              t.Field("effectColor", &Outline::effectColor);
                              t.Field("effectDistance", &Outline::effectDistance);
                              t.Field("useGraphicAlpha", &Outline::useGraphicAlpha);
                          });

void Outline::ModifyMesh(UIMesh& aMesh)
{
    if (aMesh.vertices.empty())
        return;
    // Copies, not references, because the mesh's own lists are cleared and refilled below while
    // these are still being read.
    const std::vector<UIVertex> original = aMesh.vertices;
    const std::vector<uint32_t> originalIndices = aMesh.indices;
    const Color32 colour = effectColor.ToColor32();
    const Vector2 offsets[4] = {{effectDistance.x, effectDistance.y},
                                {effectDistance.x, -effectDistance.y},
                                {-effectDistance.x, effectDistance.y},
                                {-effectDistance.x, -effectDistance.y}};
    aMesh.vertices.clear();
    aMesh.indices.clear();
    // The copies come first so the graphic itself draws over them.
    for (const Vector2& offset : offsets)
    {
        const auto base = static_cast<uint32_t>(aMesh.vertices.size());
        for (UIVertex v : original)
        {
            v.position.x += offset.x;
            v.position.y += offset.y;
            // The product is computed as int, so it does not overflow a byte: an effect alpha of
            // 128 on a vertex alpha of 100 gives 12800 / 255, cut to 50.
            const uint8_t alpha =
                useGraphicAlpha ? static_cast<uint8_t>(colour.a * v.color.a / 255) : colour.a;
            v.color = Color32(colour.r, colour.g, colour.b, alpha);
            aMesh.vertices.push_back(v);
        }
        for (uint32_t index : originalIndices)
            aMesh.indices.push_back(base + index);
    }
    const auto base = static_cast<uint32_t>(aMesh.vertices.size());
    aMesh.vertices.insert(aMesh.vertices.end(), original.begin(), original.end());
    for (uint32_t index : originalIndices)
        aMesh.indices.push_back(base + index);
}

} // namespace platform
