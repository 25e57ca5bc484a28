#pragma once
// Memory watch: when the heap in use has grown more than 8 MiB past its settled size after the
// last scene load, asks the allocator to hand unused memory back. Tested every 10 rendered frames.
#include <cstdint>
#include <memory>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class World;
}

class GCCaller : public engine::Component {
public:
    // How the heap is measured and collected (the process allocator unless replaced).
    class IHeap {
    public:
        virtual ~IHeap() = default;
        virtual int64_t UsedBytes() = 0;
        virtual void Collect() = 0;
    };

    static constexpr int64_t kInitialThreshold = 100'000'000;
    static constexpr int64_t kHeadroomBytes = 8'388'608;
    static constexpr int kTestIntervalFrames = 10;
    static constexpr float kSettleSeconds = 3.0f;

    static GCCaller* Instance() { return s_Instance; }
    // Replaces the heap (tests); nullptr restores the process allocator.
    void SetHeap(std::unique_ptr<IHeap> heap);

    int64_t memoryThreshold = kInitialThreshold;
    int32_t timer = kTestIntervalFrames;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine RaiseThresholdAfterLoad();

    static inline GCCaller* s_Instance = nullptr;
    std::unique_ptr<IHeap> m_Heap;
    engine::World* m_World = nullptr;
    engine::EventToken m_SceneLoadedToken = 0;
};
