/*
 * Runs one whackable pixie from the moment it appears until it is caught and removed. Create fills
 * a pixie from its data and starts a state machine: Appear leads to PerformAction, by way of a
 * run-away for the last pixie in the pit, and a catch leads to Disappear. PerformAction holds one
 * action, picked by type, which moves the pixie and may block a hit. Step drives all of this once
 * per fixed step, and the states change the pixie through its own setters for hitbox, danger,
 * bobbing and velocity. Once the pixie is marked as removed, steps, hits and state changes do
 * nothing.
 */
#include "minigames/pixies/WhackablePixie.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "minigames/MinigameWorld.hpp"
#include "minigames/guild/GuildEntryMapDigPoint.hpp"
#include "minigames/pixies/PixieAnimation.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

namespace Pixie_Minigame {
namespace {
// Bob
constexpr float kBobAmplitude = 0.2f;
// Radians per second, so one full bob takes 2 pi / 4, about 1.57 seconds.
constexpr float kBobRate = 4.0f;
// Appearing and catching
constexpr float kAppearTintSeconds = 0.15f;
constexpr float kAppearSparkleDelaySeconds = 0.13f;
constexpr float kCatchTintSeconds = 0.12f;
constexpr float kDeadlyDelaySeconds = 0.5f;
constexpr float kShieldSparkRadius = 4.0f;
// Actions
constexpr float kAvoidReachX = 16.0f;
constexpr float kAvoidReachY = 20.0f;
constexpr float kHoverHalfWidth = 32.0f;
constexpr float kHoverRate = 3.0f;
constexpr float kOrbitRate = 1.5f;
constexpr float kPathSpeed = 100.0f;
constexpr float kPathStillDistance = 0.00001f;
constexpr int kDigHitsToRelease = 3;
constexpr int kDustPuffs = 3;
constexpr int kReappearFrames = 25;
// The last pixie's run-away in the pit
constexpr float kRunAwayWaitSeconds = 0.5f;
constexpr float kRunAwaySpeed = 200.0f;
constexpr float kOffScreenMargin = 48.0f;
// How far beyond the left screen edge the pixie still counts as seen. The run-away uses it to
// decide on a puff, and the pit's last action uses it to decide whether to wait before taunting.
constexpr float kVisibleMargin = 8.0f;
constexpr float kRunAwayMinX = -200.0f;
// Disappearing
constexpr float kDigOutRise = 36.0f;
constexpr float kDigOutLaunchSpeed = 700.0f;
constexpr int kDigOutLaunchSteps = 2;
constexpr int kDigOutStillSteps = 8;

constexpr float kVolume = 0.7f;

float StepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Looks and sound only: the system generator.
float Cosmetic(float lo, float hi) { return Utilities::srand(lo, hi); }

// The hook is called before the sound manager, so a listener hears of every request made here.
void PlaySound(std::string_view key, float volume, float pitch = 1.0f)
{
    if (auto& fn = WhackablePixie::Fx().sound) fn(key, volume, pitch);
    SoundManager::Play(key, volume, false, 8, false, pitch);
}

// A point of the unit disc.
engine::Vec2 CosmeticDiscPoint()
{
    // The square root spreads the points evenly over the area. A draw of 0.25 gives radius 0.5, so
    // a quarter of the points fall in the inner half-radius disc, which is a quarter of the area.
    // Without the root they would crowd the centre.
    const float angle = Cosmetic(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float radius = std::sqrt(Cosmetic(0.0f, 1.0f));
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// Empty when there is no stage or no current level.
std::string_view CurrentLevelName()
{
    StageController* stage = StageController::Instance();
    return stage && stage->m_CurrentLevel ? std::string_view(stage->m_CurrentLevel->LevelName()) : std::string_view{};
}

float ScreenLeft()
{
    // Without a camera the edge lies so far left that no pixie passes it, and the run-away then
    // ends at kRunAwayMinX instead.
    CameraController* camera = CameraController::Instance();
    return camera ? camera->GetScreenLeft() : -1.0e9f;
}
} // namespace

// --- States and actions ------------------------------------------------------------------------

class WhackablePixie::PixieState : public State {
public:
    // Not owned. BuildStateMachine sets it before OnInitialise runs, so every later callback may
    // use it unchecked.
    WhackablePixie* pixie = nullptr;
    int timerFrames = 0;
    float timerSeconds = 0.0f;

    void OnStateEnter() override
    {
        State::OnStateEnter();
        timerFrames = 0;
        timerSeconds = 0.0f;
    }
    void OnFixedUpdate() override
    {
        // Derived states call this first, so their own code sees 1, not 0, in the first step after
        // entry.
        ++timerFrames;
        timerSeconds += StepSeconds();
    }
    // Hits do nothing by default. Only PerformAction overrides this, so a pixie that is appearing,
    // running away or disappearing can't be caught by a hit.
    virtual void OnHit(const HitInfo&) {}
    virtual void OnBoppedColliderEnter(std::string_view) {}
};

// What a pixie does while it can be caught. One action is built per pixie and kept by
// PerformAction, so its timer and hit count last as long as the state object and are not reset on
// entry.
class WhackablePixie::PixieAction {
public:
    virtual ~PixieAction() = default;
    // Set only while a curve is being flown; IsMovingAlongCurve reports on its presence.
    std::unique_ptr<MovementCurveRunner> runner;
    float timerSeconds = 0.0f;
    engine::Vec2 origin{};
    WhackablePixie* pixie = nullptr;

    static std::unique_ptr<PixieAction> TypeToAction(TYPE type);
    void Init(WhackablePixie& owner)
    {
        pixie = &owner;
        OnInitialise();
    }
    // Runs while the state machine is being built, after Create has placed the pixie, so the
    // origin is the authored position.
    virtual void OnInitialise() { origin = pixie->Position2(); }
    virtual void OnEnter() {}
    virtual void OnFixedUpdate()
    {
        timerSeconds += StepSeconds();
        if (runner) runner->OnFixedUpdate();
    }
    // Sets blocked when the action keeps the pixie from being caught.
    virtual void OnHit(const HitInfo&, bool& blocked) { blocked = false; }
    virtual void OnBoppedColliderEnter(std::string_view) {}
    // -1 means that this action doesn't count hits.
    virtual int HitCount() const { return -1; }
};

class WhackablePixie::Static : public PixieAction {
public:
    void OnEnter() override { pixie->PlayAnimation(PixieAnimation::ANIM_IDLE); }
};

// Dodges once per path point and can be caught after that. With two points, the first two attempts
// send it to point 0 and point 1, and the third hit is no longer blocked. With an empty path the
// first hit catches it.
class WhackablePixie::Avoid : public PixieAction {
public:
    int hitCount = 0;
    bool isPlayingAvoidAnim = false;
    engine::Vec2 lastPos{};

    void OnFixedUpdate() override
    {
        PixieAction::OnFixedUpdate();
        // The flight is over, so the hitbox that TryAvoid switched off comes back. After the last
        // path point the pixie also becomes boppable, as no dodge is left to escape a bounce.
        if (runner && runner->IsFinished()) {
            pixie->SetHittable(true);
            if (hitCount >= static_cast<int>(pixie->m_Path.size())) pixie->SetBoppable(true);
            runner.reset();
        }
        if (isPlayingAvoidAnim && pixie->animation && pixie->animation->HasFinished()) {
            pixie->animation->Taunt();
            isPlayingAvoidAnim = false;
        }
        // An inactive hitbox means a dodge is still in flight, so coming near can't start another
        // one on top of it. Pixies flagged boppable don't flee from the hero's approach at all.
        if (pixie->HasFlagged(FLAG::BOPPABLE) || !pixie->IsHittable()) return;
        IMinigameWorld& world = MinigameWorldLink::Current();
        if (!world.HasHero()) return;
        const engine::Vec2 hero = world.HeroPosition();
        const engine::Vec2 at = pixie->Position2();
        // The reach is a box around the pixie, not a circle: under 16 units sideways and under 20
        // up or down, both at once.
        if (std::abs(hero.x - at.x) < kAvoidReachX && std::abs(hero.y - at.y) < kAvoidReachY) TryAvoid();
    }
    void OnHit(const HitInfo&, bool& blocked) override { blocked = TryAvoid(); }
    void OnBoppedColliderEnter(std::string_view name) override
    {
        if (!pixie->HasFlagged(FLAG::BOPPABLE) && name == kBopAttack) TryAvoid();
    }
    int HitCount() const override { return hitCount; }

    bool TryAvoid()
    {
        ++hitCount;
        // Leaves before anything is moved or switched, so the pixie stays where it is and OnHit
        // reports the hit as not blocked.
        if (hitCount > static_cast<int>(pixie->m_Path.size())) return false;
        lastPos = pixie->Position2();
        // The count was raised above, so it starts at 1 here and the first dodge goes to index 0.
        const engine::Vec2 target = pixie->m_Path[static_cast<size_t>(hitCount - 1)];
        // True for a target on the left, the reverse of RunBackAndForth, so the pixie looks back
        // to where it came from while it flies.
        pixie->Flip(target.x < lastPos.x);
        runner = std::make_unique<MovementCurveRunner>(pixie->GetObject(), pixie->avoidCurve, lastPos, target);
        // Either lookup may give null for a point outside the known levels, and then the dodge
        // keeps its normal time.
        const Level* from = TrackCurrentLevel::GetLevelAtPosition(lastPos);
        const Level* to = TrackCurrentLevel::GetLevelAtPosition(target);
        // Crossing into the next room slows the dodge so the camera can follow.
        if (from && to && from != to) runner->SetTotalTime(pixie->avoidCurve.totalTime * WhackablePixie::slowDownMultAcrossLevelTransition);
        // Stays off until OnFixedUpdate sees the curve finished, so one swing can't use up several
        // path points.
        pixie->SetHittable(false);
        pixie->PlayAnimation(PixieAnimation::ANIM_DODGE);
        isPlayingAvoidAnim = true;
        PlaySound("player_air_spin", kVolume, Cosmetic(0.9f, 1.1f));
        if (hitCount == 1) ZudozedaTauntSFX();
        return true;
    }
};

class WhackablePixie::Hover : public PixieAction {
public:
    void OnInitialise() override
    {
        PixieAction::OnInitialise();
        // Puts the pixie on its curve right away, so a pixie with an offset doesn't jump there in
        // its first step.
        Place();
    }
    void OnEnter() override
    {
        if (pixie->animation) pixie->animation->SetFlyFaster(!pixie->HasFlagged(FLAG::GROUNDED));
        pixie->PlayAnimation(PixieAnimation::ANIM_IDLE);
    }
    void OnFixedUpdate() override
    {
        PixieAction::OnFixedUpdate();
        Place();
    }
    // A figure of eight 64 wide and 32 high around the origin.
    void Place()
    {
        // The offset counts whole turns: 0.25 starts at a quarter turn, where x is 32 to the right
        // and y is 0. At a speed of 1 one loop takes 2 pi / 3, about 2.1 seconds. Y is greatest at
        // an eighth of a turn: 32 * 0.707 * 0.707 = 16.
        const float theta = 2.0f * std::numbers::pi_v<float> * pixie->m_Data.orbitOffset + pixie->m_Data.Speed() * kHoverRate * timerSeconds;
        pixie->MoveTo({origin.x + kHoverHalfWidth * std::sin(theta), origin.y + kHoverHalfWidth * std::sin(theta) * std::cos(theta)});
    }
};

class WhackablePixie::Orbit : public PixieAction {
public:
    void OnInitialise() override
    {
        PixieAction::OnInitialise();
        Place();
        if (pixie->animation) pixie->animation->InitRecolour();
    }
    void OnEnter() override
    {
        if (pixie->animation) pixie->animation->SetFlyFaster(!pixie->HasFlagged(FLAG::GROUNDED));
        pixie->PlayAnimation(pixie->HasFlagged(FLAG::DEADLY) ? PixieAnimation::ANIM_SPIKE_BALL : PixieAnimation::ANIM_IDLE);
    }
    void OnFixedUpdate() override
    {
        PixieAction::OnFixedUpdate();
        Place();
    }
    void Place()
    {
        // The authored position is the centre, not a point of the circle: offset 0 starts one
        // radius to its right, and offset 0.5 one radius to its left. At a speed of 1 a round
        // takes about 4.2 seconds.
        const float theta = 2.0f * std::numbers::pi_v<float> * pixie->m_Data.orbitOffset + pixie->m_Data.Speed() * kOrbitRate * timerSeconds;
        pixie->MoveTo({origin.x + pixie->m_Data.radius * std::cos(theta), origin.y + pixie->m_Data.radius * std::sin(theta)});
    }
};

class WhackablePixie::RunBackAndForth : public PixieAction {
public:
    // Starts before the path, so the first NextTarget picks point 0.
    int index = -1;

    void OnEnter() override
    {
        NextTarget();
        const bool deadly = pixie->HasFlagged(FLAG::DEADLY);
        const bool grounded = pixie->HasFlagged(FLAG::GROUNDED);
        if (pixie->animation) pixie->animation->SetFlyFaster(!deadly && !grounded);
        pixie->PlayAnimation(deadly && grounded ? PixieAnimation::ANIM_RUN_SHOP
                             : deadly           ? PixieAnimation::ANIM_SPIKE_BALL
                                                : PixieAnimation::ANIM_IDLE);
    }
    void OnFixedUpdate() override
    {
        PixieAction::OnFixedUpdate();
        if (pixie->m_Path.empty()) return;
        const engine::Vec2 toTarget = Target() - pixie->Position2();
        const engine::Vec2 v = pixie->m_Velocity;
        // A negative dot product means the target now lies behind the direction of travel, so it
        // has been reached or passed. Moving right at 100 with the target at x 100 and the pixie
        // at 101 gives -1 * 100, and the next point is taken. This needs no arrival distance that
        // a fast pixie could step over.
        if (toTarget.x * v.x + toTarget.y * v.y < 0.0f) NextTarget();
    }
    engine::Vec2 Target() const { return pixie->m_Path[static_cast<size_t>(index)]; }
    void NextTarget()
    {
        if (pixie->m_Path.empty()) {
            pixie->m_Velocity = {};
            return;
        }
        // Wraps from the last point to the first, so two points give a run to and fro and more
        // points a closed loop.
        index = (index + 1) % static_cast<int>(pixie->m_Path.size());
        const engine::Vec2 d = Target() - pixie->Position2();
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        const float speed = kPathSpeed * pixie->m_Data.Speed();
        // The length check keeps the division from a zero length when the pixie already stands on
        // its target. Step does the actual moving, after the action has set the velocity.
        pixie->m_Velocity = length < kPathStillDistance ? engine::Vec2{} : engine::Vec2{d.x / length * speed, d.y / length * speed};
        // Nearly vertical legs keep the old facing, which avoids needless turning, and spike balls
        // are never turned.
        if (std::abs(d.x) > 1.0f && !pixie->m_Data.IsSpikeBall()) pixie->Flip(d.x >= 0.0f);
    }
};

// A pixie stuck in the ground that takes three dig-down hits from the hero. The first two are
// blocked, each showing the next stuck clip with a shake, and the third is let through so that
// PerformAction catches it.
class WhackablePixie::DigOut : public PixieAction {
public:
    int hitCount = 0;

    void OnEnter() override { pixie->PlayAnimation(PixieAnimation::ANIM_STUCK_1); }
    void OnHit(const HitInfo& hit, bool& blocked) override
    {
        // Blocked from the start, so an early return below leaves the pixie uncaught and its count
        // unchanged.
        blocked = true;
        // Only the shovel's dig-down loosens it.
        if (!hit.byHero || !hit.digDown) return;
        ++hitCount;
        if (hitCount < kDigHitsToRelease) {
            PlaySound("player_dig_dirt", kVolume);
            pixie->PlayAnimation(hitCount == 1 ? PixieAnimation::ANIM_STUCK_2 : PixieAnimation::ANIM_STUCK_3);
            if (pixie->shake) pixie->shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
        } else {
            PlaySound("player_air_swoosh", kVolume);
            blocked = false;
        }
        ThrowEarth();
    }
    int HitCount() const override { return hitCount; }

    void ThrowEarth()
    {
        // Earth flies from where the figure is drawn; the root position serves only when there is
        // no figure.
        const engine::Vec3 at = pixie->animation ? pixie->animation->GetObject().Position() : pixie->GetObject().Position();
        using Ground = PixieAnimation::DAMAGED_GROUND_TYPE;
        const std::optional<Ground>& ground = pixie->m_Data.damagedGroundType;
        // Grass, cloud and shop ground throw clods. Any other ground, or none set, gives three
        // scattered dust puffs.
        if (ground && (*ground == Ground::GRASS || *ground == Ground::CLOUD || *ground == Ground::SHOP)) {
            if (auto& fn = WhackablePixie::Fx().dirt) fn(GuildEntryMapDigPoint::kDirtClods, at);
            GuildEntryMapDigPoint::SpawnDirt(GuildEntryMapDigPoint::kDirtClods, at);
            return;
        }
        for (int i = 0; i < kDustPuffs; ++i) {
            const engine::Vec3 puff{at.x + Cosmetic(-8.0f, 8.0f), at.y + Cosmetic(-4.0f, 4.0f), at.z};
            if (auto& fn = WhackablePixie::Fx().effect) fn("dust puff small", puff);
            ObjectPool::CreateIfPooled("dust puff small", 0, puff);
        }
    }
};

// The last part of the pigeon type, where the hidden pixie taunts through the decoy figure. It is
// entered straight from Appear, or after the run-away in the pit.
class WhackablePixie::GuildEntryEndAction : public PixieAction {
public:
    int reappearTimer = 0;

    void OnEnter() override
    {
        const bool drawn = pixie->animation && pixie->animation->IsVisible();
        // A figure still drawn has not run away, and one beyond the left edge has left unseen;
        // both taunt at once. A pixie that vanished on screen waits first, so it doesn't turn up
        // at the decoy in the same moment.
        if (drawn || pixie->Position2().x <= ScreenLeft() - kVisibleMargin) {
            pixie->SetTaunting();
            return;
        }
        reappearTimer = kReappearFrames;
        // PerformAction has just switched the hitbox on, so it must go off again for the wait.
        // SetTaunting restores it.
        pixie->SetHittable(false);
    }
    void OnFixedUpdate() override
    {
        PixieAction::OnFixedUpdate();
        // Fires once, on the 25th step, as the timer then rests at 0 and the first test fails.
        if (reappearTimer > 0 && --reappearTimer == 0) pixie->SetTaunting();
    }
};

// Gives null for a value outside the enum. PerformAction accepts that: the pixie then stays where
// it is and the first accepted hit catches it, unless it is deadly.
std::unique_ptr<WhackablePixie::PixieAction> WhackablePixie::PixieAction::TypeToAction(TYPE type)
{
    switch (type) {
    case TYPE::STATIC: return std::make_unique<Static>();
    case TYPE::AVOID: return std::make_unique<Avoid>();
    case TYPE::HOVER: return std::make_unique<Hover>();
    case TYPE::PATH: return std::make_unique<RunBackAndForth>();
    case TYPE::DIG_OUT: return std::make_unique<DigOut>();
    case TYPE::ORBIT: return std::make_unique<Orbit>();
    case TYPE::PIGEON: return std::make_unique<GuildEntryEndAction>();
    }
    return nullptr;
}

namespace {
// These strings are both the keys of the state map and what ToString returns, so a state must use
// the same constant in both places.
constexpr std::string_view kAppearKey = "Pixie_Minigame::WhackablePixie::Appear";
constexpr std::string_view kPerformActionKey = "Pixie_Minigame::WhackablePixie::PerformAction";
constexpr std::string_view kDisappearKey = "Pixie_Minigame::WhackablePixie::Disappear";
constexpr std::string_view kRunningKey = "Pixie_Minigame::WhackablePixie::GuildEntryEndRunning";
} // namespace

// A pass-through state that starts the entrance and asks for the next state as soon as it is
// entered.
class WhackablePixie::Appear : public PixieState {
public:
    std::string ToString() const override { return std::string(kAppearKey); }
    void OnStateEnter() override
    {
        PixieState::OnStateEnter();
        if (pixie->animation) pixie->animation->SetTint(engine::Color::White(), 1.0f, kAppearTintSeconds, true);
        // Kept on the pixie and counted down in Step, because this state doesn't last long enough
        // to time it.
        pixie->m_SparkleDelaySeconds = kAppearSparkleDelaySeconds;
        const bool runsAway = pixie->m_Type == TYPE::PIGEON && CurrentLevelName() == kPitLevel;
        pixie->ChangeState(runsAway ? kRunningKey : kPerformActionKey);
    }
};

// The only state in which the pixie can be hit. It opens the pixie up on entry, passes steps and
// hits to the action, and closes everything again on exit.
class WhackablePixie::PerformAction : public PixieState {
public:
    std::unique_ptr<PixieAction> action;
    float deadlyDelaySeconds = 0.0f;

    std::string ToString() const override { return std::string(kPerformActionKey); }
    void OnInitialise() override
    {
        // Built once with the state machine and not on entry, so ActionHitCount can still read it
        // after this state has been left.
        action = PixieAction::TypeToAction(pixie->m_Type);
        if (action) action->Init(*pixie);
    }
    void OnStateEnter() override
    {
        PixieState::OnStateEnter();
        pixie->SetBobbing(pixie->HasFlagged(FLAG::BOBBING));
        pixie->SetBoppable(pixie->HasFlagged(FLAG::BOPPABLE));
        // The hurting collider stays off for the first half second after entry; OnFixedUpdate then
        // switches it on.
        if (pixie->HasFlagged(FLAG::DEADLY)) deadlyDelaySeconds = kDeadlyDelaySeconds;
        else pixie->SetDeadly(false);
        // Must come before the action's OnEnter, which may switch the hitbox off again, as the
        // pigeon's wait does.
        pixie->SetHittable(true);
        if (action) action->OnEnter();
    }
    void OnFixedUpdate() override
    {
        PixieState::OnFixedUpdate();
        if (deadlyDelaySeconds > 0.0f) {
            deadlyDelaySeconds -= StepSeconds();
            if (deadlyDelaySeconds <= 0.0f) pixie->SetDeadly(true);
        }
        if (action) action->OnFixedUpdate();
    }
    void OnHit(const HitInfo& hit) override
    {
        // Tests the flag, not the collider, so a deadly pixie turns hits away even during its
        // first half second. The spark lands at a random point within 4 units of its centre.
        if (pixie->HasFlagged(FLAG::DEADLY)) {
            const engine::Vec2 disc = CosmeticDiscPoint();
            const engine::Vec3 at = pixie->GetObject().Position();
            const engine::Vec3 spark{at.x + disc.x * kShieldSparkRadius, at.y + disc.y * kShieldSparkRadius, at.z};
            if (auto& fn = WhackablePixie::Fx().shieldSpark) fn(spark);
            VeravaEffect::StartEffect(spark);
            return;
        }
        if (pixie->HasFlagged(FLAG::BOPPABLE) && hit.bopped) PlaySound("enemy_bopped", kVolume);
        bool blocked = false;
        if (action) action->OnHit(hit, blocked);
        if (blocked) return;
        if (pixie->animation) pixie->animation->SetTint(engine::Color::White(), 1.0f, kCatchTintSeconds, false);
        // Comes before Catch, since Disappear may move the pixie and the sparkle belongs where it
        // was hit.
        pixie->SparkleDefeat({});
        pixie->Catch();
        PlaySound("badger dig out", 0.6f);
        PlaySound("badger tele", 0.53f, Cosmetic(0.78f, 0.83f));
    }
    void OnBoppedColliderEnter(std::string_view name) override
    {
        if (action) action->OnBoppedColliderEnter(name);
    }
    void OnStateExit() override
    {
        // Step goes on applying the velocity in whatever state follows, so a path runner would
        // drift on through its hit clip without this.
        pixie->m_Velocity = {};
        pixie->SetBobbing(false);
        pixie->SetHittable(false);
        pixie->SetBoppable(false);
        pixie->SetDeadly(false);
    }
};

// The pigeon's flight in the pit: it shakes and taunts for half a second, then runs left until it
// is off screen or past a fixed limit, and goes on to PerformAction hidden.
class WhackablePixie::GuildEntryEndRunning : public PixieState {
public:
    std::string ToString() const override { return std::string(kRunningKey); }
    void OnStateEnter() override
    {
        PixieState::OnStateEnter();
        // The run starts at a fixed place, whatever position the pixie was given.
        pixie->MoveTo(kRunAwayStart);
        if (pixie->shake) pixie->shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.95f);
        if (pixie->animation) pixie->animation->Taunt();
        IMinigameWorld& world = MinigameWorldLink::Current();
        if (world.HasHero()) pixie->Flip(pixie->Position2().x < world.HeroPosition().x);
    }
    void OnFixedUpdate() override
    {
        PixieState::OnFixedUpdate();
        if (timerSeconds < kRunAwayWaitSeconds) return;
        pixie->PlayAnimation(PixieAnimation::ANIM_RUN);
        // A negative x scale faces left, the way it runs.
        if (pixie->flipPivot) pixie->flipPivot->SetLocalScale({-1.0f, 1.0f, 1.0f});
        if (pixie->shake) pixie->shake->StopShake();
        engine::Vec2 at = pixie->Position2();
        at.x -= kRunAwaySpeed * StepSeconds();
        pixie->MoveTo(at);
        const float left = ScreenLeft();
        if (at.x < left - kOffScreenMargin || at.x < kRunAwayMinX) {
            // Puffs only if it vanishes in view. With the left edge at -230 the run stops just
            // past -200, which is right of -238, so it puffs. With the edge at -100 it stops past
            // -148, left of -108, and goes without one.
            if (at.x > left - kVisibleMargin) pixie->Puff({});
            // Must come before the state change, because the pigeon's action reads the visibility
            // on entry to choose between taunting and waiting.
            if (pixie->animation) pixie->animation->SetVisible(false);
            pixie->ChangeState(kPerformActionKey);
        }
    }
};

// Plays the ending for the pixie's type, then puffs, tells the listeners and removes the pixie.
// Deadly pixies skip the clip and puff on entry.
class WhackablePixie::Disappear : public PixieState {
public:
    bool hasPuffedOut = false;
    engine::Vec3 puffOffset{};

    std::string ToString() const override { return std::string(kDisappearKey); }
    void OnStateEnter() override
    {
        PixieState::OnStateEnter();
        pixie->SetBobbing(false);
        puffOffset = {};
        const float facing = static_cast<float>(pixie->GetFacingSign());
        if (pixie->HasFlagged(FLAG::DEADLY)) {
            PuffOut();
        } else if (pixie->m_Type == TYPE::PIGEON) {
            pixie->PlayAnimation(PixieAnimation::ANIM_HIT_FINAL);
            // The pixie was hidden while the decoy stood in for it, so it is shown again for its
            // last clip and the decoy goes back to its empty one.
            if (pixie->animation) pixie->animation->SetVisible(true);
            if (Animated* decoy = pixie->m_FakeLeaderboardNPC.Get()) decoy->PlayAnimation(kDecoyIdleEmpty, true);
            ZudozedaTauntSFX();
            puffOffset = {facing * -5.0f, 0.0f, 0.0f};
        } else if (pixie->m_Type == TYPE::DIG_OUT) {
            // Multiplying by the facing puts the puff behind the figure: 12 units to the left when
            // it faces right, and to the right when it faces left.
            puffOffset = {facing * -12.0f, 0.0f, 0.0f};
            engine::Vec2 at = pixie->Position2();
            pixie->MoveTo({at.x, at.y + kDigOutRise});
            pixie->PlayAnimation(PixieAnimation::ANIM_SPIN);
        } else {
            if (pixie->HasFlagged(FLAG::GROUNDED)) {
                const engine::Vec2 at = pixie->Position2();
                pixie->MoveTo({at.x + facing * 5.0f, at.y + 1.0f});
            }
            puffOffset = {facing * -2.0f, 0.0f, 0.0f};
            pixie->PlayAnimation(PixieAnimation::ANIM_HIT);
        }
    }
    void OnFixedUpdate() override
    {
        PixieState::OnFixedUpdate();
        if (hasPuffedOut) return;
        if (pixie->m_Type == TYPE::DIG_OUT) {
            // Steps 1 and 2 shoot it up at 700 units a second, on top of the 36 units gained on
            // entry; with a step of 1/50 second that is 2 * 14 = 28 more. Steps 3 to 8 hold it
            // still, and later steps leave the velocity at zero.
            if (timerFrames <= kDigOutLaunchSteps) pixie->m_Velocity = {0.0f, kDigOutLaunchSpeed};
            else if (timerFrames <= kDigOutStillSteps) pixie->m_Velocity = {};
        }
        // Without a figure there is no clip to wait for, so it puffs in the first step.
        if (!pixie->animation || pixie->animation->HasFinished()) PuffOut();
    }
    void PuffOut()
    {
        if (hasPuffedOut) return;
        hasPuffedOut = true;
        pixie->Puff(puffOffset);
        ZudozedaPuffSFX();
        WhackablePixie* self = pixie;
        // Must come before Remove, since the listeners still need the object's position and
        // OnDestroy clears them.
        if (!self->m_HasBeenRemoved) self->OnRemoveSelfEvent.Invoke(self->m_Data, self->GetObject().Position());
        self->Remove();
    }
};

// --- The pixie -----------------------------------------------------------------------------------

WhackablePixie::Effects& WhackablePixie::Fx()
{
    // One set of hooks shared by all pixies; a hook left empty is skipped by its callers.
    static Effects fx;
    return fx;
}

// Builds a pixie from the template and its data, or logs the reason and returns null. Any broken
// ground patch the figure makes is added to the caller's list, so the caller can deal with it
// apart from the pixie.
WhackablePixie* WhackablePixie::Create(const PixieData& data, std::vector<engine::Handle<engine::SceneObject>>& damagedGroundObjects,
                                       Animated* fakeLeaderboardNPC, std::function<bool()> isMinigameStopped)
{
    if (!PixieTypeName(data.type)) {
        engine::Log::Error("pixie '" + data.descriptiveName + "': type " + std::to_string(static_cast<int>(data.type)) +
                           " is outside the table; not created");
        return nullptr;
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName, data.GetPosition(), nullptr);
    WhackablePixie* pixie = object ? object->GetComponent<WhackablePixie>() : nullptr;
    if (!pixie) {
        // An object without the pixie component is of no use, so it is destroyed instead of being
        // left in the world.
        if (object) engine::Destroy(object);
        engine::Log::Error("pixie '" + data.descriptiveName + "': template \"" + std::string(kTemplateName) + "\" holds no pixie; not created");
        return nullptr;
    }
    object->SetPosition(data.GetPosition());
    if (!data.descriptiveName.empty()) object->SetName("pixie " + data.descriptiveName);
    pixie->m_Type = data.type;
    pixie->m_Path = data.path;
    pixie->m_Data = data;
    pixie->m_IsMinigameStoppedCondition = std::move(isMinigameStopped);
    PixieAnimation* anim = pixie->animation.Get();
    if (anim) anim->InitRecolour(data.type == TYPE::PIGEON ? std::optional<int>(-1) : std::nullopt);
    // Both go off before one is chosen, because SetHittable only ever touches the current hitbox
    // and the other would stay as the template left it.
    if (pixie->hitbox) pixie->hitbox->SetActive(false);
    if (pixie->digOutHitbox) pixie->digOutHitbox->SetActive(false);
    pixie->m_CurHitbox = data.type == TYPE::DIG_OUT ? pixie->digOutHitbox : pixie->hitbox;
    pixie->Flip(data.goingRight);
    if (anim) {
        anim->SetGrounded(data.HasFlag(FLAG::GROUNDED));
        if (data.sortingLayerName) anim->SetSortingLayerName(*data.sortingLayerName);
        if (data.sortingOrder) anim->SetSortingOrder(*data.sortingOrder);
        if (data.damagedGroundType) {
            if (engine::SceneObject* patch = anim->SetDamagedGroundType(*data.damagedGroundType)) damagedGroundObjects.emplace_back(patch);
        }
    }
    // Everything starts closed; PerformAction opens what the flags allow.
    pixie->SetHittable(false);
    pixie->SetDeadly(false);
    pixie->SetBobbing(false);
    pixie->SetBoppable(false);
    pixie->m_FakeLeaderboardNPC = engine::Handle<Animated>(fakeLeaderboardNPC);
    // Must stay last: the actions read type, path, data and position as they are built, and the
    // first state is entered before this returns.
    pixie->BuildStateMachine();
    return pixie;
}

void WhackablePixie::BuildStateMachine()
{
    auto make = [this](auto state) {
        state->pixie = this;
        return state;
    };
    std::shared_ptr<Appear> appear = make(std::make_shared<Appear>());
    StateMachine::StateMap states = {
        {std::string(kAppearKey), appear},
        {std::string(kPerformActionKey), make(std::make_shared<PerformAction>())},
        {std::string(kDisappearKey), make(std::make_shared<Disappear>())},
        {std::string(kRunningKey), make(std::make_shared<GuildEntryEndRunning>())},
    };
    // Every state has its pixie pointer by now, and each must be initialised before the first one
    // is entered.
    for (auto& [key, state] : states) state->OnInitialise();
    m_StateMachine.reset();
    // Built without a first state and stored before Appear is entered, because Appear calls
    // ChangeState on the pixie, which ignores the request while this member is null.
    m_StateMachine = std::make_unique<StateMachine>(states, nullptr);
    m_StateMachine->ChangeState(appear.get());
}

WhackablePixie::PixieState* WhackablePixie::CurrentState() const
{
    // The cast relies on every state in the map deriving from PixieState, so a new state must do
    // so too.
    return m_StateMachine ? static_cast<PixieState*>(m_StateMachine->GetCurrentState()) : nullptr;
}

void WhackablePixie::ChangeState(std::string_view key)
{
    if (m_StateMachine && !m_HasBeenRemoved) m_StateMachine->ChangeState(key);
}

std::string WhackablePixie::CurrentStateKey() const
{
    const PixieState* state = CurrentState();
    return state ? state->ToString() : std::string{};
}

int WhackablePixie::ActionHitCount() const
{
    // Looks the state up by key instead of asking for the current one, so the count can be read in
    // other states as well.
    const auto* perform = m_StateMachine ? dynamic_cast<const PerformAction*>(m_StateMachine->GetState(kPerformActionKey)) : nullptr;
    return perform && perform->action ? perform->action->HitCount() : -1;
}

bool WhackablePixie::IsMovingAlongCurve() const
{
    const auto* perform = m_StateMachine ? dynamic_cast<const PerformAction*>(m_StateMachine->GetState(kPerformActionKey)) : nullptr;
    return perform && perform->action && perform->action->runner;
}

// One fixed step: bobbing, then the state, the delayed sparkle and last the body, so a velocity
// set by the state moves the pixie in the same step.
void WhackablePixie::Step()
{
    if (m_HasBeenRemoved || !m_StateMachine) return;
    if (m_IsBobbing && bobPivot) UpdateBobbing(m_BobTimerSeconds, *bobPivot);
    m_StateMachine->OnFixedUpdate();
    // The state may have removed the pixie just now, as Disappear does after its puff, and nothing
    // below should run on it then.
    if (m_HasBeenRemoved) return;
    if (m_SparkleDelaySeconds > 0.0f) {
        m_SparkleDelaySeconds -= StepSeconds();
        if (m_SparkleDelaySeconds <= 0.0f) Sparkle({});
    }
    // The body: a kinematic velocity, moved once per step.
    if (m_Velocity.x != 0.0f || m_Velocity.y != 0.0f) {
        const engine::Vec2 at = Position2();
        MoveTo({at.x + m_Velocity.x * StepSeconds(), at.y + m_Velocity.y * StepSeconds()});
    }
}

// Takes effect once. The caught mark is set before the event, so a listener that calls Catch again
// changes nothing, and the event goes out before Disappear can move the pixie, so listeners get
// the place of the catch.
void WhackablePixie::Catch()
{
    if (m_CaughtState == CAUGHT_STATE::CAUGHT || m_HasBeenRemoved) return;
    m_CaughtState = CAUGHT_STATE::CAUGHT;
    OnCaughtEvent.Invoke(m_Data, GetObject().Position());
    ChangeState(kDisappearKey);
}

void WhackablePixie::Remove()
{
    if (m_HasBeenRemoved) return;
    // Set before Destroy, so any call that comes in during or after it finds the pixie already
    // closed.
    m_HasBeenRemoved = true;
    engine::Destroy(&GetObject());
}

void WhackablePixie::OnDestroy()
{
    m_HasBeenRemoved = true;
    // Drops the callback, and whatever it captured, along with the listeners.
    m_IsMinigameStoppedCondition = nullptr;
    OnCaughtEvent.Clear();
    OnRemoveSelfEvent.Clear();
}

// Lets through only hits by the hero or by a bop, and none while the minigame is stopped. What the
// hit does is up to the current state.
void WhackablePixie::OnHit(const HitInfo& hit)
{
    if (m_HasBeenRemoved) return;
    if (m_IsMinigameStoppedCondition && m_IsMinigameStoppedCondition()) return;
    if (!hit.byHero && !hit.bopped) return;
    if (PixieState* state = CurrentState()) state->OnHit(hit);
}

void WhackablePixie::OnBoppedColliderEnter(std::string_view colliderName)
{
    if (m_HasBeenRemoved) return;
    if (PixieState* state = CurrentState()) state->OnBoppedColliderEnter(colliderName);
}

void WhackablePixie::Flip(bool goingRight)
{
    if (flipPivot) flipPivot->SetLocalScale({goingRight ? 1.0f : -1.0f, 1.0f, 1.0f});
}

// Gives 1 without a pivot, so offsets multiplied by the facing still work.
int WhackablePixie::GetFacingSign() const { return flipPivot && flipPivot->LocalScale().x < 0.0f ? -1 : 1; }

void WhackablePixie::SetHittable(bool hittable)
{
    if (m_CurHitbox) m_CurHitbox->SetActive(hittable);
}

bool WhackablePixie::IsHittable() const { return m_CurHitbox && m_CurHitbox->ActiveSelf(); }

void WhackablePixie::SetDeadly(bool deadly)
{
    if (deadlyCollider) deadlyCollider->SetActive(deadly);
}

bool WhackablePixie::IsDeadly() const { return deadlyCollider && deadlyCollider->ActiveSelf(); }

void WhackablePixie::SetBobbing(bool bobbing)
{
    // A random start phase keeps pixies from bobbing in unison. It is drawn only when bobbing
    // begins, so asking again while it is on doesn't make the figure jump.
    if (bobbing && !m_IsBobbing) m_BobTimerSeconds = Cosmetic(0.0f, 2.0f * std::numbers::pi_v<float>);
    m_IsBobbing = bobbing;
}

// Deadly pixies are never boppable, whatever is asked. The three switches on the hitbox's
// Destructible change together; a hitbox without one only changes the pixie's own mark.
void WhackablePixie::SetBoppable(bool boppable)
{
    m_IsBoppable = boppable && !HasFlagged(FLAG::DEADLY);
    Destructible* destructible = m_CurHitbox ? m_CurHitbox->GetComponent<Destructible>() : nullptr;
    if (!destructible) return;
    destructible->m_Boppable = m_IsBoppable;
    destructible->m_SuperDownThrustBoppable = m_IsBoppable;
    destructible->m_CanBreakWithBop = m_IsBoppable;
}

void WhackablePixie::PlayEffect(const std::string& name, engine::Vec3 offset)
{
    if (name.empty()) return;
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec3 where{at.x + offset.x, at.y + offset.y, at.z + offset.z};
    // The hook is told even when no such template is registered, so requests can be observed
    // without the real effects.
    if (auto& fn = Fx().effect) fn(name, where);
    if (!engine::Templates::Has(name)) return;
    if (engine::SceneObject* effect = engine::Templates::TryInstantiate(name, where, nullptr)) {
        effect->SetPosition(where);
        // Mirrors about half of the effects, so that repeated ones don't look the same.
        effect->SetLocalScale({Utilities::SystemRandom().Next(2) == 0 ? -1.0f : 1.0f, 1.0f, 1.0f});
    }
}

void WhackablePixie::Sparkle(engine::Vec3 offset) { PlayEffect(sparklePrefab, offset); }
void WhackablePixie::SparkleDefeat(engine::Vec3 offset) { PlayEffect(sparkleDefeatPrefab, offset); }
void WhackablePixie::Puff(engine::Vec3 offset) { PlayEffect(std::string(kPuffTemplate), offset); }

// Adds to the present height instead of setting it, so the visible swing is the sum of many small
// moves and not 0.2 itself. With a step of 1/60 second, half a cycle adds up to about 6 units.
void WhackablePixie::ApplyBob(float timerSeconds, engine::SceneObject& pivot)
{
    engine::Vec3 local = pivot.LocalPosition();
    local.y += kBobAmplitude * std::sin(kBobRate * timerSeconds);
    pivot.SetLocalPosition(local);
}

void WhackablePixie::UpdateBobbing(float& timerSeconds, engine::SceneObject& pivot)
{
    timerSeconds += StepSeconds();
    ApplyBob(timerSeconds, pivot);
}

void WhackablePixie::ZudozedaTauntSFX() { PlaySound("horseman hello", kVolume, Cosmetic(1.15f, 1.3f)); }

void WhackablePixie::ZudozedaPuffSFX()
{
    // One draw for both sounds, so they shift together and sound like a single event.
    const float pitch = Cosmetic(0.9f, 1.05f);
    PlaySound("player_follow_glass_key_break", kVolume, pitch);
    PlaySound("book disappear", 0.65f, pitch);
}

// Hides the pixie behind the decoy: the figure vanishes, the hitbox moves to the hiding place and
// the decoy plays the clip that gives the pixie away. Hitting that spot then catches the pixie.
void WhackablePixie::SetTaunting()
{
    if (flipPivot) flipPivot->SetLocalScale({1.0f, 1.0f, 1.0f});
    if (animation) animation->SetVisible(false);
    SetHittable(true);
    MoveTo(kDecoyHidePosition);
    if (Animated* decoy = m_FakeLeaderboardNPC.Get()) decoy->PlayAnimation(kDecoyIdlePixie, true);
    // Comes after the move, because a puff appears at the pixie's present position.
    Puff({});
}

// Moves in the plane only and keeps z, so the pixie's depth in the scene stays as it was placed.
void WhackablePixie::MoveTo(engine::Vec2 at)
{
    const engine::Vec3 now = GetObject().Position();
    GetObject().SetPosition({at.x, at.y, now.z});
}

engine::Vec2 WhackablePixie::Position2() const
{
    const engine::Vec3 at = GetObject().Position();
    return {at.x, at.y};
}

void WhackablePixie::PlayAnimation(std::string_view name)
{
    if (animation) animation->PlayAnimation(name);
}

} // namespace Pixie_Minigame
