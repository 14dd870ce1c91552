#pragma once

#include "platform/core/Behaviour.h"

#include <string>

// The first code of the game that runs, on the object "StartUp" of the first scene. It survives every
// scene load, reads the two settings documents, loads the saved data, makes the service managers,
// applies quality and language and hands over to the scene "Loading".
class StartUpCode : public platform::Behaviour
{
    DROVIK_COMPONENT(StartUpCode, platform::Behaviour)

    std::string globalsText;       // text resource of the globals document
    std::string sharedText;        // text resource of "SharedData.txt"
    bool avoidStartUpPause = true; // swallows the first pause notification after launch

    // The second stage; runs once.
    void Initialize();

    // Forgets that a start-up component ran (a fresh run; tests).
    static void ResetRun() { pRanOnce = false; }

    void OnApplicationPause(bool aPaused) override;
    void OnApplicationFocus(bool aFocused) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool pInitialized = false;
    bool pInitializeStarted = false;
    static inline bool pRanOnce = false;

    static std::string pReadDocument(const std::string& aResource);
};
