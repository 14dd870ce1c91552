#pragma once

#include "platform/core/Behaviour.h"

#include <string>

// Holds the level of the scene "Game" together: registers itself, drives the plain service managers each
// frame, starts the current mission when a game starts, pauses and resumes, and reloads scenes to retry,
// quit or go on. The mission rules are the mission manager's.
class LevelScript : public platform::Behaviour
{
    DROVIK_COMPONENT(LevelScript, platform::Behaviour)

    bool acceptUserInput = false; // the input manager is driven; set when a level starts

    void StartLevel();
    void PauseGame();
    void UnPauseGame();
    // Forbids pausing from then on.
    void LevelComplete();
    void NextLevel();
    void RetryGame();
    void QuitGame();
    // Stops all audio and loads that scene in place of the current one.
    static void LoadApplicationLevel(const std::string& aScene);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float pTimeScale = 1.0f; // saved at pause, restored at resume
    bool pRegistered = false;
};
