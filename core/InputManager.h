#pragma once

#include <functional>

// Watches the pause keys; the level script calls Update every frame (a plain method, no engine
// callback). Also notes a game controller as soon as one is connected.
class InputManager
{
public:
    InputManager();

    void Update();

    // Adaptor until the level script exists: it installs these on creation and clears them when it
    // goes; empty hooks mean no level script is present and the keys do nothing.
    static inline std::function<void()> pauseGame;
    static inline std::function<void()> unPauseGame;
};
