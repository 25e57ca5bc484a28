#include "items/armour/PlayerArmadillo.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/GroundDetection.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr int32_t kArmadilloRecentDigSteps = 12;
constexpr float kArmadilloMinSideMove = 1.0f;
constexpr float kArmadilloFastFall = 160.0f;
constexpr int32_t kArmadilloPendingJumpStep = 4;
constexpr int32_t kArmadilloHurtBounceGrace = 2;
constexpr int kEnemyHitState = 102;
} // namespace

float PlayerArmadillo::GroundVelocityAfter(int32_t n)
{
    if (n <= kFullSpeedSteps) return kFullGroundVelocity;
    return std::max(0.0f, kFullGroundVelocity - (kDecayPerStep * static_cast<float>(n) - static_cast<float>(kFullSpeedSteps)));
}

PlayerArmadillo* PlayerArmadillo::Find(const Player& hero) { return hero.GetObject().GetComponent<PlayerArmadillo>(); }

PlayerArmadillo& PlayerArmadillo::Of(Player& hero)
{
    if (PlayerArmadillo* existing = Find(hero)) return *existing;
    PlayerArmadillo& roll = hero.GetObject().AddComponent<PlayerArmadillo>();
    roll.SetEnabled(false);
    return roll;
}

Player* PlayerArmadillo::Hero() const { return GetObject().GetComponent<Player>(); }

void PlayerArmadillo::OnEnable()
{
    m_LastDigTimer = DigTime - 1;
    m_Direction = DIRECTION::DOWN;
    m_DisappearTimer = 0;
    m_NoPropulsionTimer = 0;
    m_EnemyBounceTimer = 0;
    m_WillJumpAfterDig = false;
    m_HurtPending = false;
    m_ForceGetHurt = false;
    m_GroundVelocity = kFullGroundVelocity;
    if (const Player* hero = Hero()) m_LastPlayerX = hero->GetObject().Position().x;
}

void PlayerArmadillo::OnFixedUpdate()
{
    Player* hero = Hero();
    if (!hero || !hero->IsState(Player::ARMADILLO)) {
        if (hero) hero->StopArmadillo();
        return;
    }
    if (m_HurtPending && --m_HurtDelay <= 0) ApplyDeferredHurt();
    if (m_EnemyBounceTimer > 0) {
        if (m_EnemyBounceTimer >= kBounceEndStep) {
            m_EnemyBounceTimer = 0;
        } else {
            ++m_EnemyBounceTimer;
        }
    }
    const float x = hero->GetObject().Position().x;
    const bool grounded = hero->Ground() && hero->Ground()->m_Grounded;
    ++m_NoPropulsionTimer;
    if (grounded) {
        m_GroundVelocity = GroundVelocityAfter(m_NoPropulsionTimer);
        const bool moving = m_LastDigTimer < kArmadilloRecentDigSteps ||
                            (m_GroundVelocity > 0.0f && std::fabs(x - m_LastPlayerX) >= kArmadilloMinSideMove);
        m_DisappearTimer = moving ? 0 : m_DisappearTimer + 1;
    } else {
        m_NoPropulsionTimer = 0;
        m_GroundVelocity = kFullGroundVelocity;
        m_DisappearTimer = 0;
    }
    m_LastPlayerX = x;
    if (engine::Rigidbody* body = hero->Body(); body && body->Velocity().y < -kArmadilloFastFall) m_Direction = DIRECTION::DOWN;
    ++m_LastDigTimer;
    if (m_LastDigTimer == kArmadilloPendingJumpStep && m_WillJumpAfterDig) {
        m_WillJumpAfterDig = false;
        if (engine::Rigidbody* body = hero->Body()) body->SetVelocity({body->Velocity().x, kJumpSpeed});
    }
}

void PlayerArmadillo::OnDig()
{
    m_LastDigTimer = 0;
    m_NoPropulsionTimer = 0;
    m_EnemyBounceTimer = 0;
    m_GroundVelocity = kFullGroundVelocity;
}

void PlayerArmadillo::OnSidewayDirection(DIRECTION direction) { m_Direction = direction; }

void PlayerArmadillo::OnDirectionDown() { m_Direction = DIRECTION::DOWN; }

void PlayerArmadillo::OnJump()
{
    if (m_LastDigTimer > DigTime) {
        Player* hero = Hero();
        if (engine::Rigidbody* body = hero ? hero->Body() : nullptr) body->SetVelocity({body->Velocity().x, kJumpSpeed});
    } else {
        m_WillJumpAfterDig = true;
    }
}

void PlayerArmadillo::AnimationStep()
{
    Player* hero = Hero();
    if (!hero) return;
    if (m_DisappearTimer > kStandstillStopSteps) {
        hero->PlayAnimation("armadillo stop");
    } else if (hero->GetCurrentAnimation() != "armadillo start") {
        hero->PlayAnimation("armadillo");
    }
}

void PlayerArmadillo::EnemyHitEvent(engine::SceneObject& enemyObject)
{
    const Enemy* enemy = enemyObject.GetComponent<Enemy>();
    if (!enemy || enemy->m_Health <= 0.0f) return;
    if (m_EnemyBounceTimer > 0 && m_EnemyBounceTimer < kNoSecondBounceSteps) {
        engine::Log::Info("no bounce: " + std::to_string(m_EnemyBounceTimer));
        return;
    }
    Player* hero = Hero();
    engine::Rigidbody* body = hero ? hero->Body() : nullptr;
    const float vx = body ? body->Velocity().x : 0.0f;
    if (std::fabs(vx) <= kNoBounceBelowSpeed) {
        engine::Log::Info("no bounce going DOWN");
        return;
    }
    m_EnemyBounceTimer = 1;
    m_EnemyBounceDirection = m_Direction == DIRECTION::RIGHT ? DIRECTION::LEFT : DIRECTION::RIGHT;
    engine::Log::Info("schedule bounce");
    if (body && vx != 0.0f) body->SetVelocity({vx > 0.0f ? -kBounceSpeed : kBounceSpeed, body->Velocity().y});
}

void PlayerArmadillo::RegisterHurt(engine::SceneObject* go, int damage, bool electrocuted)
{
    m_HurtPending = true;
    m_HurtDelay = 1;
    m_HurtBy = go;
    m_HurtDamage = damage;
    m_HurtElectrocuted = electrocuted;
}

void PlayerArmadillo::ApplyDeferredHurt()
{
    m_HurtPending = false;
    if (m_EnemyBounceTimer > 0 && m_EnemyBounceTimer <= kArmadilloHurtBounceGrace) return;
    engine::SceneObject* go = m_HurtBy.Get();
    if (!go) return;
    const Enemy* enemy = go->GetComponentInParent<Enemy>(true);
    if (enemy && enemy->m_Health <= 0.0f) return;
    if (const Animated* animated = enemy ? enemy->GetObject().GetComponent<Animated>() : nullptr; animated && animated->IsState(kEnemyHitState)) return;
    Player* hero = Hero();
    if (!hero) return;
    m_ForceGetHurt = true;
    hero->GetHurt(go, m_HurtDamage, m_HurtElectrocuted, nullptr);
    m_ForceGetHurt = false;
}
