#pragma once
// The hive boss's squishy rebound ball: a straight throw that turns into a bouncing ball, flashing
// white at each bounce and trailing puffs, until the hero bursts it, it leaves the view once its
// bounces are spent, or it has bounced far too often.
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/Destructible.hpp"

class RemoveOutOfScreen;
namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class HKReboundBall : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Hive rebound ball";
    static constexpr std::string_view kImpactSound = "grub_nest_spit";
    static constexpr std::string_view kBurstSound = "dung_beetle_ball_explodes";
    static constexpr float kThrowSeconds = 0.2f;   // straight flight before physics takes it
    static void RegisterTemplates();

    engine::Rigidbody* m_Body = nullptr;
    engine::SpriteRenderer* m_Rend = nullptr;
    RemoveOutOfScreen* m_RemoveScreen = nullptr;
    int m_BouncesLeft = 0;
    int m_Timer = 0;
    int m_FlashTimer = 0;

    void Init(int facingDir, int yDir, float speed, int numBounces);
    void FixedStep();
    // A physical contact, or a bounce off the top of the view.
    void DamageBall();
    // The hero's hit bursts it; other hits do nothing.
    void OnPlayerHit(const Destructible::HitData& data);
    // Bursts it.
    void Remove();
    bool Removed() const { return m_Removed; }

protected:
    void OnFixedUpdate() override { FixedStep(); }
    // Every step of a contact counts, a ball rolling along a surface spends its bounces too.
    void OnCollisionEnter(const engine::Collision&) override { DamageBall(); }
    void OnCollisionStay(const engine::Collision&) override { DamageBall(); }

private:
    engine::Routine ThrowCor();
    void SetFlash(float intensity);
    engine::Vec2 m_Dir;
    bool m_Removed = false;
};
