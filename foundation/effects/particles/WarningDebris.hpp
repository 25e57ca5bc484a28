#pragma once
// Falling grit that warns of a drill or a collapse: it falls faster and faster and sheds "warning
// dust" while it is in the upper part of the view, with growing gaps between the puffs.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class SpriteRenderer;
}

class WarningDebris : public engine::Component {
public:
    static constexpr std::string_view kWarningDust = "warning dust";

    WarningDebris() = default;
    // Callers set the velocity right after creating the object: x sideways, y downward, per step.
    void SetVel(float velX, float velY) { m_Vel = {velX, velY}; }
    // The downward speed for the next enabling.
    void SetFallRate(float fallRate) { m_FallRate = fallRate; }
    // Shed dust anywhere on screen, boss rooms included.
    bool AlwaysSpawnDust = false;

    // Bits enabled while one of these lives are a look only: their flip and dust draw on the system
    // generator. Bits made from a rendered frame need it, since their number is not the run's.
    class LookOnlyScope {
    public:
        LookOnlyScope() { ++s_LookOnlyScopes; }
        ~LookOnlyScope() { --s_LookOnlyScopes; }
        LookOnlyScope(const LookOnlyScope&) = delete;
        LookOnlyScope& operator=(const LookOnlyScope&) = delete;
    };
    bool IsLookOnly() const { return m_LookOnly; }

    engine::SpriteRenderer* m_Display = nullptr;
    std::vector<engine::SpritePtr> m_Sprites;
    float m_FallRate = 3.0f;
    float m_SpawnRadius = 5.0f;
    engine::Vec2 m_Vel{};
    int32_t m_SpawnCounter = 0;
    int32_t m_TotalSpawned = 0;
    float m_FallAccel = 0.16f;
    float m_DefaultFallRate = 3.0f;

protected:
    void OnAwake() override { m_DefaultFallRate = m_FallRate; }
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    bool DustMayCome() const;
    void SpawnDust();
    int DrawInt(int minInclusive, int maxExclusive) const;
    float DrawFloat(float minInclusive, float maxInclusive) const;
    float DrawValue() const;

    static inline int s_LookOnlyScopes = 0;
    bool m_LookOnly = false;
};
