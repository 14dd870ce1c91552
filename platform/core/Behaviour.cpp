/*
 * Forwards routine and delayed-call requests to the current Engine, passing this as the owner. The
 * behaviour keeps no list of its own, so an engine must exist whenever these methods are called.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(Behaviour, DROVIK_NO_FIELDS);

RoutineId Behaviour::StartRoutine(Routine aRoutine, std::string aName)
{
    return Engine::Get().StartRoutine(this, std::move(aRoutine), std::move(aName));
}

void Behaviour::StopRoutine(RoutineId anId)
{
    // Goes by id alone, so it can also stop a routine that another behaviour owns.
    Engine::Get().StopRoutine(anId);
}

void Behaviour::StopRoutine(const std::string& aName)
{
    // The engine takes a pointer to the name; StopAllRoutines passes null to match any name.
    Engine::Get().StopRoutines(this, &aName);
}

void Behaviour::StopAllRoutines()
{
    Engine::Get().StopRoutines(this, nullptr);
}

bool Behaviour::IsRoutineRunning(const std::string& aName) const
{
    return Engine::Get().IsRoutineRunning(this, aName);
}

void Behaviour::Invoke(const std::string& aMethod, float aDelay)
{
    // A repeat of 0 means a single call.
    Engine::Get().Invoke(this, aMethod, aDelay, 0.0f);
}

void Behaviour::InvokeRepeating(const std::string& aMethod, float aDelay, float aRepeat)
{
    Engine::Get().Invoke(this, aMethod, aDelay, aRepeat);
}

void Behaviour::CancelInvoke()
{
    Engine::Get().CancelInvokes(this, nullptr);
}

void Behaviour::CancelInvoke(const std::string& aMethod)
{
    Engine::Get().CancelInvokes(this, &aMethod);
}

bool Behaviour::IsInvoking(const std::string& aMethod) const
{
    return Engine::Get().IsInvoking(this, aMethod);
}

} // namespace platform
