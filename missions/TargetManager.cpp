#include "missions/TargetManager.h"

TargetData TargetManager::GetTargetData(const platform::SceneObject*)
{
    TargetData data;
    // With a player character (Scripts::drovik), this fills in its object (or its vehicle's when it drives
    // one), its position, the distance and the horizontal distance from anObject, and anObject's height
    // above it. There is no player character yet, so there is no target.
    return data;
}
