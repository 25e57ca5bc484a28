#pragma once
// Folds the game's many save requests into few writes: the first request writes at once, every
// request of the next 3 seconds of real time becomes one more write at the end of that window.
// A request still waiting is written when the program quits or loses focus.
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class SaveBuffer : public engine::Component {
public:
    static constexpr double kWindowSeconds = 3.0;

    // The instance on the kept object "Save Buffer" of the current world; made on first use.
    static SaveBuffer& GetInstance();
    static void Create();

    // A save request (from SaveManager::Save).
    void CheckForSave();
    // Writes a waiting request now and closes the window.
    void Flush();

    bool IsWindowOpen() const { return static_cast<bool>(m_BufferCoroutine); }
    bool IsSaveScheduled() const { return m_ScheduleSave; }

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    engine::Routine StartBufferCor(double windowStart);

    static inline engine::Handle<SaveBuffer> s_Instance;

    engine::RoutineHandle m_BufferCoroutine;
    bool m_ScheduleSave = false;
    bool m_Quitting = false;
    engine::ScopedEventHandler<> m_QuitHandler;
    engine::ScopedEventHandler<bool> m_FocusHandler;
};
