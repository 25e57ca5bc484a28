#pragma once
// A routine that can be stopped from outside, and that other routines can wait for:
//   auto move = StartStoppableRoutine(*this, SwingMove());
//   ...  move->Stop();                     // when the move is interrupted
//   co_await move->WaitFor();              // in another routine: ends once it ended or was stopped
#include <memory>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class StoppableCoroutine {
public:
    // Starts aCoroutine on mb at once. Refused starts (mb's object inactive) count as ended.
    StoppableCoroutine(engine::Component& mb, engine::Routine aCoroutine);

    // The wrapped routine is not resumed again.
    void Stop();
    bool IsTerminated() const { return m_State->terminated; }
    // Resumes once per rendered frame until the routine has ended or was stopped.
    engine::Routine WaitFor() const;

private:
    struct State {
        bool terminated = false;
    };
    static engine::Routine Wrap(std::shared_ptr<State> state, engine::Routine payload);
    static engine::Routine WaitLoop(std::shared_ptr<State> state);

    std::shared_ptr<State> m_State = std::make_shared<State>();
    engine::RoutineHandle m_Nested;
    engine::Handle<engine::Component> m_Mb;
};

std::shared_ptr<StoppableCoroutine> StartStoppableRoutine(engine::Component& mb, engine::Routine routine);
