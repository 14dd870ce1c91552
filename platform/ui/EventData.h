#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector2.h"

#include <vector>

namespace platform
{

class SceneObject;

enum class MoveDirection
{
    Left,
    Up,
    Right,
    Down,
    None,
};

// What every interface event carries.
struct BaseEventData
{
    // The event system's selection when the event was sent.
    Ref<SceneObject> selectedObject;
    // A handler may mark the event as dealt with.
    bool used = false;
};

// One pointer (the left mouse button or a finger) as the event system tracks it between frames.
struct PointerEventData : BaseEventData
{
    // -1 for the mouse; the finger's id for touches.
    int pointerId = -1;
    bool isTouch = false;
    Vector2 position; // screen pixels, origin bottom left
    Vector2 delta;    // motion since the last frame
    Vector2 pressPosition;
    // The topmost element under the pointer this frame (no handler needed).
    Ref<SceneObject> pointerCurrentRaycast;
    // The object the pointer is over (the last to receive pointer enter).
    Ref<SceneObject> pointerEnter;
    // The object that took the press (pointer down or, failing that, click), and the element under it.
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    // The object that takes drags of this press.
    Ref<SceneObject> pointerDrag;
    // The press before this one (for counting double clicks).
    Ref<SceneObject> lastPress;
    // Every object that has received pointer enter and not yet exit, innermost first.
    std::vector<Ref<SceneObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f; // unscaled seconds of the last press

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
};

// A navigation step (arrow keys, stick, d-pad).
struct AxisEventData : BaseEventData
{
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

} // namespace platform
