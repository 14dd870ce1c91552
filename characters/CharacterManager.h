#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

class Character;
class SpawnData;

// The factory and registry of characters: builds one of a named type from its "Characters" entry, its
// template object and a spawn record, keeps every character under the scene object "Characters", and
// answers two questions about the living enemies (which one to auto-aim at, switching their input).
class CharacterManager
{
public:
    enum class CONTROLLER
    {
        User = 0,
        AI = 1,
    };

    // Characters alive at once; Initialize lowers it to 21 on touch and in-browser builds.
    static inline int maximumAllowedCharacters = 250;
    static platform::Ref<platform::SceneObject> characterHolder;

    // The component classes built for each kind, by registered class name.
    static inline std::string playerClassName = "Drovik";
    static inline std::string enemyClassName = "Enemy";
    static inline std::string bossClassName = "Boss";
    // Asks the map for an icon of the enemy or boss just built (object, type). The map installs it
    // while it exists; empty means no map and no icon.
    static inline std::function<void(platform::SceneObject*, const std::string&)> createMapIcon;

    // Finds (or creates) the holder "Characters" and applies the build's character limit.
    static void Initialize();
    // Forgets the holder; the limit goes back to 250.
    static void Reset();

    // Builds one character. False when nothing was built: at the limit, with enemies switched off, or
    // when its template or class is missing (logged). A type outside the table builds nothing and
    // gives true. A type without a "Characters" entry raises the settings lookup's error.
    static bool AddCharacter(const std::string& aType, CONTROLLER aController, const SpawnData& aSpawnData);
    // The player's form: placed where the spawn object stands, with that object's parent as the
    // record's object.
    static void AddCharacter(const std::string& aType, CONTROLLER aController,
                             platform::SceneObject* aSpawnObject);

    // The enemy to auto-aim at from anObject: within aMaxAngle degrees of its flattened forward
    // direction, its feet less than 2 units below the viewer, the nearest within aMaxSqrMagnitude
    // (a distance, squared before the comparison). Later candidates win ties. nullptr for none.
    static Character* AutoAimEnemy(platform::SceneObject* anObject, float aMaxSqrMagnitude, float aMaxAngle);
    // AllowInput on every enemy under the holder; bosses are not enemies and keep running.
    static void AllowInputEnemies(bool aState);
    // Every enemy component under the holder, in hierarchy order.
    static std::vector<Character*> Enemies();

private:
    static void pClear();
};

template <> const platform::EnumInfo& platform::EnumInfoOf<CharacterManager::CONTROLLER>();
