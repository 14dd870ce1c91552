#pragma once

#include "platform/core/Color.h"
#include "platform/ui/Graphic.h"

// Paints a vertical two-colour gradient over the UI graphic of its object whenever the graphic builds its
// mesh, following the colour and alpha tweens on the same object.
class XGradient : public platform::MeshEffect
{
    DROVIK_COMPONENT(XGradient, platform::MeshEffect)

    platform::Color topColor = platform::Color::white;
    platform::Color bottomColor = platform::Color::black;

    void ModifyMesh(platform::UIMesh& aMesh) override;
};
