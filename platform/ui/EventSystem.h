#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventData.h"

#include <map>
#include <string>
#include <vector>

namespace platform
{

class SceneObject;

// The interface's selection and event dispatch (the scene object "EventSystem" carries it). At the
// start of every frame, after the devices are read, it sends pointer events for the mouse's left button
// (or, when fingers are on the screen, for every touch) to the topmost element under each pointer, and
// navigation, submit and cancel from the named inputs to the current selection.
//
// Pointer rules: pointer down goes to the element under the pointer or the first object above it that
// handles it; releasing sends pointer up to that object, and a click when it is released over the same
// object; drags start once the pointer has moved the drag threshold from where it was pressed; enter and
// exit follow the pointer through the hierarchy; a finger exits when it is lifted. A locked cursor points
// at nothing. Only the first enabled event system works.
class EventSystem final : public Behaviour
{
    DROVIK_COMPONENT(EventSystem, Behaviour)

    // Selected when the event system starts.
    Ref<SceneObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    // Pixels a press must move before it drags.
    int pixelDragThreshold = 10;
    // Navigation reads both pairs of axes (the stronger wins): the sticks and keys, and the d-pad.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string padHorizontalAxis = "D-Pad Horizontal";
    std::string padVerticalAxis = "D-Pad Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    // Held navigation repeats this often, after the first repeat's delay.
    float inputActionsPerSecond = 10.0f;
    float repeatDelay = 0.5f;

    // The first enabled event system; nullptr when there is none.
    static EventSystem* Current();

    SceneObject* GetCurrentSelectedGameObject() const { return pSelected.Get(); }
    // Sends deselect to the old selection and select to the new one; null clears the selection.
    void SetSelectedGameObject(SceneObject* anObject);
    // Whether the pointer (-1 the mouse, else a finger) is over an interface element.
    bool IsPointerOverGameObject(int aPointerId = -1) const;
    // The state of a tracked pointer; nullptr when it is not tracked.
    const PointerEventData* GetPointer(int aPointerId) const;

    // The objects of every hit graphic under a screen point, topmost first (inactive objects, disabled
    // graphics, graphics under a disabled canvas and those that are no raycast target are left out).
    static std::vector<SceneObject*> RaycastAll(const Vector2& aScreenPoint);

    // One frame of input (the interface's frame step calls it at the start of the frame).
    void Process();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessMouse();
    void ProcessTouches();
    void ProcessNavigation();
    void Press(PointerEventData& aPointer, SceneObject* aHit);
    void Release(PointerEventData& aPointer, SceneObject* aHit);
    void Drag(PointerEventData& aPointer);
    void EnterAndExit(PointerEventData& aPointer, SceneObject* aTarget);
    void DropPointers();

    std::map<int, PointerEventData> pPointers;
    Ref<SceneObject> pSelected;
    bool pSelecting = false;
    bool pMouseKnown = false;
    int pConsecutiveMoves = 0;
    float pPreviousActionTime = -1000.0f;
    Vector2 pLastMoveVector;
};

} // namespace platform
