/*
 * Keeps lists of canvases, event systems and selectables, and turns them each frame into placed
 * rectangles, dispatched events and a draw list. The lists hold Ref handles, and the queries skip
 * entries that no longer resolve. RootCanvases fixes the order that layout, graphic collection and
 * the draw list share. BeginFrame places the rectangles before events are processed, and EndFrame
 * places them again before the selectables update their looks, since event handlers may have moved
 * things in between.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace platform
{

namespace
{
// Dead references are cleared on each add, so they do not pile up. An item already present keeps
// its place instead of moving to the end.
template <class T> void AddOnce(std::vector<Ref<T>>& aList, T* anItem)
{
    aList.erase(std::remove_if(aList.begin(), aList.end(), [](const Ref<T>& r) { return !r; }), aList.end());
    if (std::none_of(aList.begin(), aList.end(), [anItem](const Ref<T>& r) { return r.Get() == anItem; }))
        aList.emplace_back(anItem);
}

template <class T> void RemoveFrom(std::vector<Ref<T>>& aList, T* anItem)
{
    aList.erase(std::remove_if(aList.begin(), aList.end(),
                               [anItem](const Ref<T>& r) { return !r || r.Get() == anItem; }),
                aList.end());
}

// Sibling indices from the root down, the root's index among the world's roots first.
std::vector<size_t> HierarchyKey(const SceneObject* anObject)
{
    // Indices are gathered from the object up to its root, then reversed so that comparing two
    // keys starts at the root. The third child of the second root gets {1, 2}; its own first child
    // gets {1, 2, 0} and sorts after it, because a vector that is a prefix of another compares as
    // less. A root's index stays 0 when no engine is current.
    std::vector<size_t> key;
    for (const SceneObject* o = anObject; o != nullptr; o = o->GetParent())
    {
        const SceneObject* parent = o->GetParent();
        size_t index = 0;
        if (parent != nullptr)
        {
            const auto& siblings = parent->Children();
            while (index < siblings.size() && siblings[index].get() != o)
                ++index;
        }
        else if (const Engine* engine = Engine::Current())
        {
            const auto& roots = engine->Roots();
            while (index < roots.size() && roots[index].get() != o)
                ++index;
        }
        key.push_back(index);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// Walks depth first and adds an object's own graphics before those of its children, so children
// draw over their parent. An object without a RectTransform adds no graphics, yet its children are
// still visited. aTop marks the canvas the walk starts at, whose enabled state the callers have
// already tested.
void CollectGraphics(const SceneObject& anObject, std::vector<Graphic*>& aGraphics, bool aTop)
{
    if (!anObject.ActiveInHierarchy())
        return;
    // A disabled canvas below the root hides everything below it.
    if (const Canvas* canvas = anObject.GetComponent<Canvas>();
        canvas != nullptr && !aTop && !canvas->IsEnabled())
        return;
    for (const auto& component : anObject.Components())
        if (auto* graphic = dynamic_cast<Graphic*>(component.get());
            graphic != nullptr && graphic->IsEnabled() && !graphic->IsPendingDestroy() &&
            anObject.GetComponent<RectTransform>() != nullptr)
            aGraphics.push_back(graphic);
    for (const auto& child : anObject.Children())
        CollectGraphics(*child, aGraphics, false);
}

// Parents before children: below the top, each rectangle's parents are already placed this pass, so
// only the rectangle itself is worked out (not its whole parent chain again for every descendant).
void RefreshTree(SceneObject& anObject, bool aTop = true)
{
    if (RectTransform* rect = anObject.GetComponent<RectTransform>())
    {
        if (aTop)
            rect->Refresh();
        else
            rect->RefreshSelf();
    }
    // Inactive branches are not visited, so this pass leaves their rectangles alone.
    for (const auto& child : anObject.Children())
        if (child->ActiveInHierarchy())
            RefreshTree(*child, false);
}
} // namespace

UISystem& UISystem::Get()
{
    static UISystem system;
    return system;
}

UISystem::~UISystem()
{
    // The static instance is destroyed at program exit, when the engine may already be gone, so
    // the pointer is checked first.
    if (Engine* engine = Engine::Current())
        engine->RemoveSystem(this);
}

void UISystem::Join()
{
    // Every Add method ends here. A registration made while no engine is current still keeps its
    // list entry, and a later one does the joining.
    if (Engine* engine = Engine::Current())
        engine->AddSystem(this);
}

void UISystem::AddCanvas(Canvas* aCanvas)
{
    AddOnce(pCanvases, aCanvas);
    Join();
}

void UISystem::RemoveCanvas(Canvas* aCanvas)
{
    RemoveFrom(pCanvases, aCanvas);
}

void UISystem::AddEventSystem(EventSystem* anEventSystem)
{
    AddOnce(pEventSystems, anEventSystem);
    Join();
}

void UISystem::RemoveEventSystem(EventSystem* anEventSystem)
{
    RemoveFrom(pEventSystems, anEventSystem);
}

void UISystem::AddSelectable(Selectable* aSelectable)
{
    AddOnce(pSelectables, aSelectable);
    Join();
}

void UISystem::RemoveSelectable(Selectable* aSelectable)
{
    RemoveFrom(pSelectables, aSelectable);
}

// Disabled canvases are included: layout places their rectangles too, and the callers that gather
// graphics test IsEnabled themselves.
std::vector<Canvas*> UISystem::RootCanvases() const
{
    struct Entry
    {
        Canvas* canvas;
        std::vector<size_t> key;
    };
    std::vector<Entry> entries;
    for (const Ref<Canvas>& ref : pCanvases)
        if (Canvas* canvas = ref.Get();
            canvas != nullptr && canvas->GetSceneObject()->ActiveInHierarchy() && canvas->IsRootCanvas())
            entries.push_back({canvas, HierarchyKey(canvas->GetSceneObject())});
    // Keys are worked out once per canvas before sorting, not in each comparison. Canvases with
    // orders 0, 5, 0 and keys {2}, {0}, {1} come out as {1}, {2}, {0}: the order decides first,
    // the key only between equals.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b)
                     {
                         if (a.canvas->sortingOrder != b.canvas->sortingOrder)
                             return a.canvas->sortingOrder < b.canvas->sortingOrder;
                         return a.key < b.key;
                     });
    std::vector<Canvas*> canvases;
    for (const Entry& entry : entries)
        canvases.push_back(entry.canvas);
    return canvases;
}

std::vector<Graphic*> UISystem::DrawnGraphics() const
{
    std::vector<Graphic*> graphics;
    for (Canvas* canvas : RootCanvases())
        if (canvas->IsEnabled())
            CollectGraphics(*canvas->GetSceneObject(), graphics, true);
    return graphics;
}

std::vector<Selectable*> UISystem::Selectables() const
{
    std::vector<Selectable*> selectables;
    for (const Ref<Selectable>& ref : pSelectables)
        if (Selectable* s = ref.Get(); s != nullptr && s->IsActiveAndEnabled())
            selectables.push_back(s);
    return selectables;
}

EventSystem* UISystem::CurrentEventSystem() const
{
    // The earliest registered event system that is active and enabled wins; the others are passed
    // over until it is disabled or gone.
    for (const Ref<EventSystem>& ref : pEventSystems)
        if (EventSystem* system = ref.Get(); system != nullptr && system->IsActiveAndEnabled())
            return system;
    return nullptr;
}

void UISystem::RefreshLayout()
{
    for (Canvas* canvas : RootCanvases())
        RefreshTree(*canvas->GetSceneObject());
}

std::vector<UIDrawItem> UISystem::CollectDrawList()
{
    // Placed first, so the transforms applied below match the current layout.
    RefreshLayout();
    std::vector<UIDrawItem> items;
    for (Canvas* canvas : RootCanvases())
    {
        if (!canvas->IsEnabled())
            continue;
        // Collected per canvas rather than through DrawnGraphics, because each item needs the
        // sorting order of the canvas it came from.
        std::vector<Graphic*> graphics;
        CollectGraphics(*canvas->GetSceneObject(), graphics, true);
        for (Graphic* graphic : graphics)
        {
            UIDrawItem item;
            item.graphic = graphic;
            item.sortingOrder = canvas->sortingOrder;
            graphic->BuildMesh(item.mesh);
            // A graphic that built no vertices gets no draw item.
            if (item.mesh.vertices.empty())
                continue;
            const Transform* transform = graphic->GetTransform();
            for (UIVertex& vertex : item.mesh.vertices)
                vertex.position = transform->TransformPoint(vertex.position);
            items.push_back(std::move(item));
        }
    }
    return items;
}

void UISystem::BeginFrame()
{
    RefreshLayout();
    if (EventSystem* system = CurrentEventSystem())
        CallGuarded(system, [system] { system->Process(); });
}

void UISystem::EndFrame()
{
    RefreshLayout();
    // Selectables returns a fresh vector, so one that registers during UpdateLook does not change
    // the list being looped over.
    for (Selectable* selectable : Selectables())
        selectable->UpdateLook();
}

} // namespace platform
