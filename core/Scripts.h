#pragma once

#include "platform/core/Object.h"

#include <memory>

class AudioManager;
class InputManager;
class CheatManager;
class MedalsBaseManager;
class LevelScript;
class InterfaceScript;
class AdvertisingSample;
class Drovik;
class Map;

// The one way to the single objects: the service managers made at start-up, which live for the whole
// run, and the scene components of which one exists at a time, which register themselves on creation.
// An empty slot means "not present".
class Scripts
{
public:
    static std::unique_ptr<AudioManager> audioManager;
    static std::unique_ptr<InputManager> inputManager;
    static std::unique_ptr<CheatManager> cheatManager;
    static std::unique_ptr<MedalsBaseManager> medalsManager;
    static platform::Ref<LevelScript> levelScript;
    static platform::Ref<InterfaceScript> interfaceScript;
    static platform::Ref<AdvertisingSample> advertising;
    static platform::Ref<Drovik> drovik;
    static platform::Ref<Map> map;

    // Creates the audio, input and cheat managers, in that order.
    static void Initialize();
    // Empties every slot (a fresh run; tests).
    static void Reset();
};
