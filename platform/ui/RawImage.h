#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace platform
{

class Texture2D;

// A whole texture (or the part given by the uv rectangle) over the rectangle, in the graphic's colour.
class RawImage final : public Graphic
{
    DROVIK_COMPONENT(RawImage, Graphic)

    // A texture under "Textures/" for scene files; SetTexture keeps it (the texture's name).
    std::string textureName;
    // x, y, width, height in texture coordinates.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    std::shared_ptr<const Texture2D> GetTexture() const;
    void SetTexture(std::shared_ptr<const Texture2D> aTexture);
    // The rectangle takes the texture's size in pixels scaled by the uv rectangle.
    void SetNativeSize();

    void CopyExtraState(const Component& aSource) override;

protected:
    void OnPopulateMesh(UIMesh& aMesh) const override;

private:
    mutable std::shared_ptr<const Texture2D> pTexture;
    mutable std::string pResolvedName;
};

} // namespace platform
