/*
 * Runs a routine inside a wrapper that raises a shared flag at its end; stopping and waiting both
 * go through that flag.
 */
#include "foundation/util/StoppableCoroutine.hpp"

StoppableCoroutine::StoppableCoroutine(engine::Component& mb, engine::Routine aCoroutine) : m_Mb(&mb)
{
    m_Nested = mb.StartRoutine(Wrap(m_State, std::move(aCoroutine)));
    if (!m_Nested) m_State->terminated = true;
}

engine::Routine StoppableCoroutine::Wrap(std::shared_ptr<State> state, engine::Routine payload)
{
    co_await payload;
    state->terminated = true;
}

engine::Routine StoppableCoroutine::WaitLoop(std::shared_ptr<State> state)
{
    while (!state->terminated) co_await engine::NextFrame();
}

void StoppableCoroutine::Stop()
{
    // A stopped wrapper never reaches its own assignment, so the flag is set here; without it
    // WaitLoop would yield forever.
    m_State->terminated = true;
    if (engine::Component* mb = m_Mb.Get()) {
        if (m_Nested) mb->StopRoutine(m_Nested);
    }
    m_Nested = {};
}

engine::Routine StoppableCoroutine::WaitFor() const { return WaitLoop(m_State); }

std::shared_ptr<StoppableCoroutine> StartStoppableRoutine(engine::Component& mb, engine::Routine routine)
{
    return std::make_shared<StoppableCoroutine>(mb, std::move(routine));
}
