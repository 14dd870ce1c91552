// A scene file run with scripted input: a click on a button reaches its listener, and a tween leaves its
// object where it ends, as the dump shows.
#include "platform/core/ObjectDump.h"
#include "platform/input/Input.h"
#include "platform/input/InputTimeline.h"
#include "platform/ui/Sprite.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
const std::string kFixtures = std::string(DROVIK_SOURCE_DIR) + "/tests/interface/fixtures";

// Searches the dump's objects in order and returns a copy of the first with this path. No match
// gives a null JSON value, so a caller has to test is_null before reading fields.
nlohmann::ordered_json Entry(const nlohmann::ordered_json& aDump, const std::string& aPath)
{
    for (const auto& entry : aDump["objects"])
        if (entry["path"] == aPath)
            return entry;
    return {};
}

TEST(SceneRun, AScriptedClickCallsTheButtonsListenerAndTheTweenEndsInPlace)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    // The sprite cache and the input state outlive a test, so both are cleared here as well as at
    // the end; a failed ASSERT returns early and skips the clearing at the end.
    platform::SpriteSheet::ClearCache();
    platform::Input::Reset();
    ASSERT_TRUE(world.LoadScene(kFixtures + "/ClickAndTween.json"));
    std::string error;
    auto timeline = platform::LoadInputTimeline(kFixtures + "/ClickAndTween.input.json", &error);
    ASSERT_TRUE(timeline) << error;
    platform::Input::PlayTimeline(timeline);

    // The click must take effect after frame 9 and no later than frame 60, and be reported once.
    world.Step(9);
    EXPECT_FALSE(world.Log().Contains("[UIEventLog] PlayButton clicked"));
    world.Step(51);
    EXPECT_EQ(world.Log().Count("[UIEventLog] PlayButton clicked"), 1);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Warning), 0);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);

    const nlohmann::ordered_json dump = platform::DumpWorld();
    const nlohmann::ordered_json banner = Entry(dump, "Canvas/Banner");
    ASSERT_FALSE(banner.is_null());
    // The world position is the canvas centre (640, 360) plus the anchored offset (0, 150), which
    // gives (640, 510).
    EXPECT_NEAR(banner["position"][0].get<float>(), 640.0f, 1e-3f);
    EXPECT_NEAR(banner["position"][1].get<float>(), 510.0f, 1e-3f);
    // Without this flag a banner that lacks the tween would pass, as the checks below run only for
    // components that are found.
    bool tweenFound = false;
    for (const auto& component : banner["components"])
    {
        if (component["type"] == "XTweenPosition")
        {
            tweenFound = true;
            EXPECT_FALSE(component["enabled"].get<bool>()); // a finished once-tween disables itself
        }
        else if (component["type"] == "RectTransform")
        {
            EXPECT_EQ(component["fields"]["anchoredPosition"], nlohmann::ordered_json::parse("[0.0, 150.0]"));
        }
    }
    EXPECT_TRUE(tweenFound);
    platform::Input::Reset();
    platform::SpriteSheet::ClearCache();
}

} // namespace
