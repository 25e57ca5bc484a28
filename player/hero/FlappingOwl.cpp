/*
 * Carries the hero or trails him, with m_Attached choosing one of the two in a fixed step. While
 * carrying, AttachedStep eases the owl into place on his sprite, picks the animation from the jump
 * button, caps his upward speed and counts towards the tired release. While free, FreeStep chases
 * a moving point above him and calls Attach once CheckForPlayerAttach agrees. m_AttachedTimer ties
 * the two together: it drives the tint, the sweat and the choice of tired clips, and only FreeStep
 * sets it back to zero. AddToHero has to run first, as it fills the pointers the rest works
 * through.
 */
#include "player/hero/FlappingOwl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroBossLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"

namespace {
// Animation names of the owl's own set.
constexpr std::string_view kIdle = "idle";
constexpr std::string_view kFlap = "flap";
constexpr std::string_view kPreGlide = "pre glide";
constexpr std::string_view kGlide = "glide";
constexpr std::string_view kGlideToFall = "glide to fall";
constexpr std::string_view kFall = "fall";
constexpr std::string_view kRelease = "release";
constexpr std::string_view kThumbsUp = "thumbs up";
constexpr std::string_view kSweatLoop = "loop";
constexpr std::string_view kSweatClip = "flapping owl sweat loop";
constexpr engine::Vec2 kSweatOffset{7.0f, 15.0f};   // drops off the brow, over the head

// Carrying.
constexpr float kAttachApproachFraction = 1.0f / 3.0f;
constexpr float kAttachApproachMaxStep = 3.0f;
constexpr int kPreGlideFrames = 13;
constexpr int kFallStepsBeforeFullSpeed = 3;
constexpr int kTintPeriodFrames = 10;
constexpr int kTintDarkFromFrame = 5;   // of each period: 5..9 dark, 0..4 white
constexpr engine::Color kTiredTint{0.3f, 0.3f, 0.3f, 1.0f};

// Free flight.
constexpr float kRisingBelowVelocity = 20.0f;
constexpr float kRiseHeightDivisor = 6.0f;
constexpr float kHoverBobHeight = 7.0f;
constexpr float kHoverBobRate = 0.125f;
constexpr float kReleaseHoldDivisor = 1.8f;
constexpr float kRoomEdgeMargin = 80.0f + 5.0f;
constexpr float kRoomEdgeDrop = 16.0f;
constexpr float kAboveBusyHero = 60.0f;
constexpr float kAboveRisingDagger = 100.0f;
constexpr float kLeadFactor = 14.0f;
constexpr float kRisingFollowDivisor = 9.0f;
constexpr float kFollowDivisor = 18.0f;
constexpr float kArenaEntryHeight = 60.0f;
constexpr float kTileUnits = 16.0f;

// Meeting the hero: his head (y + 12) near the owl's feet (y - 15).
constexpr float kHeroHeadRise = 12.0f;
constexpr float kOwlFeetDrop = 15.0f;
constexpr float kMeetVertical = 12.0f;
constexpr float kMeetHorizontal = 16.0f;
// Above the hero: between 10 and 120 units up, under 32 to either side.
constexpr float kAboveMin = 10.0f;
constexpr float kAboveMax = 120.0f;
constexpr float kAboveSide = 32.0f;

constexpr std::string_view kDropSound = "player_follow_drop";
constexpr std::string_view kShrinkSound = "player_shrink";
constexpr std::string_view kLogJumpCap = "limit upward velocity from initial jump";
constexpr std::string_view kLogBopCap = "limit upward velocity from initial BOP";

constexpr std::string_view kOwlClips[] = {kIdle, kFlap, kPreGlide, kGlide, kGlideToFall, kFall, kRelease, kThumbsUp};

// Matches anywhere in the name, so every animation containing these words counts, whatever stands
// before or after them.
bool InBubbleFrog(const Player& hero) { return hero.RawAnimation().find("bubble frog") != std::string::npos; }

// The moves that keep the owl off the hero: bubble frog, coffer, rising dagger, roll, ghost cast.
bool HeroIsBusy(const Player& hero)
{
    // Two callers depend on this list: CheckForPlayerAttach refuses the hero during these moves,
    // and FreeStep keeps the owl at a fixed height over him.
    return InBubbleFrog(hero) || hero.IsState(Player::INSIDE_COFFER) || hero.IsState(Player::RISING_DAGGER) ||
           hero.IsState(Player::ARMADILLO) || HeroGearLink::Current().GhostCastOut(hero);
}
} // namespace

// The object ends up attached but switched off, the same resting state LeaveArena returns it to.
FlappingOwl& FlappingOwl::AddToHero(Player& hero, engine::SceneObject& sprite, std::string_view sortingLayer)
{
    engine::SceneObject& object = sprite.CreateChild(std::string(kObjectName));
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName(sortingLayer);
    renderer.SetSortingOrder(1);   // over the hero it holds
    Animated& anim = object.AddComponent<Animated>();
    for (std::string_view name : kOwlClips) {
        const std::string clip = std::string(kClipPrefix) + std::string(name);
        // Each clip is stored under its short name: "flapping owl flap" is played as "flap".
        anim.AddAnimationFromLibrary(clip).name = std::string(name);
        const std::string tired = clip + std::string(kTiredSuffix);
        // Tired variants are optional; where the library has none, PlayAnimation falls back to the
        // plain clip.
        if (engine::AnimationLibrary::Has(tired)) anim.AddAnimationFromLibrary(tired).name = std::string(name) + std::string(kTiredSuffix);
    }
    // A release ends in the hover.
    for (std::string name : {std::string(kRelease), std::string(kRelease) + std::string(kTiredSuffix)}) {
        // FreeStep does not start idle while a release is showing, so the clip has to end and move
        // on to idle by itself. Both variants lead to the plain idle, since the tired count is
        // back at zero by then.
        if (Animated::ANIMATION* release = anim.GetAnimation(name)) {
            release->loop = false;
            release->nextAnimation = std::string(kIdle);
        }
    }

    engine::SceneObject& sweat = object.CreateChild(std::string(kSweatObjectName));
    auto& sweatRenderer = sweat.AddComponent<engine::SpriteRenderer>();
    sweatRenderer.SetSortingLayerName(sortingLayer);
    sweatRenderer.SetSortingOrder(2);
    sweat.AddComponent<Animated>().AddAnimationFromLibrary(kSweatClip).name = std::string(kSweatLoop);
    sweat.SetLocalPosition(kSweatOffset);
    sweat.SetActive(false);

    FlappingOwl& owl = object.AddComponent<FlappingOwl>();
    owl.m_Player = &hero;
    owl.m_SweatObject = &sweat;
    owl.m_Anim = &anim;
    owl.m_Renderer = &renderer;
    object.SetLocalPosition(owl.PlayerLocalAttachedPosition);
    owl.m_Attached = true;
    object.SetActive(false);
    return owl;
}

// ---------------------------------------------------------------- interface

void FlappingOwl::Flap()
{
    // Restarts a flap that is still running, so a quick second press gets the whole clip and
    // AttachedStep keeps its no-flap count at zero.
    PlayAnimation(kFlap, true);
    if (Player* hero = m_Player.Get(); hero && hero->Body()) {
        // Replaces the vertical speed instead of adding to it: falling at -150 or rising at 100,
        // he leaves at 200, with x kept. That is below both rise caps in AttachedStep, so a flap
        // is not cut.
        hero->Body()->SetVelocity({hero->Body()->Velocity().x, FlapYVelocity});
    }
    HasFlapped = true;
}

// m_Attached stays true while the owl is put away, so the active check is what tells a real carry
// from the resting state.
bool FlappingOwl::IsAttached() const { return GetObject().ActiveInHierarchy() && m_Attached; }

// Leaves m_AttachedTimer alone: on a catch in flight FreeStep has just zeroed it, so the new carry
// counts from there.
void FlappingOwl::Attach()
{
    m_Attached = true;
    Player* hero = m_Player.Get();
    if (hero && hero->SpriteObject()) GetObject().SetParent(hero->SpriteObject(), true);
    m_FallTimer = 0;
    HasFlapped = false;
    if (hero) m_PlayerPos_last = hero->GetObject().Position();
}

void FlappingOwl::Detach(bool releaseFromTired)
{
    m_Attached = false;
    ResetPlayer();
    GetObject().SetParent(nullptr, true);
    if (m_Renderer) m_Renderer->SetColor(engine::Color::White());
    if (m_SweatObject) m_SweatObject->SetActive(false);
    Player* hero = m_Player.Get();
    // FreeStep multiplies the hero's movement since this position by 14. A position left from long
    // ago would throw the first target far off to one side.
    if (hero) m_PlayerPos_last = hero->GetObject().Position();
    if (releaseFromTired) {
        // m_AttachedTimer still stands at its limit here, so PlayAnimation chooses the tired
        // release if there is one.
        PlayAnimation(kRelease, false);
        if (hero) {
            hero->PlaySoundPitched(kDropSound, 0.5f, 1.3f);
            hero->PlaySoundPitched(kShrinkSound, 0.5f, 1.2f);
        }
    }
}

void FlappingOwl::Reset()
{
    // A win's thumbs up is over once the owl is put away; the next visit finds it free to carry.
    m_IsDoingThumbsUpForDefeat = false;
    if (!m_Player.Get()) return;
    Attach();
    GetObject().SetActive(false);
}

void FlappingOwl::ResetPlayer()
{
    Player* hero = m_Player.Get();
    if (hero && hero->Body()) hero->Body()->SetGravityScale(Player::NORMAL_GRAVITY_SCALE);
}

void FlappingOwl::PlayAnimation(std::string_view anim, bool restart)
{
    if (!m_Anim) return;
    if (m_AttachedTimer >= kTiredFromFrames) {
        const std::string tired = std::string(anim) + std::string(kTiredSuffix);
        if (m_Anim->HasAnimation(tired)) {
            m_Anim->PlayAnimation(tired, restart);
            return;
        }
    }
    m_Anim->PlayAnimation(anim, restart);
}

std::string FlappingOwl::GetAnimation() const
{
    if (!m_Anim) return {};
    std::string name = m_Anim->GetCurrentAnimation();
    // The two step methods compare with plain names. With the suffix left on, a tired flap would
    // not be recognised as a flap and would be replaced before it finished.
    if (name.ends_with(kTiredSuffix)) name.resize(name.size() - kTiredSuffix.size());
    return name;
}

bool FlappingOwl::IsAbovePlayer() const
{
    const Player* hero = m_Player.Get();
    if (!hero) return false;
    const engine::Vec3 owl = GetObject().Position();
    const engine::Vec3 p = hero->GetObject().Position();
    const float up = owl.y - p.y;
    return up > kAboveMin && up < kAboveMax && std::fabs(owl.x - p.x) < kAboveSide;
}

bool FlappingOwl::CheckForPlayerAttach() const
{
    const Player* hero = m_Player.Get();
    if (!hero) return false;
    const StageController* stage = StageController::Instance();
    if (hero->IsHurt() || hero->IsGrounded() || (stage && stage->DEBUG_FLIGHT_MODE) || HeroIsBusy(*hero)) return false;
    const engine::Vec3 owl = GetObject().Position();
    const engine::Vec3 p = hero->GetObject().Position();
    // Put together, the owl's origin must be 15 to 39 units above the hero's, ideally 27, and at
    // most 16 to either side.
    return std::fabs((p.y + kHeroHeadRise) - (owl.y - kOwlFeetDrop)) <= kMeetVertical && std::fabs(p.x - owl.x) <= kMeetHorizontal;
}

// The flag stops OnFixedUpdate outright, so neither step can replace the thumbs up with another
// animation. Reset or EnterArena lifts it.
void FlappingOwl::OnGenieDefeatOwlCelebrate()
{
    PlayAnimation(kThumbsUp, true);
    m_IsDoingThumbsUpForDefeat = true;
}

void FlappingOwl::EnterArena()
{
    m_IsDoingThumbsUpForDefeat = false;
    GetObject().SetActive(true);
    if (const Player* hero = m_Player.Get()) {
        GetObject().SetPosition(hero->GetObject().Position() + engine::Vec3{0.0f, kArenaEntryHeight, 0.0f});
    }
    // Starts no animation of its own; the next FreeStep brings in idle and clears a tired count
    // left from an earlier visit.
    Detach(false);
}

void FlappingOwl::LeaveArena()
{
    Attach();
    GetObject().SetActive(false);
}

// ---------------------------------------------------------------- life cycle

void FlappingOwl::OnEnable()
{
    if (m_Listening) return;
    // The callback holds a handle, not a bare pointer, so a celebration that arrives after the owl
    // is gone does nothing.
    m_CelebrateToken = HeroBossLinks::Get().listenOwlCelebrate([owl = engine::Handle<FlappingOwl>(this)] {
        if (FlappingOwl* o = owl.Get()) o->OnGenieDefeatOwlCelebrate();
    });
    m_Listening = true;
}

void FlappingOwl::OnDisable()
{
    if (m_Listening) HeroBossLinks::Get().stopListeningOwlCelebrate(m_CelebrateToken);
    m_Listening = false;
    // Covers an owl switched off in the middle of a carry, where Detach has not run.
    ResetPlayer();
}

void FlappingOwl::OnDestroy()
{
    if (m_Listening) HeroBossLinks::Get().stopListeningOwlCelebrate(m_CelebrateToken);
    m_Listening = false;
    m_Player = nullptr;
}

void FlappingOwl::OnFixedUpdate()
{
    if (m_IsDoingThumbsUpForDefeat) return;
    Player* hero = m_Player.Get();
    // Read before the refresh below, so FreeStep gets the hero's x of the previous step and can
    // work out how far he moved.
    const float heroXLast = m_PlayerPos_last.x;
    if (hero) m_PlayerPos_last = hero->GetObject().Position();
    if (m_Attached) {
        AttachedStep();
    } else {
        FreeStep(heroXLast);
    }
}

void FlappingOwl::AttachedStep()
{
    Player* hero = m_Player.Get();
    // Settle onto the hero's back.
    const engine::Vec3 local = GetObject().LocalPosition();
    // Closes a third of the gap per step, at most 3 units: a gap of 30 would give 10 and is cut to
    // 3, a gap of 6 gives 2.
    engine::Vec3 move = (PlayerLocalAttachedPosition - local) * kAttachApproachFraction;
    const float length = move.Length();
    if (length > kAttachApproachMaxStep) move = move * (kAttachApproachMaxStep / length);
    GetObject().SetLocalPosition(local + move);

    // Stays false until FreeStep sees the hero on the ground, so after a release he must land
    // before the owl can take him again.
    m_CanAttach = false;
    ++m_AttachedTimer;

    const PlayerInput* input = hero ? hero->Input() : nullptr;
    const bool jumpHeld = input && input->m_HoldingJump;
    const std::string current = GetAnimation();
    // An unfinished flap is left to play out, and the no-flap count starts only after it. From
    // then on a held jump wins over the count; without it the first 13 steps show the pre glide,
    // and later ones lead down to the fall.
    if (current == kFlap && m_Anim && !m_Anim->HasFinished()) {
        m_NoFlapTimer = 0;
    } else {
        ++m_NoFlapTimer;
        if (jumpHeld) {
            PlayAnimation(kGlide, false);
        } else if (m_NoFlapTimer <= kPreGlideFrames) {
            PlayAnimation(kPreGlide, false);
        } else if (current == kGlide) {
            PlayAnimation(kGlideToFall, false);
        } else {
            PlayAnimation(kFall, false);
        }
    }
    // Counts only steps in the fall animation. IsGliding asks for less than 3, so it still holds
    // during the first two of them.
    m_FallTimer = GetAnimation() == kFall ? m_FallTimer + 1 : 0;

    if (hero && hero->Body()) {
        engine::Rigidbody& body = *hero->Body();
        const engine::Vec2 v = body.Velocity();
        const bool bop = hero->IsState(Player::BOP);
        // Only upward speed is limited, and x is kept. A bop has its own higher cap, which applies
        // whether or not jump is held; an ordinary rise without the button is not capped here.
        if (jumpHeld && !bop && v.y > kJumpRiseCap) {
            body.SetVelocity({v.x, kJumpRiseCap});
            engine::Log::Info(kLogJumpCap);
        } else if (bop && v.y > kBopRiseCap) {
            body.SetVelocity({v.x, kBopRiseCap});
            engine::Log::Info(kLogBopCap);
        }
    }

    if (m_AttachedTimer >= kTiredFromFrames) {
        // 145 % 10 is 5, so the first tired step is dark at once: 145 to 149 dark, 150 to 154
        // white, and so on.
        const bool dark = m_AttachedTimer % kTintPeriodFrames >= kTintDarkFromFrame;
        if (m_Renderer) m_Renderer->SetColor(dark ? kTiredTint : engine::Color::White());
        // Checked so that the sweat loop starts once and is not restarted on each tired step.
        if (m_SweatObject && !m_SweatObject->ActiveSelf()) {
            m_SweatObject->SetActive(true);
            if (Animated* sweat = m_SweatObject->GetComponent<Animated>()) sweat->PlayAnimation(kSweatLoop, true);
        }
        // Counting from 145, the tint and sweat give 75 steps of warning before he is dropped at
        // 220.
        if (m_AttachedTimer >= MaxAttachTime) {
            Detach(true);
            return;
        }
    }
    if (hero && hero->IsGrounded()) Detach(false);
}

void FlappingOwl::FreeStep(float heroXLast)
{
    // Cleared ahead of the early return, so the tired count ends even when there is no hero or
    // stage to follow.
    m_AttachedTimer = 0;
    Player* hero = m_Player.Get();
    StageController* stage = StageController::Instance();
    if (!hero || !stage) return;
    engine::Rigidbody* body = hero->Body();
    const float vy = body ? body->Velocity().y : 0.0f;
    const engine::Vec3 p = hero->GetObject().Position();
    const engine::Vec3 owl = GetObject().Position();
    // Holds near the top of a jump and also on the way down, since negative speeds are below 20
    // too.
    const bool rising = hero->m_HasJumpedBeforeAir && vy < kRisingBelowVelocity;
    const bool inAir = hero->IsState(Player::AIR);

    float above = FlyOverDistance;
    // Brings the owl down to meet him: at a speed of 18 it aims 3 units above, and when he falls,
    // at his own height. Otherwise it keeps 72 units up.
    if (rising || (inAir && vy >= 0.0f && IsAbovePlayer())) above = vy > 0.0f ? vy / kRiseHeightDivisor : 0.0f;
    engine::Vec3 target{0.0f, p.y + above + kHoverBobHeight * std::sin(kHoverBobRate * static_cast<float>(stage->Timer())), p.z};
    // While the release plays, the owl gives up only part of its height: 18 units above the
    // target, the target is raised by 10 and 8 remain to close.
    if (GetAnimation() == kRelease) target.y += (owl.y - target.y) / kReleaseHoldDivisor;
    if (const ILevelLink* level = stage->CurrentLevel()) {
        const float left = level->LevelPosition().x;
        const float right = left + static_cast<float>(level->WidthTiles()) * kTileUnits;
        // In a room 320 units wide the owl flies lower while the hero is less than 85 units from
        // either side, that is below 85 or above 235.
        if (p.x - left < kRoomEdgeMargin || right - p.x < kRoomEdgeMargin) target.y -= kRoomEdgeDrop;
    }
    // Overwrites the height worked out so far, including the bob, the release and the room edge
    // drop.
    if (HeroIsBusy(*hero)) target.y = p.y + (hero->IsState(Player::RISING_DAGGER) ? kAboveRisingDagger : kAboveBusyHero);
    // Leads him by 14 steps of his own movement: at 2 units per step the owl aims 28 ahead, and
    // over a standing hero it aims straight above.
    target.x = p.x + kLeadFactor * (p.x - heroXLast);

    // A gap of 90 gives a step of 10 when closing in for a catch, with no limit. Otherwise it
    // gives 5, which MaxSpeed cuts to 4.
    engine::Vec3 step = (target - owl) * (1.0f / (rising ? kRisingFollowDivisor : kFollowDivisor));
    if (!rising) {
        const float length = step.Length();
        if (length > MaxSpeed) step = step * (MaxSpeed / length);
    }
    GetObject().SetPosition(owl + step);

    if (GetAnimation() != kRelease) PlayAnimation(kIdle, false);
    // CheckForPlayerAttach rejects a grounded hero, so landing only arms the catch and the jump
    // after it makes it possible.
    if (hero->IsGrounded()) m_CanAttach = true;
    if (!m_CanAttach) return;
    if (CheckForPlayerAttach()) {
        Attach();
        engine::Log::Info(kTookHeroLog);
    }
}
