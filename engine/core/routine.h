// Waiting routines: C++20 coroutines owned by a component, resumed by the engine on the main
// thread after the frame's updates.
//     co_await seconds(0.3);        // game time; stands still at time scale 0
//     co_await real_seconds(1.0);   // unscaled time
//     co_await next_frame();
//     co_await until([&] { return done; });
//     co_await other_routine();     // runs it as a child and waits for it to finish
// Each wait resumes at the earliest in the next frame. Routines stop when their object is
// deactivated or destroyed, or when the owner stops them.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace bv {

class Engine;

enum class WaitKind : std::uint8_t { none, seconds, real_seconds, next_frame, until, child };

using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        RoutineId id = 0;
        WaitKind wait = WaitKind::none;
        double wake_time = 0.0;
        std::int64_t wait_frame = 0;
        std::function<bool()> pred;
        RoutineId child = 0;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& other) noexcept : h_(other.h_) { other.h_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    [[nodiscard]] Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    [[nodiscard]] bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another starts it as a child of the same owner.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

struct WaitSeconds {
    double seconds;
    bool real;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

[[nodiscard]] inline WaitSeconds seconds(double t) { return {t, false}; }
[[nodiscard]] inline WaitSeconds real_seconds(double t) { return {t, true}; }
[[nodiscard]] inline WaitNextFrame next_frame() { return {}; }
[[nodiscard]] inline WaitUntil until(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace bv
