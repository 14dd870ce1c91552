/*
 * Shifts its object a little every frame by a set velocity.
 */
#include "camera/LinearMover.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

DROVIK_REGISTER_COMPONENT(LinearMover,
                          [](auto& t)
                          {
                              t.Field("velocity", &LinearMover::velocity);
                              t.Field("local", &LinearMover::local);
                          });

void LinearMover::Update()
{
    // Scaling by the frame time keeps the speed independent of the frame rate: velocity 2 over a
    // 0.5 second frame moves 1 unit.
    GetTransform()->Translate(velocity * platform::Time::DeltaTime(),
                              local ? platform::Space::Self : platform::Space::World);
}
