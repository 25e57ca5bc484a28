/*
 * Limits how often the save is written, with one routine standing for the open window.
 * CheckForSave either writes and opens the window or, while it is open, marks a request as
 * waiting; the routine's end, Flush or OnDestroy writes what waits. Requests at 10, 11 and 12 s
 * lead to writes at 10 s and about 13 s.
 */
#include "save/SaveBuffer.hpp"

#include "engine/core/World.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr std::string_view kObjectName = "Save Buffer";
} // namespace

SaveBuffer& SaveBuffer::GetInstance()
{
    if (!s_Instance) Create();
    return *s_Instance;
}

void SaveBuffer::Create()
{
    if (s_Instance) return;
    engine::World& world = engine::World::Get();
    engine::SceneObject& object = world.CreateObject(std::string(kObjectName));
    world.DontDestroyOnLoad(object);
    s_Instance = &object.AddComponent<SaveBuffer>();
}

void SaveBuffer::OnAwake()
{
    engine::World& world = engine::World::Get();
    m_QuitHandler = engine::ScopedEventHandler<>(world.Quitting(), [this] {
        // Whatever is asked for while the program shuts down is written at once.
        m_Quitting = true;
        Flush();
    });
    m_FocusHandler = engine::ScopedEventHandler<bool>(world.FocusChanged(), [this](bool focused) {
        if (!focused) Flush();
    });
}

void SaveBuffer::OnDestroy()
{
    if (m_ScheduleSave) {
        m_ScheduleSave = false;
        SaveManager::SaveImmediate();
    }
    // Both handlers capture this, so they must not stay connected after the component is gone.
    m_QuitHandler.Reset();
    m_FocusHandler.Reset();
}

void SaveBuffer::CheckForSave()
{
    // A window opened during shutdown might never reach its end, so no request is left waiting for
    // one.
    if (m_Quitting) {
        SaveManager::SaveImmediate();
        return;
    }
    if (m_BufferCoroutine) {
        m_ScheduleSave = true;
        return;
    }
    SaveManager::SaveImmediate();
    m_ScheduleSave = false;
    m_BufferCoroutine = StartRoutine(StartBufferCor(SaveContext::RealTime()));
}

void SaveBuffer::Flush()
{
    if (m_BufferCoroutine) {
        StopRoutine(m_BufferCoroutine);
        m_BufferCoroutine = {};
    }
    if (m_ScheduleSave) {
        m_ScheduleSave = false;
        SaveManager::SaveImmediate();
    }
}

engine::Routine SaveBuffer::StartBufferCor(double windowStart)
{
    co_await engine::WaitUntil([windowStart] { return SaveContext::RealTime() - windowStart >= kWindowSeconds; });
    if (m_ScheduleSave) {
        m_ScheduleSave = false;
        SaveManager::SaveImmediate();
    }
    // The empty handle marks the window as closed. The late write opens no new window, so a
    // request right after it is written at once.
    m_BufferCoroutine = {};
}
