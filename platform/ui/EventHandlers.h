#pragma once

#include "platform/ui/EventData.h"

namespace platform
{

// What a component receives from the event system. A component takes part by deriving from the ones it
// needs next to its component base; it receives events only while it is enabled on an active object.
// Pointer events go to the object under the pointer or the first object above it with a handler.

class PointerEnterHandler
{
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& anEvent) = 0;
};

class PointerExitHandler
{
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& anEvent) = 0;
};

class PointerDownHandler
{
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& anEvent) = 0;
};

// Goes to the object that took the press, wherever the pointer is released.
class PointerUpHandler
{
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& anEvent) = 0;
};

// Press and release on the same object.
class PointerClickHandler
{
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& anEvent) = 0;
};

class BeginDragHandler
{
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& anEvent) = 0;
};

// Every frame the held pointer moves (once it has moved past the drag threshold).
class DragHandler
{
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& anEvent) = 0;
};

class EndDragHandler
{
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& anEvent) = 0;
};

class SelectHandler
{
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect(const BaseEventData& anEvent) = 0;
};

class DeselectHandler
{
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(const BaseEventData& anEvent) = 0;
};

// Navigation while selected.
class MoveHandler
{
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(const AxisEventData& anEvent) = 0;
};

class SubmitHandler
{
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit(const BaseEventData& anEvent) = 0;
};

class CancelHandler
{
public:
    virtual ~CancelHandler() = default;
    virtual void OnCancel(const BaseEventData& anEvent) = 0;
};

} // namespace platform
