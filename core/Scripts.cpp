/*
 * Holds the static slots and fills or empties them. Initialize makes three managers; the medals
 * manager and the component slots are left for other code to fill, so callers must check those for
 * null.
 */
#include "core/Scripts.h"

#include "core/AudioManager.h"
#include "core/InputManager.h"
#include "missions/CheatManager.h"
#include "missions/MedalsManager.h"
#include "platform/core/Log.h"

std::unique_ptr<AudioManager> Scripts::audioManager;
std::unique_ptr<InputManager> Scripts::inputManager;
std::unique_ptr<CheatManager> Scripts::cheatManager;
std::unique_ptr<MedalsBaseManager> Scripts::medalsManager;
platform::Ref<LevelScript> Scripts::levelScript;
platform::Ref<InterfaceScript> Scripts::interfaceScript;
platform::Ref<AdvertisingSample> Scripts::advertising;
platform::Ref<Drovik> Scripts::drovik;
platform::Ref<Map> Scripts::map;

void Scripts::Initialize()
{
    platform::Log::Info("[Scripts] Initialize()");
    // On a repeated call the new manager is constructed before the old one is destroyed, so both
    // exist for a moment.
    audioManager = std::make_unique<AudioManager>();
    inputManager = std::make_unique<InputManager>();
    cheatManager = std::make_unique<CheatManager>();
}

void Scripts::Reset()
{
    audioManager.reset();
    inputManager.reset();
    cheatManager.reset();
    medalsManager.reset();
    levelScript.Reset();
    interfaceScript.Reset();
    advertising.Reset();
    drovik.Reset();
    map.Reset();
}
