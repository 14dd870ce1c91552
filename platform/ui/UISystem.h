#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/UIMesh.h"

#include <vector>

namespace platform
{

class Canvas;
class EventSystem;
class Graphic;
class Selectable;

// One graphic as the window draws it.
struct UIDrawItem
{
    const Graphic* graphic = nullptr;
    int sortingOrder = 0; // of its root canvas
    // Vertices in screen pixels (origin bottom left, y up); texture none: untextured, vertex colours only.
    UIMesh mesh;
};

// The interface's part of the frame. At the start of each frame (step 1, after the devices are read:
// the event system's first device query latches them) it brings every rectangle under a canvas in step
// with its Transform and lets the current event system dispatch its events; at the end of the frame it
// settles the rectangles and the selectables' looks again, so dumps and drawing see what the frame left.
// Canvases, event systems and selectables register themselves; the system joins the running engine when
// one does.
class UISystem final : public EngineSystem
{
public:
    static UISystem& Get();
    ~UISystem() override;

    void AddCanvas(Canvas* aCanvas);
    void RemoveCanvas(Canvas* aCanvas);
    void AddEventSystem(EventSystem* anEventSystem);
    void RemoveEventSystem(EventSystem* anEventSystem);
    void AddSelectable(Selectable* aSelectable);
    void RemoveSelectable(Selectable* aSelectable);

    // Root canvases on active objects in drawing order: increasing sorting order, then hierarchy order.
    std::vector<Canvas*> RootCanvases() const;
    // Every graphic drawn this frame, in drawing order (later ones on top).
    std::vector<Graphic*> DrawnGraphics() const;
    // Selectables enabled on active objects, in the order they were enabled.
    std::vector<Selectable*> Selectables() const;
    EventSystem* CurrentEventSystem() const;

    // Brings every rectangle under a root canvas in step with its Transform.
    void RefreshLayout();
    // What the window draws over the 3D view, in order: each drawn graphic's mesh in screen pixels.
    std::vector<UIDrawItem> CollectDrawList();

    void BeginFrame() override;
    void EndFrame() override;

private:
    UISystem() = default;
    void Join();

    std::vector<Ref<Canvas>> pCanvases;
    std::vector<Ref<EventSystem>> pEventSystems;
    std::vector<Ref<Selectable>> pSelectables;
};

} // namespace platform
