#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_WindowEvent;

namespace frontend
{

struct WindowSettings
{
    std::string title = "drovik";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
};

// The desktop window and its OpenGL 3.3 core context. The game asks for full screen, resolution
// and cursor through platform::Screen and platform::Cursor; this applies those requests and reports
// the real drawable size back to Screen.
class Window
{
public:
    // Null, with the reason in anError, when SDL has no video, or no window or GL 3.3 context can be
    // made (the caller then runs headless).
    static std::unique_ptr<Window> Open(const WindowSettings& aSettings, std::string& anError);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Applies what the game asked of Screen and Cursor since the last call.
    void ApplyRequests();
    // Resizes, minimise and restore as the desktop reports them; true when the window is now minimised.
    void OnWindowEvent(const SDL_WindowEvent& anEvent);
    void Present();

    int DrawableWidth() const { return pDrawableWidth; }
    int DrawableHeight() const { return pDrawableHeight; }
    bool Minimised() const { return pMinimised; }
    bool VsyncOn() const { return pVsync; }
    // "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6".
    const std::string& Description() const { return pDescription; }
    // Window pixels to drawable pixels (they differ on high-density displays).
    float PixelScaleX() const;
    float PixelScaleY() const;
    SDL_Window* Handle() const { return pWindow; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* pWindow = nullptr;
    void* pContext = nullptr;
    int pDrawableWidth = 0;
    int pDrawableHeight = 0;
    // What Screen said when it last matched the window; a difference is a request from the game.
    int pAppliedWidth = 0;
    int pAppliedHeight = 0;
    bool pAppliedFullScreen = false;
    int pWindowedWidth = 0; // the drawable's size before going full screen
    int pWindowedHeight = 0;
    bool pAppliedCursorVisible = true;
    int pAppliedCursorLock = 0;
    bool pMinimised = false;
    bool pVsync = false;
    std::string pDescription;
};

} // namespace frontend
