/*
 * Steps chains of nested coroutines through one shared Core, whose leaf is the innermost routine
 * and the one MoveNext resumes. Awaiting a routine moves the leaf down and enters the child;
 * ending it moves both back to the parent. Wait objects only write a RoutineWait stamped with the
 * current world's clock and suspend, leaving the decision to resume to whoever calls MoveNext.
 */
#include "engine/core/Routine.hpp"

#include "engine/core/World.hpp"

namespace engine {

// Runs once a body has ended, by return or by exception. A nested routine hands control to its
// parent within the same MoveNext; a root publishes its error and returns to the caller of
// MoveNext.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle h) noexcept
{
    promise_type& p = h.promise();
    if (p.parent) {
        // The awaiting routine goes on; its await_resume rethrows an error of this one.
        p.core->leaf = p.parent;
        return p.parent;
    }
    p.core->error = p.error;
    p.core->done = true;
    p.core->leaf = {};
    return std::noop_coroutine();
}

bool Routine::MoveNext()
{
    if (!m_Handle) return false;
    Core* core = m_Handle.promise().core;
    if (core->done) return false;
    // The leaf is empty until something nests, so the root itself is resumed.
    std::coroutine_handle<promise_type> leaf = core->leaf ? core->leaf : m_Handle;
    // Cleared before resuming, because the resumed code writes its next wait here.
    core->wait = {};
    leaf.resume();
    if (core->error) {
        core->done = true;
        std::exception_ptr e = core->error;
        core->error = nullptr;
        std::rethrow_exception(e);
    }
    return !core->done;
}

std::coroutine_handle<> Routine::await_suspend(CoHandle parent) noexcept
{
    promise_type& child = m_Handle.promise();
    // The child leaves its own Core for the parent's, so its waits and deeper routines reach the
    // root.
    child.core = parent.promise().core;
    child.parent = parent;
    child.core->leaf = m_Handle;
    return m_Handle;
}

void Routine::await_resume()
{
    if (m_Handle && m_Handle.promise().error) std::rethrow_exception(m_Handle.promise().error);
}

namespace {
RoutineWait& WaitOf(Routine::CoHandle h) { return h.promise().core->wait; }
World::TimeState DefaultTime() { return {}; }
const World::TimeState& Now()
{
    static const World::TimeState none = DefaultTime();
    World* w = World::Current();
    return w ? w->TimeNow() : none;
}
void Begin(RoutineWait& w, WaitKind kind)
{
    w = {};
    w.kind = kind;
    w.setFrame = Now().frameCount;
}
} // namespace

void NextFrame::await_suspend(Routine::CoHandle h) const { Begin(WaitOf(h), WaitKind::NEXT_FRAME); }

void NextFixedStep::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::FIXED_STEP);
    // With fixedStepCount 7, a wait set before the routine phase gets 7; one set during that phase
    // or outside a step gets 8.
    const World::TimeState& t = Now();
    // Set inside a fixed step before its routine phase: resume in that same step.
    w.resumeFixedStep = (t.inFixedStep && !t.inFixedRoutinePhase) ? t.fixedStepCount : t.fixedStepCount + 1;
}

void EndOfFrame::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::END_OF_FRAME);
    w.endOfThisFrame = !Now().inEndOfFramePhase;
}

void WaitSeconds::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::SCALED_SECONDS);
    // An absolute deadline: at game time 12.0, waiting 0.5 seconds stores 12.5.
    w.until = Now().gameTime + seconds;
}

void WaitRealSeconds::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::REAL_SECONDS);
    w.until = Now().realtime + seconds;
}

void WaitUntil::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::UNTIL);
    w.until_fn = fn;
}

void WaitWhile::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::UNTIL);
    // The lambda owns a copy of the predicate, so it does not depend on this awaiter's lifetime.
    auto f = fn;
    w.until_fn = [f]() { return !f(); };
}

void WaitCustom::await_suspend(Routine::CoHandle h) const
{
    RoutineWait& w = WaitOf(h);
    Begin(w, WaitKind::CUSTOM);
    // Only the pointer is kept, so the wait object must outlive the wait.
    w.custom = wait;
}

Routine WaitFrames(int frames)
{
    // A count of zero or less finishes without suspending.
    for (int i = 0; i < frames; ++i) co_await NextFixedStep();
}

} // namespace engine
