#include "frontend/window/GlRenderer.h"

#include "frontend/window/GlApi.h"
#include "frontend/window/UiRenderer.h"
#include "frontend/window/Window.h"
#include "platform/core/Log.h"

#include <chrono>
#include <fmt/format.h>

namespace frontend
{

GlRenderer::GlRenderer(const Window& aWindow) : pWindow(aWindow) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Initialise(std::string& anError)
{
    if (!pScene.Initialise(anError))
        return false;
    pUi = std::make_unique<UiRenderer>();
    return pUi->Initialise(anError);
}

void GlRenderer::SetEngine(platform::Engine* anEngine)
{
    if (pEngine != nullptr)
        pEngine->RemoveSystem(this);
    pEngine = anEngine;
    if (pEngine != nullptr)
        pEngine->AddSystem(this);
}

void GlRenderer::BeginFrame()
{
    // Drawing comes after every other system's end-of-frame work (the interface settles its layout and
    // looks there), and systems join in any order, so step to the back of the line each frame.
    if (pEngine != nullptr)
    {
        pEngine->RemoveSystem(this);
        pEngine->AddSystem(this);
    }
}

int GlRenderer::InterfaceGraphicCount() const
{
    return pUi ? pUi->LastGraphicCount() : 0;
}

int GlRenderer::InterfaceDrawCalls() const
{
    return pUi ? pUi->LastDrawCalls() : 0;
}

void GlRenderer::EndFrame()
{
    if (pWindow.Minimised())
        return;
    const auto start = std::chrono::steady_clock::now();
    const int width = pWindow.DrawableWidth();
    const int height = pWindow.DrawableHeight();
    // What no camera covers stays black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pScene.Draw(width, height);
    pUi->Draw(width, height);

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && !pReportedGlError)
    {
        pReportedGlError = true;
        platform::Log::Warning(fmt::format("[GlRenderer] OpenGL error 0x{:04x} while drawing", error));
    }
    // Now and then, free the GPU copies of meshes and textures nothing holds any more.
    if (++pFramesDrawn % 600 == 0)
    {
        pScene.Collect();
        pUi->Collect();
    }
    pLastDrawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderer::OnSceneLoaded()
{
    // The old scene's meshes and textures are gone now; free their GPU copies.
    pScene.Collect();
    if (pUi)
        pUi->Collect();
}

} // namespace frontend
