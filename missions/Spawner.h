#pragma once

#include "missions/SpawnerData.h"
#include "missions/TargetData.h"
#include "platform/core/Behaviour.h"

#include <string>

// Brings in one unit every interval while it is switched on and the player is within its range, until its
// amount is used up; then it removes itself. Placed in the scene with the name of its "Spawners" entry, or
// made at run time by the spawner manager.
class Spawner : public platform::Behaviour
{
    DROVIK_COMPONENT(Spawner, platform::Behaviour)

    bool spawnerActive = false;
    std::string spawner = "None"; // the "Spawners" entry; set in the scene for placed spawners
    SpawnerData spawnerData;
    TargetData targetData;
    bool dynamic = false; // made at run time

    void Initialize(const SpawnerData& aData, bool anActive);
    // A placed spawner's record from its entry (logged when the entry is missing); false without one.
    bool Bind();
    // A placed spawner whose record has been bound, or a run-time one.
    bool IsBound() const { return dynamic || spawnerData.entry != "None"; }
    // Leaves the manager's list and removes its object.
    void Destroy();

protected:
    void Start() override;
    void Update() override;
};
