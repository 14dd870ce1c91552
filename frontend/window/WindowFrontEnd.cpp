/*
 * Ties the window, the input devices and the renderer to an engine for a windowed run. PumpEvents
 * applies the game's requests, passes each desktop event to the window or the input, and finally
 * tells the engine about changes of focus and pause. The renderer holds a pointer to the attached
 * engine, which Attach sets and Detach clears.
 */
#include "frontend/window/WindowFrontEnd.h"

#include "frontend/window/GlRenderer.h"
#include "frontend/window/Screenshot.h"
#include "frontend/window/SdlInput.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"

#include <SDL.h>

namespace frontend
{

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(const WindowSettings& aSettings, std::string& anError)
{
    std::unique_ptr<WindowFrontEnd> frontEnd(new WindowFrontEnd());
    // The window comes first because the renderer needs its GL context. If a later step fails, the
    // destructor cleans up what exists.
    frontEnd->pWindow = Window::Open(aSettings, anError);
    if (!frontEnd->pWindow)
        return nullptr;
    frontEnd->pRenderer = std::make_unique<GlRenderer>(*frontEnd->pWindow);
    std::string error;
    if (!frontEnd->pRenderer->Initialise(error))
    {
        anError = "the renderer cannot start: " + error;
        return nullptr;
    }
    frontEnd->pInput = std::make_unique<SdlInput>();
    return frontEnd;
}

WindowFrontEnd::~WindowFrontEnd()
{
    Detach();
    // GL objects go while their context still exists.
    pRenderer.reset();
    pInput.reset();
    pWindow.reset();
}

void WindowFrontEnd::Attach(platform::Engine& anEngine)
{
    Detach();
    pEngine = &anEngine;
    pRenderer->SetEngine(pEngine);
}

// The renderer may be missing when the destructor calls this after a failed Open.
void WindowFrontEnd::Detach()
{
    if (pRenderer)
        pRenderer->SetEngine(nullptr);
    pEngine = nullptr;
}

void WindowFrontEnd::PumpEvents()
{
    // Requests go first: a resize event handled below would overwrite the size held by Screen, and
    // the surface set next should already have the new size.
    pWindow->ApplyRequests();
    pInput->SetSurface(pWindow->DrawableWidth(), pWindow->DrawableHeight(), pWindow->PixelScaleX(),
                       pWindow->PixelScaleY());
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT)
            platform::Application::Quit();
        else if (event.type == SDL_WINDOWEVENT)
        {
            pWindow->OnWindowEvent(event.window);
            // Repeated after each window event, so that pointer events later in the same queue are
            // converted with the new size and scale.
            pInput->SetSurface(pWindow->DrawableWidth(), pWindow->DrawableHeight(), pWindow->PixelScaleX(),
                               pWindow->PixelScaleY());
            // Focus is only noted here and reported after the loop, so losing and regaining it
            // within one pump tells the game nothing.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                pFocused = true;
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                pFocused = false;
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                platform::Application::Quit();
        }
        else
            pInput->Handle(event);
    }
    ReportFocusAndPause();
}

void WindowFrontEnd::ReportFocusAndPause()
{
    // Before the first frame nothing has started; the engine itself sends the first "not paused" then.
    if (pEngine == nullptr || pEngine->GetTime().frameCount < 1)
        return;
    // A change made before the first frame is not lost: the two flags keep differing until the
    // engine can be told.
    if (pFocused != pToldFocused)
    {
        pToldFocused = pFocused;
        pEngine->NotifyFocus(pFocused);
    }
    // Pause follows minimising alone; losing focus does not pause.
    const bool paused = pWindow->Minimised();
    if (paused != pToldPaused)
    {
        pToldPaused = paused;
        pEngine->NotifyPause(paused);
    }
}

void WindowFrontEnd::Present()
{
    pWindow->Present();
}

// Uses the drawable size, not the window size: a 1280x720 window at a scale of 2 is captured as
// 2560x1440.
bool WindowFrontEnd::SaveScreenshot(const std::string& aFile, std::string& anError) const
{
    return Screenshot::WritePng(Screenshot::Capture(pWindow->DrawableWidth(), pWindow->DrawableHeight()),
                                aFile, anError);
}

} // namespace frontend
