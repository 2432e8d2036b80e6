// engine/core/routine.h — resumable routines as C++20 coroutines, owned by a component.
//
//   Routine Fade() { while (v > 0) { v -= Time::deltaTime(); co_await nextFrame(); } }
//   m_fade = startRoutine(Fade());
//
// A routine runs at once up to its first wait. Each wait says in which step of the frame it resumes:
//   nextFrame()      after onFrame of the next frame
//   seconds(s)       after onFrame, once s seconds of game time have passed
//   realSeconds(s)   after onFrame, once s seconds of real time have passed
//   until(pred)      after onFrame of the first frame in which pred() holds (checked every frame)
//   endOfFrame()     at the end of the frame, after drawing
// To wait for another routine: co_await until([this, h] { return !isRoutineRunning(h); }).
// A routine ends when stopped, when it returns, or when its component's object is destroyed or
// deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0; // Seconds / RealSeconds: the clock value to reach
    std::function<bool()> predicate = nullptr;
    uint64_t frameSuspended = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        bool done = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
};

// What startRoutine returns; stopRoutine ends it. 0 is no routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

detail::WaitAwaiter nextFrame();
detail::WaitAwaiter seconds(float s);
detail::WaitAwaiter realSeconds(float s);
detail::WaitAwaiter endOfFrame();
detail::WaitAwaiter until(std::function<bool()> predicate);

} // namespace engine
