/*
 * Both helpers test their target and quietly do nothing without it, so a caller gets no sign that
 * the step was skipped.
 */
#include "interface/PanelUtilities.h"

#include "core/AudioManager.h"
#include "core/Scripts.h"
#include "platform/core/SceneObject.h"

namespace panel
{

void SetShown(const platform::Ref<platform::SceneObject>& anObject, bool aState)
{
    if (platform::SceneObject* object = anObject.Get())
        object->SetActive(aState);
}

void PlaySFX(const std::string& aName)
{
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX(aName);
}

} // namespace panel
