#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ObjectPool.h"

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {
struct RoutineEntry;

// What a suspended routine waits for.
struct Wait {
    enum class Kind : uint8_t { NextFrame, Seconds, EndOfFrame, Until };
    Kind kind = Kind::NextFrame;
    uint64_t frame = 0;  // frame in which the routine suspended
    double until = 0;    // scene time to reach, for Seconds
    std::function<bool()> predicate;
};
}  // namespace detail

// A resumable routine: a C++20 coroutine that awaits WaitForSeconds, NextFrame, EndOfFrame, WaitUntil
// or another Routine. It starts suspended; Component::startRoutine runs it. Do not keep references to
// locals of the caller across a wait.
class Routine {
public:
    struct promise_type {
        detail::RoutineEntry* entry = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Frames of one routine function are stored together, so stepping them stays in cache.
        static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::poolFree(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a nested step of the current one; the caller resumes when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Resumes in the first frame at which at least `seconds` of scene time have passed (never the same frame).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after LateUpdate and before rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which `predicate` returns true (checked once per frame).
// Build the predicate in a named variable before awaiting (g++ 12 mishandles lambdas inside co_await).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Identifies one started routine, to stop it or ask whether it still runs.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct RoutineEntry {
    static void* operator new(std::size_t size) { return poolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { poolFree(p, size); }

    uint64_t id = 0;
    Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle top;                   // the routine that runs (the innermost nested one)
    std::vector<Routine::Handle> callers;  // routines waiting for a nested one, outermost first
    Wait wait;                             // what `top` waits for
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};
}  // namespace detail

// Runs the routines of one scene; the scene steps it in its routine and end-of-frame phases.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component* owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAll(Component* owner);
    bool isRunning(const RoutineHandle& handle) const;
    size_t size() const;

    // The routine phase of frame `frame` at scene time `time`.
    void stepFrame(uint64_t frame, double time);
    // The end-of-frame phase.
    void stepEndOfFrame();

    uint64_t frame() const { return frame_; }
    // Set when a routine waits for the end of the frame, so the end-of-frame phase can skip the scan.
    void noteEndOfFrameWait() { endOfFrameWaits_ = true; }
    double time() const { return time_; }
    void setClock(uint64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }

private:
    void run(detail::RoutineEntry& e);
    void finish(detail::RoutineEntry& e);
    void compact();
    bool ready(const detail::Wait& w) const;

    std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    uint64_t frame_ = 0;
    double time_ = 0;
    int depth_ = 0;
    bool endOfFrameWaits_ = false;
};

// Inline: the most common wait, taken by every waiting routine every frame.
inline void NextFrame::await_suspend(Routine::Handle h) const {
    detail::RoutineEntry& e = *h.promise().entry;
    e.wait.kind = detail::Wait::Kind::NextFrame;
    e.wait.frame = e.scheduler->frame();
    if (e.wait.predicate) {
        e.wait.predicate = nullptr;
    }
}

}  // namespace engine
