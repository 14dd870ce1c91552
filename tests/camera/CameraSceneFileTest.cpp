// The real program on a scene file: a target moving in a straight line, followed with the "Default" set.
#include "camera/CameraSettingsFollow.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/TextLoader.h"
#include "platform/core/Vector3.h"
#include "platform/storage/Resources.h"
#include "tests/support/RunProgram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Runs the built program as a separate process on a fixture scene for 90 frames, then checks the
// JSON dump it leaves behind. The expected camera offset and pitch are worked out from the
// "Default" set, which the test parses itself from the content folder, so editing that set does
// not break the test as long as smoothing stays off.
const nlohmann::json* FindPath(const nlohmann::json& aDump, const std::string& aPath)
{
    // Iterates by reference because the address of the element is returned; it points into the
    // dump, which must outlive it.
    for (const auto& object : aDump["objects"])
        if (object["path"] == aPath)
            return &object;
    return nullptr;
}

platform::Vector3 Position(const nlohmann::json& anObject)
{
    return {anObject["position"][0].get<float>(), anObject["position"][1].get<float>(),
            anObject["position"][2].get<float>()};
}
} // namespace

TEST(CameraSceneFile, FollowsATargetMovingInAStraightLine)
{
    // The process id keeps test runs going on at the same time out of each other's folder;
    // anything left under the same id is removed first.
    const fs::path folder =
        fs::temp_directory_path() / ("drovik-camera-scene-file-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path dump = folder / "dump.json";
    const auto run = drovik::test::RunDrovik("--headless --scene " + std::string(DROVIK_SOURCE_DIR) +
                                             "/tests/camera/fixtures/FollowDefault.json --frames 90 --dump " +
                                             dump.string() + " --save-dir " + (folder / "saves").string());
    const std::string& output = run.output;
    // Checked before the dump is opened, since a run that failed may not have written one.
    ASSERT_EQ(run.status, 0) << output;
    EXPECT_NE(output.find("errors logged 0"), std::string::npos) << output;

    std::ifstream in(dump);
    const auto doc = nlohmann::json::parse(in);
    const nlohmann::json* target = FindPath(doc, "Target");
    const nlohmann::json* camera = FindPath(doc, "Camera1");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(camera, nullptr);

    // The offsets of the real "Default" set.
    DicEntry::Dictionary shared;
    // The run above was another process, so this one needs its own content root. It is static,
    // hence the reset at the end.
    platform::ContentRoot::Set(DROVIK_CONTENT_DIR);
    const auto text = platform::Resources::LoadText("Settings/SharedData.txt");
    ASSERT_TRUE(text);
    TextLoader::LoadText(*text, shared);
    CameraSettingsFollow follow;
    GenericFunctionsScript::ParseDictionaryToClass(*shared.At("Cameras").d()->At("Default").d(), follow);
    ASSERT_FALSE(follow.lerp); // an exact offset needs an unsmoothed set

    // 90 frames at 6 units a second along z.
    const platform::Vector3 moved = Position(*target);
    EXPECT_NEAR(moved.x, 4.0f, 1e-4f);
    // 90 frames count as 1.5 seconds, 60 a second: z goes from -10 to -1 while x stays at 4.
    EXPECT_NEAR(moved.z, -10.0f + 6.0f * 1.5f, 1e-3f);
    const platform::Vector3 offset = Position(*camera) - moved;
    EXPECT_NEAR((offset - (follow.targetOffset + follow.positionOffset)).Magnitude(), 0.0f, 1e-3f) << offset;
    // Looking at the look-at point: pitched down towards it, no turn.
    const platform::Vector3 toLookAt = follow.lookAtOffset - follow.positionOffset;
    // The target offset moves the camera and the look-at point alike, so it drops out of their
    // difference. Offsets of (0, 3, -8) and (0, 1, 0) would give (0, -2, 8), a pitch of about 14
    // degrees; downwards is positive.
    const float pitch = std::atan2(-toLookAt.y, std::hypot(toLookAt.x, toLookAt.z)) * 180.0f / 3.14159265f;
    EXPECT_NEAR((*camera)["rotation"][0].get<float>(), pitch, 1e-2f);
    EXPECT_NEAR((*camera)["rotation"][1].get<float>(), 0.0f, 1e-2f);
    // The dump carries the camera's own state.
    const auto& script = (*camera)["components"][1];
    // The component is picked by position, so its type is confirmed before its fields are read.
    EXPECT_EQ(script["type"], "CameraScript");
    EXPECT_EQ(script["fields"]["cameraData"]["settings"], "Default");
    EXPECT_EQ(script["fields"]["follow"]["target"], "Target");
    platform::ContentRoot::Reset();
    fs::remove_all(folder);
}
