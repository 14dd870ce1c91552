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

    // The frame callbacks do nothing unless overridden; a class that does not override one is called
    // for it once and then no more (thousands of props and buildings need none of them).
    virtual void Start() {}
    virtual void Update() { pNoCall[kUpdateCall] = true; }
    virtual void FixedUpdate() { pNoCall[kFixedUpdateCall] = true; }
    virtual void LateUpdate() { pNoCall[kLateUpdateCall] = true; }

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

private:
    static constexpr int kUpdateCall = 0;
    static constexpr int kFixedUpdateCall = 1;
    static constexpr int kLateUpdateCall = 2;
    bool pNoCall[3] = {false, false, false};
    int pCallSlot[3] = {-1, -1, -1}; // index in the engine's list for that callback
    int pClassList = -1;             // the engine's list of behaviours of this one's class
    int pClassSlot = -1;             // index in that list
};

} // namespace platform
