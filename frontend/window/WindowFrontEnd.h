#pragma once

#include "frontend/window/Window.h"

#include <memory>
#include <string>

namespace platform
{
class Engine;
}

namespace frontend
{

class GlRenderer;
class SdlInput;

// Everything the program needs for a windowed run: the window, its input devices and the renderer.
// Each frame: PumpEvents, then the engine's frame (which draws), then Present.
class WindowFrontEnd
{
public:
    // Null, with the reason in anError, when no window, GL 3.3 context or shaders can be had.
    static std::unique_ptr<WindowFrontEnd> Open(const WindowSettings& aSettings, std::string& anError);
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Draws at the drawing step of anEngine's frames until Detach (which must come before the engine goes).
    void Attach(platform::Engine& anEngine);
    void Detach();

    // Applies the game's screen and cursor requests, then reads the desktop's events: input goes to the
    // devices for the next frame; focus, minimise and close go to the engine and the application.
    void PumpEvents();
    // Shows the frame drawn by the last engine frame.
    void Present();
    // Writes the frame drawn by the last engine frame as a PNG (call before Present).
    bool SaveScreenshot(const std::string& aFile, std::string& anError) const;

    const Window& GetWindow() const { return *pWindow; }
    const GlRenderer& Renderer() const { return *pRenderer; }

private:
    WindowFrontEnd() = default;
    void ReportFocusAndPause();

    std::unique_ptr<Window> pWindow;
    std::unique_ptr<SdlInput> pInput;
    std::unique_ptr<GlRenderer> pRenderer;
    platform::Engine* pEngine = nullptr;
    // What the desktop says and what the game was last told; the game hears of changes once it runs.
    bool pFocused = true;
    bool pToldFocused = true;
    bool pToldPaused = false;
};

} // namespace frontend
