// The small movement rules that make the hero feel solid among 8-unit cells: stepping up a low
// ledge, head contact (and the head-butt dig), the ceiling-corner nudge, whether sideways input
// moves the hero, friction and wind, the skid test, facing and the run animation's speed.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/core/Routine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "player/hero/Vazovi.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// Auto-step
constexpr int kNoAutoStepAfterDigFrames = 15;
constexpr float kStepProbeRadius = 1.0f;
// The low and high ledges are one and two cells tall. Both head-room offsets leave 24 units above
// the ledge: 32 - 8 and 40 - 16.
constexpr float kLowStep = 8.0f;
constexpr float kHighStep = 16.0f;
constexpr float kLowHeadRoom = 32.0f;
constexpr float kHighHeadRoom = 40.0f;
constexpr float kStepForwardFirst = 1.5f;
constexpr float kStepForward = 3.0f;
constexpr float kStepForwardFast = 4.0f;
constexpr float kFastStepSpeed = 90.0f;
// Head
constexpr float kSmallHeadDrop = 9.0f;
constexpr engine::Vec2 kHeadDigSize{24.0f, 20.0f};
constexpr engine::Vec2 kSmallHeadDigSize{18.0f, 20.0f};
constexpr int kHeadDigDust = 2;
constexpr int kHeadButtParticles = 4;
// Top nudge
constexpr float kNudgeStep = 2.0f;
// Four moves of 2 units shift the hero by one 8-unit cell at most.
constexpr int kNudgeMaxMoves = 4;
// Friction
constexpr float kBounceFriction = 3.0f;
constexpr float kDigSideFrictionScale = 2.0f;
constexpr float kBubbleFrogAgainstScale = 0.5f;
constexpr float kBubbleFrogDriftScale = 0.125f;
constexpr float kArmadilloFrictionDivisor = 1.5f;
// Wind
constexpr float kWindForceScale = 7.0f;
// Each call under wind closes one thirtieth of the gap to the target speed.
constexpr float kWindEase = 30.0f;
constexpr engine::Vec2 kWindReach{30.0f, 20.0f};
// Speed boots dust
constexpr float kSpeedBootsDustBelow = 20.0f;
constexpr float kSpeedBootsMoved = 0.2f;
// Run animation
constexpr float kRunFps = 17.0f;
constexpr float kOrnatePlateMaxFps = 20.0f;

constexpr std::string_view kKillPlayerTag = "kill player";
constexpr std::string_view kKillAllTag = "kill all";
constexpr std::string_view kInsideShellTag = "inside shell";
constexpr std::string_view kDirtTag = "dirt";
constexpr std::string_view kIronBootsParticle = "iron boots particle";
constexpr std::string_view kHornDigSound = "player_buff_horn_dig";


engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}
float CosmeticRange(float min, float max) { return min + static_cast<float>(Cosmetic().NextDouble()) * (max - min); }

// The hub's guild behaviour steps faster.
bool GuildBehaviour() { return StageLink::StageNumber() == 0; }

// A dirt collider whose cell holds magic dirt.
bool IsMagicDirt(const engine::Collider& c)
{
    const engine::Vec2 at = c.GetObject().Position2D();
    // dynamic_cast passes a null pointer through, so no level, a level of another type and a
    // missing front grid all end as false.
    const Level* level = dynamic_cast<const Level*>(StageLink::LevelAtPosition(at));
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    // Grid cells are counted from the level's own position, so that has to come off the world
    // position first.
    const Int2 cell = TileGrid::GridPositionFromPosition(at - level->GetObject().Position2D());
    const DiggableTile* tile = grid->GetDiggableTile(cell.x, cell.y, true);
    return tile && tile->m_DiggableTileSet && tile->m_DiggableTileSet->m_Id == DiggableTileSet::MAGIC;
}
} // namespace

// ---------------------------------------------------------------- auto-step

void Player::CheckForAutoStep(bool right)
{
    // These refusals come before any physics query. The dig timer has to reach 15; at 14 the step
    // is still refused.
    if (!m_AutoStep || !IsGrounded() || m_AttackChargingTimer > 0 || m_NoDigTimer < kNoAutoStepAfterDigFrames) return;
    const engine::SceneObject* point = right ? m_StepPointRight : m_StepPointLeft;
    if (!point) return;
    const engine::Physics& physics = engine::Physics::Get();
    std::array<engine::Collider*, 2> results{};
    // Gives the first collider the small circle finds, or null for a free spot. Only the foot test
    // looks at what was hit; the later probes just ask whether the spot is taken.
    const auto probe = [&](engine::Vec2 at) -> engine::Collider* {
        results = {};
        return physics.OverlapCircle(at, kStepProbeRadius, autoStepFilter, std::span(results)) > 0 ? results[0] : nullptr;
    };
    static const int spikeLayer = engine::Layers::NameToLayer("Spike");
    static const int destructibleLayer = engine::Layers::NameToLayer("Destructible");
    const engine::Vec2 s = point->Position2D();
    const engine::Collider* foot = probe(s);
    if (!foot || foot->Layer() == spikeLayer || foot->Layer() == destructibleLayer) return;
    float height = kLowStep;
    engine::Vec2 headRoom = s + engine::Vec2{0.0f, kLowHeadRoom};
    // Works upwards from the foot. If +8 is hit but +16 is free, the ledge is 16 high and the head
    // is tested at +40. If +8 is free, the ledge is 8 high and the head is tested at +32.
    if (probe(s + engine::Vec2{0.0f, kLowStep})) {
        if (probe(s + engine::Vec2{0.0f, kHighStep})) return;   // too high
        height = kHighStep;
        headRoom = s + engine::Vec2{0.0f, kHighHeadRoom};
    }
    // The climb sets the position directly, so the head's spot has to be free before it starts.
    if (!probe(headRoom)) AutoMoveUp(right, height);
}

void Player::AutoMoveUp(bool right, float height)
{
    if (m_AutoStepping || m_AutoMoveUpRunning) return;
    // Raised before the routine starts, because m_AutoStepping is set only inside the routine's
    // body. Between them the two flags keep a second request from starting another climb.
    m_AutoMoveUpRunning = true;
    DoAutoMoveUpCoroutine = StartRoutine(DoAutoMoveUp(right, height));
}

// Both exits of DoAutoMoveUp come through here. A flag left up would make AutoMoveUp refuse every
// later ledge, and m_AutoStepping would also hold MoveCondition at false.
void Player::EndAutoMoveUp()
{
    m_AutoMoveUpRunning = false;
    DoAutoMoveUpCoroutine = {};
    m_AutoStepping = false;
}

engine::Routine Player::DoAutoMoveUp(bool right, float height)
{
    m_AutoStepping = true;
    co_await engine::NextFixedStep();
    // Every move below is an offset from this point and not from the current position, so what
    // physics does to the body between steps does not add up.
    const engine::Vec2 saved = Position();
    const PlayerInput::HOR_DIRECTION savedDir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    const float forward = right ? 1.0f : -1.0f;
    int counter = 0;
    for (;;) {
        m_AutoStepping = true;
        m_LastAutoStepTimer = 0;
        const PlayerInput::HOR_DIRECTION dir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
        // A change of direction, a slam or a dig breaks off the climb and leaves the hero wherever
        // the last pass put it. Letting go of the direction does not, since NONE is exempt.
        if ((dir != PlayerInput::HOR_DIRECTION::NONE && dir != savedDir) || IsState(SPECIAL_SLAM) || IsState(DIG)) {
            EndAutoMoveUp();
            co_return;
        }
        ++counter;
        const bool fast = GuildBehaviour() && std::fabs(m_CurrentSidewayVelocity) > kFastStepSpeed;
        const auto moveTo = [&](float dx, float dy) {
            if (m_Body) m_Body->SetPosition(saved + engine::Vec2{dx, dy});
        };
        // The hero rises before going forward, so the body is above the ledge when it moves over
        // it. To the right on a 16-unit ledge the offsets are (0, 8), (0, 16), (1.5, 16) and (3,
        // 16), one per fixed step. A fast climb needs two: (0, 8) and (4, 16).
        if (counter == 1) {
            moveTo(0.0f, height * 0.5f);
        } else if (counter == 2 && !fast) {
            moveTo(0.0f, height);
        } else if (counter == 3 && !fast) {
            moveTo(forward * kStepForwardFirst, height);
        } else {
            moveTo(forward * (fast ? kStepForwardFast : kStepForward), height);
            const engine::Vec2 p = saved + engine::Vec2{forward * (fast ? kStepForwardFast : kStepForward), height};
            if (right) {
                SpawnLandingDust(p.x + CosmeticRange(5.0f, 14.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
                SpawnLandingDust(p.x + CosmeticRange(0.0f, 10.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
            } else {
                SpawnLandingDust(p.x + CosmeticRange(-14.0f, -5.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
                SpawnLandingDust(p.x + CosmeticRange(-10.0f, 0.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
            }
            // Outside stage 0 the body ends the climb at rest; in stage 0 it keeps its velocity.
            // m_CurrentSidewayVelocity is left alone in both cases.
            if (!GuildBehaviour() && m_Body) m_Body->SetVelocity({0.0f, 0.0f});
            EndAutoMoveUp();
            co_return;
        }
        co_await engine::NextFixedStep();
    }
}

// ---------------------------------------------------------------- move condition

bool Player::MoveCondition() const
{
    if (!m_Input) return false;
    if (m_Input->GetHorDirection() == PlayerInput::HOR_DIRECTION::NONE) return false;
    // While m_AutoStepping is set, DoAutoMoveUp places the body itself, so sideways input has to
    // stay out of it.
    if (IsState(PUSHED) || IsState(INSTANT_KNOCKBACK) || m_AutoStepping) return false;
    const std::string anim = GetCurrentAnimation();
    if (anim.starts_with("bubble frog") || IsFrozen()) return false;
    const IHeroRelics& relics = HeroRelicLink::Current();
    if (relics.GhostCastOut(*this)) return false;
    bool allowed = false;
    if (!IsState(AIR)) {
        const bool downToDig = m_DownToDigDown && m_Input->m_HoldingDown;
        // On the ground the animation decides: one that is not listed here refuses the input, and
        // so does holding down for a dig.
        allowed = !downToDig && (anim.starts_with("run") || anim == "turn" || IsplayingIdleAnim() || anim == "toe poke" ||
                                 anim == "armadillo");
    } else {
        allowed = !relics.BlitzsharpnerActive(*this) && !(m_AttackFromBubbleFrog && IsState(DIG));
    }
    if (anim == "hurt" || IsState(ELECTROCUTED_HIT) || IsState(INSIDE_CELL)) allowed = false;
    // Runs last and replaces the answers above, so for a grounded dig m_SidewayDigBoost alone
    // decides.
    if (IsState(DIG) && !IsState(AIR)) allowed = m_SidewayDigBoost;
    return allowed;
}

// ---------------------------------------------------------------- head

bool Player::CheckForHeaded()
{
    // A hero who has not yet landed once, or who stands on the ground, has no head contact.
    if (!m_HasTouchedGround || IsGrounded()) return false;
    const engine::Physics& physics = engine::Physics::Get();
    const float drop = m_IsSmall ? kSmallHeadDrop : 0.0f;
    // The first point with a contact that counts settles the result. Free points and the skipped
    // tags pass the question on to the next point.
    for (const engine::SceneObject* point : m_HeadPoints) {
        const engine::Vec2 at = point->Position2D() - engine::Vec2{0.0f, drop};
        const engine::Collider* c = physics.OverlapCircle(at, kStepProbeRadius, autoStepFilter);
        if (!c) continue;
        const engine::SceneObject& o = c->GetObject();
        if (o.CompareTag(kKillPlayerTag) || o.CompareTag(kKillAllTag) || o.CompareTag(kInsideShellTag)) continue;
        // Sand and bone blocks give way to the head as dirt does.
        const bool softBlock = o.GetComponentInParent<SandBlock>() || o.GetComponentInParent<BoneBlock>();
        if (!o.CompareTag(kDirtTag) && !softBlock) return true;   // a hard ceiling
        if (IsMagicDirt(*c)) return true;
        // One head dig uses up the flag. Until it is cleared elsewhere, dirt and soft blocks act
        // as a hard ceiling.
        if (m_HasUsedHeadButt) return true;

        // The head digs.
        const engine::Vec2 dig = m_HeadPoints.front()->Position2D() - engine::Vec2{0.0f, drop};
        m_VazoviDigPos = {dig.x, dig.y, 0.0f};
        const uint32_t mask = BUFF_HEADBUTT ? 0u : static_cast<uint32_t>(DiggableTileSet::ID::MUSHDOOM);
        Vazovi* service = Vazovi::Instance();
        ITerrainLevel* level = DigLevel();
        // Without a service or a level nothing is dug, but the code below still stops the rise and
        // marks the head-butt as used.
        const Vazovi::DigData result = service && level
                                           ? service->Dig({dig.x, dig.y, 0.0f}, level, m_IsSmall ? kSmallHeadDigSize : kHeadDigSize,
                                                          false, mask, kHeadDigDust, this, nullptr)
                                           : Vazovi::DigData{};
        if (BUFF_HEADBUTT) {
            if (ObjectPool* pool = ObjectPool::Instance()) {
                for (int i = 0; i < kHeadButtParticles; ++i) {
                    const engine::Vec2 p = Position() + engine::Vec2{CosmeticRange(-14.0f, 14.0f), CosmeticRange(14.0f, 20.0f)};
                    pool->Create(kIronBootsParticle, 0, {p.x, p.y, 0.0f});
                }
            }
            SpawnParticleBurst(kIronBootsParticle, Position() + engine::Vec2{0.0f, kHeadButtBurstRise}, kHeadDigBurst,
                               kHeadButtBurstSpread, kHeadButtBurstDelay);
            // The particles above appear on every buffed contact, but the sound needs a dig that
            // removed something.
            if (result.digging) {
                SoundManager::Play(kHornDigSound, 0.7f, false, 8);
            }
        }
        // Cuts only upward speed: 120 becomes 0, while -30 stays -30. Sideways speed is kept.
        if (m_Body) m_Body->SetVelocity({m_Body->Velocity().x, std::min(m_Body->Velocity().y, 0.0f)});
        m_HasUsedHeadButt = true;
        m_HasLetGoJumpButton = true;
        return true;
    }
    return false;
}

bool Player::CheckForTopNudge()
{
    // Tests the last recorded vertical speed, because the contact itself or the dig in
    // CheckForHeaded may already have stopped the rise. Both outer ground points are needed below.
    if (!m_Headed || m_Y_velocity_last <= 0.0f || !m_GroundDetection || m_GroundDetection->m_GroundPoints.size() < 2) return false;
    const engine::Physics& physics = engine::Physics::Get();
    const engine::QueryFilter filter = m_GroundDetection->ContactFilter();
    // Offsets are measured up from a ground point, so a y of 28 or 22 probes high on the body, not
    // at the feet.
    const auto ground = [&](size_t point, engine::Vec2 offset) {
        return physics.OverlapCircle(m_GroundDetection->GroundPoint(point) + offset, kStepProbeRadius, filter) != nullptr;
    };
    // Moves 2 units at a time and probes again after each, stopping once the blocked spot is free.
    // A corner that needs 3 units of clearance therefore costs two moves, 4 units.
    const auto nudge = [&](float dx, size_t point, engine::Vec2 blocked) {
        for (int i = 0; i < kNudgeMaxMoves; ++i) {
            engine::SceneObject& self = GetObject();
            self.SetPosition(self.Position2D() + engine::Vec2{dx, 0.0f});
            if (!ground(point, blocked)) break;
        }
    };
    // Only a corner qualifies: blocked 2 units outside point 0 but free 3 units inside it. A
    // ceiling that covers both spots gives no nudge.
    if (ground(0, {-2.0f, 28.0f}) && !ground(0, {3.0f, 28.0f})) {
        // The far side must have room at y 22, or the shift would press the hero into a wall
        // there.
        if (ground(1, {2.0f, 22.0f})) return false;
        nudge(kNudgeStep, 0, {-2.0f, 28.0f});
        return true;
    }
    // The mirror case for point 1, with the room test folded into the condition.
    if (ground(1, {2.0f, 28.0f}) && !ground(1, {-3.0f, 28.0f}) && !ground(0, {-2.0f, 22.0f})) {
        nudge(-kNudgeStep, 1, {2.0f, 28.0f});
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- sideways velocity

void Player::ReduceSidewayVelocity()
{
    float v = m_CurrentSidewayVelocity;
    if (WIND) {
        // With the wind 30 or more units to the right and a factor of 1, the target is 30 * 7 =
        // 210: from rest the speed goes to 7, then to about 13.8. This branch returns early, so
        // neither friction nor m_SteerScale applies.
        v += (GetWindForce().x * kWindForceScale - v) / kWindEase;
        m_CurrentSidewayVelocity = v;
        if (m_Body) m_Body->SetVelocity({v, m_Body->Velocity().y});
        return;
    }
    if (v != 0.0f) {
        const std::string anim = GetCurrentAnimation();
        float amount = m_Acceleration;
        // The first match wins, so a recent bounce takes the fixed friction even in a side dig or
        // as a bubble frog.
        if (m_BouncedTimer >= 1) {
            amount = kBounceFriction;
        } else if (anim.starts_with("dig side")) {
            amount = kDigSideFrictionScale * m_Acceleration;
        } else if (anim.starts_with("bubble frog")) {
            const PlayerInput::HOR_DIRECTION held = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
            const bool against = (v < 0.0f && held == PlayerInput::HOR_DIRECTION::RIGHT) ||
                                 (v > 0.0f && held == PlayerInput::HOR_DIRECTION::LEFT);
            // Steering against the drift brakes four times as hard as letting it run: an
            // acceleration of 4 gives 2 against 0.5 per call.
            amount = m_Acceleration * (against ? kBubbleFrogAgainstScale : kBubbleFrogDriftScale);
        } else if (IsState(ARMADILLO)) {
            amount = m_Acceleration / kArmadilloFrictionDivisor;
        }
        // The clamp at zero keeps friction from reversing the hero: -2 with an amount of 3 ends at
        // 0, not 1.
        v = v < 0.0f ? std::min(0.0f, v + amount) : std::max(0.0f, v - amount);
    }
    m_CurrentSidewayVelocity = v;
    // Only the body gets the scaled speed. The stored value stays unscaled, or m_SteerScale would
    // multiply in again on every call.
    if (m_Body) m_Body->SetVelocity({v == 0.0f ? 0.0f : m_SteerScale * v, m_Body->Velocity().y});
}

// The force points from the hero to the wind position and grows with distance up to the reach on
// each axis. A source 50 right and 10 up with factor 2 gives (60, 20). A negative factor pushes
// away instead.
engine::Vec2 Player::GetWindForce() const
{
    const engine::Vec2 p = Position();
    engine::Vec2 d{m_WindPosition.x - p.x, m_WindPosition.y - p.y};
    d.x = std::clamp(d.x, -kWindReach.x, kWindReach.x);
    d.y = std::clamp(d.y, -kWindReach.y, kWindReach.y);
    return d * m_WindFactor;
}

void Player::SetWind(bool active, engine::Vec3 position, float factor)
{
    WIND = active;
    m_WindPosition = position;
    m_WindFactor = factor;
}

// Compares the held direction, not the facing, with the speed. No input or a speed of exactly zero
// counts as no match.
bool Player::PlayerOrientationMatchesVelocity() const
{
    const PlayerInput::HOR_DIRECTION held = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    return (held == PlayerInput::HOR_DIRECTION::RIGHT && m_CurrentSidewayVelocity > 0.0f) ||
           (held == PlayerInput::HOR_DIRECTION::LEFT && m_CurrentSidewayVelocity < 0.0f);
}

// The skid ends when the turn animation finishes or the speed has swung round to the held
// direction. With no direction held, only the animation ends it.
bool Player::ShouldPlayerKeepSkidding() const
{
    return m_Anim && GetCurrentAnimation() == "turn" && !m_Anim->HasFinished() && !PlayerOrientationMatchesVelocity();
}

void Player::FlipImmediate(bool right)
{
    // The facing is stored even without a sprite, as other code such as InstantKnockBack reads it.
    m_GoingRight = right;
    if (!m_SpriteObject) return;
    engine::Vec3 scale = m_SpriteObject->LocalScale();
    scale.x = right ? 1.0f : -1.0f;
    m_SpriteObject->SetLocalScale(scale);
}

void Player::ProcessSpeedBootsParticles()
{
    if (!BUFF_SPEED_BOOTS || !IsGrounded() || !m_Input || m_Input->GetHorDirection() == PlayerInput::HOR_DIRECTION::NONE) return;
    // Dust belongs to the slow start of a run. The movement test below leaves out a hero who holds
    // a direction but gets nowhere, for instance against a wall.
    if (std::fabs(m_CurrentSidewayVelocity) >= kSpeedBootsDustBelow) return;
    const engine::Vec2 p = Position();
    if (std::fabs(p.x - m_PositionLast.x) <= kSpeedBootsMoved) return;
    SpawnLandingDust(p.x + CosmeticRange(2.0f, 14.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
    SpawnLandingDust(p.x + CosmeticRange(-14.0f, -2.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
    SpawnLandingDust(p.x + CosmeticRange(-14.0f, 14.0f), p.y + CosmeticRange(-14.0f, -11.0f), 0.0f);
}

void Player::UpdateRunAnimationSpeed(bool ornatePlate)
{
    // A steer scale of 1.5 gives 25.5 fps, or 20 with the ornate plate; a scale of 0.5 gives 8.5,
    // or 17 with it.
    float fps = m_SteerScale * kRunFps;
    if (ornatePlate) fps = std::clamp(fps, kRunFps, kOrnatePlateMaxFps);
    if (!m_Anim) return;
    for (std::string_view name : {std::string_view("run"), std::string_view("tiny run")}) {
        if (Animated::ANIMATION* a = m_Anim->GetAnimation(name)) a->fps = fps;
    }
}

float Player::ChangeVelocityTowardsTarget(int dir, float currentVel, float target, float accBelow, float accAbove)
{
    // Mirrors the speed so that positive means along dir; the target is therefore given as a
    // positive speed for both sides. Any dir other than LEFT counts as right.
    const float mirror = dir == static_cast<int>(PlayerInput::HOR_DIRECTION::LEFT) ? -1.0f : 1.0f;
    float v = currentVel * mirror;
    if (v < target) {
        // Neither branch overshoots: 85 with a target of 90 and a step of 10 ends at 90. For LEFT,
        // a speed of 30 to the right is -30 here and comes back as 20 after the same step.
        v = std::min(target, v + accBelow);
    } else if (v > target) {
        v = std::max(target, v - accAbove);
    }
    return v * mirror;
}
