/*
 * Owns the SDL window and its GL context, and keeps them in step with the state the game reads and
 * writes through Screen and Cursor. Open creates both and records the starting state as applied.
 * After that, ApplyRequests treats a difference between the applied values and Screen or Cursor as
 * a request, carries it out and records the result. Size changes coming from the desktop travel
 * the other way, through OnWindowEvent and RefreshSize, which update Screen and the applied size
 * together so that they are not mistaken for requests.
 */
#include "frontend/window/Window.h"

#include "frontend/window/GlApi.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <fmt/format.h>

namespace frontend
{

namespace
{
// glGetString returns null on an error; the placeholder keeps a null pointer out of the formatting
// in Open.
const char* GlString(GLenum aName)
{
    const GLubyte* text = glGetString(aName);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "?";
}
} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& aSettings, std::string& anError)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        anError = fmt::format("no video: {}", SDL_GetError());
        return nullptr;
    }
    // Created only once the video subsystem is up, because the destructor shuts it down again.
    // From here on, an early return lets the destructor release whatever was made so far.
    std::unique_ptr<Window> window(new Window());

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (aSettings.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->pWindow = SDL_CreateWindow(aSettings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, aSettings.width, aSettings.height, flags);
    if (window->pWindow == nullptr)
    {
        anError = fmt::format("cannot create the window: {}", SDL_GetError());
        return nullptr;
    }
    window->pContext = SDL_GL_CreateContext(window->pWindow);
    if (window->pContext == nullptr)
    {
        anError = fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
        return nullptr;
    }
    // Adaptive sync first (tears instead of stalling on a late frame), then plain vsync.
    if (aSettings.vsync)
        window->pVsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);

    // Needs a current context, which SDL_GL_CreateContext has just provided.
    window->pDescription = fmt::format("{}, OpenGL {}", GlString(GL_RENDERER), GlString(GL_VERSION));
    window->RefreshSize();
    // The starting state counts as already applied, so the first ApplyRequests acts only on what
    // the game changes afterwards.
    window->pAppliedFullScreen = aSettings.fullScreen;
    platform::Screen::SetFullScreen(aSettings.fullScreen);
    window->pAppliedCursorVisible = platform::Cursor::Visible();
    window->pAppliedCursorLock = static_cast<int>(platform::Cursor::LockState());
    SDL_ShowCursor(window->pAppliedCursorVisible ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(platform::Cursor::LockState() == platform::CursorLockMode::Locked ? SDL_TRUE
                                                                                               : SDL_FALSE);
    platform::Log::Info(fmt::format("[Window] {}x{} on {} ({})", window->pDrawableWidth,
                                    window->pDrawableHeight, SDL_GetCurrentVideoDriver(),
                                    window->pDescription));
    return window;
}

// Also runs for a half-finished Open, hence the null checks. The context goes before the window it
// was made for, and the last call balances the SDL_InitSubSystem in Open.
Window::~Window()
{
    if (pContext != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(pContext));
    if (pWindow != nullptr)
        SDL_DestroyWindow(pWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Replaces the size held by Screen, so a request from the game that has not been applied yet is
// lost. The applied size is read back from Screen rather than copied from the drawable, so the
// comparison in ApplyRequests starts out equal whatever SetSize stored.
void Window::RefreshSize()
{
    SDL_GL_GetDrawableSize(pWindow, &pDrawableWidth, &pDrawableHeight);
    platform::Screen::SetSize(pDrawableWidth, pDrawableHeight);
    pAppliedWidth = platform::Screen::Width();
    pAppliedHeight = platform::Screen::Height();
}

void Window::ApplyRequests()
{
    using platform::Screen;
    const bool full = Screen::FullScreen();
    const int width = Screen::Width();
    const int height = Screen::Height();
    if (full != pAppliedFullScreen || width != pAppliedWidth || height != pAppliedHeight)
    {
        // Zero asks SDL_SetWindowFullscreen for a normal window.
        Uint32 mode = 0;
        if (full)
        {
            // A size the display offers gets a real mode change; anything else fills the desktop.
            SDL_DisplayMode wanted{};
            // Format and refresh rate stay zero, which lets SDL pick them from the desktop mode.
            wanted.w = width;
            wanted.h = height;
            SDL_DisplayMode closest{};
            SDL_DisplayMode desktop{};
            const int display = SDL_GetWindowDisplayIndex(pWindow);
            const bool desktopKnown = SDL_GetDesktopDisplayMode(display, &desktop) == 0;
            // SDL may answer with a larger mode than the one asked for, so only an exact match
            // counts. The desktop's own size needs no mode change: on a 1920x1080 desktop that
            // also offers 1280x720, asking for 1280x720 switches the mode, while 1920x1080 takes
            // the desktop variant.
            if (SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr && closest.w == width &&
                closest.h == height && !(desktopKnown && desktop.w == width && desktop.h == height))
            {
                // Has to come before SDL_SetWindowFullscreen, which uses the window's display mode
                // for real full screen.
                SDL_SetWindowDisplayMode(pWindow, &closest);
                mode = SDL_WINDOW_FULLSCREEN;
            }
            else
                mode = SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        // Saved only on the way in, so a change of resolution during full screen does not
        // overwrite it. The drawable size is still the windowed one here, because RefreshSize runs
        // later.
        if (full && !pAppliedFullScreen)
        {
            pWindowedWidth = pDrawableWidth;
            pWindowedHeight = pDrawableHeight;
        }
        // Leaving full screen without a new size goes back to the window's size from before.
        int windowedWidth = width;
        int windowedHeight = height;
        // For example, a 1280x720 window went to 1920x1080 and Screen still says 1920x1080: the
        // window returns to 1280x720. The saved width is 0 if the window was opened in full
        // screen, and then the current size is kept.
        if (!full && pAppliedFullScreen && width == pAppliedWidth && height == pAppliedHeight &&
            pWindowedWidth > 0)
        {
            windowedWidth = pWindowedWidth;
            windowedHeight = pWindowedHeight;
        }
        // On refusal the applied flag keeps its old value, which is written back to Screen below;
        // the game then sees the real state and the same request is not repeated at the next call.
        if (SDL_SetWindowFullscreen(pWindow, mode) != 0)
            platform::Log::Warning(
                fmt::format("[Window] Full screen {} refused: {}", full ? "on" : "off", SDL_GetError()));
        else
            pAppliedFullScreen = full;
        // Screen counts drawable pixels but SDL sizes windows in window units: at a scale of 2,
        // 2560x1440 becomes 1280x720.
        if (!full)
            SDL_SetWindowSize(pWindow, static_cast<int>(static_cast<float>(windowedWidth) / PixelScaleX()),
                              static_cast<int>(static_cast<float>(windowedHeight) / PixelScaleY()));
        RefreshSize();
        Screen::SetFullScreen(pAppliedFullScreen);
    }

    const bool visible = platform::Cursor::Visible();
    if (visible != pAppliedCursorVisible)
    {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        pAppliedCursorVisible = visible;
    }
    const int lock = static_cast<int>(platform::Cursor::LockState());
    // Both calls run on any change, so the mode being left is switched off too: going from
    // Confined to Locked turns relative motion on and releases the grab.
    if (lock != pAppliedCursorLock)
    {
        // A locked cursor reports relative motion; the confined one stays inside the window.
        SDL_SetRelativeMouseMode(lock == static_cast<int>(platform::CursorLockMode::Locked) ? SDL_TRUE
                                                                                            : SDL_FALSE);
        SDL_SetWindowGrab(pWindow, lock == static_cast<int>(platform::CursorLockMode::Confined) ? SDL_TRUE
                                                                                                : SDL_FALSE);
        pAppliedCursorLock = lock;
    }
}

void Window::OnWindowEvent(const SDL_WindowEvent& anEvent)
{
    switch (anEvent.event)
    {
    // SDL can send both events for one resize; the second refresh just reads the same size again.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        RefreshSize();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        pMinimised = true;
        break;
    // A minimised window may come back through any of these, and its size may differ by then.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        pMinimised = false;
        RefreshSize();
        break;
    default:
        break;
    }
}

void Window::Present()
{
    SDL_GL_SwapWindow(pWindow);
}

// A drawable 2560 wide in a window 1280 wide gives 2. An unknown or zero size gives 1, so the
// result is never zero and callers can divide by it.
float Window::PixelScaleX() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(pWindow, &w, &h);
    return w > 0 && pDrawableWidth > 0 ? static_cast<float>(pDrawableWidth) / static_cast<float>(w) : 1.0f;
}

float Window::PixelScaleY() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(pWindow, &w, &h);
    return h > 0 && pDrawableHeight > 0 ? static_cast<float>(pDrawableHeight) / static_cast<float>(h) : 1.0f;
}

} // namespace frontend
