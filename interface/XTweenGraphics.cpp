/*
 * Looks up the images, raw images and texts that the tweens write to. Find picks one graphic on
 * the object and names its kind, OfType gets the graphic of a named kind back, and All gathers the
 * whole subtree. A tween keeps the name from Find and passes it to OfType, so it needs no stored
 * pointer.
 */
#include "interface/XTweenGraphics.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

platform::Graphic* XTweenGraphics::Find(const platform::SceneObject& anObject, std::string& aType)
{
    if (platform::Graphic* image = anObject.GetComponent<platform::Image>())
    {
        aType = "Image";
        return image;
    }
    if (platform::Graphic* raw = anObject.GetComponent<platform::RawImage>())
    {
        aType = "RawImage";
        return raw;
    }
    if (platform::Graphic* text = anObject.GetComponent<platform::Text>())
    {
        aType = "Text";
        return text;
    }
    return nullptr;
}

platform::Graphic* XTweenGraphics::OfType(const platform::SceneObject& anObject, const std::string& aType)
{
    if (aType == "Image")
        return anObject.GetComponent<platform::Image>();
    if (aType == "RawImage")
        return anObject.GetComponent<platform::RawImage>();
    if (aType == "Text")
        return anObject.GetComponent<platform::Text>();
    // Reached, for example, with a type still empty because Find met no graphic.
    return nullptr;
}

std::vector<platform::Graphic*> XTweenGraphics::All(const platform::SceneObject& anObject)
{
    std::vector<platform::Graphic*> graphics;
    // The casts drop other kinds of graphic, so All agrees with the three kinds above.
    for (platform::Graphic* g : anObject.GetComponentsInChildren<platform::Graphic>(true))
        if (dynamic_cast<platform::Image*>(g) != nullptr || dynamic_cast<platform::RawImage*>(g) != nullptr ||
            dynamic_cast<platform::Text*>(g) != nullptr)
            graphics.push_back(g);
    return graphics;
}
