#pragma once
// A long scripted sequence the player may cut short (cutscenes, the hub's intro, boss intros and
// defeats, the fetcher's scene, the shop's fireplace secret). SkippableSequence listens for the skip
// on its behalf and keeps the flags below.
#include "engine/core/Routine.hpp"

class ISkippableSequence {
public:
    virtual ~ISkippableSequence() = default;
    // The sequence may be skipped now.
    virtual bool IsSkippable() const = 0;
    // The sequence is running and wants the skip input now.
    virtual bool IsUsingSkipInput() const = 0;

    bool IsEscOrOptionsKeyDown() const { return m_EscOrOptionsKeyDown; }
    void SetEscOrOptionsKeyDown(bool down) { m_EscOrOptionsKeyDown = down; }
    bool IsSkippingSequence() const { return m_SkippingSequence; }
    void SetSkippingSequence(bool skipping) { m_SkippingSequence = skipping; }
    bool IsResumingGame() const { return m_ResumingGame; }
    void SetResumingGame(bool resuming) { m_ResumingGame = resuming; }
    engine::RoutineHandle ListenForSkipCor() const { return m_ListenForSkipCor; }
    void SetListenForSkipCor(engine::RoutineHandle handle) { m_ListenForSkipCor = handle; }

private:
    bool m_EscOrOptionsKeyDown = false;
    bool m_SkippingSequence = false;
    bool m_ResumingGame = false;
    engine::RoutineHandle m_ListenForSkipCor;
};
