#pragma once
// Smoke rising from a stack in a slow sine sway. Successive plumes take successive sorting orders
// (shared by every plume of the program run), so overlapping puffs stack steadily.
#include <cstdint>
#include <limits>

#include "engine/core/Object.hpp"
#include "foundation/effects/particles/WavySmoke.hpp"

namespace engine {
class SpriteRenderer;
}

class SmokePlumeParticle : public engine::Component {
public:
    static constexpr int32_t kUnusedSortingOrder = std::numeric_limits<int32_t>::max();
    static constexpr float kCullAboveView = 150.0f;
    static constexpr float kDepth = 100.0f;
    static constexpr WavySmokeShape kShape{3.0f, 0.25f, 0.04f, 0.0f};

    // Back to "no plume yet" (tests; the first plume of a run takes the minimum).
    static void ResetSortingOrder() { m_LastSortingOrder = kUnusedSortingOrder; }
    static int32_t LastSortingOrder() { return m_LastSortingOrder; }

    float m_Speed = 0.14f;   // rise per step
    bool m_UseDifferentSortingOrders = false;
    int32_t m_SortingOrderMin = 0;
    int32_t m_SortingOrderMax = 0;
    engine::SpriteRenderer* m_Rend = nullptr;
    bool m_CullHorizontally = true;
    bool m_UseLocalPosition = false;
    WavySmokeState m_Wave;
    bool lazyInit = false;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    static inline int32_t m_LastSortingOrder = kUnusedSortingOrder;
};
