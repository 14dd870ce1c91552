#pragma once

// Development shortcuts, active while cheats are on. A plain object made at start-up; the level script
// calls Update every frame after the input manager.
class CheatManager
{
public:
    CheatManager() = default;

    void Update() {}
};
