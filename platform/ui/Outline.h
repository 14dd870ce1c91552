#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/Graphic.h"

namespace platform
{

// Draws the graphic four more times behind itself, offset diagonally by the effect distance, in the
// effect colour: an outline around texts and images.
class Outline final : public MeshEffect
{
    DROVIK_COMPONENT(Outline, MeshEffect)

    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    // The copies' alpha is the effect colour's times each vertex's own, so fading the graphic fades it.
    bool useGraphicAlpha = true;

    void ModifyMesh(UIMesh& aMesh) override;
};

} // namespace platform
