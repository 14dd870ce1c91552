#pragma once

#include <vector>

namespace platform
{
class SceneObject;
}

// Operations applied to an object and everything under it.
class SceneObjectExtensions
{
public:
    static void SetLayerRecursively(platform::SceneObject* anObject, int aLayer);
    static std::vector<platform::SceneObject*> UnparentChildren(platform::SceneObject* anObject);
    // The object and every active object below it, depth first; each one that carries a mesh (or every
    // one) is detached to the scene's top level keeping its world placement. Returns them in that order.
    static std::vector<platform::SceneObject*> UnparentChildren(platform::SceneObject* anObject,
                                                                bool anOnlyMeshes);

    // Particle systems on the object and the active objects below it.
    static void SetEmissionInChildren(platform::SceneObject* anObject, bool aState);
    static void EmitInChildren(platform::SceneObject* anObject, int anAmount);
    static void PlayInChildren(platform::SceneObject* anObject);
    static void StopInChildren(platform::SceneObject* anObject);
    // Enables or disables every sound emitter on the object and the active objects below it.
    static void SetAudioSourcesInChildren(platform::SceneObject* anObject, bool aState);

    // Whether the object's position is on the screen of the active camera (in front of it).
    static bool IsInView(platform::SceneObject* anObject);
};
