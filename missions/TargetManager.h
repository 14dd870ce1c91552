#pragma once

#include "missions/TargetData.h"

namespace platform
{
class SceneObject;
}

// Answers, for any enemy, where the player (the enemies' target) is.
class TargetManager
{
public:
    static void Initialize() {}
    static TargetData GetTargetData(const platform::SceneObject* anObject);
};
