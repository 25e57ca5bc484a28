/*
 * Runs the hero's armadillo roll as a component that is enabled for as long as the roll lasts.
 * OnEnable resets the roll, and OnFixedUpdate then works in order through stored hurt, bounce,
 * speed, spin effect and finally a jump or a dig. The spin's attack collider reports enemies to
 * EnemyHitEvent, which throws the ball back from survivors. Damage to the hero is stored by
 * RegisterHurt and judged a step later, when it is known whether the enemy died or the ball
 * bounced. Many timers share one convention: 0 is off and 1 is the first step.
 */
#include "items/armour/PlayerArmadillo.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/hero/Vazovi.hpp"

namespace {
constexpr int32_t kArmadilloRecentDigSteps = 12;
constexpr float kArmadilloMinSideMove = 1.0f;
constexpr float kArmadilloFastFall = 160.0f;
constexpr int32_t kArmadilloPendingJumpStep = 4;
constexpr int32_t kArmadilloHurtBounceGrace = 2;
constexpr int kEnemyHitState = 102;
constexpr int32_t kArmadilloDigMinDustPuffs = 3;
constexpr float kArmadilloShovelSide = 6.0f;
constexpr float kArmadilloShovelSideDown = -3.5f;
constexpr float kArmadilloShovelBelow = -13.0f;
constexpr float kArmadilloShovelFurther = 8.0f;
constexpr engine::Vec3 kArmadilloJumpDigMove{32.0f, 8.0f, 0.0f};
// About the ball's size: it meets what it rolls into.
constexpr float kArmadilloAttackRadius = 12.0f;
constexpr const char* kArmadilloSpinClips[] = {"all spin", "hor spin", "vert spin"};
} // namespace

// The speed depends on the step count alone, so zeroing that count, as a dig or time in the air
// does, brings full speed back at once. The floor at 0 keeps a long roll from turning backwards.
float PlayerArmadillo::GroundVelocityAfter(int32_t n)
{
    if (n <= kFullSpeedSteps) return kFullGroundVelocity;
    return std::max(0.0f, kFullGroundVelocity - (kDecayPerStep * static_cast<float>(n) - static_cast<float>(kFullSpeedSteps)));
}

PlayerArmadillo* PlayerArmadillo::Find(const Player& hero) { return hero.GetObject().GetComponent<PlayerArmadillo>(); }

// Builds the spin and its attack on the given root, for the registered template as well as for a
// hero's own child, so both get the same parts. Authored values can replace the attack's radius
// and damage.
void PlayerArmadillo::BuildSpin(engine::SceneObject& root, const engine::Value& authored)
{
    const HazardValues v(kEffectChild, authored);
    // The spin drawn around the ball: hidden until a roll shows it.
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    renderer.SetEnabled(false);
    Animated& effect = root.AddComponent<Animated>();
    for (const char* clip : kArmadilloSpinClips) {
        Animated::ANIMATION& a = effect.AddAnimationFromLibrary(clip);
        // EffectStep needs the clip to finish so that it can end the spin.
        a.loop = false;
        a.stateID = -1;
    }
    // The ball itself hurts what it rolls into; an enemy that survives sends it back.
    engine::SceneObject& attack = root.CreateChild(kAttackChild);
    attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    attack.SetTag(std::string(StageController::KILL_ENEMIES));
    auto& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("attackRadius", kArmadilloAttackRadius, 0.5f));
    circle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    // The attack stays off until OnEnable turns it on, so a hero who is not rolling hurts nothing
    // with it.
    attack.SetActive(false);
}

void PlayerArmadillo::RegisterTemplate()
{
    // The name registered here is the one Of uses to fetch the authored values.
    engine::Templates::Register(kEffectChild, [](engine::SceneObject& root, const engine::Value& v) { BuildSpin(root, v); });
}

PlayerArmadillo& PlayerArmadillo::Of(Player& hero)
{
    // Building twice would leave the hero with two spins and two attacks.
    if (PlayerArmadillo* existing = Find(hero)) return *existing;
    engine::SceneObject& effectObject = hero.GetObject().CreateChild(kEffectChild);
    BuildSpin(effectObject, engine::Templates::Values(kEffectChild));
    PlayerArmadillo& roll = hero.GetObject().AddComponent<PlayerArmadillo>();
    roll.m_AttackEffect = effectObject.GetComponent<Animated>();
    if (engine::SceneObject* attack = effectObject.FindChild(kAttackChild)) {
        DoDamage* damage = attack->GetComponent<DoDamage>();
        roll.m_SpinAttack = damage;
        // The event's callback may be called after the roll is gone, so it goes through a handle.
        engine::Handle<PlayerArmadillo> self = &roll;
        damage->m_EnemyEvent.Add([self](Enemy* enemy) {
            PlayerArmadillo* r = self.Get();
            if (r && enemy) r->EnemyHitEvent(enemy->GetObject());
        });
    }
    // The roll waits disabled, because being enabled means that a roll is under way.
    roll.SetEnabled(false);
    return roll;
}

void PlayerArmadillo::SetAttackLive(bool live)
{
    if (DoDamage* damage = m_SpinAttack.Get()) damage->GetObject().SetActive(live);
}

engine::Color PlayerArmadillo::EffectColour(int frame)
{
    const engine::Color lightBlue{123.0f / 255.0f, 204.0f / 255.0f, 241.0f / 255.0f, 1.0f};
    if (frame == 0) return {lightBlue.r, lightBlue.g, lightBlue.b, 0.8f};
    if (frame == 4) return lightBlue;
    return engine::Color::White();
}

void PlayerArmadillo::ShowEffect(bool shown)
{
    Animated* effect = m_AttackEffect.Get();
    if (!effect) return;
    if (auto* renderer = effect->GetObject().GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(shown);
}

void PlayerArmadillo::WireHeroAnimations(Player& hero)
{
    // Wired once per component. If the hero has no animator yet, the flag stays down and the next
    // roll tries again.
    if (m_StopWired || !hero.Anim()) return;
    m_StopWired = true;
    // The ball comes to rest: the hero gets up.
    engine::Handle<Player> handle = &hero;
    hero.Anim()->SetEndOfAnimDelegate("armadillo stop", [handle] {
        // The clip may end after the hero has left the roll, and then there is nothing to stop.
        if (Player* p = handle.Get(); p && p->IsState(Player::ARMADILLO)) p->StopArmadillo();
    });
}

Player* PlayerArmadillo::Hero() const { return GetObject().GetComponent<Player>(); }

void PlayerArmadillo::OnEnable()
{
    // One short of DigTime: the first fixed step raises it to DigTime, so the roll can dig at once
    // instead of waiting a full interval.
    m_LastDigTimer = DigTime - 1;
    m_Direction = DIRECTION::DOWN;
    m_DisappearTimer = 0;
    m_NoPropulsionTimer = 0;
    m_EnemyBounceTimer = 0;
    m_WillJumpAfterDig = false;
    m_HurtPending = false;
    m_ForceGetHurt = false;
    m_GroundVelocity = kFullGroundVelocity;
    // A value of 1 makes the next EffectStep choose and start a clip.
    m_AttackingStateTimer = 1;
    ShowEffect(false);   // shown from the next step
    SetAttackLive(true);
    if (Player* hero = Hero()) {
        // Taken from where the hero stands now, so the first step does not measure a distance left
        // from an earlier roll.
        m_LastPlayerX = hero->GetObject().Position().x;
        // The ball's spin is its attack: no bop or headbutt meanwhile.
        for (std::string_view name : {Player::kBopAttack, Player::kHeadbuttAttack}) {
            if (engine::SceneObject* attack = hero->HitObject(name)) attack->SetActive(false);
        }
        WireHeroAnimations(*hero);
    }
}

void PlayerArmadillo::OnDisable()
{
    ShowEffect(false);
    SetAttackLive(false);
    m_AttackingStateTimer = 0;
    // A hit still waiting when the roll ends is dropped.
    m_HurtPending = false;
}

void PlayerArmadillo::OnFixedUpdate()
{
    Player* hero = Hero();
    // The hero's state decides: if something else has moved him out of the roll, it is ended here
    // before any step is taken.
    if (!hero || !hero->IsState(Player::ARMADILLO)) {
        if (hero) hero->StopArmadillo();
        return;
    }
    // Judged before the bounce timer moves on, so a bounce begun since the last step still reads 1
    // here.
    if (m_HurtPending && --m_HurtDelay <= 0) ApplyDeferredHurt();
    // While this timer is above 0 DigStep does not dig; it runs up to kBounceEndStep and then
    // falls back to 0.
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
        // On the ground the ball counts as moving for 12 steps after a dig, or while it has speed
        // left and covered at least 1 unit since the last step. Otherwise the standstill count
        // grows, until AnimationStep plays the stop clip.
        const bool moving = m_LastDigTimer < kArmadilloRecentDigSteps ||
                            (m_GroundVelocity > 0.0f && std::fabs(x - m_LastPlayerX) >= kArmadilloMinSideMove);
        m_DisappearTimer = moving ? 0 : m_DisappearTimer + 1;
    } else {
        m_NoPropulsionTimer = 0;
        m_GroundVelocity = kFullGroundVelocity;
        m_DisappearTimer = 0;
    }
    if (grounded) {
        // Only a standstill on the ground leaves this timer alone; rolling and being in the air
        // both clear it.
        if (m_DisappearTimer == 0) hero->m_HoldingForCameraTimer = 0;
    } else {
        hero->m_HoldingForCameraTimer = 0;
    }
    m_LastPlayerX = x;
    EffectStep(*hero, grounded);
    // Falling faster than 160 units turns a sideways roll downwards.
    if (engine::Rigidbody* body = hero->Body(); body && body->Velocity().y < -kArmadilloFastFall) m_Direction = DIRECTION::DOWN;
    ++m_LastDigTimer;
    // A jump asked for just after a dig is held until the fourth step after it, and that step does
    // not dig. One asked for later, but before the next dig is due, is left to DigStep.
    if (m_LastDigTimer == kArmadilloPendingJumpStep && m_WillJumpAfterDig) {
        m_WillJumpAfterDig = false;
        Jump(*hero);
    } else if (m_LastDigTimer >= DigTime && hero->InputLive()) {
        DigStep(*hero);
    }
    // The hurt, jump or dig above may have ended the roll, so the state is checked again.
    if (!hero->IsState(Player::ARMADILLO)) hero->StopArmadillo();
}

void PlayerArmadillo::EffectStep(const Player& hero, bool grounded)
{
    Animated* effect = m_AttackEffect.Get();
    // Done before the early return, so that the step after the clip's end hides the sprite.
    ShowEffect(m_AttackingStateTimer > 0);
    if (!effect || m_AttackingStateTimer <= 0) return;
    if (m_AttackingStateTimer == 1) {
        // The clip is chosen once at the start of a spin; a change of direction shows only when
        // the next spin begins.
        const char* clip = !grounded ? "all spin" : m_Direction == DIRECTION::DOWN ? "vert spin" : "hor spin";
        effect->PlayAnimation(clip, true);
    }
    ++m_AttackingStateTimer;
    if (auto* renderer = effect->GetObject().GetComponent<engine::SpriteRenderer>()) {
        renderer->SetColor(EffectColour(effect->GetCurrentFrame()));
    }
    (void)hero;
    if (effect->HasFinished()) m_AttackingStateTimer = 0;
}

void PlayerArmadillo::Jump(Player& hero)
{
    // The side speed is kept, so a rolling ball jumps in an arc.
    if (engine::Rigidbody* body = hero.Body()) body->SetVelocity({body->Velocity().x, kJumpSpeed});
    m_AttackingStateTimer = 1;
}

void PlayerArmadillo::DigStep(Player& hero)
{
    bool dug = false;
    // The bounce test comes first, so hero.Dig is not even called during a bounce.
    if (m_EnemyBounceTimer == 0 && hero.Dig(false, false, false, false, false)) {
        dug = true;
        Vazovi* service = Vazovi::Instance();
        ITerrainLevel* level = hero.DigLevel();
        const engine::Vec2 p = hero.Position();
        const float z = hero.GetObject().Position().z;
        if (m_Direction != DIRECTION::DOWN) {
            const float way = m_Direction == DIRECTION::RIGHT ? 1.0f : -1.0f;
            const float vy = hero.Body() ? hero.Body()->Velocity().y : 0.0f;
            hero.GiveAirBoost(way * kSideDigBoost, vy, 0, false);
            const float facing = hero.m_GoingRight ? 1.0f : -1.0f;
            // Facing right from (100, 50), the dig centre is x 100 + 6 + 8 = 114 and y 50 - 3.5 =
            // 46.5, or 54.5 with a jump pending.
            engine::Vec3 at{p.x + facing * kArmadilloShovelSide, p.y + kArmadilloShovelSideDown, z};
            at.x += facing * kArmadilloShovelFurther;
            if (m_WillJumpAfterDig) at.y += kArmadilloShovelFurther;
            if (service && level) service->Dig(at, level, kSideDigBox, false, kDigDirtId, kArmadilloDigMinDustPuffs, &hero, &hero.GetObject());
            if (m_WillJumpAfterDig) {
                // In a side dig the pending jump becomes a move of 32 forward and 8 up. Clearing
                // the flag keeps the check at the end from adding an ordinary jump.
                hero.DigMove({facing * kArmadilloJumpDigMove.x, kArmadilloJumpDigMove.y, 0.0f});
                m_AttackingStateTimer = 1;
                m_WillJumpAfterDig = false;
            }
        } else {
            hero.m_HoverDig = false;
            // From y 50 the centre is 50 - 13 - 8 = 29.
            const engine::Vec3 at{p.x, p.y + kArmadilloShovelBelow - kArmadilloShovelFurther, z};
            if (service && level) service->Dig(at, level, kDownDigBox, false, kDigDirtId, kArmadilloDigMinDustPuffs, &hero, &hero.GetObject());
            // Both the steering speed and the body's side speed are cleared, so the ball drops
            // straight down its hole.
            hero.m_CurrentSidewayVelocity = 0.0f;
            if (engine::Rigidbody* body = hero.Body()) body->SetVelocity({0.0f, body->Velocity().y});
        }
        OnDig();
    }
    if (!dug && hero.m_HoverDig) {
        // Only a bounce held against keeps the ball hovering in its dug tunnel.
        const PlayerInput* input = hero.Input();
        const PlayerInput::HOR_DIRECTION held = input ? input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
        // A ball thrown left keeps hovering only while right is held, and the other way round.
        const PlayerInput::HOR_DIRECTION against =
            m_EnemyBounceDirection == DIRECTION::LEFT ? PlayerInput::HOR_DIRECTION::RIGHT : PlayerInput::HOR_DIRECTION::LEFT;
        hero.m_HoverDig = m_EnemyBounceTimer > 0 && held == against;
    }
    // Reached with the flag still set after a dig downwards or when nothing was dug: the jump
    // happens now.
    if (m_WillJumpAfterDig) {
        m_WillJumpAfterDig = false;
        Jump(hero);
    }
}

// A successful dig renews the roll: the decay starts over and the next dig is a full interval
// away.
void PlayerArmadillo::OnDig()
{
    m_LastDigTimer = 0;
    m_NoPropulsionTimer = 0;
    m_EnemyBounceTimer = 0;
    m_GroundVelocity = kFullGroundVelocity;
}

void PlayerArmadillo::OnSidewayDirection(DIRECTION direction)
{
    // Steering sideways needs live input, whereas OnDirectionDown is always accepted.
    if (const Player* hero = Hero(); hero && !hero->InputLive()) return;
    m_Direction = direction;
}

void PlayerArmadillo::OnDirectionDown() { m_Direction = DIRECTION::DOWN; }

void PlayerArmadillo::OnJump()
{
    // A successful dig sets this timer back to 0, so a value past DigTime means the ball is not
    // digging its way along and can jump at once. Otherwise the wish is remembered for the fixed
    // step.
    if (m_LastDigTimer > DigTime) {
        if (Player* hero = Hero()) Jump(*hero);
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
    // Enemies killed by the hit do not stop the ball; it rolls on through them.
    if (!enemy || enemy->m_Health <= 0.0f) return;
    // Early in a bounce further contacts are ignored, so touching the same enemy again cannot turn
    // the ball around once more.
    if (m_EnemyBounceTimer > 0 && m_EnemyBounceTimer < kNoSecondBounceSteps) {
        engine::Log::Info("no bounce: " + std::to_string(m_EnemyBounceTimer));
        return;
    }
    Player* hero = Hero();
    engine::Rigidbody* body = hero ? hero->Body() : nullptr;
    const float vx = body ? body->Velocity().x : 0.0f;
    // Too little side speed, as in a drop straight down, gives no bounce.
    if (std::fabs(vx) <= kNoBounceBelowSpeed) {
        engine::Log::Info("no bounce going DOWN");
        return;
    }
    m_EnemyBounceTimer = 1;
    m_EnemyBounceDirection = m_Direction == DIRECTION::RIGHT ? DIRECTION::LEFT : DIRECTION::RIGHT;
    engine::Log::Info("schedule bounce");
    if (body && vx != 0.0f) {
        // The hero's own steering carries the bounce on from its side speed.
        const float back = vx > 0.0f ? -kBounceSpeed : kBounceSpeed;
        body->SetVelocity({back, body->Velocity().y});
        hero->m_CurrentSidewayVelocity = back;
    }
}

// There is room for one hit: a second one before the next step replaces the first. The delay of 1
// runs out at that step.
void PlayerArmadillo::RegisterHurt(engine::SceneObject* go, int damage, bool electrocuted, IDamageSource* source)
{
    m_HurtSource = source;
    m_HurtPending = true;
    m_HurtDelay = 1;
    m_HurtBy = go;
    m_HurtDamage = damage;
    m_HurtElectrocuted = electrocuted;
}

void PlayerArmadillo::ApplyDeferredHurt()
{
    m_HurtPending = false;
    // A bounce in its first two steps cancels the hit, since the ball has just struck an enemy
    // itself.
    if (m_EnemyBounceTimer > 0 && m_EnemyBounceTimer <= kArmadilloHurtBounceGrace) return;
    engine::SceneObject* go = m_HurtBy.Get();
    // Whatever caused the hit may be gone by now, and then the hit lapses.
    if (!go) return;
    const Enemy* enemy = go->GetComponentInParent<Enemy>(true);
    // An enemy that the ball has killed in the meantime does no damage.
    if (enemy && enemy->m_Health <= 0.0f) return;
    if (const Animated* animated = enemy ? enemy->GetObject().GetComponent<Animated>() : nullptr; animated && animated->IsState(kEnemyHitState)) return;
    Player* hero = Hero();
    if (!hero) return;
    IDamageSource* source = m_HurtSource.Get();
    // Raised just around this call, so the delayed hit can be told from a fresh one while GetHurt
    // runs, and lowered again whatever the result.
    m_ForceGetHurt = true;
    const bool hurt = hero->GetHurt(go, m_HurtDamage, m_HurtElectrocuted, source);
    m_ForceGetHurt = false;
    // The source hears of the hit only if the hero was really hurt.
    if (hurt && source) source->RaisePlayerEvent(*hero);
}
