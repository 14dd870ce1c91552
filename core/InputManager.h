#pragma once

// Watches the pause keys; the level script calls Update every frame.
class InputManager
{
public:
    InputManager();

    void Update();
};
