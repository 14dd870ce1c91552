#pragma once

#include "characters/Drovik.h"
#include "platform/core/Vector3.h"
#include "tests/characters/CharacterTestSupport.h"
#include "weapons/ProjectileData.h"

#include <string>
#include <vector>

class Enemy;
class Boss;

// The real enemy, boss and player classes on the shipped settings, with the level's weapon managers up
// and a mission running that counts every report; what the dead leave behind is recorded.
class EnemyWorld : public CharacterWorld
{
protected:
    struct Drop
    {
        std::string kind; // "spawners" or "pickUps"
        platform::Vector3 position;
        std::vector<std::string> names;
    };

    void SetUp() override;
    void TearDown() override;

    // A box whose top face is at aTop, centred on aCentre horizontally.
    static platform::SceneObject* Block(const platform::Vector3& aCentre, const platform::Vector3& aSize,
                                        float aTop);
    Drovik* AddPlayer(const platform::Vector3& aPosition);
    Enemy* AddEnemy(const std::string& aType, const platform::Vector3& aPosition, float aYaw = 0.0f);
    Boss* AddBoss(const std::string& aType, const platform::Vector3& aPosition);
    static void MovePlayer(Drovik* aPlayer, const platform::Vector3& aPosition);
    static ProjectileData Shot(float aDamage, float aStrength, const platform::Vector3& aFrom,
                               const platform::Vector3& aDirection);
    // Kills reported to the running mission under that name.
    static int Reported(const std::string& aName);

    std::vector<Drop> drops;
};
