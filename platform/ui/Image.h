#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/core/Vector4.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace platform
{

class Sprite;

enum class ImageType
{
    Simple, // the sprite stretched over the rectangle
    Filled, // only the part given by the fill amount
    Sliced, // corners and edges of the border kept at their size, only the middle stretched
};
enum class FillMethod
{
    Horizontal, // origin 0 left, 1 right
    Vertical,   // origin 0 bottom, 1 top
    Radial360,  // origin 0 bottom, 1 right, 2 top, 3 left; swept around the centre
};
template <> const EnumInfo& EnumInfoOf<ImageType>();
template <> const EnumInfo& EnumInfoOf<FillMethod>();

// A sprite (or, without one, a plain rectangle) in the image's colour.
class Image final : public Graphic
{
    DROVIK_COMPONENT(Image, Graphic)

    // The sprite as "Sheet/Name" ("Drovik2Icons/Magnum"), for scene files and dumps; SetSprite keeps it.
    std::string spriteName;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f; // 0..1
    bool fillClockwise = true;
    // Simple images: shrink to the sprite's proportions inside the rectangle (around the pivot).
    bool preserveAspect = false;
    // Sliced images: the sprite's border in its pixels, left, bottom, right, top, drawn one interface unit
    // per pixel (shrunk alike when the rectangle is smaller than two borders). All zero: drawn as Simple.
    Vector4 border;

    std::shared_ptr<const Sprite> GetSprite() const;
    void SetSprite(std::shared_ptr<const Sprite> aSprite);
    bool HasSprite() const { return GetSprite() != nullptr; }
    // The rectangle takes the sprite's size in pixels (nothing without a sprite).
    void SetNativeSize();

    void CopyExtraState(const Component& aSource) override;

protected:
    void OnPopulateMesh(UIMesh& aMesh) const override;

private:
    mutable std::shared_ptr<const Sprite> pSprite;
    mutable std::string pResolvedName; // the spriteName pSprite was looked up for
};

} // namespace platform
