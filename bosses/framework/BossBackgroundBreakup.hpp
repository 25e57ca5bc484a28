#pragma once
// The boss room's background as it breaks apart when the lightning strikes: seven pieces drift away
// from the middle, slowing, with white silhouettes that fade with the flash. It stands hidden from
// the room's first step; the defeat sequence reaches it through instance.
#include <array>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class BossBackgroundBreakup : public engine::Component {
public:
    // The room's background object: the intact picture over the hidden breakup.
    static constexpr std::string_view kTemplate = "boss room background";
    enum Piece { DESTROYED, LEFT_UP, LEFT, RIGHT_UP, RIGHT, UP, JEWEL, kPieceCount };
    static constexpr float kStartSpeed = 1.75f;
    static constexpr float kMinSpeed = 0.15f;
    static constexpr int kLifeTime = 500;

    static BossBackgroundBreakup* instance;
    static void RegisterTemplate();
    // Which way each piece drifts (the destroyed middle stays).
    static engine::Vec2 Direction(Piece piece);

    void TriggerExpand() { m_Expand = true; }
    void UpdateSilhouettes(float alpha);

    std::array<engine::Handle<engine::SceneObject>, kPieceCount> m_Pieces;
    std::array<engine::SpriteRenderer*, kPieceCount> m_Silhouettes{};
    float m_Speed = 1.5f;
    float m_Friction = 0.95f;
    int m_LifeTime = kLifeTime;
    bool m_Expand = false;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;
};
