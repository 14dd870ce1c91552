/*
 * Looks up Key in the localization table and puts the result into the text, image or raw image on
 * the same object. Start does this once; XLocalization calls LoadKey again after a language
 * change, knowing the object because it was passed to Get.
 */
#include "core/XLocalize.h"

#include "core/XLocalization.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

DROVIK_REGISTER_COMPONENT(XLocalize,
                          [](auto& t)
                          {
                              t.Field("Key", &XLocalize::Key);
                              t.Field("filePath", &XLocalize::filePath);
                              t.Method("LoadKey", &XLocalize::LoadKey);
                          });

void XLocalize::Start()
{
    LoadKey();
}

void XLocalize::LoadKey()
{
    platform::SceneObject* self = GetSceneObject();
    // The first component found wins: an object with both a text and an image gets only its text.
    if (auto* text = self->GetComponent<platform::Text>())
    {
        text->text = XLocalization::Get(self, Key);
        return;
    }
    // Pictures: the table's "FilePath" names the folder, the key's text the picture in it. A missing one
    // leaves the element without a picture.
    if (auto* image = self->GetComponent<platform::Image>())
    {
        // The folder and the name are joined as they are, so "FilePath" must end in its own slash:
        // "Pictures/" and "logo" give "Pictures/logo".
        filePath = XLocalization::Get(self, "FilePath");
        image->SetSprite(platform::SpriteSheet::Find(filePath + XLocalization::Get(self, Key)));
        return;
    }
    if (auto* rawImage = self->GetComponent<platform::RawImage>())
    {
        filePath = XLocalization::Get(self, "FilePath");
        rawImage->SetTexture(platform::Texture2D::Load(filePath + XLocalization::Get(self, Key)));
    }
}
