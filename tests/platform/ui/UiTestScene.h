/*
 * Gives UI tests a ready stage and a record of what the event system delivers. UiTestScene builds
 * a world with a canvas and an event system; a test adds images, attaches an EventRecorder to the
 * ones it watches, queues pointer input and calls Step so that frames process it. The recorders
 * append to one static journal, so the order of events across different objects can be compared,
 * and each new scene empties it.
 */
#pragma once

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

namespace drovik::test
{

// Writes every event it receives as "<object>:<event>" into a shared journal.
class EventRecorder : public platform::Component,
                      public platform::PointerEnterHandler,
                      public platform::PointerExitHandler,
                      public platform::PointerDownHandler,
                      public platform::PointerUpHandler,
                      public platform::PointerClickHandler,
                      public platform::BeginDragHandler,
                      public platform::DragHandler,
                      public platform::EndDragHandler
{
    DROVIK_COMPONENT(EventRecorder, platform::Component)

    static std::vector<std::string>& Journal();
    // Filled by OnDrag alone and kept per recorder, unlike the shared journal.
    std::vector<platform::Vector2> dragPositions;

    void OnPointerEnter(const platform::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const platform::PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const platform::PointerEventData&) override { Note("down"); }
    void OnPointerUp(const platform::PointerEventData&) override { Note("up"); }
    void OnPointerClick(const platform::PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const platform::PointerEventData&) override { Note("begindrag"); }
    void OnDrag(const platform::PointerEventData& anEvent) override
    {
        Note("drag");
        dragPositions.push_back(anEvent.position);
    }
    void OnEndDrag(const platform::PointerEventData&) override { Note("enddrag"); }

private:
    // The name is read when the event arrives, so pressing and releasing an object named Button
    // adds Button:down and then Button:up. The component must be attached to an object by then.
    void Note(const std::string& anEvent) { Journal().push_back(GetSceneObject()->name + ":" + anEvent); }
};

// A screen-space canvas over the default 1280 x 720 screen (scale 1: canvas units are pixels) and an
// event system, with helpers to place images by their screen rectangle and to drive the pointer.
class UiTestScene
{
public:
    UiTestScene()
    {
        // Input state is static and outlives a scene, so it is cleared here and again in the
        // destructor; otherwise input queued by one test could reach the next.
        platform::Input::Reset();
        EventRecorder::Journal().clear();
        canvasObject = world.Spawn("Canvas");
        canvas = canvasObject->AddComponent<platform::Canvas>();
        eventSystemObject = world.Spawn("EventSystem");
        eventSystem = eventSystemObject->AddComponent<platform::EventSystem>();
    }
    ~UiTestScene() { platform::Input::Reset(); }

    // An image covering x, y .. x + w, y + h of the screen (when its parent is the canvas or placed
    // from the screen's bottom left corner).
    platform::SceneObject* AddImage(const std::string& aName, float anX, float aY, float aWidth,
                                    float aHeight, platform::SceneObject* aParent = nullptr)
    {
        platform::SceneObject* object = world.Spawn(aName);
        object->SetParent(aParent != nullptr ? aParent : canvasObject, false);
        auto* rect = object->AddComponent<platform::RectTransform>();
        // Both anchors and the pivot sit at the bottom left, so the position is the image's own
        // corner and the size delta its full size: 100, 50, 200, 80 covers x 100 to 300 and y 50
        // to 130.
        rect->anchorMin = rect->anchorMax = platform::Vector2(0.0f, 0.0f);
        rect->pivot = platform::Vector2(0.0f, 0.0f);
        rect->anchoredPosition = platform::Vector2(anX, aY);
        rect->sizeDelta = platform::Vector2(aWidth, aHeight);
        object->AddComponent<platform::Image>();
        return object;
    }

    // Queuing does not run a frame: call Step before looking at the journal.
    static void Queue(const platform::InputEvent& anEvent) { platform::Input::Queue(anEvent); }
    void MoveMouse(float anX, float aY) { Queue(platform::InputEvent::PointerMove({anX, aY})); }
    // A press and a release are separate events, so a click takes Mouse(true) and then
    // Mouse(false).
    void Mouse(bool aDown) { Queue(platform::InputEvent::PointerButton(0, aDown)); }
    void Step(int aFrames = 1) { world.Step(aFrames); }

    TestWorld world;
    // These pointers are borrowed; nothing in this class deletes what they point to.
    platform::SceneObject* canvasObject = nullptr;
    platform::Canvas* canvas = nullptr;
    platform::SceneObject* eventSystemObject = nullptr;
    platform::EventSystem* eventSystem = nullptr;
};

} // namespace drovik::test
