/*
 * Applies one change across an object's hierarchy: layer, parent, particles or sound, plus a test
 * of whether a position is on screen. The particle operations share one helper that gathers the
 * components and runs a small action on each. Detaching works in two passes, first collecting and
 * then reparenting. A null object is accepted throughout and leaves nothing changed.
 */
#include "core/SceneObjectExtensions.h"

#include "camera/CameraManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

using platform::SceneObject;

namespace
{
// Parent before children. Stopping at an inactive object loses nothing, since whatever lies below
// it is inactive in the hierarchy too.
void CollectActive(SceneObject* anObject, std::vector<SceneObject*>& aFound)
{
    if (!anObject->ActiveInHierarchy())
        return;
    aFound.push_back(anObject);
    for (auto& child : anObject->Children())
        CollectActive(child.get(), aFound);
}

template <class F> void ForEachParticleSystem(SceneObject* anObject, F&& anAction)
{
    if (anObject == nullptr)
        return;
    for (platform::ParticleSystem* particles : anObject->GetComponentsInChildren<platform::ParticleSystem>())
        anAction(*particles);
}

bool HasMesh(const SceneObject& anObject)
{
    return anObject.GetComponent<platform::MeshFilter>() != nullptr ||
           anObject.GetComponent<platform::SkinnedMeshRenderer>() != nullptr;
}
} // namespace

// Unlike CollectActive this has no activity test, so inactive children get the layer as well.
void SceneObjectExtensions::SetLayerRecursively(SceneObject* anObject, int aLayer)
{
    if (anObject == nullptr)
        return;
    anObject->layer = aLayer;
    for (auto& child : anObject->Children())
        SetLayerRecursively(child.get(), aLayer);
}

std::vector<SceneObject*> SceneObjectExtensions::UnparentChildren(SceneObject* anObject)
{
    return UnparentChildren(anObject, false);
}

std::vector<SceneObject*> SceneObjectExtensions::UnparentChildren(SceneObject* anObject, bool anOnlyMeshes)
{
    std::vector<SceneObject*> detached;
    if (anObject == nullptr)
        return detached;
    // Gathered first: detaching changes the hierarchy being walked.
    std::vector<SceneObject*> all;
    CollectActive(anObject, all);
    for (SceneObject* object : all)
    {
        // An object skipped here stays under its parent, so a child without a mesh travels along
        // with a detached parent that has one.
        if (anOnlyMeshes && !HasMesh(*object))
            continue;
        // The object passed in is detached too. Without the mesh filter, a chain A > B > C ends as
        // three separate top-level objects.
        object->SetParent(nullptr, true);
        detached.push_back(object);
    }
    return detached;
}

void SceneObjectExtensions::SetEmissionInChildren(SceneObject* anObject, bool aState)
{
    ForEachParticleSystem(anObject, [&](platform::ParticleSystem& p) { p.emissionEnabled = aState; });
}

void SceneObjectExtensions::EmitInChildren(SceneObject* anObject, int anAmount)
{
    ForEachParticleSystem(anObject, [&](platform::ParticleSystem& p) { p.Emit(anAmount); });
}

void SceneObjectExtensions::PlayInChildren(SceneObject* anObject)
{
    ForEachParticleSystem(anObject, [](platform::ParticleSystem& p) { p.Play(); });
}

void SceneObjectExtensions::StopInChildren(SceneObject* anObject)
{
    ForEachParticleSystem(anObject, [](platform::ParticleSystem& p) { p.Stop(); });
}

void SceneObjectExtensions::SetAudioSourcesInChildren(SceneObject* anObject, bool aState)
{
    if (anObject == nullptr)
        return;
    for (platform::AudioSource* source : anObject->GetComponentsInChildren<platform::AudioSource>())
        source->SetEnabled(aState);
}

// Tests the object's position alone, not its extent: a large object whose origin is off screen
// counts as out of view.
bool SceneObjectExtensions::IsInView(SceneObject* anObject)
{
    SceneObject* camera = CameraManager::activeCamera.Get();
    if (anObject == nullptr || camera == nullptr || camera->GetComponent<platform::Camera>() == nullptr)
        return false;
    const platform::Vector3 point =
        CameraManager::WorldToScreenPoint(anObject->GetTransform()->GetPosition());
    // A point behind the camera can still project to coordinates inside the screen, so depth is
    // checked before x and y.
    if (point.z < 0.0f)
        return false;
    // The upper bounds are exclusive: with a width of 800, x = 799.5 is inside and x = 800 is
    // outside.
    return point.x >= 0.0f && point.x < static_cast<float>(platform::Screen::Width()) && point.y >= 0.0f &&
           point.y < static_cast<float>(platform::Screen::Height());
}
