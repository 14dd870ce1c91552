/*
 * Colours the vertices of a mesh by their height, from bottomColor at the lowest to topColor at
 * the highest. ModifyMesh first copies the current colour and alpha from tweens on the same
 * object, then measures the vertical extent, then overwrites the vertex colours.
 */
#include "interface/XGradient.h"

#include "interface/XTweenAlpha.h"
#include "interface/XTweenColor.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

DROVIK_REGISTER_COMPONENT(XGradient,
                          [](auto& t)
                          {
                              t.Field("topColor", &XGradient::topColor);
                              t.Field("bottomColor", &XGradient::bottomColor);
                          });

void XGradient::ModifyMesh(platform::UIMesh& aMesh)
{
    if (const XTweenColor* tween = GetSceneObject()->GetComponent<XTweenColor>())
        topColor = tween->value;
    // Must follow the colour tween: copying its value also replaces the alpha of topColor, which
    // is set again here.
    if (const XTweenAlpha* tween = GetSceneObject()->GetComponent<XTweenAlpha>())
    {
        topColor.a = tween->value;
        bottomColor.a = tween->value;
    }
    if (!IsActiveAndEnabled() || aMesh.vertices.empty())
        return;
    float lowest = aMesh.vertices.front().position.y;
    float highest = lowest;
    for (const platform::UIVertex& vertex : aMesh.vertices)
    {
        lowest = std::min(lowest, vertex.position.y);
        highest = std::max(highest, vertex.position.y);
    }
    const float spread = highest - lowest;
    const platform::Color32 top = topColor.ToColor32();
    const platform::Color32 bottom = bottomColor.ToColor32();
    // With heights from 10 to 30, a vertex at 15 gets (15 - 10) / 20 = 0.25, a quarter of the way
    // from bottom to top.
    for (platform::UIVertex& vertex : aMesh.vertices)
        // A flat mesh has no bottom to blend from: it takes the top colour.
        vertex.color =
            spread > 0.0f ? platform::Color32::Lerp(bottom, top, (vertex.position.y - lowest) / spread) : top;
}
