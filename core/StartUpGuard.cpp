/*
 * Loads the scene "StartUp" when no object of that name exists, which is how it recognises a run
 * that skipped start-up.
 */
#include "core/StartUpGuard.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

DROVIK_REGISTER_COMPONENT(StartUpGuard, DROVIK_NO_FIELDS);

void StartUpGuard::Awake()
{
    if (platform::FindObject("StartUp") != nullptr)
        return;
    platform::Log::Warning("[StartUpGuard] Switching to StartUp scene!");
    platform::SceneManager::LoadScene("StartUp");
}
