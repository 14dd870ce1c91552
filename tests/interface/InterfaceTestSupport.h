/*
 * Puts a test into the loaded "Game" scene and gives it ways to look at the result. The fixture's
 * constructor resets the static state, loads the real settings and sets up the managers; the test
 * then calls one of the boot methods, which load the scene and run its first frames. After that
 * the static helpers find panels by path under the interface script's own object, so they need a
 * boot that succeeded. The destructor runs the same reset again, because the managers are static
 * and would carry their state into the next test.
 */
#pragma once

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/InputManager.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/AtlasManager.h"
#include "interface/InterfaceScript.h"
#include "missions/LevelScript.h"
#include "missions/MedalsManager.h"
#include "missions/MissionManager.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Text.h"
#include "tests/core/CoreTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace interface_test
{

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the line
// endings as they are on disk.
inline std::string ReadContent(const std::string& aRelativePath)
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/" + aRelativePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void ResetInterfaceState()
{
    core_test::ResetGameState();
    MissionManager::Reset();
    AtlasManager::Reset();
    // These hooks are static, so one that a test has set would still be called after that test's
    // objects are gone.
    MedalsBaseManager::displayAchievement = nullptr;
    InputManager::pauseGame = nullptr;
    InputManager::unPauseGame = nullptr;
    AudioManager::driveItself = true;
    platform::Input::Reset();
    platform::VirtualInput::ReleaseAllButtons();
    platform::Application::Reset();
}

// The real "Game" scene on the real settings and texts, entered as the start-up leaves it: the managers
// made, the language chosen and the object "StartUp" surviving the load.
class InterfaceTest : public ::testing::Test
{
public:
    InterfaceTest()
    {
        ResetInterfaceState();
        world.UseRealContent();
        Data::Initialize(ReadContent("Settings/Globals.txt"), ReadContent("Settings/SharedData.txt"));
        // Reads from Data::Globals, so it has to come after Data::Initialize.
        GameData::medalProgression = Data::Globals->At("MedalProgression").d();
        Scripts::Initialize();
        Scripts::medalsManager = std::make_unique<MedalsManager>();
        XLocalization::language("English (US)");
        platform::DontDestroyOnLoad(platform::SceneObject::Create("StartUp"));
    }
    ~InterfaceTest() override { ResetInterfaceState(); }

    // Loads "Game" with the scene flag set and runs its first frame.
    void Boot(const std::string& aScene)
    {
        Data::scene = aScene;
        ASSERT_TRUE(world.LoadScene("Game"));
        world.Step();
        ASSERT_TRUE(Scripts::interfaceScript);
    }
    // The menus with the title intro already seen.
    void BootMenu()
    {
        // Set before Boot, because Boot already runs the first frame.
        GameData::skipMenuPanelSequence = true;
        Boot("Menu");
        world.Step(2);
    }
    // A mission running, its intro skipped.
    void BootLevel()
    {
        GameData::skipGetReady = true;
        Boot("Level");
        world.Step(2);
        ASSERT_TRUE(MissionManager::missionInProgress);
    }
    static InterfaceScript& Interface() { return *Scripts::interfaceScript; }
    static platform::SceneObject* Panel(const std::string& aName)
    {
        return Interface().GetSceneObject()->FindChild(aName);
    }
    // False for a missing object as well as for a hidden one.
    static bool Shown(const std::string& aPath)
    {
        platform::SceneObject* object = Panel(aPath);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // A missing object or Text component gives "<no text>", which keeps it apart from a text that
    // is empty.
    static std::string TextOf(const std::string& aPath)
    {
        platform::SceneObject* object = Panel(aPath);
        auto* text = object != nullptr ? object->GetComponent<platform::Text>() : nullptr;
        return text != nullptr ? text->text : std::string("<no text>");
    }
    // Index of the first log line at or after aFrom that contains the text, or -1. Comparing two
    // results tells which line was logged first.
    int LogIndex(const std::string& aText, int aFrom = 0)
    {
        const auto& entries = world.Log().entries;
        for (int i = aFrom; i < static_cast<int>(entries.size()); ++i)
            if (entries[static_cast<size_t>(i)].line.find(aText) != std::string::npos)
                return i;
        return -1;
    }

    drovik::test::TestWorld world;
};

} // namespace interface_test
