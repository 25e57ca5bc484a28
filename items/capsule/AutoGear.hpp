#pragma once
// A cog that rises, holds with a flash and counts itself into the stage's cogs and the gear counter.
#include <cstdint>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
}

class AutoGear : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "AutoGear";
    static constexpr float kRiseSpeed = 180.0f;
    static constexpr float kGravityScale = 16.0f;
    static void RegisterTemplate();

    void CollectGear();
    int32_t ProgressionIndex() const { return m_ProgressionIndex; }
    void SetProgressionIndex(int32_t index) { m_ProgressionIndex = index; }

    int32_t m_HoldCount = 10;
    float m_Intensity = 1.0f;
    // The hold count at which it flashed (-1: not yet).
    int32_t m_FlashedAt = -1;
    bool Stopped() const { return m_Stopped; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Rigidbody* m_Body = nullptr;
    int32_t m_ProgressionIndex = 0;
    float m_VelocityY = 0.0f;
    bool m_Stopped = false;
};
