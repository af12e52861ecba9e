#pragma once
// Timed sequences: C++20 coroutines that a behaviour starts and that end with its object.
//
//   Sequence Run() { co_await Wait(1.5f); DoThing(); co_await NextFrame(); co_await WaitReal(1.f); }
//   StartSequence(Run());
//
// A started sequence runs at once up to its first wait; the loop resumes it, after every Update of the
// frame, once its wait is over. Wait counts scaled game time, WaitReal real time, NextFrame one frame.
// A wait never resumes within the frame that began it.

#include <coroutine>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/time.hpp"

namespace mf {

class Sequence {
public:
    struct promise_type {
        enum class Wait { None, GameTime, RealTime, Frame, Until };
        Wait wait = Wait::None;
        double until = 0.0;
        std::function<bool()> predicate;
        std::exception_ptr error;
        const Time* clock = nullptr;  // the engine's that runs it, given when started

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : _h(h) {}
    Sequence(Sequence&& other) noexcept : _h(std::exchange(other._h, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (_h) _h.destroy();
            _h = std::exchange(other._h, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (_h) _h.destroy();
    }

    // Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(_h, {}); }
    bool valid() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

struct WaitAwaiter {
    Sequence::promise_type::Wait kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        if (!p.clock) throw std::logic_error("a sequence waits for time before an engine runs it");
        p.wait = kind;
        p.until = kind == Sequence::promise_type::Wait::RealTime ? p.clock->realtimeSinceStartup() + seconds
                                                                 : p.clock->time() + seconds;
    }
    void await_resume() const noexcept {}
};

struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = Sequence::promise_type::Wait::Frame;
    }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) {
        h.promise().wait = Sequence::promise_type::Wait::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time: slow motion stretches them.
inline WaitAwaiter Wait(float seconds) {
    return {Sequence::promise_type::Wait::GameTime, static_cast<double>(seconds)};
}
// Seconds of real time: unaffected by the time scale.
inline WaitAwaiter WaitReal(float seconds) {
    return {Sequence::promise_type::Wait::RealTime, static_cast<double>(seconds)};
}
inline FrameAwaiter NextFrame() {
    return {};
}
// Checked once a frame, after Update.
inline UntilAwaiter WaitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

}  // namespace mf
