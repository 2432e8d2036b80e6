/*
 * Routine owns its coroutine frame and destroys it unless release() has taken the handle. Each
 * wait function builds a RoutineWait, and co_await moves it into the promise, where it says what
 * the routine waits for. Time deadlines are fixed when the wait function is called, the frame
 * number on suspension.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/detail/world.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends there; the game goes on.
    try {
        // Rethrows the exception in flight to learn its type; returning normally lets the
        // coroutine reach final_suspend, which sets done.
        throw;
    } catch (const std::exception& e) {
        logError(std::string("SCENE: routine ended by exception: ") + e.what());
    } catch (...) {
        logError("SCENE: routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        // Without this both objects would destroy the same frame.
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    wait.frameSuspended = Time::frameCount();
    h.promise().wait = std::move(wait);
}
} // namespace detail

detail::WaitAwaiter nextFrame() { return {RoutineWait{.kind = WaitKind::NextFrame}}; }
detail::WaitAwaiter seconds(float s) {
    // An absolute deadline: seconds(2) called at time 10 gives until = 12.
    return {RoutineWait{.kind = WaitKind::Seconds, .until = Time::time() + static_cast<double>(s)}};
}
detail::WaitAwaiter realSeconds(float s) {
    return {RoutineWait{.kind = WaitKind::RealSeconds, .until = Time::realtime() + static_cast<double>(s)}};
}
detail::WaitAwaiter endOfFrame() { return {RoutineWait{.kind = WaitKind::EndOfFrame}}; }
detail::WaitAwaiter until(std::function<bool()> predicate) {
    return {RoutineWait{.kind = WaitKind::Until, .predicate = std::move(predicate)}};
}

} // namespace engine
