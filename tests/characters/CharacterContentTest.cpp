// The shipped "Characters" entries against the templates and animation controllers they name: each type
// builds through the real factory, and its model offers the bones, layers and parameters the character
// code finds by name.
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "core/Data.h"
#include "core/TextLoader.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/SceneObject.h"
#include "tests/characters/CharacterTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{

// Searches depth first and returns the first match: a child is tested before its own subtree, and
// that subtree before the next sibling. The starting object itself is not tested, and null means
// that nothing below it has the name.
platform::SceneObject* Descendant(platform::SceneObject* anObject, const std::string& aName)
{
    for (const auto& child : anObject->Children())
    {
        if (child->name == aName)
            return child.get();
        if (platform::SceneObject* found = Descendant(child.get(), aName))
            return found;
    }
    return nullptr;
}

// Replaces the test data of the base fixture with the shipped settings file, so the characters are
// built from real content.
class ShippedCharacters : public CharacterWorld
{
protected:
    void SetUp() override
    {
        // Runs first so that the shipped text loaded below is what remains in force.
        CharacterWorld::SetUp();
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // A file that is missing or cannot be opened gives an empty text. Stopping here keeps the
        // test body from running on the base fixture's data.
        ASSERT_FALSE(text.empty());
        UseShared(text);
    }
};

TEST_F(ShippedCharacters, EveryTypeBuildsWithTheBonesAndAnimationNamesTheCodeUses)
{
    struct Case
    {
        const char* type;
        const char* hand;                    // the weapon's hand bone suffix
        std::vector<std::string> parameters; // read or written by the character code
    };
    const std::vector<std::string> enemy = {"Horizontal", "Vertical", "Fire1", "Hit1",
                                            "Hit4",       "Death1",   "Death4"};
    // Bosses are held to a shorter list than ordinary enemies: Hit4 and the two death parameters
    // are not asked of them.
    const std::vector<std::string> boss = {"Horizontal", "Vertical", "Fire1", "Hit1"};
    const Case cases[] = {
        {"Drovik",
         "R Hand",
         {"Horizontal", "Vertical", "Jump", "Fire1", "Fire3", "Death1", "Death4", "DesertEagle"}},
        {"EnemySuit", "R Hand", enemy},
        {"EnemySwat", "R Hand", enemy},
        {"EnemyArmored", "R Hand", enemy},
        {"EnemySoldier", "R Hand", enemy},
        {"EnemyKatie", "R Hand", boss},
        {"EnemyJuggernaut", "L Hand", boss},
        {"EnemyBigBoss", "L Hand", boss},
    };
    for (const Case& c : cases)
    {
        // Names the type in any failure below. The ASSERT lines end the whole test, so types later
        // in the table go unchecked after one of them fails.
        SCOPED_TRACE(c.type);
        Character* character = Add(c.type);
        ASSERT_NE(character, nullptr);
        const std::string& templateName = character->characterData.templateName;
        EXPECT_EQ(templateName, c.type) << "hits, bones and kills are named after the type";
        platform::SceneObject* object = character->GetSceneObject();
        EXPECT_EQ(object->name, templateName + "_Prefab");
        // The spine is looked up by type and the hand by template name; the check above ties the
        // two together, so a renamed template shows up there first.
        EXPECT_NE(Descendant(object, std::string(c.type) + " Spine1"), nullptr);
        EXPECT_NE(Descendant(object, templateName + " " + c.hand), nullptr);
        EXPECT_GE(object->ChildCount(), 2) << "the second child is the ragdoll root";

        platform::Animator* animator = character->animator.Get();
        ASSERT_NE(animator, nullptr);
        const platform::AnimatorController* controller = animator->GetController();
        ASSERT_NE(controller, nullptr);
        EXPECT_GE(controller->layers.size(), 2u) << "weapons restart the state of layer 1 on every shot";
        for (const std::string& name : c.parameters)
            EXPECT_TRUE(animator->HasParameter(name)) << name;
    }
    // The log covers all eight builds, so a single warning from any type fails the test even if
    // its bones and parameters were found.
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Warning), 0);
}

} // namespace
