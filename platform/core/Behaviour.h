#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <any>
#include <string>

namespace platform
{

class Collider;
struct Collision;
struct ControllerHit;

// A game component with per-frame callbacks, timed routines and delayed calls by method name.
class Behaviour : public Component
{
    DROVIK_COMPONENT(Behaviour, Component)

    // Runs the routine at once up to its first wait; it then resumes from the frame loop. A routine
    // stops when its object is deactivated or destroyed. The name lets StopRoutine find it again.
    RoutineId StartRoutine(Routine aRoutine, std::string aName = {});
    void StopRoutine(RoutineId anId);
    void StopRoutine(const std::string& aName);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& aName) const;

    // Calls the registered method of that name after aDelay scaled seconds (and then every aRepeat
    // seconds when aRepeat > 0). Dropped when the object is deactivated.
    void Invoke(const std::string& aMethod, float aDelay);
    void InvokeRepeating(const std::string& aMethod, float aDelay, float aRepeat);
    void CancelInvoke();
    void CancelInvoke(const std::string& aMethod);
    bool IsInvoking(const std::string& aMethod) const;

protected:
    friend class Engine;
    friend class Lifecycle;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

public:
    // Physics callbacks, delivered after each physics step.
    virtual void OnTriggerEnter(Collider* anOther) {}
    virtual void OnTriggerStay(Collider* anOther) {}
    virtual void OnTriggerExit(Collider* anOther) {}
    virtual void OnCollisionEnter(const Collision& aCollision) {}
    // One per contact during a character capsule's move.
    virtual void OnControllerColliderHit(const ControllerHit& aHit) {}

    // Application notifications.
    virtual void OnApplicationPause(bool aPaused) {}
    virtual void OnApplicationFocus(bool aFocused) {}
    virtual void OnApplicationQuit() {}
};

} // namespace platform
