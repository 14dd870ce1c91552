/*
 * Start hands the wait to a named routine, which suspends itself without holding up the frame.
 */
#include "interface/ThisActive.h"

#include "platform/core/SceneObject.h"

DROVIK_REGISTER_COMPONENT(ThisActive, DROVIK_NO_FIELDS);

void ThisActive::Start()
{
    StartRoutine(Activate(), "Activate");
}

platform::Routine ThisActive::Activate()
{
    co_await platform::WaitForSeconds{2.0f};
    GetSceneObject()->SetActive(true);
}
