#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace platform
{

class Component;
class SceneObject;

// A call stored in scene data: the method of that name on the target object's behaviours (as a message),
// with the object argument when one is set, else the text argument when it is not empty, else none.
struct PersistentCall
{
    DROVIK_RECORD(PersistentCall)

    Ref<SceneObject> target;
    std::string method;
    std::string argument;
    Ref<SceneObject> objectArgument;

    void Invoke() const;
};

// An event with listeners: the persistent calls of the scene data, then the listeners added at run time,
// in the order they were added. Copying (cloning a button) copies only the persistent calls: listeners
// added at run time belong to the original.
class UIEvent
{
public:
    DROVIK_RECORD(UIEvent)

    using Listener = std::function<void()>;

    std::vector<PersistentCall> calls;

    UIEvent() = default;
    UIEvent(const UIEvent& anOther) : calls(anOther.calls) {}
    UIEvent& operator=(const UIEvent& anOther)
    {
        calls = anOther.calls;
        return *this;
    }

    // Returns an id for RemoveListener.
    int AddListener(Listener aListener);
    void RemoveListener(int anId);
    // Every listener added at run time (the persistent calls stay).
    void RemoveAllListeners();
    int ListenerCount() const { return static_cast<int>(pListeners.size()); }

    // Each call runs inside the engine's exception boundary, reported for anOwner.
    void Invoke(const Component* anOwner) const;

private:
    std::vector<std::pair<int, Listener>> pListeners;
    int pNextId = 1;
};

} // namespace platform
