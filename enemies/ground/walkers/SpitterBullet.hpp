#pragma once
// The mushroom spitter's pooled bullet: it arcs up, opens in the air, hurts only while in its
// "damage" animation and leaves the view to be taken back.
#include <string_view>

#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

class Animated;
class Player;
namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
}

class SpitterBullet : public engine::Component {
public:
    static constexpr std::string_view kSmackHurt = "smack hurt";

    engine::Rigidbody* m_Body = nullptr;
    engine::Collider* m_Col = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    int timer = 0;
    int m_OffscreenTimer = 0;

    void HitPlayer(Player* player);
    void GetHit(const Destructible::HitData& data);
    void DestroyMeEvent() { RemoveObject(); }
    void RemoveObject();
    void Flash();

    static void RegisterTemplate();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void SmackHurt() const;
};
