#pragma once

#include "platform/core/Object.h"

#include <string>

namespace platform
{
class SceneObject;
}

// Small steps every panel takes: show or hide one of its parts (a missing part is skipped) and play an
// interface sound through the audio manager when one exists.
namespace panel
{
void SetShown(const platform::Ref<platform::SceneObject>& anObject, bool aState);
void PlaySFX(const std::string& aName);
} // namespace panel
