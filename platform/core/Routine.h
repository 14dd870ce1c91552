#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform
{

using RoutineId = uint64_t;

// What a routine waits for; each resumes on the first frame at or past its time.
struct WaitForSeconds // scaled game seconds
{
    float seconds;
};
struct WaitForRealSeconds // unscaled seconds
{
    float seconds;
};
struct NextFrame
{
};
struct NextPhysicsStep
{
};
struct WaitUntil // checked once per frame
{
    std::function<bool()> condition;
};

class Routine;

enum class WaitKind
{
    None,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    PhysicsStep,
    Condition,
    Child,
};

// A cooperative timed sequence: a coroutine started on a behaviour and resumed by the frame loop.
//   Routine Intro() { co_await WaitForSeconds{1.0f}; ... }
class Routine
{
public:
    struct promise_type
    {
        WaitKind kind = WaitKind::None;
        float amount = 0.0f;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds aWait)
        {
            kind = WaitKind::ScaledSeconds;
            amount = aWait.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForRealSeconds aWait)
        {
            kind = WaitKind::RealSeconds;
            amount = aWait.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame)
        {
            kind = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(NextPhysicsStep)
        {
            kind = WaitKind::PhysicsStep;
            return {};
        }
        std::suspend_always await_transform(WaitUntil aWait)
        {
            kind = WaitKind::Condition;
            condition = std::move(aWait.condition);
            return {};
        }
        // Waits for another routine, which runs on the same behaviour.
        std::suspend_always await_transform(Routine aChild);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle aHandle) : pHandle(aHandle) {}
    Routine(Routine&& anOther) noexcept : pHandle(std::exchange(anOther.pHandle, {})) {}
    Routine& operator=(Routine&& anOther) noexcept
    {
        if (this != &anOther)
        {
            if (pHandle)
                pHandle.destroy();
            pHandle = std::exchange(anOther.pHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (pHandle)
            pHandle.destroy();
    }

    bool IsValid() const { return static_cast<bool>(pHandle); }
    // Gives up ownership of the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(pHandle, {}); }

private:
    Handle pHandle;
};

inline std::suspend_always Routine::promise_type::await_transform(Routine aChild)
{
    kind = WaitKind::Child;
    child = aChild.Release();
    return {};
}

} // namespace platform
