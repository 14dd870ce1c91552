#pragma once

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "missions/SpawnData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

// Stand-ins for the player, enemy and boss classes: each picks a driver the way the real ones do and
// leaves it disabled until input is allowed. The player's is the real user input; the others a bare
// driver whose requests the test writes itself.
class CharacterTestFigure : public Character
{
    DROVIK_COMPONENT(CharacterTestFigure, Character)

    int frames = 0;        // frame hooks run
    int physicsSteps = 0;  // physics-step hooks run
    int specificInits = 0; // InitializeSpecific calls

    void InitializeSpecific() override;

protected:
    void UpdateSpecific() override { ++frames; }
    void FixedUpdateSpecific() override { ++physicsSteps; }
};

class CharacterTestPlayer : public CharacterTestFigure
{
    DROVIK_COMPONENT(CharacterTestPlayer, CharacterTestFigure)

    void InitializeSpecific() override;
};

class CharacterTestEnemy : public CharacterTestFigure
{
    DROVIK_COMPONENT(CharacterTestEnemy, CharacterTestFigure)
};

class CharacterTestBoss : public CharacterTestFigure
{
    DROVIK_COMPONENT(CharacterTestBoss, CharacterTestFigure)
};

// A world on the real content (the character templates) with a small "Characters" section of the test's
// own, the manager initialized and building the stand-ins above.
class CharacterWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static void UseShared(const std::string& aText);
    static const std::string& DefaultShared();

    // The character just built from aType at aPosition (yaw in degrees), or nullptr.
    static Character* Add(const std::string& aType, const platform::Vector3& aPosition = {},
                          float aYaw = 0.0f);
    static int CharacterCount();

    drovik::test::TestWorld world;
};
