#pragma once

#include "platform/core/Vector3.h"
#include "platform/input/KeyCode.h"

#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

// Development shortcuts, active while cheats are on (Data::cheats): switched on by the globals document or
// by typing the cheat text in the menus and pressing Enter. A plain object made at start-up; the level
// script calls Update every frame after the input manager.
class CheatManager
{
public:
    void Update();

    // Puts cheats on, as the typed cheat text does.
    static void EnableCheats();
    // Where a dropped pick-up appears: 5 units in front of the player character, or the world origin when
    // he is dead or absent.
    static platform::Vector3 DropPoint();
    // Hides or shows the player's body: the mesh of his child "Drovik" and his skeleton "Drovik Bip" (with
    // what it holds).
    static void TogglePlayerBody(platform::SceneObject* aPlayer);

private:
    void TypeCheatText();
    void MenuKeys();
    void GameKeys();
    // The heads-up display is shown: the game keys act, the menu keys do not.
    static bool GamePanelShown();
    // Drops a pick-up of that kind, falling, 5 units in front of the player character.
    static void DropPickUp(const std::string& aKind);

    // A cheat key's release, unless the key was already down when the typed cheat text switched cheats on.
    bool KeyUp(platform::KeyCode aKey);

    std::string pCheatText;                // typed in the menus since the last Enter
    std::vector<platform::KeyCode> pStale; // held while the cheat text was entered
};
