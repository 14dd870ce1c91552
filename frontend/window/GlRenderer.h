#pragma once

#include "frontend/window/SceneRenderer.h"
#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace frontend
{

class UiRenderer;
class Window;

// Draws the world into the window at the drawing step of every engine frame: the cameras' 3D pass,
// then the interface's 2D pass on top.
class GlRenderer final : public platform::EngineSystem
{
public:
    explicit GlRenderer(const Window& aWindow);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False with the reason when the shaders do not build on this GL.
    bool Initialise(std::string& anError);

    // Joins anEngine's frames (null: leaves them).
    void SetEngine(platform::Engine* anEngine);

    void BeginFrame() override;
    void EndFrame() override;
    void OnSceneLoaded() override;

    // CPU seconds the last frame's drawing took (submission; the GPU may still be busy).
    double LastDrawSeconds() const { return pLastDrawSeconds; }
    const SceneDrawCounts& SceneCounts() const { return pScene.Counts(); }
    int InterfaceGraphicCount() const;
    int InterfaceDrawCalls() const;

private:
    const Window& pWindow;
    platform::Engine* pEngine = nullptr;
    SceneRenderer pScene;
    std::unique_ptr<UiRenderer> pUi;
    double pLastDrawSeconds = 0.0;
    int64_t pFramesDrawn = 0;
    bool pReportedGlError = false;
};

} // namespace frontend
