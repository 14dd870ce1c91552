/*
 * Keeps one shared input state and answers the static Input and VirtualInput calls from it. Every
 * access goes through State(), which first syncs to the engine's frame; the first access in a new
 * frame applies due tap releases, then timeline events, then queued events, and finally works out
 * the stick edges. Named reads look up a binding in the input map and combine its keys, buttons,
 * sticks and mouse with on-screen controls of the same name. On-screen calls change the state at
 * once, without the queue or the observer.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/input/InputMap.h"
#include "platform/input/InputTimeline.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/input/VirtualInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace platform
{

namespace
{

// Kept outside InputState so that neither Clear nor ResetAll drops the observer. The
// function-local static is built on first use.
Input::EventObserver& EventObserverSlot()
{
    static Input::EventObserver observer;
    return observer;
}

// The one input state. It joins the running engine's frame on first use, latches queued device
// changes at the start of each frame and starts over when another engine runs.
class InputState final : public EngineSystem
{
public:
    Keyboard keyboard;
    Mouse mouse;
    Touchscreen touchscreen;
    std::array<GameController, Input::kMaxControllers> controllers;
    std::vector<InputEvent> queue;

    // The three map fields are left alone by Clear, so an override outlives a change of engine;
    // ResetAll is what ends it. A null mapSource goes with the built-in map, which is why both
    // start out that way.
    InputMap map = InputMap::Defaults();
    bool mapOverridden = false;
    nlohmann::json mapSource; // the project section the map was built from

    // The transparent comparator lets find and count take a string_view without building a string.
    // An entry stays after its button is released, and its presence alone makes the name known to
    // Lookup.
    std::map<std::string, ButtonState, std::less<>> screenButtons;
    std::map<std::string, float, std::less<>> screenAxes;        // registered on-screen axes
    std::map<std::string, ButtonState, std::less<>> analogEdges; // sticks crossing their dead zone
    std::set<std::string, std::less<>> reportedUnknown;

    std::shared_ptr<const InputTimeline> timeline;
    size_t timelineNext = 0;
    std::vector<std::pair<int64_t, InputEvent>> delayed; // releases of taps, by frame

    int64_t frame = -1;

    void BeginFrame() override { Sync(); }

    // Brings the state to the running engine's current frame.
    void Sync()
    {
        // Without an engine the frame number is 0, so NewFrame runs once and later calls stay
        // within that frame.
        Engine* engine = Engine::Current();
        const int64_t now = engine != nullptr ? engine->GetTime().frameCount : 0;
        // The second test catches a frame counter that went backwards under the same engine
        // pointer. Old stamps would then lie in the future, so the state starts over.
        if (engine != pEngine || now < frame)
        {
            Clear();
            pEngine = engine;
            if (engine != nullptr)
                engine->AddShutdownAction(
                    [this, engine]
                    {
                        // The action may run after another engine has taken over the state; the
                        // comparison keeps it from wiping that engine's input. Setting pEngine to
                        // null makes a later engine count as new even if it has the same address.
                        if (pEngine == engine)
                        {
                            Clear();
                            pEngine = nullptr;
                        }
                    });
        }
        // BeginFrame and every State() call arrive here, and whichever comes first in a frame does
        // the work. The rest return, so devices are latched once per frame.
        if (now == frame)
            return;
        if (engine != nullptr)
            engine->AddSystem(this); // no-op once joined
        NewFrame(now, engine != nullptr ? engine->GetTime().unscaledTime : 0.0);
    }

    void Clear()
    {
        keyboard.Reset();
        mouse.Reset();
        touchscreen.Reset();
        for (GameController& c : controllers)
            c.Reset();
        queue.clear();
        screenButtons.clear();
        screenAxes.clear();
        analogEdges.clear();
        reportedUnknown.clear();
        timeline.reset();
        timelineNext = 0;
        delayed.clear();
        // Marks that no frame has been latched, so the next Sync runs NewFrame even if the
        // engine's frame has not moved on.
        frame = -1;
    }

    void ResetAll()
    {
        // Clear leaves pEngine set, so the next access latches the same engine again without
        // registering another shutdown action.
        Clear();
        map = InputMap::Defaults();
        mapOverridden = false;
        mapSource = nullptr;
    }

    // Rebuilds the map only when the project section differs from the one last used. It is called
    // on every new frame, so the usual path has to end at the comparison without parsing.
    void RefreshMap()
    {
        if (mapOverridden)
            return;
        const nlohmann::json& section = ProjectSettings::Section("input");
        if (section == mapSource)
            return;
        // Remembered before parsing, so an invalid section is logged once and not again on each
        // frame until it changes.
        mapSource = section;
        if (section.is_null())
        {
            map = InputMap::Defaults();
            return;
        }
        std::string error;
        if (auto read = InputMap::FromJson(section, &error))
            map = std::move(*read);
        else
        {
            Log::Error("[Input] The input map of the project settings is not valid: " + error +
                       "; using the built-in map");
            map = InputMap::Defaults();
        }
    }

    // Single route for queued, scripted and delayed events. The observer is told before the change
    // is made, and also for events that then have no effect, such as one for a controller slot out
    // of range.
    void Apply(const InputEvent& anEvent)
    {
        if (EventObserverSlot())
            EventObserverSlot()(frame, anEvent);
        auto pad = [&]() -> GameController*
        {
            // With kMaxControllers at 8, slots 0 to 7 are valid; -1 or 8 gives null and the
            // controller cases skip the event.
            if (anEvent.index < 0 || anEvent.index >= Input::kMaxControllers)
                return nullptr;
            return &controllers[static_cast<size_t>(anEvent.index)];
        };
        switch (anEvent.kind)
        {
        case InputEvent::Kind::Key:
            keyboard.SetKey(anEvent.key, anEvent.down);
            break;
        case InputEvent::Kind::Text:
            keyboard.AddText(anEvent.text);
            break;
        case InputEvent::Kind::MouseMove:
            mouse.MoveTo(anEvent.position);
            break;
        case InputEvent::Kind::MouseMotion:
            mouse.MoveBy(anEvent.position);
            break;
        case InputEvent::Kind::MouseButton:
            mouse.SetButton(anEvent.index, anEvent.down);
            break;
        case InputEvent::Kind::Scroll:
            mouse.Scroll(anEvent.position);
            break;
        case InputEvent::Kind::TouchBegin:
            touchscreen.Begin(anEvent.index, anEvent.position);
            break;
        case InputEvent::Kind::TouchMove:
            touchscreen.Move(anEvent.index, anEvent.position);
            break;
        case InputEvent::Kind::TouchEnd:
            touchscreen.End(anEvent.index);
            break;
        case InputEvent::Kind::TouchCancel:
            touchscreen.Cancel(anEvent.index);
            break;
        case InputEvent::Kind::ControllerConnect:
            if (GameController* c = pad())
                c->Connect(anEvent.text);
            break;
        case InputEvent::Kind::ControllerDisconnect:
            if (GameController* c = pad())
                c->Disconnect();
            break;
        case InputEvent::Kind::ControllerButton:
            if (GameController* c = pad())
                c->SetButton(anEvent.controllerButton, anEvent.down);
            break;
        case InputEvent::Kind::ControllerAxis:
            if (GameController* c = pad())
                c->SetAxis(anEvent.controllerAxis, anEvent.value);
            break;
        case InputEvent::Kind::VirtualButton:
            SetScreenButton(anEvent.text, anEvent.down);
            break;
        case InputEvent::Kind::VirtualAxis:
            // The subscript creates a missing entry, so an event for a new name also registers
            // that axis.
            screenAxes[anEvent.text] = std::clamp(anEvent.value, -1.0f, 1.0f);
            break;
        }
    }

    // The first use of a name creates its state. The change is stamped with the frame last
    // latched, which is what ButtonHeld and ButtonEdge compare against.
    void SetScreenButton(std::string_view aName, bool aDown)
    {
        auto it = screenButtons.find(aName);
        if (it == screenButtons.end())
            it = screenButtons.emplace(std::string(aName), ButtonState{}).first;
        it->second.Set(aDown, frame);
    }

    // Shaped reading of one analog source: the dead zone reads 0 and the rest starts from 0.
    float AnalogValue(const InputSource& aSource) const
    {
        // Several controllers can match when aSource.controller is negative, which means any slot.
        // The largest deflection wins and its sign is kept, so an idle pad cannot mask the one in
        // use.
        float best = 0.0f;
        if (aSource.controllerAxis)
            for (size_t i = 0; i < controllers.size(); ++i)
            {
                const GameController& c = controllers[i];
                if (!c.IsConnected() ||
                    (aSource.controller >= 0 && static_cast<size_t>(aSource.controller) != i))
                    continue;
                float v = c.GetAxis(*aSource.controllerAxis);
                const float magnitude = std::fabs(v);
                // With a dead zone of 0.2, a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, -0.6
                // gives -0.5, and 1 still gives 1, so there is no jump at the edge. A dead zone of
                // 1 never reaches the division, because GetAxis stays within -1 to 1.
                if (magnitude <= aSource.deadZone)
                    v = 0.0f;
                else
                    v = std::copysign((magnitude - aSource.deadZone) / (1.0f - aSource.deadZone), v);
                // Sensitivity applies after the dead zone, so it steepens the response without
                // moving the point where it starts: 0.5 at a sensitivity of 3 is 1.5 and is cut to
                // 1.
                v = std::clamp(v * aSource.sensitivity, -1.0f, 1.0f);
                if (std::fabs(v) > std::fabs(best))
                    best = v;
            }
        return aSource.invert ? -best : best;
    }

    // Motion is scaled but not clamped, so a fast mouse can exceed 1 and then outweighs keys and
    // sticks in AxisValue.
    float MouseValue(const InputSource& aSource) const
    {
        float v = 0.0f;
        switch (aSource.mouseAxis)
        {
        case MouseAxis::None:
            return 0.0f;
        case MouseAxis::X:
            v = mouse.Delta().x;
            break;
        case MouseAxis::Y:
            v = mouse.Delta().y;
            break;
        case MouseAxis::ScrollWheel:
            v = mouse.ScrollDelta().y;
            break;
        }
        v *= aSource.sensitivity;
        return aSource.invert ? -v : v;
    }

    // A positive aDirection checks the main controls, any other value the negative ones. Mouse
    // buttons exist only on the positive side.
    bool DigitalHeld(const InputSource& aSource, int aDirection) const
    {
        auto keys = aDirection > 0 ? &aSource.keys : &aSource.negativeKeys;
        for (KeyCode k : *keys)
            if (keyboard.GetKey(k))
                return true;
        if (aDirection > 0)
            for (int b : aSource.mouseButtons)
                if (mouse.GetButton(b))
                    return true;
        auto buttons = aDirection > 0 ? &aSource.controllerButtons : &aSource.negativeControllerButtons;
        // Slots are not tested for being connected, as Disconnect releases their buttons and
        // SetButton ignores an empty slot.
        for (size_t i = 0; i < controllers.size(); ++i)
        {
            if (aSource.controller >= 0 && static_cast<size_t>(aSource.controller) != i)
                continue;
            for (ControllerButton b : *buttons)
                if (controllers[i].GetButton(b))
                    return true;
        }
        return false;
    }

    // Pressed (aPressed) or released this frame on any digital control of the source.
    bool DigitalEdge(const InputSource& aSource, bool aPressed) const
    {
        // Both directions count, since a button read has no sign. An edge belongs to the single
        // control: pressing a second key of a source while the first is still held is another
        // press.
        for (const auto* keys : {&aSource.keys, &aSource.negativeKeys})
            for (KeyCode k : *keys)
                if (aPressed ? keyboard.GetKeyDown(k) : keyboard.GetKeyUp(k))
                    return true;
        for (int b : aSource.mouseButtons)
            if (aPressed ? mouse.GetButtonDown(b) : mouse.GetButtonUp(b))
                return true;
        for (size_t i = 0; i < controllers.size(); ++i)
        {
            if (aSource.controller >= 0 && static_cast<size_t>(aSource.controller) != i)
                continue;
            for (const auto* buttons : {&aSource.controllerButtons, &aSource.negativeControllerButtons})
                for (ControllerButton b : *buttons)
                    if (aPressed ? controllers[i].GetButtonDown(b) : controllers[i].GetButtonUp(b))
                        return true;
        }
        return false;
    }

    // Returns the candidate furthest from 0 instead of a sum, so a key and a stick pushed together
    // do not exceed 1. aBinding is null for a name that exists only on screen.
    float AxisValue(const InputBinding* aBinding, std::string_view aName) const
    {
        float best = 0.0f;
        auto consider = [&](float v)
        {
            // The strict comparison keeps the earlier candidate on a tie: a key at -1 followed by
            // a stick at 1 gives -1.
            if (std::fabs(v) > std::fabs(best))
                best = v;
        };
        if (aBinding != nullptr)
            for (const InputSource& source : aBinding->sources)
            {
                // Opposite keys held together cancel, 1 - 1 = 0, which leaves the result to the
                // other candidates.
                float digital =
                    (DigitalHeld(source, 1) ? 1.0f : 0.0f) - (DigitalHeld(source, -1) ? 1.0f : 0.0f);
                // Only the digital part is inverted here; AnalogValue and MouseValue have already
                // applied the flag, and a second inversion would undo it.
                consider(source.invert ? -digital : digital);
                consider(AnalogValue(source));
                consider(MouseValue(source));
            }
        if (auto it = screenAxes.find(aName); it != screenAxes.end())
            consider(it->second);
        if (auto it = screenButtons.find(aName); it != screenButtons.end() && it->second.Held(frame))
            consider(1.0f);
        return best;
    }

    // AnalogValue returns exactly 0 inside the dead zone, so comparing with 0 is enough and no
    // further threshold is needed.
    bool AnalogActive(const InputBinding& aBinding) const
    {
        for (const InputSource& source : aBinding.sources)
            if (AnalogValue(source) != 0.0f)
                return true;
        return false;
    }

    // The directions are tested separately, so with left and right both held the button reads true
    // even though the axis reads 0. Mouse motion does not count as holding a button.
    bool ButtonHeld(const InputBinding* aBinding, std::string_view aName) const
    {
        if (aBinding != nullptr)
        {
            for (const InputSource& source : aBinding->sources)
                if (DigitalHeld(source, 1) || DigitalHeld(source, -1))
                    return true;
            if (AnalogActive(*aBinding))
                return true;
        }
        if (auto it = screenButtons.find(aName); it != screenButtons.end() && it->second.Held(frame))
            return true;
        if (auto it = screenAxes.find(aName); it != screenAxes.end() && it->second != 0.0f)
            return true;
        return false;
    }

    bool ButtonEdge(const InputBinding* aBinding, std::string_view aName, bool aPressed) const
    {
        if (aBinding != nullptr)
            for (const InputSource& source : aBinding->sources)
                if (DigitalEdge(source, aPressed))
                    return true;
        // On-screen buttons and sticks share one test because analogEdges records a stick crossing
        // its dead zone as a button state under the binding's name.
        for (const auto* states : {&screenButtons, &analogEdges})
            if (auto it = states->find(aName); it != states->end())
                if (aPressed ? it->second.Pressed(frame) : it->second.Released(frame))
                    return true;
        return false;
    }

    // The binding of a name, or null; an unknown name is reported once.
    const InputBinding* Lookup(std::string_view aName, bool* aKnown)
    {
        // Null does not mean unknown: a name registered only as an on-screen control has no
        // binding, so callers decide by aKnown.
        const InputBinding* binding = map.Find(aName);
        *aKnown = binding != nullptr || screenButtons.count(aName) > 0 || screenAxes.count(aName) > 0;
        // insert reports true only the first time, which limits a name read on every frame to one
        // log line. Clear empties the set, so a new engine reports the name again.
        if (!*aKnown && reportedUnknown.insert(std::string(aName)).second)
            Log::Error("[Input] Input name is not set up: " + std::string(aName));
        return binding;
    }

private:
    void NewFrame(int64_t aFrame, double aTime)
    {
        // Set before anything is applied. Apply and SetScreenButton stamp with it, and an observer
        // that reads Input from inside Apply finds the frame current and does not start NewFrame
        // again.
        frame = aFrame;
        // The devices learn the new frame before events arrive; a change applied earlier would
        // carry the old frame's stamp.
        keyboard.BeginFrame(aFrame);
        mouse.BeginFrame(aFrame);
        touchscreen.BeginFrame(aFrame);
        for (GameController& c : controllers)
            c.BeginFrame(aFrame);
        RefreshMap();

        // Releases go first, so a tap begun on frame 10 ends on frame 11 before the timeline or
        // queue can press the same control again. The <= also picks up releases whose frame was
        // skipped.
        for (auto it = delayed.begin(); it != delayed.end();)
            if (it->first <= aFrame)
            {
                Apply(it->second);
                it = delayed.erase(it);
            }
            else
                ++it;
        PlayTimeline(aFrame, aTime);
        // Moving the queue out lets an observer call Input::Queue while these events are applied.
        // Such events wait for the next frame, and the loop's container is not changed under it.
        // clear() gives the moved-from vector a definite state.
        std::vector<InputEvent> pending = std::move(queue);
        queue.clear();
        for (const InputEvent& e : pending)
            Apply(e);

        // Runs after all events so that the final stick position decides: an axis that leaves and
        // re-enters its dead zone within one frame produces no edge.
        for (const InputBinding& binding : map.Bindings())
        {
            const bool active = AnalogActive(binding);
            auto it = analogEdges.find(binding.name);
            if (it == analogEdges.end())
            {
                // A binding gets an entry only once it first becomes active, so a stick that never
                // moved has no state to release.
                if (!active)
                    continue;
                it = analogEdges.emplace(binding.name, ButtonState{}).first;
            }
            it->second.Set(active, aFrame);
        }
    }

    void PlayTimeline(int64_t aFrame, double aTime)
    {
        if (!timeline)
            return;
        const auto& entries = timeline->Entries();
        // Events of the same moment keep file order; a later line may name an earlier moment, so
        // every line still waiting is looked at.
        for (size_t i = timelineNext; i < entries.size(); ++i)
        {
            const InputTimeline::Entry& entry = entries[i];
            // One flag per entry, sized on first use because StartTimeline empties the vector.
            if (pDone.size() < entries.size())
                pDone.resize(entries.size(), false);
            if (pDone[i])
                continue;
            // A negative entry.frame means the entry is scheduled by time. The small tolerance
            // keeps rounding in the summed clock from pushing an entry to the next frame.
            const bool due = entry.frame >= 0 ? entry.frame <= aFrame : entry.time <= aTime + 1e-9;
            if (!due)
                continue;
            pDone[i] = true;
            for (const InputEvent& e : entry.events)
                Apply(e);
            for (const InputEvent& e : entry.nextFrame)
                delayed.emplace_back(aFrame + 1, e);
        }
        // Skips only the finished run at the front. If entries 0 and 2 are done and 1 is waiting,
        // timelineNext stays at 1; once 1 is done it moves to 3.
        while (timelineNext < entries.size() && pDone[timelineNext])
            ++timelineNext;
    }

public:
    // The delayed list is kept, so a tap begun by the replaced timeline still gets its release.
    // State() has latched the current frame before this is called, so the first entries are looked
    // at on the next one.
    void StartTimeline(std::shared_ptr<const InputTimeline> aTimeline)
    {
        timeline = std::move(aTimeline);
        timelineNext = 0;
        pDone.clear();
    }

private:
    Engine* pEngine = nullptr;
    std::vector<bool> pDone;
};

// Syncing on every access means a read is right even before the engine has called BeginFrame for
// this frame.
InputState& State()
{
    static InputState state;
    state.Sync();
    return state;
}

// Logs on each call with an unknown name, unlike Lookup, which reports a name once.
std::optional<KeyCode> NamedKey(std::string_view aName)
{
    auto key = KeyCodeFromName(aName);
    if (!key)
        Log::Error("[Input] Unknown key name: " + std::string(aName));
    return key;
}

} // namespace

bool Input::GetKey(KeyCode aKey)
{
    return State().keyboard.GetKey(aKey);
}

bool Input::GetKeyDown(KeyCode aKey)
{
    return State().keyboard.GetKeyDown(aKey);
}

bool Input::GetKeyUp(KeyCode aKey)
{
    return State().keyboard.GetKeyUp(aKey);
}

bool Input::GetKey(std::string_view aName)
{
    auto key = NamedKey(aName);
    return key && GetKey(*key);
}

bool Input::GetKeyDown(std::string_view aName)
{
    auto key = NamedKey(aName);
    return key && GetKeyDown(*key);
}

bool Input::GetKeyUp(std::string_view aName)
{
    auto key = NamedKey(aName);
    return key && GetKeyUp(*key);
}

bool Input::AnyKey()
{
    InputState& s = State();
    if (s.keyboard.AnyKey() || s.mouse.AnyButton())
        return true;
    // Empty slots need no test here, since their buttons have been released.
    return std::any_of(s.controllers.begin(), s.controllers.end(),
                       [](const GameController& c) { return c.AnyButton(); });
}

bool Input::AnyKeyDown()
{
    InputState& s = State();
    if (s.keyboard.AnyKeyDown() || s.mouse.AnyButtonDown())
        return true;
    return std::any_of(s.controllers.begin(), s.controllers.end(),
                       [](const GameController& c) { return c.AnyButtonDown(); });
}

const std::string& Input::InputString()
{
    return State().keyboard.InputString();
}

float Input::GetAxis(std::string_view aName)
{
    // No smoothing is applied; both calls return the same value.
    return GetAxisRaw(aName);
}

float Input::GetAxisRaw(std::string_view aName)
{
    InputState& s = State();
    bool known = false;
    const InputBinding* binding = s.Lookup(aName, &known);
    return known ? s.AxisValue(binding, aName) : 0.0f;
}

bool Input::GetButton(std::string_view aName)
{
    InputState& s = State();
    bool known = false;
    const InputBinding* binding = s.Lookup(aName, &known);
    return known && s.ButtonHeld(binding, aName);
}

bool Input::GetButtonDown(std::string_view aName)
{
    InputState& s = State();
    bool known = false;
    const InputBinding* binding = s.Lookup(aName, &known);
    return known && s.ButtonEdge(binding, aName, true);
}

bool Input::GetButtonUp(std::string_view aName)
{
    InputState& s = State();
    bool known = false;
    const InputBinding* binding = s.Lookup(aName, &known);
    return known && s.ButtonEdge(binding, aName, false);
}

// Makes the same test as Lookup but logs nothing, so it suits probing for optional names.
bool Input::HasName(std::string_view aName)
{
    InputState& s = State();
    return s.map.Find(aName) != nullptr || s.screenButtons.count(aName) > 0 || s.screenAxes.count(aName) > 0;
}

Vector2 Input::MousePosition()
{
    return State().mouse.Position();
}

Vector2 Input::MouseDelta()
{
    return State().mouse.Delta();
}

Vector2 Input::MouseScrollDelta()
{
    return State().mouse.ScrollDelta();
}

bool Input::GetMouseButton(int aButton)
{
    return State().mouse.GetButton(aButton);
}

bool Input::GetMouseButtonDown(int aButton)
{
    return State().mouse.GetButtonDown(aButton);
}

bool Input::GetMouseButtonUp(int aButton)
{
    return State().mouse.GetButtonUp(aButton);
}

const std::vector<Touch>& Input::Touches()
{
    return State().touchscreen.Touches();
}

int Input::TouchCount()
{
    return State().touchscreen.TouchCount();
}

std::vector<std::string> Input::GetJoystickNames()
{
    std::vector<std::string> names;
    for (const GameController& c : State().controllers)
        if (c.IsConnected())
            names.push_back(c.Name());
    return names;
}

// An invalid slot gives a permanently disconnected controller, so callers can read the result
// without a check. A valid slot gives a reference to the live state, which changes as frames
// advance.
const GameController& Input::Controller(int aSlot)
{
    static const GameController kNone;
    if (aSlot < 0 || aSlot >= kMaxControllers)
        return kNone;
    return State().controllers[static_cast<size_t>(aSlot)];
}

const Keyboard& Input::GetKeyboard()
{
    return State().keyboard;
}

const Mouse& Input::GetMouse()
{
    return State().mouse;
}

const Touchscreen& Input::GetTouchscreen()
{
    return State().touchscreen;
}

void Input::Queue(InputEvent anEvent)
{
    // State() syncs before the event is added, so it cannot slip into the frame being latched by
    // this very call.
    State().queue.push_back(std::move(anEvent));
}

const InputMap& Input::CurrentMap()
{
    InputState& s = State();
    // NewFrame has already refreshed the map, but the settings may have changed since then within
    // the same frame.
    s.RefreshMap();
    return s.map;
}

void Input::SetInputMap(const InputMap& aMap)
{
    InputState& s = State();
    s.map = aMap;
    // Makes RefreshMap return early, which would otherwise replace this map when the project
    // section changes.
    s.mapOverridden = true;
}

void Input::PlayTimeline(std::shared_ptr<const InputTimeline> aTimeline)
{
    State().StartTimeline(std::move(aTimeline));
}

bool Input::TimelineFinished()
{
    InputState& s = State();
    // Having played the last entry is not enough: its taps may still wait in delayed for their
    // release on the following frame.
    return !s.timeline || (s.timelineNext >= s.timeline->Entries().size() && s.delayed.empty());
}

void Input::SetEventObserver(EventObserver anObserver)
{
    EventObserverSlot() = std::move(anObserver);
}

void Input::Reset()
{
    State().ResetAll();
}

// ---- On-screen controls -------------------------------------------------------------------------

void VirtualInput::PressButton(std::string_view aName)
{
    State().SetScreenButton(aName, true);
}

void VirtualInput::ReleaseButton(std::string_view aName)
{
    InputState& s = State();
    // Releasing a name that was never pressed does nothing; without the test it would create the
    // entry and make the name known.
    if (s.screenButtons.count(aName) > 0)
        s.SetScreenButton(aName, false);
}

bool VirtualInput::IsButtonPressedOnScreen(std::string_view aName)
{
    InputState& s = State();
    auto it = s.screenButtons.find(aName);
    // Reads the plain down flag instead of Held(frame), so it tells the state at this moment
    // within the frame.
    return it != s.screenButtons.end() && it->second.down;
}

void VirtualInput::ReleaseAllButtons()
{
    InputState& s = State();
    // The entries stay in the map, so their names remain known and this frame's release can be
    // read.
    for (auto& [name, state] : s.screenButtons)
        state.Set(false, s.frame);
}

void VirtualInput::RegisterAxis(std::string_view aName)
{
    InputState& s = State();
    // Registering again keeps the current value instead of returning the axis to 0.
    if (s.screenAxes.count(aName) == 0)
        s.screenAxes.emplace(std::string(aName), 0.0f);
}

void VirtualInput::UnregisterAxis(std::string_view aName)
{
    InputState& s = State();
    // Erases by iterator because erase by key would need a std::string before C++23.
    if (auto it = s.screenAxes.find(aName); it != s.screenAxes.end())
        s.screenAxes.erase(it);
}

bool VirtualInput::IsAxisRegistered(std::string_view aName)
{
    return State().screenAxes.count(aName) > 0;
}

void VirtualInput::SetAxis(std::string_view aName, float aValue)
{
    InputState& s = State();
    auto it = s.screenAxes.find(aName);
    // Setting an unregistered axis registers it, just as a VirtualAxis event does.
    if (it == s.screenAxes.end())
        it = s.screenAxes.emplace(std::string(aName), 0.0f).first;
    it->second = std::clamp(aValue, -1.0f, 1.0f);
}

} // namespace platform
