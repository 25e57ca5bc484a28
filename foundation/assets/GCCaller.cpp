/*
 * Keeps one component alive across scenes that compares heap use with memoryThreshold in OnUpdate
 * and trims when it is exceeded. OnStart subscribes to scene loads, each of which starts a routine
 * that resets the threshold once the scene has settled. OnDestroy undoes the subscription.
 */
#include "foundation/assets/GCCaller.hpp"

#include <malloc.h>

#include "engine/core/World.hpp"

namespace {
class ProcessHeap : public GCCaller::IHeap {
public:
    int64_t UsedBytes() override { return static_cast<int64_t>(mallinfo2().uordblks); }
    void Collect() override { malloc_trim(0); }
};
} // namespace

void GCCaller::SetHeap(std::unique_ptr<IHeap> heap)
{
    m_Heap = heap ? std::move(heap) : std::make_unique<ProcessHeap>();
}

void GCCaller::OnAwake()
{
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    s_Instance = this;
    if (!m_Heap) m_Heap = std::make_unique<ProcessHeap>();
    if (!GetObject().Parent()) engine::World::Get().DontDestroyOnLoad(GetObject());
}

void GCCaller::OnStart()
{
    if (s_Instance != this) return;
    m_World = &engine::World::Get();
    engine::Handle<GCCaller> self(this);
    m_SceneLoadedToken = m_World->SceneLoaded().Add([self](engine::Scene&, engine::LoadSceneMode) {
        if (GCCaller* me = self.Get()) me->StartRoutine(me->RaiseThresholdAfterLoad());
    });
}

engine::Routine GCCaller::RaiseThresholdAfterLoad()
{
    co_await engine::WaitSeconds(kSettleSeconds);
    // With 60,000,000 bytes in use after the wait, the threshold becomes 68,388,608; it can also
    // fall from one load to the next.
    memoryThreshold = m_Heap->UsedBytes() + kHeadroomBytes;
}

void GCCaller::OnUpdate()
{
    // OnAwake gives a duplicate no heap, so it must not reach the m_Heap calls below.
    if (s_Instance != this) return;
    --timer;
    if (timer > 0) return;
    if (m_Heap->UsedBytes() > memoryThreshold) m_Heap->Collect();
    timer = kTestIntervalFrames;
}

void GCCaller::OnDestroy()
{
    if (m_World && m_SceneLoadedToken) m_World->SceneLoaded().Remove(m_SceneLoadedToken);
    m_SceneLoadedToken = 0;
    if (s_Instance == this) s_Instance = nullptr;
}
