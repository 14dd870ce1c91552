#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace drovik::test
{

// A fresh deterministic engine per test: fixed frame time, seeded random, in-memory preferences, a
// log capture, default project settings. Content-backed tests call UseRealContent() first.
class TestWorld
{
public:
    explicit TestWorld(float aFrameTime = 1.0f / 60.0f, uint64_t aSeed = 1);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Points the resource lookup at the repository's content/ and reads its project settings.
    void UseRealContent();
    // Points the resource lookup at another folder (a fixture built by the test).
    void UseContent(const std::string& aFolder);

    void Step(int aFrames = 1);
    // Frames until aSeconds of real time have passed.
    void Simulate(float aSeconds);
    platform::SceneObject* Spawn(const std::string& aName = "Object");
    // Loads a scene now; fails the test with the reason when it cannot.
    bool LoadScene(const std::string& aNameOrFile);

    platform::Engine& GetEngine() { return *pEngine; }
    platform::CaptureLogSink& Log() { return *pLog; }
    float frameTime;

private:
    std::unique_ptr<platform::Engine> pEngine;
    std::shared_ptr<platform::CaptureLogSink> pLog;
};

} // namespace drovik::test
