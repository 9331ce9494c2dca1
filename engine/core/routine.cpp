/*
 * Records in a coroutine's promise what it waits for at each co_await: the kind of wait, the frame
 * it began in, and a wake time or predicate where one applies. A Routine owns its coroutine frame
 * and destroys it, unless release() or a move has handed the handle on.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrowing the exception in flight gives access to its type. Once it is logged, the
        // coroutine goes on to its final suspend point.
        throw;
    } catch (const std::exception& e) {
        log_error(std::string("a routine failed: ") + e.what());
    } catch (...) {
        log_error("a routine failed with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = other.h_;
        other.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    Engine* engine = parent.promise().engine;
    // Returning false resumes the parent at once, without starting the child.
    if (!engine) return false;
    parent.promise().wait_frame = engine->frame_count();
    return engine->start_child_routine(parent.promise().id, std::move(*this));
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = real ? WaitKind::real_seconds : WaitKind::seconds;
    p.wait_frame = p.engine->frame_count();
    // The deadline is on the chosen clock: 0.3 seconds awaited at time 2.0 gives 2.3.
    p.wake_time = (real ? p.engine->unscaled_time() : p.engine->time()) + seconds;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::next_frame;
    p.wait_frame = p.engine->frame_count();
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::until;
    p.wait_frame = p.engine->frame_count();
    p.pred = std::move(pred);
}

}  // namespace bv
