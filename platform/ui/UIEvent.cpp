/*
 * Runs one event's calls: those stored in scene data and the callbacks added by code.
 * UIEvent::Invoke copies both lists, then works through the stored calls before the callbacks,
 * each inside its own CallGuarded. A stored call ends as a message sent to its target object,
 * while a callback is a plain function kept beside the id that AddListener handed out.
 */
#include "platform/ui/UIEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <any>

namespace platform
{

DROVIK_REGISTER_RECORD(PersistentCall, void,
                       [](auto& t)
                       {
                           t.Field("target", &PersistentCall::target);
                           t.Field("method", &PersistentCall::method);
                           t.Field("argument", &PersistentCall::argument);
                           t.Field("objectArgument", &PersistentCall::objectArgument);
                       });
DROVIK_REGISTER_RECORD(UIEvent, void, [](auto& t) { t.Field("calls", &UIEvent::calls); });

void PersistentCall::Invoke() const
{
    // With no target or an empty method name the call ends here and sends no message.
    SceneObject* object = target.Get();
    if (object == nullptr || method.empty())
        return;
    std::any value;
    if (objectArgument)
        value = objectArgument.Get();
    else if (!argument.empty())
        value = argument;
    object->SendMessage(method, value, SendMessageOptions::RequireReceiver);
}

int UIEvent::AddListener(Listener aListener)
{
    // Ids are not reused after a removal: add three listeners, remove 2, and the next one gets 4.
    const int id = pNextId++;
    pListeners.emplace_back(id, std::move(aListener));
    return id;
}

void UIEvent::RemoveListener(int anId)
{
    // An unknown id matches no entry and leaves the list as it is.
    pListeners.erase(std::remove_if(pListeners.begin(), pListeners.end(),
                                    [anId](const auto& entry) { return entry.first == anId; }),
                     pListeners.end());
}

void UIEvent::RemoveAllListeners()
{
    pListeners.clear();
}

void UIEvent::Invoke(const Component* anOwner) const
{
    // A listener may change the list (a button re-wired from its own click): run a snapshot.
    const std::vector<PersistentCall> persistent = calls;
    const auto listeners = pListeners;
    for (const PersistentCall& call : persistent)
        CallGuarded(anOwner, [&call] { call.Invoke(); });
    for (const auto& entry : listeners)
        CallGuarded(anOwner, [&entry] { entry.second(); });
}

} // namespace platform
