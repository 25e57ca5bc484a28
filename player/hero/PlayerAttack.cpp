// Player: the attack side of a swing: hit objects, swing sounds, the burst move, strikes on enemies
// and destructibles, the damage dealt, the charge and the power dig.
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "save/Accessibility.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// Base damage of the small hero; the full-size hero starts from 1.0 in DamageForEnemy.
constexpr float kSmallDamage = 0.5f;
constexpr float kChargeDamageFactor = 3.0f;
constexpr float kInstantKillDamage = 1000.0f;
constexpr float kDownStrikeReach = 30.0f;
// Scales a burst step down before it is stored in BurstMoveSave: a step of 3 units is saved as 2.
constexpr float kBurstSaveDivisor = 1.5f;
constexpr float kSmallExtensionScale = 0.6f;
constexpr float kSmallExtensionDrop = 8.0f;
// The bop box: live when falling faster than this, and in a swing only past this frame.
constexpr float kBopFallSpeed = -10.0f;
constexpr int kBopDigFrame = 4;

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The small hero's heavy-swing effect sits a little back and down.
constexpr float kTinySwingEffectBack = 19.0f;
constexpr float kTinySwingEffectDown = 5.0f;

// Accepts null, so callers can pass a HitObject result straight in. The call is skipped when the
// object already has the wanted state, which makes repeated use harmless.
void SetActive(engine::SceneObject* obj, bool active)
{
    if (obj && obj->ActiveSelf() != active) obj->SetActive(active);
}
} // namespace

// Places the effect at the hero's own depth. Returns null when there is no pool for the variant,
// so callers must check the result.
engine::SceneObject* Player::SpawnPooled(std::string_view name, int variant, engine::Vec2 at, float degrees)
{
    // Pools are kept per variant ("iron boots particle0"): a missing one is skipped quietly.
    engine::SceneObject* obj = ObjectPool::CreateIfPooled(name, variant, engine::Vec3{at.x, at.y, GetObject().Position().z});
    if (obj) obj->SetRotation(degrees);
    return obj;
}

// ---------------------------------------------------------------- hit objects

engine::SceneObject* Player::HitObject(std::string_view name) const
{
    // The dedicated container is searched first; a name not found there falls back to the sprite
    // object, or to the hero's own object if there is no sprite. The result can still be null.
    if (m_AttackObjContainer) {
        if (engine::SceneObject* hit = m_AttackObjContainer->FindChild(name)) return hit;
    }
    engine::SceneObject* holder = m_SpriteObject ? m_SpriteObject : &GetObject();
    return holder->FindChild(name);
}

// Switches on the hit object that fits the swing. Air and down swings are told by the animation
// now playing, side swings by the exact name of the current attack, with the animation taking
// precedence.
void Player::ActivateAttack()
{
    if (IsState(INSIDE_CELL)) return;
    const std::string anim = GetCurrentAnimation();
    const std::string& swing = m_CurrentAttack.animName;
    const bool extension = BUFF_VAZOVI_SWING && !Contains(swing, "down") && !IsState(INSIDE_CELL);
    std::string_view which;
    // The longer prefix must be tested first, because "air attack full 2" also starts with "air
    // attack". The small hero fails this test on purpose of size alone and so gets the side object
    // from the next branch even for a full spin.
    if (anim.starts_with("air attack full") && !m_IsSmall) {
        which = kAirAttack;
    } else if (anim.starts_with("air attack")) {
        which = kAirSideAttack;
    } else if (anim.starts_with("dig down")) {
        which = kDownAttack;
    } else if (swing == "dig side" || swing == "dig side charge") {
        which = kSideAttack;
    } else if (swing == "dig side whip") {
        which = kWhipAttack;
    } else if (swing == "dig side 180 slash") {
        which = k180SlashAttack;
    }
    // Without a match no main hit object is enabled, but the extension below can still come on.
    if (!which.empty()) SetActive(HitObject(which), true);
    if (extension) {
        if (engine::SceneObject* ext = HitObject(kSwingExtension)) {
            const float s = m_IsSmall ? kSmallExtensionScale : 1.0f;
            const float forward = m_GoingRight ? 1.0f : -1.0f;
            const engine::Vec2 p = Position();
            // Positioned before it is activated, so it does not come live where an earlier swing
            // left it. Example: small hero facing left with an extension position of (10, 5) gives
            // x = -6 and y = 3 - 8 = -5 relative to the hero.
            ext->SetPosition(engine::Vec2{p.x + s * m_CurrentAttack.extensionColliderPos.x * forward,
                                          p.y + m_CurrentAttack.extensionColliderPos.y * s - (m_IsSmall ? kSmallExtensionDrop : 0.0f)});
            SetActive(ext, true);
        }
    }
}

// Switches the swing objects off in every case. The bop object and the special attacks have their
// own flags, so a swing can end without cutting those short.
void Player::DeactivateAttack(bool deactivateBopAttack, bool deactivateSpecialAttacks)
{
    for (std::string_view name : {kSideAttack, kWhipAttack, k180SlashAttack, kAirAttack, kAirSideAttack, kDownAttack, kSwingExtension}) {
        SetActive(HitObject(name), false);
    }
    if (deactivateBopAttack) SetActive(HitObject(kBopAttack), false);
    if (deactivateSpecialAttacks) {
        for (std::string_view name : {kGrimeyAttack, kRisingDaggerAttack, kHeadbuttAttack}) SetActive(HitObject(name), false);
    }
}

bool Player::AirAttackConditionHolds() const
{
    // During a dig the fifth frame index is the first that passes, and a hover dig never does.
    // With no animator the frame is unknown, which counts as not ready.
    if (IsState(DIG) && (!m_Anim || m_Anim->GetCurrentFrame() <= kBopDigFrame || m_HoverDig)) return false;
    if (!IsState(AIR) || GetCurrentAnimation() == "hurt") return false;
    for (int state : {SHRINK, LAVA_HIT, ARMADILLO, RISING_DAGGER, INSIDE_COFFER}) {
        if (IsState(state)) return false;
    }
    if (IsDead() || WaitingForShopToOpen) return false;
    // Having no stage controller counts as not being in flight mode.
    const StageController* stage = StageController::Instance();
    return !(stage && stage->DEBUG_FLIGHT_MODE);
}

// Decides the bop object's state from scratch on each call. With manual downthrust on, the pose
// alone decides: fall speed, the disable timer and AirAttackConditionHolds are not consulted.
bool Player::BopAttackShouldBeLive() const
{
    if (m_AttackCharging || m_AttackCharged || m_NoVazovi) return false;
    if (s_ManualDownthrust) {
        // Only the downthrust poses strike: a plain fall passes over enemies.
        const std::string anim = GetCurrentAnimation();
        // Names are compared by prefix, with "fall normal" as the one excluded fall animation.
        const bool pose = (anim.starts_with("fall") && anim != "fall normal") || anim == "flare razer";
        return pose && !IsState(INSIDE_COFFER);
    }
    // Without a body the speed reads as 0, which is above the threshold, so the object stays off.
    // A speed of exactly -10 is not enough either.
    const float vy = m_Body ? m_Body->Velocity().y : 0.0f;
    return vy < kBopFallSpeed && m_DisableBopTimer == 0 && AirAttackConditionHolds();
}

void Player::UpdateHitBoxes()
{
    // This sets the state both ways, so a bop object turned off by DeactivateAttack comes back
    // here as long as its conditions hold.
    SetActive(HitObject(kBopAttack), BopAttackShouldBeLive());
    SetActive(HitObject(kRisingDaggerAttack), IsState(RISING_DAGGER));
    engine::SceneObject* grime = HitObject(kGrimeyAttack);
    // This object is only ever switched off here, once the RELIC state has ended; nothing in this
    // method turns it on.
    if (grime && grime->ActiveSelf() && !IsState(RELIC)) SetActive(grime, false);
}

// Returns the first live object in list order, or null. The bop object comes last, so a swing wins
// when both are live. The swing extension and the special attacks are not reported.
engine::SceneObject* Player::GetCurrentAttack() const
{
    for (std::string_view name : {kSideAttack, kWhipAttack, k180SlashAttack, kDownAttack, kAirAttack, kAirSideAttack, kBopAttack}) {
        engine::SceneObject* obj = HitObject(name);
        if (obj && obj->ActiveInHierarchy()) return obj;
    }
    return nullptr;
}

void Player::ChangeAttackToAirAttack()
{
    // Frame and air flag are read before SetCurrentAttack and written back afterwards, so the new
    // swing carries on from the same point instead of starting over.
    const int frame = m_Anim ? m_Anim->GetCurrentFrame() : 0;
    const bool inAir = m_CurrentAttack.m_HasBeenInTheAir;
    DeactivateAttack(true, true);
    SetCurrentAttack("air attack side", false);
    if (m_Anim) m_Anim->SetCurrentFrame(frame);
    m_CurrentAttack.m_HasBeenInTheAir = inAir;
}

void Player::ChangeAttackToDownAttack()
{
    const int frame = m_Anim ? m_Anim->GetCurrentFrame() : 0;
    const bool inAir = m_CurrentAttack.m_HasBeenInTheAir;
    SetCurrentAttack("dig down", false);
    // Must follow SetCurrentAttack, or the saved frame would be applied to the previous swing.
    if (m_Anim) m_Anim->SetCurrentFrame(frame);
    m_CurrentAttack.m_HasBeenInTheAir = inAir;
}

// Names must match exactly here, unlike the prefix tests in ActivateAttack; anything unlisted gets
// the plain swoosh. The heavy swing replaces the normal sound, except that a whip is layered on
// top of it.
void Player::SlashSFX(std::string_view attackName, bool useVazoviSwingPlus)
{
    if (!m_Effects.playSound) return;
    if (useVazoviSwingPlus) {
        m_Effects.playSound("player_buff_heavy_swing", 0.7f);
        if (attackName == "dig side whip") m_Effects.playSound("player_chain_whip", 0.7f);
    } else if (attackName == "air attack full" || attackName == "air attack full 2") {
        m_Effects.playSound("player_air_spin", 0.5f);
    } else if (attackName == "dig side 180 slash") {
        m_Effects.playSound("player_smm_180", 0.7f);
    } else if (attackName == "dig side whip") {
        m_Effects.playSound("player_chain_whip", 0.7f);
    } else {
        m_Effects.playSound("player_air_swoosh", 0.3f);
    }
}

// ---------------------------------------------------------------- burst move and strikes

void Player::TriggerForVazoviSwingPlusEffect()
{
    const std::string& swing = m_CurrentAttack.animName;
    if (Contains(swing, "down")) return;
    if (!engine::Templates::Has(kSwingPlusEffect)) {
        // The flag limits this message to one per player object, since a missing template would
        // otherwise be logged on each heavy swing.
        if (!m_SwingEffectLogged) engine::Log::Error("Player: no \"" + std::string(kSwingPlusEffect) + "\" template; the heavy swing shows no effect");
        m_SwingEffectLogged = true;
        return;
    }
    const float forward = m_GoingRight ? 1.0f : -1.0f;
    const engine::Vec3 e = m_CurrentAttack.extensionEffectPos;
    std::string form = "normal";
    engine::Vec2 offset{e.x * forward, e.y};
    if (m_IsSmall) {
        form = "tiny";
        // The shift back is taken off before mirroring, so it points behind the hero whichever way
        // he faces. Example: an effect position of (30, 10) facing left gives x = (30 - 19) * -1 =
        // -11 and y = 5.
        offset = {(e.x - kTinySwingEffectBack) * forward, e.y - kTinySwingEffectDown};
    } else if (Contains(swing, "attack full")) {
        form = "spiral";
    } else if (!swing.starts_with("air attack") && SPECIAL_MOVE_ATTACK_WHIP) {
        form = "whip";
    }
    const engine::Vec2 p = Position();
    engine::SceneObject& effect = engine::Templates::Instantiate(kSwingPlusEffect, {p.x + offset.x, p.y + offset.y, 0.0f}, &GetObject());
    engine::Vec3 scale = effect.LocalScale();
    // Taking the absolute value first makes the sign depend on facing alone, whatever sign the
    // template's scale has.
    scale.x = forward * std::fabs(scale.x);
    effect.SetLocalScale(scale);
    m_VazoviSwingEffect = &effect;
    if (Animated* anim = effect.GetComponentInChildren<Animated>(); anim && anim->HasAnimation(form)) anim->PlayAnimation(form, true);
}

// Moves the hero by one entry of m_AttackBurstMove per call. The timer is a one-based index, with
// 0 meaning no burst. With three entries, timer values 1 to 3 each move the hero, and the call
// that finds 4 ends the burst. An empty table ends it on the first call.
void Player::ApplyAttackBurstMove()
{
    if (m_AttackBurstMoveTimer == 0 || IsState(INSIDE_CELL)) {
        if (m_GroundDetection) m_GroundDetection->m_UseMovePosition = false;
        return;
    }
    if (m_AttackBurstMoveTimer - 1 >= static_cast<int>(m_AttackBurstMove.size())) {
        m_AttackBurstMoveTimer = 0;
        if (m_GroundDetection) m_GroundDetection->m_UseMovePosition = false;
        BurstMoveSave = 0.0f;
        return;
    }
    if (m_GroundDetection) m_GroundDetection->m_UseMovePosition = true;
    // Facing is read at each step, so turning round in mid-burst reverses the remaining steps.
    const float distance = m_AttackBurstMove[static_cast<size_t>(m_AttackBurstMoveTimer - 1)] * (m_GoingRight ? 1.0f : -1.0f);
    MoveHeroTo(Position() + engine::Vec2{distance, 0.0f});
    BurstMoveSave = distance / kBurstSaveDivisor;
    ++m_AttackBurstMoveTimer;
}

// Applies what a hit does to the hero and the target. Destructible and enemy are handled
// separately and either may be null; without an enemy only the destructible is recorded.
void Player::VazoviHitEffect(engine::SceneObject* targetObject, IDigDestructible* destructible, IDigEnemy* enemy,
                             bool enemyHasDied)
{
    if (destructible && destructible->AffectsPlayerBurstMove() && targetObject) m_DestructiblesBeingHit.emplace_back(targetObject);
    if (!enemy) return;
    const std::string anim = GetCurrentAnimation();
    const bool sideSwing = anim.starts_with("dig side");
    // A grub skips this branch, so a side swing through one neither ends the burst nor records it
    // as being hit.
    if ((sideSwing || anim.starts_with("air attack")) && !enemy->IsGrub()) {
        if (sideSwing) {
            m_SideWayAttackInThisMove = true;
            if (targetObject) m_EnemiesBeingHit.emplace_back(targetObject);
            // Ends the burst: the next ApplyAttackBurstMove sees 0 and moves the hero no further.
            m_AttackBurstMoveTimer = 0;
        }
    } else if (anim.starts_with("dig down") && targetObject) {
        // Horizontal distance only. An enemy with a half width of 12 is in reach up to and
        // including 42 units from the hero's centre.
        if (std::fabs(targetObject->Position().x - Position().x) <= enemy->HalfWidth() + kDownStrikeReach) {
            if (enemy->StopsPlayerDownwardsDigMoveWhenHittingEnemy()) m_EnemiesBeingHit.emplace_back(targetObject);
            enemy->SetLongKnockBack();
        }
    }
    // Applies to any animation, grubs included, but an enemy killed by this hit does not push
    // back. At equal x the hero goes left, because the comparison is strict.
    if (!enemyHasDied && enemy->PushPlayerWhenHit() && targetObject && m_Body) {
        // Knocked back away from the target.
        const bool rightOfTarget = Position().x > targetObject->Position().x;
        SetKnockBack(static_cast<int>(rightOfTarget ? PlayerInput::HOR_DIRECTION::RIGHT : PlayerInput::HOR_DIRECTION::LEFT),
                     false);
    }
}

// The order matters: the charge multiplies the base, then the flat bonuses are added. A small hero
// with a charged swing and a charged gauntlet deals 0.5 * 3 + 1 = 2.5 before the assist extra.
// Instant kill bypasses all of it.
float Player::DamageForEnemy() const
{
    if (DEBUG_INSTANT_KILL) return kInstantKillDamage;
    float damage = m_IsSmall ? kSmallDamage : 1.0f;
    if (SPECIAL_MOVE_ATTACK_CHARGE && Contains(RawAnimation(), "charge")) damage *= kChargeDamageFactor;
    if (m_CurrentAttack.m_DynamoGauntletCharged) damage += 1.0f;
    // The assist setting's extra damage rides on every hit of the hero.
    return damage + static_cast<float>(Accessibility::GetExtraDamage());
}

// ---------------------------------------------------------------- charge

bool Player::AnimHasCharge(std::string_view anim)
{
    // Whole names are compared, so "dig side" is in the list while "dig side whip" is not.
    for (std::string_view a : {"run", "dig side", "turn", "jump", "idle", "fall normal", "fall", "toe poke", "air attack side"}) {
        if (anim == a) return true;
    }
    return false;
}

void Player::StopCharge()
{
    m_AttackChargingTimer = 0;
    m_AttackCharged = false;
    m_AttackCharging = false;
}

// Runs the charge by counting calls while the action is held. Holding does nothing while the timer
// is 0; the count has to be started elsewhere.
void Player::ProcessAttackCharge()
{
    // The timer is left untouched in this state, and the early return keeps the flash from being
    // cleared at the end.
    if (IsState(DYNAMO_GAUNTLETS_CHARGE)) {
        m_AttackChargeFlashing = true;
        return;
    }
    const bool held = m_Input && m_Input->m_HoldingAction;
    // Entering a cell or losing live input is treated like letting go, so a full charge is
    // released then too.
    if (!held || IsState(INSIDE_CELL) || !InputLive()) {
        if (m_AttackCharged) {
            if (m_Effects.playSound) m_Effects.playSound("player_smm_attack", 1.0f);
            if (SPECIAL_MOVE_ATTACK_CHARGE_FLARE_RAZER) {
                StartFlareRazer();
            } else {
                LaunchDig(false, false);
            }
        }
        // Comes after the launch, so m_AttackCharged is still set when StartFlareRazer or
        // LaunchDig is called.
        StopCharge();
    } else if (m_AttackChargingTimer > 0) {
        ++m_AttackChargingTimer;
        // Testing for equality plays the sound once, on the step where the charge becomes full,
        // and not on the held frames that follow.
        if (m_AttackChargingTimer == kChargedFrames + 1 && m_Effects.playSound) {
            m_Effects.playSound("player_smm_attack_charged", 1.0f);
        }
        if (m_AttackChargingTimer > kChargedFrames) {
            m_AttackCharged = true;
            m_AttackChargeFlashing = true;
        }
        if (m_AttackChargingTimer > kChargeVisibleFrames) m_AttackCharging = true;
    }
    // Also ends a flash left over from the gauntlet state, where the timer may never have run.
    if (m_AttackChargeFlashing && m_AttackChargingTimer <= kChargedFrames) m_AttackChargeFlashing = false;
}

void Player::PowerDig()
{
    if (IsState(SPECIAL_SLAM) || GetCurrentAnimation() == "hurt") return;
    ResetStates(true, false, false, true, true, false, true, false);
    PlayAnimation("slam prepare", true);
    // Reached only when the move really starts; an attempt refused above does not use it up.
    m_HasUsedPowerDig = true;
}

// ---------------------------------------------------------------- drop sparks

void Player::DropSparkStep()
{
    // Counts down the queued sparks and spawns those whose delay has run out. Whether a spark is
    // allowed is checked at that moment, not when it was queued, and a refused one is dropped, not
    // retried.
    if (m_PendingDropSparks.empty()) return;
    const double dt = engine::Time::FixedDeltaTime();
    // Taken out before the spawns run, so a spawn cannot disturb the list being walked.
    std::vector<bool> due;
    for (auto it = m_PendingDropSparks.begin(); it != m_PendingDropSparks.end();) {
        it->secondsLeft -= dt;
        if (it->secondsLeft <= 0.0) {
            due.push_back(it->forwardAndBack);
            // erase returns the following entry, so the iterator must not be advanced as well or
            // one spark would miss its countdown.
            it = m_PendingDropSparks.erase(it);
        } else {
            ++it;
        }
    }
    for (const bool both : due) {
        if (both) {
            TrySpawnDropSparkForwardAndBack();
        } else {
            TrySpawnDropSparkForward();
        }
    }
}

bool Player::CanSpawnDropSpark() const
{
    return HeroRelicLink::Current().NumActiveDropSparks() == 0 && !m_DigginInLastMove;
}

void Player::TrySpawnDropSparkForward()
{
    // Mirrored when facing left, so the single spark travels the way the hero faces.
    if (CanSpawnDropSpark()) DoDropSpark(!m_GoingRight);
}

void Player::TrySpawnDropSparkForwardAndBack()
{
    // Checked once for the pair. Asking again between the two spawns could count the first spark
    // as active and refuse the second.
    if (!CanSpawnDropSpark()) return;
    DoDropSpark(false);
    DoDropSpark(true);
}

void Player::DoDropSpark(bool mirrored)
{
    const engine::Vec3 local = GetObject().LocalPosition();
    const float forward = m_GoingRight ? 1.0f : -1.0f;
    // The offset follows the hero's facing, not the mirrored flag, so both sparks of a pair start
    // at the same point and differ only in the last argument.
    HeroRelicLink::Current().SpawnDropSpark(
        *this, {local.x + kDropSparkOffset.x * forward, local.y + kDropSparkOffset.y, local.z}, !mirrored);
}
