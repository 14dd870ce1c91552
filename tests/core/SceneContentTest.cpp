// Every scene file of the game, read as the engine reads it.
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/core/CoreTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Shown and switched on, with everything above it shown too.
bool Live(const platform::Component& aComponent)
{
    for (const platform::SceneObject* o = aComponent.GetSceneObject(); o != nullptr; o = o->GetParent())
        if (!o->ActiveSelf())
            return false;
    return aComponent.IsEnabled();
}
} // namespace

class SceneContent : public core_test::CoreTest
{
};

// Buttons only hear the pointer through an event system of their own scene (a scene load replaces the
// previous one's).
TEST_F(SceneContent, EverySceneWithButtonsHasAnEventSystem)
{
    world.UseRealContent();
    int scenesWithButtons = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(DROVIK_CONTENT_DIR) / "Scenes"))
    {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::unique_ptr<platform::SceneObject>> roots =
            platform::SceneReader::ReadScene(text, entry.path().string());
        std::vector<std::string> buttons;
        int eventSystems = 0;
        for (const auto& root : roots)
        {
            for (const platform::Button* button : root->GetComponentsInChildren<platform::Button>(true))
                buttons.push_back(button->GetSceneObject()->name);
            for (const platform::EventSystem* system :
                 root->GetComponentsInChildren<platform::EventSystem>(true))
                eventSystems += Live(*system) ? 1 : 0;
        }
        if (buttons.empty())
            continue;
        ++scenesWithButtons;
        EXPECT_GE(eventSystems, 1) << "buttons nobody can click, the first: " << buttons.front();
    }
    // The walk found the files: the loading screen has a button.
    EXPECT_GE(scenesWithButtons, 1);
}
