#pragma once
// The empty bubble the bubble frog leaves when the hero gets out of it: it drifts up, no faster
// than a slow rise, and pops when something hits it.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
}

class PlayerBubbleFrog : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "bubble frog";
    static constexpr std::string_view kPopTemplate = "bubble frog pop";
    static constexpr std::string_view kPopSound = "wall_hole_dispense";
    static constexpr float kPopVolume = 0.7f;
    static constexpr float kMaxRise = 20.0f;
    static constexpr float kGravityScale = -5.0f;

    // Sets it off with the hero's velocity; it then falls upward.
    void Init(float velocityX, float velocityY);
    // A hit pops it once: the bubble goes, the pop effect shows where it was.
    void OnPop();
    void ForcePop() { OnPop(); }
    bool Popped() const { return m_Popped; }

    std::string m_PopObj{kPopTemplate};
    engine::Rigidbody* m_Body = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    bool m_Popped = false;
};
