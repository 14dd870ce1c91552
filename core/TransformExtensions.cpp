/*
 * Hangs a transform under a parent and overwrites its local placement, so it coincides with that
 * parent; a null transform is ignored.
 */
#include "core/TransformExtensions.h"

#include "platform/core/Transform.h"

void TransformExtensions::ResetToParent(platform::Transform* aTransform, platform::Transform* aParent)
{
    if (aTransform == nullptr)
        return;
    aTransform->SetParent(aParent, false);
    aTransform->localPosition = platform::Vector3::zero;
    aTransform->localRotation = platform::Quaternion::identity;
    aTransform->localScale = platform::Vector3::one;
}
