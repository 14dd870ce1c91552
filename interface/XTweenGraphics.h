#pragma once

#include <string>
#include <vector>

namespace platform
{
class Graphic;
class SceneObject;
} // namespace platform

// How the graphic tweens find what they drive, looked up afresh on every use.
class XTweenGraphics
{
public:
    // The object's own UI image, else raw image, else text; aType becomes "Image", "RawImage" or "Text"
    // (unchanged when none is found).
    static platform::Graphic* Find(const platform::SceneObject& anObject, std::string& aType);
    // The graphic of that kind on the object ("Image", "RawImage", "Text"); nullptr for none or no kind.
    static platform::Graphic* OfType(const platform::SceneObject& anObject, const std::string& aType);
    // Every image, raw image and text on the object and below it, inactive children included (so an
    // element shown later matches its siblings).
    static std::vector<platform::Graphic*> All(const platform::SceneObject& anObject);
};
