#pragma once
// Resumable routines as C++20 coroutines.
//
//   engine::Routine Blink(int times) {
//       for (int i = 0; i < times; ++i) { Toggle(); co_await engine::WaitSeconds(0.1f); }
//   }
//   StartRoutine(Blink(3));
//
// A routine that awaits another routine resumes when the inner one ends; an exception the inner
// one does not catch comes out of the co_await, so the caller may catch it. Uncaught, it ends the
// whole chain. MoveNext steps a routine by hand (waits are not honoured, nesting is).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { NONE, NEXT_FRAME, FIXED_STEP, SCALED_SECONDS, REAL_SECONDS, END_OF_FRAME, UNTIL, CUSTOM };

// Base of custom wait objects: the routine resumes in the first frame KeepWaiting answers false.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

struct RoutineWait {
    WaitKind kind = WaitKind::NONE;
    double until = 0.0;            // scaled or real time to reach
    uint64_t setFrame = 0;         // frame in which the wait began
    uint64_t resumeFixedStep = 0;  // first fixed step whose routine phase may resume it
    bool endOfThisFrame = false;   // set before this frame's end-of-frame phase
    std::function<bool()> until_fn;
    CustomWait* custom = nullptr;
};

class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    // Shared by a root routine and every routine nested in it.
    struct Core {
        std::coroutine_handle<promise_type> leaf;
        RoutineWait wait;
        bool done = false;
        std::exception_ptr error;
    };

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(CoHandle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Core ownCore;
        Core* core = &ownCore;
        CoHandle parent;
        std::exception_ptr error;   // thrown out of this routine, for the awaiting one

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(CoHandle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Release();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool IsValid() const { return static_cast<bool>(m_Handle); }
    bool IsDone() const { return !m_Handle || m_Handle.promise().core->done; }
    // Steps the innermost running routine once. Answers true while the routine still runs.
    // An exception thrown inside is rethrown here.
    bool MoveNext();
    const RoutineWait& CurrentWait() const { return m_Handle.promise().core->wait; }
    RoutineWait& MutableWait() { return m_Handle.promise().core->wait; }
    std::exception_ptr Error() const { return m_Handle ? m_Handle.promise().core->error : nullptr; }
    void ClearError() { if (m_Handle) m_Handle.promise().core->error = nullptr; }

    // Awaiting a routine runs it at once as a nested routine.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(CoHandle parent) noexcept;
    void await_resume();

private:
    void Release()
    {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    CoHandle m_Handle;
};

// Wait objects. Each only works inside a Routine.
struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitAwaiterBase {
    void await_suspend(Routine::CoHandle h) const;
};
struct NextFixedStep : WaitAwaiterBase {
    void await_suspend(Routine::CoHandle h) const;
};
struct EndOfFrame : WaitAwaiterBase {
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitSeconds : WaitAwaiterBase {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitRealSeconds : WaitAwaiterBase {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitUntil : WaitAwaiterBase {
    explicit WaitUntil(std::function<bool()> f) : fn(std::move(f)) {}
    std::function<bool()> fn;
    bool await_ready() const { return false; }
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitWhile : WaitAwaiterBase {
    explicit WaitWhile(std::function<bool()> f) : fn(std::move(f)) {}
    std::function<bool()> fn;
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitCustom : WaitAwaiterBase {
    explicit WaitCustom(CustomWait& w) : wait(&w) {}
    CustomWait* wait;
    void await_suspend(Routine::CoHandle h) const;
};
// Waits the given number of fixed steps (the game's "frames").
Routine WaitFrames(int frames);

} // namespace engine
