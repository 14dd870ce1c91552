/*
 * Schedules the removal of its object at start, after a default delay if none is set.
 */
#include "weapons/AutoDestruct.h"

#include "platform/core/SceneObject.h"

DROVIK_REGISTER_COMPONENT(AutoDestruct, [](auto& t) { t.Field("time", &AutoDestruct::time); });

void AutoDestruct::Start()
{
    if (time == 0.0f)
        time = 2.0f;
    platform::Destroy(GetSceneObject(), time);
}
