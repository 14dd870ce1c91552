/*
 * Draws one texture on a single quad, the texture being either named by a string or handed over as
 * an object. GetTexture resolves the name on demand and remembers which name it resolved; the
 * setter, cloning and drawing all rely on that pair.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(RawImage, [](auto& t) { t.Field("textureName", &RawImage::textureName); });

std::shared_ptr<const Texture2D> RawImage::GetTexture() const
{
    // Only a changed name triggers a load, so a name whose load gave nothing is not tried again on
    // each draw.
    if (textureName != pResolvedName)
    {
        pResolvedName = textureName;
        pTexture = textureName.empty() ? nullptr : Texture2D::Load(textureName);
    }
    return pTexture;
}

void RawImage::SetTexture(std::shared_ptr<const Texture2D> aTexture)
{
    pTexture = std::move(aTexture);
    textureName = pTexture ? pTexture->name : std::string();
    // Marks the name as resolved, so GetTexture returns this very object instead of loading by
    // name.
    pResolvedName = textureName;
}

void RawImage::SetNativeSize()
{
    const std::shared_ptr<const Texture2D> texture = GetTexture();
    RectTransform* rect = GetRectTransform();
    if (!texture || rect == nullptr)
        return;
    // With the anchors at one point the size no longer follows the parent's.
    rect->anchorMax = rect->anchorMin;
    rect->SetSize(Vector2(static_cast<float>(texture->Width()) * uvRect.width,
                          static_cast<float>(texture->Height()) * uvRect.height));
}

void RawImage::CopyExtraState(const Component& aSource)
{
    const auto& source = static_cast<const RawImage&>(aSource);
    uvRect = source.uvRect;
    // Copied together with the name it was resolved from, since GetTexture compares that name
    // before it reuses the texture.
    pTexture = source.pTexture;
    pResolvedName = source.pResolvedName;
}

void RawImage::OnPopulateMesh(UIMesh& aMesh) const
{
    const Rect rect = GetRectTransform()->GetRect();
    const Color32 c = DrawColor().ToColor32();
    aMesh.texture = GetTexture();
    aMesh.AddQuad({Vector3(rect.XMin(), rect.YMin(), 0.0f), c, Vector2(uvRect.XMin(), uvRect.YMin())},
                  {Vector3(rect.XMin(), rect.YMax(), 0.0f), c, Vector2(uvRect.XMin(), uvRect.YMax())},
                  {Vector3(rect.XMax(), rect.YMax(), 0.0f), c, Vector2(uvRect.XMax(), uvRect.YMax())},
                  {Vector3(rect.XMax(), rect.YMin(), 0.0f), c, Vector2(uvRect.XMax(), uvRect.YMin())});
}

} // namespace platform
