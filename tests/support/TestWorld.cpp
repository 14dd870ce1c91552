/*
 * Resets the platform's static state, builds an engine on it and advances that engine in equal
 * frames. The constructor clears what an earlier test may have left before it creates the engine,
 * and the destructor takes the engine down before it clears the templates and content root. Game
 * time moves only when a test calls Step or Simulate.
 */
#include "tests/support/TestWorld.h"

#include "platform/core/Application.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneReader.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"

#include <gtest/gtest.h>

namespace drovik::test
{

TestWorld::TestWorld(float aFrameTime, uint64_t aSeed) : frameTime(aFrameTime)
{
    platform::Log::ClearSinks();
    platform::Log::ResetCounts();
    platform::Log::SetMinimumLevel(platform::LogLevel::Info);
    pLog = std::make_shared<platform::CaptureLogSink>();
    platform::Log::AddSink(pLog);
    platform::ProjectSettings::Reset();
    platform::Application::Reset();
    platform::SceneManager::Reset();
    platform::Templates::Clear();
    platform::Preferences::Reset();
    platform::Random::Seed(aSeed);
    pEngine = std::make_unique<platform::Engine>();
}

TestWorld::~TestWorld()
{
    pEngine.reset();
    platform::Templates::Clear();
    platform::ContentRoot::Reset();
    platform::Log::RemoveSink(pLog);
}

void TestWorld::UseRealContent()
{
    UseContent(DROVIK_CONTENT_DIR);
    platform::ProjectSettings::Load(std::string(DROVIK_CONTENT_DIR) + "/project.json");
}

void TestWorld::UseContent(const std::string& aFolder)
{
    platform::ContentRoot::Set(aFolder);
    platform::InstallContentLookup();
    platform::Templates::Clear();
}

void TestWorld::Step(int aFrames)
{
    for (int i = 0; i < aFrames; ++i)
        pEngine->Frame(frameTime);
}

void TestWorld::Simulate(float aSeconds)
{
    // Rounds to the nearest frame: at 1/60 s, 0.6 s gives 36 frames. The cast truncates, so
    // without the added half a quotient just below 36 would lose one.
    const int frames = static_cast<int>(aSeconds / frameTime + 0.5f);
    Step(frames);
}

platform::SceneObject* TestWorld::Spawn(const std::string& aName)
{
    return platform::SceneObject::Create(aName);
}

bool TestWorld::LoadScene(const std::string& aNameOrFile)
{
    std::string error;
    const bool ok = platform::SceneManager::LoadSceneNow(aNameOrFile, &error);
    // Does not stop the test, so callers that depend on the scene must check the result.
    EXPECT_TRUE(ok) << error;
    return ok;
}

} // namespace drovik::test
