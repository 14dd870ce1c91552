/*
 * Turns each frame's mouse, touch and navigation input into events on scene objects. Pointers are
 * handled first: a hit test finds the topmost element, enter and exit events follow it through the
 * hierarchy, then press, release and drag update that pointer's record. The records are kept
 * between frames by pointer id, because motion, click counts and drags all depend on earlier
 * frames. Navigation runs last and goes to the current selection, so it sees any change a press
 * has just made.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Mouse.h"
#include "platform/input/Touchscreen.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

#include <algorithm>

namespace platform
{

DROVIK_REGISTER_COMPONENT(EventSystem,
                          [](auto& t)
                          {
                              t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
                              t.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
                              t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
                              t.Field("horizontalAxis", &EventSystem::horizontalAxis);
                              t.Field("verticalAxis", &EventSystem::verticalAxis);
                              t.Field("padHorizontalAxis", &EventSystem::padHorizontalAxis);
                              t.Field("padVerticalAxis", &EventSystem::padVerticalAxis);
                              t.Field("submitButton", &EventSystem::submitButton);
                              t.Field("cancelButton", &EventSystem::cancelButton);
                              t.Field("inputActionsPerSecond", &EventSystem::inputActionsPerSecond);
                              t.Field("repeatDelay", &EventSystem::repeatDelay);
                          });

namespace
{
// Two presses of one object within this many seconds count as a double click.
constexpr float kDoubleClickTime = 0.3f;
// Navigation needs a clear direction: an axis beyond this.
constexpr float kMoveDeadZone = 0.6f;

SceneObject* TopHit(const Vector2& aPoint)
{
    const std::vector<SceneObject*> hits = EventSystem::RaycastAll(aPoint);
    return hits.empty() ? nullptr : hits.front();
}

// The nearest object that is, or lies above, both arguments. For two siblings it is their parent;
// for an object and its own child it is the object itself. Null when either is null or they share
// no ancestor.
SceneObject* CommonRoot(SceneObject* aA, SceneObject* aB)
{
    for (SceneObject* a = aA; a != nullptr; a = a->GetParent())
        for (SceneObject* b = aB; b != nullptr; b = b->GetParent())
            if (a == b)
                return a;
    return nullptr;
}

// The larger axis decides, and a tie goes to the vertical one: (0.8, -0.7) is Right, (0.7, 0.7) is
// Up. One axis at or past the dead zone is enough.
MoveDirection DirectionOf(const Vector2& aMove)
{
    if (Mathf::Abs(aMove.x) < kMoveDeadZone && Mathf::Abs(aMove.y) < kMoveDeadZone)
        return MoveDirection::None;
    if (Mathf::Abs(aMove.x) > Mathf::Abs(aMove.y))
        return aMove.x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return aMove.y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}
} // namespace

EventSystem* EventSystem::Current()
{
    return UISystem::Get().CurrentEventSystem();
}

std::vector<SceneObject*> EventSystem::RaycastAll(const Vector2& aScreenPoint)
{
    std::vector<SceneObject*> hits;
    const std::vector<Graphic*> graphics = UISystem::Get().DrawnGraphics();
    // Drawn last is on top.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    {
        Graphic* graphic = *it;
        if (!graphic->HitTest(aScreenPoint))
            continue;
        SceneObject* object = graphic->GetSceneObject();
        // An object with several graphics is listed once, at the place of its topmost hit.
        if (std::find(hits.begin(), hits.end(), object) == hits.end())
            hits.push_back(object);
    }
    return hits;
}

void EventSystem::SetSelectedGameObject(SceneObject* anObject)
{
    // A select or deselect handler that changes the selection again is refused here. Otherwise the
    // nested change would be overwritten when the outer call went on to store its own object.
    if (pSelecting)
    {
        Log::Error("[EventSystem] Attempting to select " +
                   (anObject != nullptr ? anObject->name : "nothing") +
                   " while already selecting an object.");
        return;
    }
    if (anObject == pSelected.Get())
        return;
    pSelecting = true;
    BaseEventData data;
    // Deselect handlers still see the old object as the selection, both in the event and in the
    // event system. Select handlers see the new one, as it is stored between the two calls.
    data.selectedObject = pSelected;
    ExecuteEvents::Execute<DeselectHandler>(pSelected.Get(), [&](DeselectHandler& h) { h.OnDeselect(data); });
    pSelected = anObject;
    data.selectedObject = pSelected;
    ExecuteEvents::Execute<SelectHandler>(anObject, [&](SelectHandler& h) { h.OnSelect(data); });
    pSelecting = false;
}

bool EventSystem::IsPointerOverGameObject(int aPointerId) const
{
    const PointerEventData* pointer = GetPointer(aPointerId);
    return pointer != nullptr && pointer->pointerEnter;
}

const PointerEventData* EventSystem::GetPointer(int aPointerId) const
{
    auto it = pPointers.find(aPointerId);
    return it != pPointers.end() ? &it->second : nullptr;
}

void EventSystem::Start()
{
    if (firstSelectedGameObject)
        SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::OnEnable()
{
    UISystem::Get().AddEventSystem(this);
}

void EventSystem::OnDisable()
{
    // Sends the exits owed to hovered elements before the records go. Forgetting the mouse as well
    // makes its first motion after enabling zero instead of a jump from a stale position.
    DropPointers();
    UISystem::Get().RemoveEventSystem(this);
}

void EventSystem::DropPointers()
{
    for (auto& [id, pointer] : pPointers)
        EnterAndExit(pointer, nullptr);
    pPointers.clear();
    pMouseKnown = false;
}

void EventSystem::Process()
{
    // Fingers take precedence: while there are touches the mouse is not read, and on mobile it is
    // not read at all.
    if (Input::TouchCount() > 0)
        ProcessTouches();
    else if (!Application::IsMobile())
        ProcessMouse();
    ProcessNavigation();
}

void EventSystem::ProcessMouse()
{
    const Mouse& mouse = Input::GetMouse();
    // Creates the record on the first frame and finds the same one afterwards.
    PointerEventData& pointer = pPointers[-1];
    pointer.pointerId = -1;
    pointer.isTouch = false;
    const bool locked = Cursor::LockState() == CursorLockMode::Locked;
    // A locked cursor is put off screen with no motion and no hit, so whatever was hovered
    // receives its exit below.
    const Vector2 position = locked ? Vector2(-1.0f, -1.0f) : mouse.Position();
    // Has to be computed before the new position replaces the old one.
    pointer.delta = pMouseKnown && !locked ? position - pointer.position : Vector2::zero;
    pointer.position = position;
    pMouseKnown = true;
    SceneObject* hit = locked ? nullptr : TopHit(position);
    pointer.pointerCurrentRaycast = hit;
    pointer.selectedObject = pSelected;

    // Enter first, so an element hears of the pointer before it is pressed.
    EnterAndExit(pointer, hit);
    if (mouse.GetButtonDown(0))
        Press(pointer, hit);
    // Press and release are tested separately, so a click that begins and ends within one frame
    // still sends both, in that order. Release clears the drag target, which makes a later drag
    // step do nothing.
    if (mouse.GetButtonUp(0))
        Release(pointer, hit);
    if (mouse.GetButton(0) && !locked)
        Drag(pointer);
}

void EventSystem::ProcessTouches()
{
    const std::vector<Touch> touches = Input::GetTouchscreen().Touches();
    // Fingers no longer reported (the devices were reset) go without further events.
    for (auto it = pPointers.begin(); it != pPointers.end();)
    {
        const bool reported = std::any_of(touches.begin(), touches.end(),
                                          [&](const Touch& t) { return t.fingerId == it->first; });
        // The mouse's record shares this map but is no touch, so it is kept.
        if (it->second.isTouch && !reported)
        {
            EnterAndExit(it->second, nullptr);
            it = pPointers.erase(it);
        }
        else
            ++it;
    }
    for (const Touch& touch : touches)
    {
        const bool known = pPointers.count(touch.fingerId) != 0;
        PointerEventData& pointer = pPointers[touch.fingerId];
        pointer.pointerId = touch.fingerId;
        pointer.isTouch = true;
        // A finger without a record counts as pressed even if its beginning was not seen, so later
        // steps have a press to work from.
        const bool pressed = touch.began || !known;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        pointer.delta = pressed ? Vector2::zero : touch.position - pointer.position;
        pointer.position = touch.position;
        SceneObject* hit = TopHit(touch.position);
        pointer.pointerCurrentRaycast = hit;
        pointer.selectedObject = pSelected;

        if (pressed)
        {
            EnterAndExit(pointer, hit);
            Press(pointer, hit);
        }
        if (released)
        {
            Release(pointer, hit);
            // A lifted finger is over nothing.
            EnterAndExit(pointer, nullptr);
            pPointers.erase(touch.fingerId);
            // The erase has just destroyed the record that pointer refers to, so nothing below may
            // run for this finger.
            continue;
        }
        // For a finger pressed this frame both calls change nothing: the target is already
        // entered, and the press set the motion to zero.
        EnterAndExit(pointer, hit);
        Drag(pointer);
    }
}

void EventSystem::Press(PointerEventData& aPointer, SceneObject* aHit)
{
    aPointer.eligibleForClick = true;
    aPointer.delta = Vector2::zero;
    aPointer.dragging = false;
    aPointer.useDragThreshold = true;
    aPointer.pressPosition = aPointer.position;

    // Pressing anything that cannot be selected clears the selection.
    if (ExecuteEvents::GetEventHandler<SelectHandler>(aHit) != pSelected.Get())
        SetSelectedGameObject(nullptr);

    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(
        aHit, [&](PointerDownHandler& h) { h.OnPointerDown(aPointer); });
    // With no pointer down handler in the hierarchy, the click handler takes the press, so that
    // the release can still find it and send a click.
    if (pressed == nullptr)
        pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(aHit);

    const float now = Time::UnscaledTime();
    // Each press is measured against the one before, not the first: presses at 1.0, 1.2 and 1.45
    // seconds count 1, 2 and 3, and one at 1.8 starts again at 1. The count is updated after
    // pointer down has gone out, so that handler still reads the previous value.
    if (pressed != nullptr && pressed == aPointer.lastPress.Get() &&
        now - aPointer.clickTime < kDoubleClickTime)
        ++aPointer.clickCount;
    else
        aPointer.clickCount = 1;
    aPointer.clickTime = now;
    aPointer.pointerPress = pressed;
    aPointer.rawPointerPress = aHit;
    // Looked up separately from the press, so a button inside a draggable list can take the press
    // while the list takes the drag.
    aPointer.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(aHit);
}

void EventSystem::Release(PointerEventData& aPointer, SceneObject* aHit)
{
    SceneObject* pressed = aPointer.pointerPress.Get();
    ExecuteEvents::Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(aPointer); });
    // Searched again from the element under the release: letting go over another object finds
    // another handler, or none, and sends no click. An object that took the press with a pointer
    // down handler needs a click handler of its own to be clicked.
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(aHit);
    if (pressed != nullptr && pressed == clickHandler && aPointer.eligibleForClick)
        ExecuteEvents::Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h)
                                                    { h.OnPointerClick(aPointer); });
    aPointer.eligibleForClick = false;
    // Null after a drag has taken over the press, so the next press counts as 1 again.
    aPointer.lastPress = aPointer.pointerPress;
    aPointer.pointerPress = nullptr;
    aPointer.rawPointerPress = nullptr;
    // End drag comes after pointer up and click. The drag flag and target are cleared only
    // afterwards, so the handler can still read them.
    if (aPointer.dragging)
        ExecuteEvents::Execute<EndDragHandler>(aPointer.pointerDrag.Get(),
                                               [&](EndDragHandler& h) { h.OnEndDrag(aPointer); });
    aPointer.dragging = false;
    aPointer.pointerDrag = nullptr;
}

void EventSystem::Drag(PointerEventData& aPointer)
{
    SceneObject* dragged = aPointer.pointerDrag.Get();
    // A held pointer that rests sends no drag events, even in the middle of a drag.
    if (dragged == nullptr || !aPointer.IsPointerMoving())
        return;
    if (!aPointer.dragging)
    {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Comparing squares avoids a root. With a threshold of 10, a pointer moved by (6, 8) from
        // the press gives 100 and starts the drag. The distance is from the press position, so
        // slow motion adds up over frames.
        if (!aPointer.useDragThreshold ||
            (aPointer.position - aPointer.pressPosition).SqrMagnitude() >= threshold * threshold)
        {
            ExecuteEvents::Execute<BeginDragHandler>(dragged,
                                                     [&](BeginDragHandler& h) { h.OnBeginDrag(aPointer); });
            aPointer.dragging = true;
        }
    }
    if (!aPointer.dragging)
        return;
    // A drag that is not the pressed object's own ends that press: no click follows.
    if (aPointer.pointerPress.Get() != dragged)
    {
        ExecuteEvents::Execute<PointerUpHandler>(aPointer.pointerPress.Get(),
                                                 [&](PointerUpHandler& h) { h.OnPointerUp(aPointer); });
        aPointer.eligibleForClick = false;
        aPointer.pointerPress = nullptr;
        aPointer.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<DragHandler>(dragged, [&](DragHandler& h) { h.OnDrag(aPointer); });
}

// Moves the pointer from the element it was over to aTarget, sending events only to objects whose
// hover state changes. A null target means the pointer is over nothing, and everything hovered
// gets an exit.
void EventSystem::EnterAndExit(PointerEventData& aPointer, SceneObject* aTarget)
{
    SceneObject* entered = aPointer.pointerEnter.Get();
    if (aTarget == nullptr || entered == nullptr)
    {
        // Also taken when there is no entered object to walk up from; the hovered list then tells
        // who is owed an exit. The loop uses a copy, so a handler that leads to the list being
        // changed cannot upset it.
        const std::vector<Ref<SceneObject>> hovered = aPointer.hovered;
        for (const Ref<SceneObject>& object : hovered)
            ExecuteEvents::Execute<PointerExitHandler>(object.Get(), [&](PointerExitHandler& h)
                                                       { h.OnPointerExit(aPointer); });
        aPointer.hovered.clear();
        if (aTarget == nullptr)
        {
            aPointer.pointerEnter = nullptr;
            return;
        }
        entered = nullptr;
    }
    if (entered == aTarget)
        return;
    // Going from a label in button A to button B in the same panel, the label and A get exits and
    // B gets an enter. The panel is the common root and hears nothing, as the pointer never left
    // it.
    SceneObject* common = CommonRoot(entered, aTarget);
    for (SceneObject* o = entered; o != nullptr && o != common; o = o->GetParent())
    {
        ExecuteEvents::Execute<PointerExitHandler>(o,
                                                   [&](PointerExitHandler& h) { h.OnPointerExit(aPointer); });
        aPointer.hovered.erase(std::remove_if(aPointer.hovered.begin(), aPointer.hovered.end(),
                                              [o](const Ref<SceneObject>& r) { return r.Get() == o; }),
                               aPointer.hovered.end());
    }
    // Stored before the enter events go out, so their handlers already see the new target.
    aPointer.pointerEnter = aTarget;
    for (SceneObject* o = aTarget; o != nullptr && o != common; o = o->GetParent())
    {
        ExecuteEvents::Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h)
                                                    { h.OnPointerEnter(aPointer); });
        aPointer.hovered.emplace_back(o);
    }
}

void EventSystem::ProcessNavigation()
{
    if (!sendNavigationEvents)
        return;
    SceneObject* selected = pSelected.Get();
    if (selected == nullptr || !selected->ActiveInHierarchy())
        return;
    BaseEventData data;
    data.selectedObject = pSelected;

    auto strongest = [](const std::string& aFirst, const std::string& aSecond)
    {
        float value = 0.0f;
        // Empty or unknown input names are skipped. The value farther from zero wins with its sign
        // kept, so -0.9 beats 0.5, and a tie keeps the first axis.
        for (const std::string* name : {&aFirst, &aSecond})
            if (!name->empty() && Input::HasName(*name))
                if (const float v = Input::GetAxisRaw(*name); Mathf::Abs(v) > Mathf::Abs(value))
                    value = v;
        return value;
    };
    const Vector2 move(strongest(horizontalAxis, padHorizontalAxis),
                       strongest(verticalAxis, padVerticalAxis));
    const float now = Time::UnscaledTime();
    // Centring the axes ends the hold, so the next push does not wait for the repeat delay, only
    // for the action interval since the last step.
    if (move.x == 0.0f && move.y == 0.0f)
        pConsecutiveMoves = 0;
    else
    {
        // The first step goes at once; holding repeats after the delay, then at the action rate.
        const bool sameDirection = Vector2::Dot(move, pLastMoveVector) > 0.0f;
        // With the default settings, a held direction steps at 0, then after 0.5 seconds, then
        // about every 0.1 seconds. A turn of 90 degrees or more is not the same direction and
        // waits only the short interval. A rate of zero or less means no such interval.
        const float wait = sameDirection && pConsecutiveMoves == 1
                               ? repeatDelay
                               : (inputActionsPerSecond > 0.0f ? 1.0f / inputActionsPerSecond : 0.0f);
        if (now > pPreviousActionTime + wait)
        {
            AxisEventData axis;
            axis.selectedObject = pSelected;
            axis.moveVector = move;
            axis.moveDir = DirectionOf(move);
            if (axis.moveDir != MoveDirection::None)
            {
                ExecuteEvents::Execute<MoveHandler>(selected, [&](MoveHandler& h) { h.OnMove(axis); });
                // A new direction restarts the count at 1, so holding it goes through the repeat
                // delay again.
                if (!sameDirection)
                    pConsecutiveMoves = 0;
                ++pConsecutiveMoves;
                pPreviousActionTime = now;
                pLastMoveVector = move;
            }
            else
                pConsecutiveMoves = 0;
        }
    }

    // Submit and cancel go to the selection as it is after the move.
    selected = pSelected.Get();
    // The move handler may have cleared the selection.
    if (selected == nullptr)
        return;
    data.selectedObject = pSelected;
    if (Input::HasName(submitButton) && Input::GetButtonDown(submitButton))
        ExecuteEvents::Execute<SubmitHandler>(selected, [&](SubmitHandler& h) { h.OnSubmit(data); });
    // Cancel goes to the same object as submit, even if the submit handler has changed the
    // selection.
    if (Input::HasName(cancelButton) && Input::GetButtonDown(cancelButton))
        ExecuteEvents::Execute<CancelHandler>(selected, [&](CancelHandler& h) { h.OnCancel(data); });
}

} // namespace platform
