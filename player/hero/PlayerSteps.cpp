// Player: the smaller jobs of the physics step (an air swing meeting the ground, the automatic bop,
// looking up and down, the move streaks, landing effects, water projectiles, the dirt wrecker, the
// water scan) and the down, up and relic handlers with the touch panel's context buttons.
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/GroundLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/sensing/HeroWater.hpp"
#include "player/hero/Player.hpp"
#include "player/tools/WaterProjectileBuff.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
// An air swing meeting the ground.
constexpr float kAirSwingLandRise = 5.0f;
// How far below the hero ground is looked for during an air swing. Holding down reaches 15 units
// instead of 4, so that swing turns into a dig from higher up.
constexpr float kAirSwingDepthDown = 15.0f;
constexpr float kAirSwingDepth = 4.0f;
// Inclusive: air frames 0 to 4 can still become the whip dig.
constexpr int kWhipLastFrame = 4;
constexpr float kAirSwingLandDrop = 12.0f;

// Landing.
constexpr int kAutoStepLandingGap = 4;
constexpr int kEarlyJumpBufferFrames = 6;   // a refused press this close before landing jumps on landing
// Upward is positive, so a faster fall is a smaller number: -80 passes this limit, -60 does not.
constexpr float kFastFall = -70.0f;
constexpr float kWaterProbeRise = 5.0f;
constexpr int kWaterProjectileGap = 25;
constexpr int kWaterProjectileAirFrames = 13;
constexpr int kSparkleEvery = 3;

// Looking up and down.
constexpr float kLookStillSpeed = 0.3f;
constexpr float kLookOffsetRest = 1.0f;

// The dirt wrecker.
constexpr engine::Vec2 kWreckerRunBox{22.0f, 16.0f};
constexpr float kWreckerRunAhead = 10.0f;
// Below this speed the hero counts as falling in any animation. Between it and the milder limit on
// the next line, the animation name must also contain "fall".
constexpr float kWreckerFastFall = -220.0f;
constexpr float kWreckerFallInFall = -40.0f;
constexpr float kWreckerFallDepth = 10.0f;
constexpr float kWreckerBoxHigh = 22.0f;
constexpr float kWreckerBoxWide = 24.0f, kWreckerBoxWideSmall = 18.0f;
constexpr float kWreckerReach = 50.0f, kWreckerReachSmall = 40.0f;
constexpr int kWreckerFallDigs = 2, kWreckerFallDigsSmall = 1;

// Handlers.
constexpr int kSuperDownthrustAirFrames = 8;
constexpr int kGlideCloudAirFrames = 9;
constexpr float kGlideCloudFall = -30.0f;
constexpr int kGlideCloudStopFrames = 3;
constexpr int kRelicTeleportGap = 4;

// The bubble frog.
constexpr float kBubbleFrogJump = 1.1f;
constexpr int kBubblePopNoBopFrames = 15;

// Water scan: outer x, inner y.
constexpr float kScanX[] = {-7.0f, 0.0f, 7.0f};
constexpr float kScanY[] = {-10.0f, 0.0f, 10.0f};
constexpr int kElectricWaterDamage = 2;

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// One generator for the visual scatter of this file, created on first use and shared by its
// effects.
engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}
// Maps a draw linearly onto the range: a draw of 0.25 in Between(-4, 4) gives -4 + 0.25 * 8 = -2.
float Between(float lo, float hi) { return lo + static_cast<float>(Cosmetic().NextDouble()) * (hi - lo); }

// Gives 0 when no stage is linked, so callers that take a remainder or a difference still get a
// number.
int32_t StageStep()
{
    const IStageLink* link = StageLink::Current();
    return link ? link->StageTimer() : 0;
}

bool FlightMode()
{
    const StageController* stage = StageController::Instance();
    return stage && stage->DEBUG_FLIGHT_MODE;
}

bool Paused()
{
    const StageController* stage = StageController::Instance();
    return stage && stage->m_IsPaused;
}
} // namespace

// ---------------------------------------------------------------- an air swing meeting the ground

void Player::AirAttackTouchingGround()
{
    // Swaps a running air swing for the matching ground dig and carries the frame over, so the
    // swing goes on instead of starting again. It leaves early when the hero still rises faster
    // than 5 units or the animation is not an air attack.
    if (!IsState(DIG) || !m_Body || !m_GroundDetection || !m_Anim) return;
    if (m_Body->Velocity().y > kAirSwingLandRise || m_HasSnappedToCeiling || m_NoVazovi) return;
    const std::string raw = RawAnimation();
    const std::string anim = GetCurrentAnimation();
    if (!anim.starts_with("air attack")) return;
    const PlayerInput::HOR_DIRECTION dir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    const bool downHeld = m_Input && m_Input->m_HoldingDown;
    // With m_DownToDigDown off, down must be held together with left or right to count. Down alone
    // then uses the short probe and lands as one of the side digs.
    const bool holdingDown = m_DownToDigDown ? downHeld : (downHeld && dir != PlayerInput::HOR_DIRECTION::NONE);
    if (!m_GroundDetection->CheckForGrounded(holdingDown ? kAirSwingDepthDown : kAirSwingDepth, false, false, false)) return;

    const int airFrame = m_Anim->GetCurrentFrame();
    int frame = airFrame;
    // The "air attack full" animations run one frame ahead of the digs: frame 3 continues at 2,
    // and frame 0 stays 0. The whip test below uses the unshifted airFrame.
    if (anim.starts_with("air attack full")) frame = std::max(0, frame - 1);
    const std::string running = m_CurrentAttack.animName;
    std::string next;
    // The order decides: holding down wins over a charge, a charge or boomerang over the whip, and
    // the plain side dig takes what is left.
    if (holdingDown) {
        next = "dig down";
    } else if (running == "air attack side charge") {
        next = "dig side charge";
    } else if (running == "air attack side boomerang") {
        next = "dig side boomerang";
    } else if (SPECIAL_MOVE_ATTACK_WHIP && airFrame <= kWhipLastFrame) {
        next = "dig side whip";
        SlashSFX(next, false);
    } else {
        next = "dig side";
    }
    engine::SceneObject* airBox = HitObject(kAirAttack);
    engine::SceneObject* airSideBox = HitObject(kAirSideAttack);
    // Read before the attack is swapped and its boxes are switched off below. It decides at the
    // end whether the new dig starts with its hit live, so a swing that was not yet striking does
    // not strike early.
    const bool wasActive = (airBox && airBox->ActiveSelf()) || (airSideBox && airSideBox->ActiveSelf());
    SetCurrentAttack(next, false);
    const std::string played = PlayAnimation(next, true);
    // An empty name means there is no animation to carry the frame into, so the frame is left
    // alone.
    if (!played.empty()) m_Anim->SetCurrentFrame(frame);
    m_CurrentSidewayVelocity = 0.0f;
    const engine::Vec2 p = Position();
    m_Body->SetPosition({p.x, p.y - kAirSwingLandDrop});
    // The old swing is ended first; only then is the hit switched on again, now for the attack set
    // above.
    DeactivateAttack(false, false);
    if (wasActive) ActivateAttack();
}

// ---------------------------------------------------------------- grounded and airborne steps

void Player::GroundedSideEffects(bool groundedLast)
{
    IHeroGearLink& gear = HeroGearLink::Current();
    // Sand blocks and screw platforms bop the hero that lands on them.
    engine::SceneObject* boppable = m_GroundDetection ? m_GroundDetection->m_BoppableObject.Get() : nullptr;
    // Bops only on the step that touches down, which is why groundedLast must be false; standing
    // on the block does nothing. The automatic bop belongs to the non-manual downthrust, so
    // s_ManualDownthrust turns it off. The strike comes before the jump that carries the hero
    // away.
    if (!s_ManualDownthrust && !m_NoVazovi && !IsState(SPECIAL_SLAM) && !groundedLast && !m_WillDie && !IsHurt() &&
        !IsState(DEAD) && boppable && !m_HoverDig && gear.BopsOnLanding(*boppable) && !m_AttackCharging && !m_AttackCharged) {
        if (!IsState(INSIDE_COFFER)) {
            gear.StrikeAsDownthrust(*this, *boppable);
            BopJump(boppable, 1.0f);
        }
    }
    // The chain ends on the ground. Zeroing the count after the report means one chain is reported
    // once, not on each grounded step.
    if (ConsecutiveBops > 0) {
        gear.ReportChallengeValue("WHIP", ConsecutiveBops);
        ConsecutiveBops = 0;
    }
    // Standing still with up or down held looks that way.
    if (std::fabs(m_CurrentSidewayVelocity) < kLookStillSpeed && StageLink::StageNumber() > 0) {
        const bool up = m_Input && m_Input->m_HoldingUp;
        const bool down = m_Input && m_Input->m_HoldingDown;
        if (up || down) {
            ++m_HoldingForCameraTimer;
            // The counter is pinned at the limit, so it cannot grow while the key is held and the
            // camera offset is asked for again on each further call. With both keys held, down
            // wins.
            if (m_HoldingForCameraTimer >= kLookHoldFrames) {
                m_HoldingForCameraTimer = kLookHoldFrames;
                if (CameraController* camera = CameraController::Instance()) camera->ChangeAddedOffset(down ? -kLookShift : kLookShift);
            }
        }
    } else {
        m_HoldingForCameraTimer = 0;
    }
}

void Player::AirborneSideEffects()
{
    m_CurrentAttack.m_HasBeenInTheAir = true;
    m_HoldingForCameraTimer = 0;
    // Without a stage StageStep() is 0, which passes the remainder test on each call; with one, a
    // sparkle comes every third step of the stage timer.
    if (BUFF_WATER_PROJECTILE && m_LandingProjectileWillSpawn && StageStep() % kSparkleEvery == 0) {
        const engine::Vec2 p = Position();
        SpawnPooled("pixie_sparkle", 0, {p.x + Between(-4.0f, 4.0f), p.y + Between(-4.0f, 4.0f) - 19.0f}, 0.0f);
    }
}

// ---------------------------------------------------------------- landing

void Player::LandingEffects(int airTimer)
{
    const engine::Vec2 p = Position();
    const std::string anim = GetCurrentAnimation();
    const bool fastFall = m_Y_velocity_last < kFastFall;
    // Digging into the ground at speed counts as a hard landing too, but a slow dig makes no dust
    // or sound. Other animations skip this block and still reach the water projectiles below.
    if (anim.starts_with("fall") || (IsState(DIG) && fastFall)) {
        bool water = false;
        if (m_GroundDetection) {
            // One wet ground point is enough, and the loop stops there. The probe sits 5 units
            // above the point, so it samples just over the surface and not inside the ground.
            for (size_t i = 0; i < m_GroundDetection->m_GroundPoints.size() && !water; ++i) {
                const engine::Vec2 point = m_GroundDetection->GroundPoint(i);
                water = GroundLinks::SampleWater({point.x, point.y + kWaterProbeRise}).has_value();
            }
        }
        if (water) {
            engine::Templates::TryInstantiate("water landing effect", {p.x, p.y + kWaterProbeRise, 0.0f});
            if (m_Effects.playSound) m_Effects.playSound("player_land_water", 0.55f);
        } else {
            const bool deadly = m_GroundDetection && m_GroundDetection->m_GroundedIsDeadly;
            // Horizontal ranges for three puffs: one on the right, one on the left and one
            // anywhere across the width. Neither side is left bare by chance. Iron boots on deadly
            // ground go through the list twice, giving six particles.
            const float xs[3][2] = {{2.0f, 14.0f}, {-14.0f, -2.0f}, {-14.0f, 14.0f}};
            if (deadly && BUFF_IRON_BOOTS) {
                for (int round = 0; round < 2; ++round) {
                    for (const auto& x : xs) SpawnPooled("iron boots particle", 0, {p.x + Between(x[0], x[1]), p.y + Between(-17.0f, -9.0f)}, 0.0f);
                }
            } else {
                for (const auto& x : xs) SpawnLandingDust(p.x + Between(x[0], x[1]), p.y + Between(-14.0f, -11.0f), 0.0f);
            }
            const bool dirt = m_GroundDetection && m_GroundDetection->m_GroundedIsDirt;
            if (m_Effects.playSound) m_Effects.playSound(dirt ? "player_land" : "player_land_rock", dirt ? 0.4f : 0.8f);
        }
    }
    // Independent of the animation, but the hero must have been in the air for more than 13 steps,
    // so small hops do not fire.
    if (BUFF_WATER_PROJECTILE && m_LandingProjectileWillSpawn && airTimer > kWaterProjectileAirFrames) {
        const int32_t now = StageStep();
        // The second test covers a stage timer that started over. With a last use at 900 and now
        // at 10 the difference is -890, which would block the volley for a long time; a smaller
        // now counts as ready.
        if (now - m_LastBuffWaterProjectileUseTime >= kWaterProjectileGap || now < m_LastBuffWaterProjectileUseTime) {
            WaterProjectileBuff::Spawn(*this, true);
            WaterProjectileBuff::Spawn(*this, false);
            m_LastBuffWaterProjectileUseTime = now;
            PlaySoundPitched("player_buff_ring", 0.7f, 1.4f);
        }
    }
}

void Player::LandingStep(int airTimer)
{
    m_HasNudgedTop = false;
    // Stepping up a ledge is no landing.
    if (m_LastAutoStepTimer <= kAutoStepLandingGap) return;
    // Has to run before the flag on the next line is cleared, because the water projectiles depend
    // on it. A recent ledge step has already returned above, so the bop counters and the pending
    // landing callback survive it.
    LandingEffects(airTimer);
    m_LandingProjectileWillSpawn = false;
    m_HasJumpedBeforeAir = false;
    m_BopAttacksBeforeLanding = 0;
    m_BopAttacksForDynamoGauntlets = 0;
    m_BopAttacksForDynamoGreaves = 0;
    BopAttacksCausingDeathBeforeLanding = 0;
    const bool deadly = m_GroundDetection && m_GroundDetection->m_GroundedIsDeadly;
    // A jump pressed 6 steps or fewer before touching down is carried out on landing. Deadly
    // ground refuses it.
    if (m_EarlyJumpBufferTimer <= kEarlyJumpBufferFrames && !deadly) m_WillBufferJump = true;
    // When a buffered jump is about to lift the hero off again, the callback is kept for a later
    // landing.
    if (m_LandingCallback && !m_WillBufferJump) {
        // Moved out and cleared before the call, so a callback that registers a new one does not
        // have it wiped afterwards.
        auto callback = std::move(m_LandingCallback);
        m_LandingCallback = nullptr;
        callback();
    }
}

// ---------------------------------------------------------------- lava throw

void Player::LavaHitPuffs()
{
    const int frame = static_cast<int>(engine::Time::FrameCount());
    // Puffs come on even frames only, while the hero is still thrown upward at more than 20 units.
    // The ember's test for multiples of 12 falls within those frames.
    if (frame % 2 != 0 || m_LavaHitFalling || !m_Body || m_Body->Velocity().y <= 20.0f) return;
    const engine::Vec2 p = Position();
    auto around = [&] {
        // The radius is drawn evenly without a square root, so the puffs gather towards the
        // centre, a point 12 units below the hero.
        const float a = Between(0.0f, 6.2831853f), r = Between(0.0f, 3.0f);
        return engine::Vec2{p.x + r * std::cos(a), p.y - 12.0f + r * std::sin(a)};
    };
    SpawnPooled("dark puff", 0, around(), 0.0f);
    if (frame % 12 == 0 && m_ZirovemareLavaParticles && Cosmetic().Next(2) == 0) SpawnPooled("zirovemare ember", 0, around(), 0.0f);
}

// ---------------------------------------------------------------- the dirt wrecker

void Player::DirtWreckerStep()
{
    if (!BUFF_DIRTWRECKER) return;
    Vazovi* service = Vazovi::Instance();
    ITerrainLevel* level = service ? DigLevel() : nullptr;
    if (!level || !m_Body) return;
    const engine::Vec2 p = Position();
    const float forward = m_GoingRight ? 1.0f : -1.0f;
    // Digs with destructibles excluded. The switch lives on the shared Vazovi service, so the
    // earlier value is put back, not simply false; otherwise a setting made by other code would be
    // lost. The result tells whether anything was dug, and effects and counters depend on it.
    auto dig = [&](engine::Vec2 at, engine::Vec2 size) {
        const bool before = service->DisableHittingDestructibles;
        service->DisableHittingDestructibles = true;
        const Vazovi::DigData data =
            service->Dig({at.x, at.y, 0.0f}, level, size, false, Vazovi::kHeroDigMask, kHeroDigMinDustPuffs, this, nullptr);
        service->DisableHittingDestructibles = before;
        return data.digging;
    };
    auto curse = [&](engine::Vec2 at) {
        if (engine::SceneObject* spark = SpawnPooled("curse spark generic", 0, at, 0.0f)) {
            if (auto* body = spark->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, 0.4f});
        }
    };
    if (Contains(GetCurrentAnimation(), "run") && IsGrounded()) {
        if (dig({p.x + forward * kWreckerRunAhead, p.y}, kWreckerRunBox)) {
            const float x = p.x + forward * (24.0f + Between(-3.0f, 3.0f));
            SpawnPooled("dirtwrecker particle", 0, {x, p.y + 15.0f}, 0.0f);
            SpawnPooled("dirtwrecker particle", 0, {x, p.y - 5.0f}, 0.0f);
            if (UseGenieCursedDirtWrecker) curse({p.x + forward * (24.0f + Between(-5.0f, 5.0f)), p.y + Between(-12.0f, 12.0f)});
            DigSFX();
        }
        // Leaves even when nothing was dug, so a running hero on the ground never reaches the
        // falling dig.
        return;
    }
    const int limit = m_IsSmall ? kWreckerFallDigsSmall : kWreckerFallDigs;
    const float vy = m_Body->Velocity().y;
    const bool falling = vy < kWreckerFastFall || (vy < kWreckerFallInFall && Contains(GetCurrentAnimation(), "fall"));
    // The counter limits how many digs one series of falls may make: two, or one for a small hero.
    if (IsDead() || m_ConsequetiveFallingDirtWreckerDigs >= limit || !falling || !m_GroundDetection) return;
    if (!m_GroundDetection->CheckForGrounded(kWreckerFallDepth, false, false, false)) return;
    const engine::Collider* ground = m_GroundDetection->m_GroundColliderForManualDetection.Get();
    // Without a ground collider the hero's own height is the target. The cast below then yields
    // null as well and leaves it unchanged.
    float y = ground ? ground->GetObject().Position().y : p.y;
    // Aims 12 units under the top edge of a box: an object at height 100 with a box 40 high gives
    // 100 + 20 - 12 = 108.
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(ground)) y += box->Size().y * 0.5f - 12.0f;
    // Tall ground must not pull the dig far away from the hero. With the hero at 200, a target of
    // 108 is raised to 200 - 50 = 150, or to 160 when small.
    y = std::max(y, p.y - (m_IsSmall ? kWreckerReachSmall : kWreckerReach));
    // A dig that removes nothing returns here, before the counter and timer change, so it does not
    // use up one of the allowed digs.
    if (!dig({p.x, y}, {m_IsSmall ? kWreckerBoxWideSmall : kWreckerBoxWide, kWreckerBoxHigh})) return;
    SpawnPooled("dirtwrecker particle", 1, {p.x, y - 5.0f}, 0.0f);
    if (UseGenieCursedDirtWrecker) {
        for (int i = 0; i < 4; ++i) curse({p.x + Between(-10.0f, 10.0f), y + Between(-8.0f, 16.0f)});
    }
    m_UsedFallingDirtWreckerTimer = 0;
    ++m_ConsequetiveFallingDirtWreckerDigs;
    DigSFX();
}

// ---------------------------------------------------------------- water and mud

void Player::WaterAndMudScan()
{
    IHeroGearLink& gear = HeroGearLink::Current();
    const engine::Vec2 p = Position();
    // Samples a grid of nine points, 7 units to each side and 10 up and down, so water touching
    // just the feet or one shoulder is noticed.
    for (float dx : kScanX) {
        for (float dy : kScanY) {
            const engine::Vec2 point{p.x + dx, p.y + dy};
            // Any water counts here, falling water too, not only the water that carries the hero.
            if (!GroundLinks::SampleWater(point) && !HeroWater::TileAt(point)) continue;
            if (IHeroHudLink& hud = HeroHudLink::Current(); hud.MudCoverIndex() >= 0) hud.ClearMudCover();
            if (gear.WaterElectrocutesAt(point)) {
                // The return limits electric water to one hit per scan, however many of the nine
                // points are in it.
                GetHurt(nullptr, kElectricWaterDamage, true, nullptr);
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- handlers

bool Player::CanUseSuperDownthrust() const
{
    // In manual mode a move from the air needs a downthrust already running. The glide cloud
    // shares this rule and the one for a small hero, but does not look at m_HasUsedPowerDig.
    if (!SPECIAL_MOVE_SUPER_DOWNTHRUST || (s_ManualDownthrust && !m_Downthrusting) || m_IsSmall || m_HasUsedPowerDig) return false;
    if (IsGrounded() || !IsState(AIR) || StateTimer(AIR) <= kSuperDownthrustAirFrames) return false;
    // A bop restarts the wait: its own timer must also be past 8, even if the hero has been in the
    // air much longer.
    if (IsState(BOP) && StateTimer(BOP) <= kSuperDownthrustAirFrames) return false;
    return !m_NoVazovi && GetCurrentAnimation() != "bubble frog";
}

bool Player::CanUseGlideCloud() const
{
    if (!SPECIAL_MOVE_GLIDE_CLOUD || (s_ManualDownthrust && !m_Downthrusting) || m_IsSmall) return false;
    // The strict comparison here and the inclusive one in the super downthrust come to the same:
    // both moves open when the air timer reaches 9.
    if (IsGrounded() || !IsState(AIR) || StateTimer(AIR) < kGlideCloudAirFrames) return false;
    return m_Body && m_Body->Velocity().y < kGlideCloudFall;
}

void Player::DirectionUp()
{
    if (HeroGearLink::Current().CanPetOwl(*this)) StartPetOwl();
}

// Running reads the held direction itself; only the roll turns here.
void Player::DirectionLeft()
{
    if (IsState(ARMADILLO)) HeroGearLink::Current().TurnArmadilloRoll(*this, static_cast<int>(DIRECTION::LEFT));
}

void Player::DirectionRight()
{
    if (IsState(ARMADILLO)) HeroGearLink::Current().TurnArmadilloRoll(*this, static_cast<int>(DIRECTION::RIGHT));
}

void Player::DirectionDown()
{
    if (FlightMode() || !InputLive() || Paused()) return;
    IHeroGearLink& gear = HeroGearLink::Current();
    // Turning the roll does not end the handler; the checks below still run on the same press.
    if (IsState(ARMADILLO)) gear.TurnArmadilloRoll(*this, static_cast<int>(DIRECTION::DOWN));
    // A glide of 3 steps or fewer is not stopped. The press then falls through to the other
    // branches, where the downthrust is tried before the glide cloud when both are possible.
    if (IsState(GLIDE_CLOUD) && StateTimer(GLIDE_CLOUD) > kGlideCloudStopFrames) {
        StopGlideCloud();
    } else if (CanUseSuperDownthrust()) {
        PowerDig();
    } else if (CanUseGlideCloud()) {
        GlideCloud();
    }
}

void Player::StartPetOwl()
{
    if (m_Input) m_Input->DisableInput(std::string(kPetOwlLock), true, true);
    HeroGearLink::Current().StartOwlPetting(*this);
}

void Player::EndRisingDagger()
{
    SetState(DEFAULT, false);
    if (m_Body) m_Body->SetGravityScale(NORMAL_GRAVITY_SCALE);
}

void Player::RelicPressedDown()
{
    // In flight mode the press toggles the cheat and then carries on to the relic checks below.
    if (FlightMode()) {
        CHEAT_INMORTALMODE = !CHEAT_INMORTALMODE;
        if (m_Effects.playSound) m_Effects.playSound(CHEAT_INMORTALMODE ? "ui_menu_confirm" : "ui_menu_error", 0.7f);
    }
    if (Frozen() || m_TimeSinceLastTeleport <= kRelicTeleportGap) return;
    // A moving ghost cast and a retractable fishing rod take the press before the InputLive()
    // check, so they answer even while normal input is off. A new relic use has to pass that check
    // first.
    if (HeroGearLink::Current().GhostCastMoving(*this)) {
        HeroGearLink::Current().GhostCastTeleportPressed(*this);
        return;
    }
    if (HeroGearLink::Current().FishingRodCanRetract(*this)) {
        HeroGearLink::Current().FishingRodRetractInput(*this);
        return;
    }
    if (!InputLive()) return;
    if (!UseRelic()) HeroHudLink::Current().RelicCannotBeUsed();
}

void Player::UpdateVirtualButtons()
{
    const bool flight = FlightMode();
    const bool up = IsState(INSIDE_CELL) || IsState(ARMADILLO) || IsState(PHASING) || flight || HeroGearLink::Current().CanPetOwl(*this);
    // Offers down for the moves DirectionDown() can start, using the same two tests, so the button
    // and the handler agree on when a move is available.
    const bool down = CanUseSuperDownthrust() || CanUseGlideCloud() || IsState(ARMADILLO) || IsState(PHASING) || flight;
    // The swipe gestures read the same answers, so they follow in both touch schemes.
    if (!m_Input || m_Input->ControlType() == PlayerInput::CONTROL_TYPE::KEYS) return;
    // The panel is touched only when an answer changes; the values stored at the end are what the
    // next call compares against.
    if (up == m_VirtualButtonUp_last && down == m_VirtualButtonDown_last) return;
    if (m_Input->ControlType() == PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS) m_Input->SetVerticalButtons(up, down);
    m_VirtualButtonUp_last = up;
    m_VirtualButtonDown_last = down;
}

// ---------------------------------------------------------------- effect bursts

void Player::SpawnParticleBurst(std::string_view name, engine::Vec2 at, int total, float range, float delaySeconds)
{
    if (total <= 0) return;
    // The lambda captures nothing: a coroutine copies its parameters into its own frame, while
    // captures would vanish with the temporary lambda at the first wait. For the same reason the
    // name is passed as a std::string, since the viewed text may be gone by then.
    StartRoutine([](Player* self, std::string effect, engine::Vec2 centre, int count, float spread, float delay) -> engine::Routine {
        for (int i = 0; i < count; ++i) {
            // A random point of the unit disc, scaled by the spread.
            const float a = Between(0.0f, 6.2831853f);
            // The square root spreads the points evenly over the area. A draw of 0.25 gives half
            // the radius, and that inner circle holds just a quarter of the disc.
            const float r = std::sqrt(Between(0.0f, 1.0f)) * spread;
            self->SpawnPooled(effect, 0, {centre.x + r * std::cos(a), centre.y + r * std::sin(a)}, 0.0f);
            // Waits after each particle, so ten particles at 0.1 seconds take about one second.
            co_await engine::WaitSeconds(delay);
        }
    }(this, std::string(name), at, total, range, delaySeconds));
}

void Player::SetRunningStateForSecondPlayerTransition()
{
    PlayAnimation("run", true);
    if (m_GroundDetection) {
        // Current and previous flag are set together, so a comparison of the two shows standing,
        // not a fresh landing with its effects.
        m_GroundDetection->m_Grounded = true;
        m_GroundDetection->m_Grounded_last = true;
    }
    StopState(AIR);
}

// ---------------------------------------------------------------- the bubble frog

void Player::JumpOutOfBubbleFrog(bool jump, bool popBubbleForResetOnly, bool createPopEffect)
{
    // The bubble is left behind under the hero's parent, not under the hero, so it does not move
    // along with him. It takes over his velocity, which is why this comes before the jump changes
    // it.
    if (createPopEffect) {
        const engine::Vec2 p = Position();
        if (engine::SceneObject* bubble = engine::Templates::TryInstantiate(kBubbleFrogTemplate, {p.x, p.y, 0.0f}, GetObject().Parent())) {
            HeroGearLink::Current().ReleaseBubble(*bubble, Velocity(), popBubbleForResetOnly);
        }
    }
    if (m_Body) m_Body->SetGravityScale(NORMAL_GRAVITY_SCALE);
    // A jump wins over the reset: with both flags set, the idle animation is not played here.
    if (jump) {
        Jump(true, kBubbleFrogJump, true);
    } else if (popBubbleForResetOnly) {
        PlayAnimation(IDLE, true);
    }
}

void Player::PopBubbleFrog()
{
    const engine::Vec2 p = Position();
    engine::Templates::TryInstantiate(kBubbleFrogPopTemplate, {p.x, p.y, 0.0f}, GetObject().Parent());
    if (m_Body) {
        m_Body->SetGravityScale(NORMAL_GRAVITY_SCALE);
        // Gravity returns but the old speed does not, so the hero drops from rest. Invincibility
        // and a 15-step bop pause cover the moment after the pop.
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    PlayAnimation("fall");
    SetInvincible(kHurtInvincibleFrames, true);
    m_DisableBopTimer = kBubblePopNoBopFrames;
}

void Player::ResetStatesToAllowLanding()
{
    // Leaves the bubble without a jump and in reset mode, so the hero ends in the idle animation
    // and can land normally.
    if (GetCurrentAnimation() == "bubble frog") JumpOutOfBubbleFrog(false, true, true);
}

// Without a ground detector the hero does not count as airborne.
bool Player::IsAirborne() const { return m_GroundDetection && !m_GroundDetection->m_Grounded; }
