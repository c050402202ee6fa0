#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

class Component;
struct CoroutineEntry;

// A timed sequence written as a C++20 coroutine. Start it with Component::StartCoroutine: it runs
// at once up to its first wait, then resumes on later frames. A coroutine may also co_await
// another Coroutine, which runs to its end before the caller continues.
class Coroutine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the awaiting parent, if any

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().continuation) return h.promise().continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return bool(handle_); }

    // Awaiting a child coroutine: the child starts at once and the parent continues when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() {}
    };
    ChildAwaiter operator co_await() & { return ChildAwaiter{handle_}; }
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

private:
    Handle handle_;
};

// What a suspended coroutine waits for.
struct CoroutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Until };
    Kind kind = Kind::NextFrame;
    double until = 0;                 // game or real time at which it resumes
    std::function<bool()> condition;  // Kind::Until: resumes on the first frame it holds
};

namespace coroutine_detail {
// Records the wait and the handle to resume on the entry that is running now.
void Suspend(std::coroutine_handle<> h, CoroutineWait wait);
double GameTimeNow();
double RealTimeNow();
}  // namespace coroutine_detail

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { coroutine_detail::Suspend(h, {CoroutineWait::Kind::NextFrame, 0, {}}); }
    void await_resume() const noexcept {}
};

// co_await WaitForSeconds(s): resume on the first frame at which s seconds of game time have passed.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        coroutine_detail::Suspend(h, {CoroutineWait::Kind::GameTime, coroutine_detail::GameTimeNow() + double(seconds), {}});
    }
    void await_resume() const noexcept {}
};

// co_await WaitForSecondsRealtime(s): the same on the real clock, unaffected by the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        coroutine_detail::Suspend(h, {CoroutineWait::Kind::RealTime, coroutine_detail::RealTimeNow() + double(seconds), {}});
    }
    void await_resume() const noexcept {}
};

// co_await WaitUntil(f): resume on the first frame at which f() is true.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> f) : condition(std::move(f)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h) const { coroutine_detail::Suspend(h, {CoroutineWait::Kind::Until, 0, condition}); }
    void await_resume() const noexcept {}
};
