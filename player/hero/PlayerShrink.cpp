// The hero shrinking to a tiny hero and growing back, the small steps in between, and the two item
// poses (the altar's sacrifice and the new-item prize).
#include <string>

#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kShrinkLock = "shrink";
constexpr std::string_view kGrowLock = "grow";
constexpr float kSizeSoundVolume = 0.7f;
constexpr float kShrinkStepForward = 2.0f;
constexpr float kShrinkLaughChance = 100.0f;
// The tiny hero's points are half the normal ones, as its colliders and art are.
constexpr float kSmallPointScale = 0.5f;
// The regrow probes sit at the height of a grown hero's middle (one tile above the feet).
constexpr float kRegrowProbeRise = 16.0f;
constexpr float kRegrowProbeRadius = 1.0f;
constexpr float kRegrowWideX = 11.0f;
constexpr float kRegrowNarrowX = 3.9f;
constexpr float kRegrowAirDrop = 14.0f;
constexpr float kRegrowWallX = 8.0f;
constexpr float kRegrowWallPush = 6.0f;

// Null when no link is registered, so callers test the result before touching the pips.
HealthBar* Bar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}

void UpdateMusic()
{
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
}

bool NamedFreezeActive()
{
    IStageLink* stage = StageLink::Current();
    return stage && !stage->FreezeList().empty();
}
} // namespace

// Starts the shrink; FinishShrink completes it. The SMALL state and the halved points apply at
// once, while m_IsSmall and the colliders change only in FinishShrink.
void Player::Shrink()
{
    static const std::vector<int> kKept = {DYNAMO_GREAVES_SPEED_BOOST, DYNAMO_GAUNTLETS_CHARGE};
    ResetStates(true, true, true, true, true, true, true, true, &kKept, true);
    // m_IsSmall still holds the size from before this call, so a hero who is already tiny plays
    // "shrink again".
    PlayAnimation(m_IsSmall ? "shrink again" : "shrink", true);
    SetState(SMALL, true);
    // Set to the full count on every shrink, so being shrunk again while tiny restarts the wait.
    m_ShrunkTimer = kShrunkFrames;
    HeroHudLink::Current().RefreshRelicSlot();
    if (m_Input) {
        // The animation is started before this lock because the predicate turns true as soon as
        // neither shrink animation is current.
        m_Input->DisableInput(std::string(kShrinkLock), true, true, [this] {
            const std::string anim = GetCurrentAnimation();
            return anim != "shrink" && anim != "shrink again";
        });
    }
    if (m_SpriteObject) m_SpriteObject->SetActive(true);
    ApplySizePoints(true);
    if (HealthBar* bar = Bar()) {
        bar->ChangeToSmallPips();
        bar->UpdateNumberOfPips(-1, -1, true, -1);
        bar->UpdatePipSprites();
    }
    if (m_Effects.playSound) m_Effects.playSound("player_shrink", kSizeSoundVolume);
    TimeScaleBypass::FreezeGame(kDefaultFreeze, TimeScaleBypass::CATEGORY::ALL);
    UpdateMusic();
}

// Must follow Shrink, since it lifts the kDefaultFreeze taken there.
void Player::FinishShrink()
{
    SetSmall(true);
    PlayAnimation(IDLE);
    MoveHeroTo(Position() + Forward({kShrinkStepForward, 0.0f}));
    TimeScaleBypass::UnfreezeGame(kDefaultFreeze);
    HeroGearLink::Current().FigureCompanionsLaugh(*this, kShrinkLaughChance);
}

// Swaps the collider sets so that one is active at a time, and scales the attack container to
// match.
void Player::SetSmall(bool small)
{
    m_IsSmall = small;
    if (engine::SceneObject* colliders = m_Colliders) {
        if (engine::SceneObject* normal = colliders->FindChild("normal")) normal->SetActive(!small);
        if (engine::SceneObject* tiny = colliders->FindChild("small")) tiny->SetActive(small);
    }
    if (m_AttackObjContainer) {
        const float scale = small ? kSmallAttackScale : 1.0f;
        m_AttackObjContainer->SetLocalScale(engine::Vec2{scale, scale});
    }
}

void Player::ApplySizePoints(bool small)
{
    // The normal points are saved once, so the first call has to come while they are still full
    // size. Scaling always starts from this copy: a point at 8 goes to 4 and stays at 4 on a
    // second shrink, instead of dropping to 2.
    if (m_NormalGroundPoints.empty() && m_GroundDetection) {
        m_NormalGroundPoints = m_GroundDetection->m_GroundPoints;
        for (const engine::SceneObject* point : m_HeadPoints) {
            const engine::Vec3 p = point->LocalPosition();
            m_NormalHeadPoints.push_back({p.x, p.y});
        }
    }
    const float s = small ? kSmallPointScale : 1.0f;
    if (m_GroundDetection) {
        for (size_t i = 0; i < m_NormalGroundPoints.size() && i < m_GroundDetection->m_GroundPoints.size(); ++i) {
            m_GroundDetection->m_GroundPoints[i] = m_NormalGroundPoints[i] * s;
        }
    }
    for (size_t i = 0; i < m_NormalHeadPoints.size() && i < m_HeadPoints.size(); ++i) {
        m_HeadPoints[i]->SetLocalPosition(m_NormalHeadPoints[i] * s);
    }
}

bool Player::RegrowProbe(engine::Vec2 offset) const
{
    // Without ground detection every probe reads as clear, which makes IsAllowedToRegrow return
    // true.
    if (!m_GroundDetection) return false;
    const engine::Vec2 p = Position();
    const engine::Vec2 at{p.x + offset.x, p.y + kRegrowProbeRise + offset.y};
    return engine::Physics::Get().OverlapCircle(at, kRegrowProbeRadius, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer)) !=
           nullptr;
}

// A wall on one wide side is tolerated, because FinishReGrow can push the hero away from it; walls
// on both sides, or anything at a narrow probe, refuse the regrow.
bool Player::IsAllowedToRegrow() const
{
    if (RegrowProbe({-kRegrowWideX, 0.0f}) && RegrowProbe({kRegrowWideX, 0.0f})) return false;
    if (RegrowProbe({-kRegrowNarrowX, 0.0f}) || RegrowProbe({kRegrowNarrowX, 0.0f})) return false;
    if (IsGrounded()) return true;
    // In the air the wide pair is tested again lower down, at 16 - 14 = 2 above the hero's
    // position, and again only a hit on both sides refuses.
    return !(RegrowProbe({-kRegrowWideX, -kRegrowAirDrop}) && RegrowProbe({kRegrowWideX, -kRegrowAirDrop}));
}

// Returns true only on the step that starts the regrow.
bool Player::ShrunkTimerStep()
{
    if (!IsState(SMALL)) return false;
    // A listed freeze pauses the countdown. Otherwise a timer at 1 drops to 0 and the regrow is
    // tried in this same call.
    if (!NamedFreezeActive()) --m_ShrunkTimer;
    if (m_ShrunkTimer >= 1) return false;
    const bool allowed = IsAllowedToRegrow();
    const std::string anim = GetCurrentAnimation();
    const bool busy = IsDead() || anim == "big_gem_collect" || anim == "chest collect" || anim.find("phoenix") != std::string::npos ||
                      m_CameraPanningMovement;
    if (allowed && !busy && InputLive()) {
        ReGrow();
        return true;
    }
    // Walls too close, or a locked hero: try again a little later. Other waits retry each step.
    if (!allowed || !InputLive()) m_ShrunkTimer = kRegrowRetryFrames;
    return false;
}

void Player::ReGrow()
{
    PlayAnimation("regrow", true);
    // With SMALL off, ShrunkTimerStep returns early and cannot start a second regrow during the
    // animation.
    StopState(SMALL);
    m_ShrunkTimer = 0;
    if (m_Effects.playSound) m_Effects.playSound("player_grow", kSizeSoundVolume);
    if (m_Input) {
        m_Input->DisableInput(std::string(kGrowLock), true, true, [this] { return RawAnimation().find("regrow") == std::string::npos; });
    }
    ApplySizePoints(false);
    TimeScaleBypass::FreezeGame(kDefaultFreeze, TimeScaleBypass::CATEGORY::ALL);
    UpdateMusic();
}

// Ends what ReGrow began: full-size colliders, idle animation, then the freeze lifted.
void Player::FinishReGrow()
{
    SetSmall(false);
    PlayAnimation(IDLE);
    // A hero at x 50 with a wall at 42 moves to 56. The left side is tested first, so at most one
    // push happens.
    if (RegrowProbe({-kRegrowWallX, 0.0f})) {
        MoveHeroTo(Position() + engine::Vec2{kRegrowWallPush, 0.0f});
    } else if (RegrowProbe({kRegrowWallX, 0.0f})) {
        MoveHeroTo(Position() - engine::Vec2{kRegrowWallPush, 0.0f});
    }
    HeroHudLink::Current().RefreshRelicSlot();
    TimeScaleBypass::UnfreezeGame(kDefaultFreeze);
    if (HealthBar* bar = Bar()) {
        bar->ResetHealthPerPip(-1);
        bar->UpdateNumberOfPips(-1, -1, true, -1);
        bar->UpdatePipSprites();
    }
}

// The flag follows the request even when no animation plays. The start pose needs an idle hero,
// and the end pose plays only if the start pose is still current.
void Player::SacrificeItem(bool active)
{
    m_Sacrifice = active;
    if (active && IsplayingIdleAnim()) {
        PlayAnimation("sacrifice start", true);
    } else if (!active && GetCurrentAnimation() == "sacrifice start") {
        PlayAnimation("sacrifice end", true);
    }
}

// Takes no freeze or input lock of its own here, so EndNewItemPrize only has to return to idle.
void Player::StartNewItemPrize()
{
    ResetStates(true, false, false, true, true, true, true, true, nullptr, true);
    PlayAnimation("item prize");
}

void Player::EndNewItemPrize() { PlayAnimation(IDLE); }
