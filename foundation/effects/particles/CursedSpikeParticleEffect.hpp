#pragma once
// Now and then a curse spark near a cursed spike.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class CursedSpikeParticleEffect : public engine::Component {
public:
    static constexpr std::string_view kCurseSpark = "curse spark generic";

    engine::Vec3 m_PositionOffset{};
    engine::SceneObject* m_Position = nullptr;   // nullptr: its own object
    float m_HalfRangeX = 12.0f;
    float m_HalfRangeY = 12.0f;
    int32_t m_RandomFrequency = 40;   // one spark in this many steps on average

protected:
    void OnFixedUpdate() override;
};
