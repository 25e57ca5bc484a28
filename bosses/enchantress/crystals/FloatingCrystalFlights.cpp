// The captured-boss crystals' flights once shot: the spore bounces off the view's edges, the tinker
// throws spanners, the mole weaves, the hive calls its partner and homes on the hero, and the scrap
// stops, revs and dashes. The per-type part of Shoot and one fixed step of each flight.
#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/crystals/ScrapCrystalOverlay.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// Factor on the speed of a shot spore, tinker, mole or scrap crystal until it has been seen: at a
// speed of 100 it covers 400 units a second out of view, then drops to 100.
constexpr float kFlightUnseenSpeedUp = 4.0f;
// The hive's counterpart, used by Move.
constexpr float kHiveUnseenSpeedUp = 3.0f;

// Spore
constexpr float kSporeEdgeY = 12.0f;
// Distances from the crystal's position to the view's edge at which it turns: 12 above and below,
// 4 at the sides.
constexpr float kSporeEdgeX = 4.0f;

// Tinker
constexpr float kSpannerSpawnOffset = 4.0f;
constexpr float kSpannerAboveCrystal = 16.0f;
constexpr float kThrowShake = 2.0f;

// Mole
constexpr float kMoleDiveSine = -0.9f;
// Dive and rearm use separate thresholds, so one trough of the sine gives one dive.
constexpr float kMoleRearmSine = 0.9f;
// Fixed steps, not seconds, from the dive clip back to the up clip.
constexpr int kMoleUpSteps = 35;

// Hive
constexpr float kRecoilFade = 0.02f;
// Read only in builds with NDEBUG, where the homing's log is thinned out.
constexpr float kAngleLogSeconds = 1.0f;

// Scrap
constexpr float kScrapLeaveTarget = 200.0f;
// A dash eases toward zero by a fraction of what is left and would never quite get there, so at
// this speed it is cut to a stop. It is also the floor for configured speeds: one at or below it
// would end its dash at once.
constexpr float kScrapStopSpeed = 20.0f;
// Shipped records once held zeros here, which left a shot scrap crystal standing for ever.
constexpr float kFallbackScrapDashSpeed = 260.0f;
constexpr float kFallbackScrapLeaveSpeed = 320.0f;
// Fraction of the speed gap closed per fixed step: 260 becomes 244.4 after one step and falls
// below 20 after 42.
constexpr float kFallbackScrapDecel = 0.06f;

// Clips
constexpr std::string_view kTinkerThrow = "tinker throw";
constexpr std::string_view kMoleUp = "mole up";
constexpr std::string_view kMoleDown = "mole down";
constexpr std::string_view kHivePoint = "hive point";
constexpr std::string_view kScrapTense = "scrap tense";
// ShowPart plays this name and PartWithIdle gives it to the clip it builds, so the two must agree.
constexpr std::string_view kPartIdle = "idle";

// Sounds: stand-in clips of the sound table until the crystals' own are recorded.
constexpr std::string_view kSporeBounceSFX = "bounce";
constexpr std::string_view kMoleCrystalSFX = "mk_jump2";
constexpr std::string_view kScrapCrystalTenseSFX = "big laser charge";
constexpr std::string_view kScrapLeaveSFX = "player_reverse_axe";

float FlightStep() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// A vector too short to have a direction gives zero instead of a division by nearly nothing.
// Callers must expect a zero result, as when the crystal sits exactly on the hero.
engine::Vec3 UnitOrZeroLength(engine::Vec3 v)
{
    const float length = v.Length();
    return length > 1e-6f ? v * (1.0f / length) : engine::Vec3{};
}

// Turns counter-clockwise with y up and leaves z alone: (1, 0) turned by 90 degrees becomes (0,
// 1).
engine::Vec3 TurnedInView(engine::Vec3 v, float degrees)
{
    const float r = degrees * engine::math::kDeg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// The signed angle in degrees from a to b about the axis into the view (0, 0, -1).
float SignedAngleIntoView(engine::Vec3 a, engine::Vec3 b)
{
    const float la = a.Length();
    const float lb = b.Length();
    if (la <= 1e-6f || lb <= 1e-6f) return 0.0f;
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN; the clamp prevents
    // that.
    const float c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb), -1.0f, 1.0f);
    const float unsignedAngle = std::acos(c) * engine::math::kRad2Deg;
    const float crossZ = a.x * b.y - a.y * b.x;
    // The axis points into the view, so a counter-clockwise turn is negative: from (1, 0) to (0,
    // 1) crossZ is 1 and the result is -90. Parallel vectors count as positive.
    return -crossZ >= 0.0f ? unsignedAngle : -unsignedAngle;
}

// Asks the stage for the nearest hero, then falls back to the current one. With no hero at all it
// returns the starting point, so the difference the caller takes is zero and yields no direction.
engine::Vec3 NearestHeroPosition(engine::Vec3 from)
{
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetNearestPlayer(from.x, from.y) : nullptr;
    if (!hero) hero = StageController::CurrentHero();
    return hero ? hero->GetObject().Position() : from;
}

struct ScrapTuning {
    float dashSpeed;
    float leaveSpeed;
    float decel;
};

// Replaces each unusable setting on its own and keeps the good ones. UpdateFiredScrap calls this
// every step, hence the static flag that limits the error to one line per run.
ScrapTuning ScrapTuningOf(const EnchantressMoveSettings& s)
{
    ScrapTuning t{s.m_ScrapDashSpeed, s.m_ScrapDashLeaveSpeed, s.m_ScrapDecel};
    static bool logged = false;
    // Tested before anything is replaced, so the log line shows the values as configured.
    const bool bad = t.dashSpeed <= kScrapStopSpeed || t.leaveSpeed <= kScrapStopSpeed || t.decel <= 0.0f;
    if (bad && !logged) {
        logged = true;
        engine::Log::Error("enchantress move settings: m_ScrapDashSpeed, m_ScrapDashLeaveSpeed and m_ScrapDecel must be above 20, 20 and 0 (" +
                           std::to_string(t.dashSpeed) + ", " + std::to_string(t.leaveSpeed) + ", " + std::to_string(t.decel) +
                           "); the scrap crystal flies with stand-in values");
    }
    if (t.dashSpeed <= kScrapStopSpeed) t.dashSpeed = kFallbackScrapDashSpeed;
    if (t.leaveSpeed <= kScrapStopSpeed) t.leaveSpeed = kFallbackScrapLeaveSpeed;
    if (t.decel <= 0.0f) t.decel = kFallbackScrapDecel;
    return t;
}

// Restarts the clip even if the part is already showing, so a second spanner throw replays the
// spark and arc.
void ShowPart(Animated* part)
{
    if (!part) return;
    part->GetObject().SetActive(true);
    part->PlayAnimation(kPartIdle, true);
}

void HidePart(engine::Component* part)
{
    if (part) part->GetObject().SetActive(false);
}

} // namespace

// ------------------------------------------------------------------ shared steps

void FloatingCrystal::MoveStraight(float speedUpUnseen)
{
    // m_FloatDir is used as it stands, not normalised here, so a zero direction keeps the crystal
    // in place whatever its speed.
    const float speed = m_FloatSpeed * (m_HasBeenSeen ? 1.0f : speedUpUnseen);
    GetObject().SetPosition(GetObject().Position() + m_FloatDir * (speed * FlightStep()));
}

void FloatingCrystal::Pulse(float x, float y, float frequency, float decrease, bool xFirst)
{
    if (::Throb* throb = m_Throb.Get()) throb->StartThrob(x, y, frequency, decrease, xFirst);
}

void FloatingCrystal::PlayFromStart(std::string_view clip)
{
    if (Animated* a = m_Animator.Get()) a->PlayAnimation(clip, true);
}

void FloatingCrystal::HideFlightParts()
{
    if (engine::SceneObject* partner = m_ZerarParent.Get()) partner->SetActive(false);
    HidePart(m_ScrapTenseParticles.Get());
    HidePart(m_ScrapCrystalOverlay.Get());
    HidePart(m_TinkerSpark.Get());
    HidePart(m_TinkerThrowArc.Get());
}

// ------------------------------------------------------------------ set-up at the shot

void FloatingCrystal::SetUpBossShot()
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // Runs once per shot; the matching UpdateFired method then carries the flight on from the
    // values set here.
    switch (m_Type) {
    case TYPE::SPORE: FlashCrystal(); break;
    case TYPE::TINKER:
        FlashCrystal();
        // The first spanner comes m_TinkerFirstThrowTime after the crystal is first seen.
        m_ThrowSpannerTimer = s.m_TinkerThrowSpannerDelay - s.m_TinkerFirstThrowTime;
        break;
    case TYPE::MOLE: {
        PlayFromStart(kMoleUp);
        FlashCrystal();
        const CameraController* camera = CameraController::Instance();
        // Remembered at the shot because the crystal may cross the middle later; it fixes which
        // way the weave swings first. Without a camera it counts as started on the right.
        m_MoleStartedLeft = camera && GetObject().Position().x < camera->m_FloatPosition.x;
        Pulse(0.3f, 0.3f, 4.0f, 0.95f, false);
        // The pulse just played counts as done, so the first dive must wait until the sine has
        // passed its crest and UpdateFiredMole has rearmed it.
        m_MoleHasDoneUpThrob = true;
        break;
    }
    case TYPE::HIVE:
        FlashCrystal();
        // First of the hive's three stages: coming into view, waiting for the partner, then
        // homing.
        m_HiveIsWaitingForOnscreen = true;
        break;
    case TYPE::SCRAP:
        FlashCrystal();
        m_IsDashing = true;
        // The shot itself is dash number one, so m_ScrapNumDashes includes it.
        m_ScrapDashTimes = 1;
        m_FloatSpeed = ScrapTuningOf(s).dashSpeed;
        break;
    case TYPE::STANDARD:
    case TYPE::SPIKE: break;
    }
}

// ------------------------------------------------------------------ spore

void FloatingCrystal::UpdateFiredSpore()
{
    // Moves first, so the edges are tested against the new position.
    MoveStraight(kFlightUnseenSpeedUp);
    const EnchantressMoveSettings& s = Enchantress::Settings();
    const CameraController* camera = CameraController::Instance();
    // No bounce before it has been well inside the view once; after the last it flies out.
    if (!camera || !m_HasEnteredScreenOnce || static_cast<float>(m_SporeNumBounces) >= s.m_SporeNumBounces) return;
    const engine::Vec3 p = GetObject().Position();
    // Counts this step's bounces only. A corner can give two, which both go into m_SporeNumBounces
    // but share one flash and one sound.
    int bounces = 0;
    // Does what the four edges have in common; the caller has already flipped the course. The
    // rotation turns the effect to suit the edge, with the bottom at 0.
    auto bounce = [&](engine::Vec3 at, float degrees, bool xFirst) {
        ++bounces;
        ++m_SporeNumBounces;
        m_FloatDir.z = 0.0f;
        Pulse(0.4f, 0.4f, 25.0f, 0.95f, xFirst);
        if (engine::SceneObject* effect = ObjectPool::CreateIfPooled(kSporeBounce, 0, at)) effect->SetRotation(degrees);
    };
    const float bottom = camera->GetScreenBottom();
    const float top = camera->GetScreenTop();
    // The course must also point outward. After the flip the crystal is still within the margin
    // for some steps, and without the sign test it would flip back on each of them.
    if (bottom >= p.y - kSporeEdgeY && m_FloatDir.y < 0.0f) {
        m_FloatDir.y = -m_FloatDir.y;
        bounce({p.x, bottom, p.z}, 0.0f, true);
    } else if (top <= p.y + kSporeEdgeY && m_FloatDir.y > 0.0f) {
        m_FloatDir.y = -m_FloatDir.y;
        bounce({p.x, top, p.z}, 180.0f, true);
    }
    // Tested apart from top and bottom, so a crystal in a corner turns on both axes in the same
    // step.
    const float left = camera->GetScreenLeft();
    const float right = camera->GetScreenRight();
    if (left >= p.x - kSporeEdgeX && m_FloatDir.x < 0.0f) {
        m_FloatDir.x = -m_FloatDir.x;
        bounce({left, p.y, p.z}, -90.0f, false);
    } else if (right <= p.x + kSporeEdgeX && m_FloatDir.x > 0.0f) {
        m_FloatDir.x = -m_FloatDir.x;
        bounce({right, p.y, p.z}, 90.0f, false);
    }
    if (bounces > 0) {
        FlashCrystal();
        SoundManager::Play(kSporeBounceSFX);
    }
}

// ------------------------------------------------------------------ tinker

void FloatingCrystal::UpdateFiredTinker()
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // Closes a fixed fraction of the gap each step: from 200 toward 50 with a decel of 0.1 the
    // next speed is 185. The clamp keeps a large setting from overshooting the minimum.
    if (m_HasBeenSeen) m_FloatSpeed += (s.m_TinkerShootPowerMin - m_FloatSpeed) * std::clamp(s.m_TinkerShootDecel, 0.0f, 1.0f);
    MoveStraight(kFlightUnseenSpeedUp);
    // Time unseen does not count.
    if (m_HasBeenSeen) m_ThrowSpannerTimer += FlightStep();
    if (m_ThrowSpannerTimer < s.m_TinkerThrowSpannerDelay) return;
    m_ThrowSpannerTimer = 0.0f;
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec3 toHero = UnitOrZeroLength(NearestHeroPosition(at) - at);
    engine::Vec3 dir = toHero;
    if (m_LastSpannerDir.Length() > 1e-6f) {
        // Never twice in nearly the same line: the next goes the minimum angle beside the last,
        // away from the hero's side.
        const float a = SignedAngleIntoView(toHero, m_LastSpannerDir);
        const float least = s.m_TinkerMinAngleBetweenThrows;
        // With the hero at 0 degrees, the last throw at 10 and a minimum of 30, a is -10, so the
        // last direction is turned by +30 and the spanner goes to 40. The turn starts from the
        // last throw, not from the hero, which is what guarantees the gap.
        if (std::fabs(a) < least) dir = TurnedInView(m_LastSpannerDir, a < 0.0f ? least : -least);
    }
    ThrowSpanner({dir.x, dir.y}, kSpannerSpawnOffset);
    // Stores the direction actually thrown, not the one to the hero, since the next throw is
    // measured against it. While it is still zero the first spanner goes straight at the hero.
    m_LastSpannerDir = dir;
}

void FloatingCrystal::ThrowSpanner(engine::Vec2 direction, float spawnOffset)
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    PlayFromStart(kTinkerThrow);
    ShowPart(m_TinkerSpark.Get());
    ShowPart(m_TinkerThrowArc.Get());
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec3 base{at.x, at.y + kSpannerAboveCrystal, at.z};
    if (engine::SceneObject* pivot = m_TinkerThrowArcPivot.Get()) {
        // Mirrors the arc hanging under the pivot into the quadrant of the throw; a component of
        // zero counts as positive.
        pivot->SetLocalScale(engine::Vec3{direction.x >= 0.0f ? 1.0f : -1.0f, direction.y >= 0.0f ? 1.0f : -1.0f, 1.0f});
    }
    // For a crystal at (100, 50) throwing along (1, 0) with an offset of 4, the spanner appears at
    // (104, 66).
    const engine::Vec3 spawn{base.x + direction.x * spawnOffset, base.y + direction.y * spawnOffset, at.z};
    if (engine::SceneObject* spanner = ObjectPool::CreateIfPooled(kTinkerSpanner, 0, spawn)) {
        StageController* stage = StageController::Instance();
        // Placed under the level, not under the crystal, because the spanner has its own flight
        // and must not be carried along by the thrower.
        if (stage && stage->m_CurrentLevel) spanner->SetParent(&stage->m_CurrentLevel->GetObject(), true);
        if (TinkerSpanner* thrown = spanner->GetComponent<TinkerSpanner>()) {
            // The side passed to Init is opposite to the crystal's horizontal course; SetVel then
            // gives the real direction of flight.
            thrown->Init(m_FloatDir.x >= 0.0f ? -1 : 1, s.m_TinkerSpannerThrowSpeed);
            thrown->SetVel(direction, s.m_TinkerSpannerThrowSpeed);
        }
    }
    Pulse(0.1f, 0.1f, 20.0f, 0.925f, true);
    FlashCrystal();
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kThrowShake, kThrowShake, 1.3f, 0.82f, 1.0f, false, true);
    TinkerZirove::ThrowSpannerSFX(true);
}

// ------------------------------------------------------------------ mole

void FloatingCrystal::UpdateFiredMole()
{
    MoveStraight(kFlightUnseenSpeedUp);
    // A batted mole crystal flies straight.
    if (!m_HasBeenSeen || m_HitByProtagonist) return;
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // The timer grows only in this part of the method, so the weave begins at sine zero when the
    // crystal is first seen, without a sideways jump.
    const float sine = std::sin(m_MoleSinTimer * s.m_MoleSinFrequency);
    const float w = sine * s.m_MoleSinMagnitude;
    // The decrement happens only while the timer is above zero, so the up clip starts once. A dive
    // sets the timer further down, so the clip comes 35 steps after that one.
    if (m_MolePlayUpAnimTimer > 0 && --m_MolePlayUpAnimTimer == 0) {
        PlayFromStart(kMoleUp);
        FlashCrystal();
        SoundManager::Play(kMoleCrystalSFX);
    }
    if (sine < kMoleDiveSine && !m_MoleHasDoneUpThrob) {
        // Ends a pulse that is still running before the dive's own begins.
        if (::Throb* throb = m_Throb.Get()) throb->StopThrob();
        Pulse(0.3f, 0.3f, 4.0f, 0.99f, true);
        PlayFromStart(kMoleDown);
        m_MoleHasDoneUpThrob = true;
        m_MolePlayUpAnimTimer = kMoleUpSteps;
        SoundManager::Play(kMoleCrystalSFX);
    } else if (sine > 0.0f && sine < kMoleRearmSine && w < m_MoleWaveLast && m_MoleHasDoneUpThrob) {
        // Reached on the falling side of the crest, where the wave is below its last value but
        // still positive. This permits one more dive in the trough that follows.
        m_MoleHasDoneUpThrob = false;
    }
    // A displacement per step, not scaled by the step length: the weave follows the sine.
    const float side = m_MoleStartedLeft ? 1.0f : -1.0f;
    // The course turned 90 degrees counter-clockwise. A crystal from the left flying along (1, 0)
    // gets (0, 1) and side 1; one from the right flying along (-1, 0) gets (0, -1) and side -1.
    // Both therefore swing upward first for a positive magnitude.
    const engine::Vec3 across{-m_FloatDir.y, m_FloatDir.x, 0.0f};
    GetObject().SetPosition(GetObject().Position() + across * (side * w));
    m_MoleSinTimer += FlightStep();
    // Kept for the next step, which compares with it to tell a falling wave from a rising one.
    m_MoleWaveLast = w;
}

// ------------------------------------------------------------------ hive

engine::Vec3 FloatingCrystal::GetZerarStartPos() const
{
    // Takes the crystal's own height, so the partner comes in level with it. The result changes as
    // the crystal moves, and UpdateFireHive asks for it twice on purpose.
    const engine::Vec3 at = GetObject().Position();
    const CameraController* camera = CameraController::Instance();
    if (!camera) return at;
    const float spawnX = Enchantress::Settings().m_ZerarSpawnX;
    // Just outside the edge behind the crystal.
    const float x = m_FloatDir.x >= 0.0f ? camera->GetScreenLeft() - spawnX : camera->GetScreenRight() + spawnX;
    return {x, at.y, at.z};
}

void FloatingCrystal::Move()
{
    // Loses 2 percent per step, so 100 becomes 98 and then 96.04.
    m_HiveRecoilSpeed += (0.0f - m_HiveRecoilSpeed) * kRecoilFade;
    const float speed = m_FloatSpeed * (m_HasBeenSeen ? 1.0f : kHiveUnseenSpeedUp);
    // The recoil is added beside the course and does not alter m_FloatDir, so the homing keeps
    // steering from a clean heading.
    const engine::Vec3 step = m_FloatDir * (speed * FlightStep()) + m_HiveRecoilDir * (m_HiveRecoilSpeed * FlightStep());
    GetObject().SetPosition(GetObject().Position() + step);
}

void FloatingCrystal::UpdateTargetDirection()
{
    const engine::Vec3 at = GetObject().Position();
    engine::Vec3 dir = UnitOrZeroLength(NearestHeroPosition(at) - at);
    // Flattened after normalising, so it can be shorter than 1 if the hero is at another depth.
    // The homing reads only its angle and the sign of x.
    dir.z = 0.0f;
    m_HiveTargetFloatDir = dir;
}

void FloatingCrystal::UpdateFireHive()
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    if (m_HiveIsWaitingForOnscreen) {
        if (!m_HiveHasSetZerarSpeed) {
            // Keeps the division below valid when the setting is zero or negative.
            const float pickup = s.m_HiveZerarPickupSpeed > 0.0f ? s.m_HiveZerarPickupSpeed : 1.0f;
            // Taken once, on the first step of the flight, as the time the partner would need from
            // here. If the start is 300 away and the pickup speed is 150, that is 2 seconds.
            m_HiveApproxZerarTime = (GetZerarStartPos() - GetObject().Position()).Length() / pickup;
            m_HiveHasSetZerarSpeed = true;
        }
        Move();
        if (IsOffScreen(GetObject().Position(), 0.0f, 0.0f)) return;
        // Fully on screen: the partner sets off from behind the view's edge.
        m_HiveIsWaitingForOnscreen = false;
        m_HiveIsWaitingForZerarPickup = true;
        m_HiveZerarMoveTimer = 0.0f;
        if (engine::SceneObject* parent = m_ZerarParent.Get()) parent->SetActive(true);
        const engine::Vec3 start = GetZerarStartPos();
        const float distance = (start - GetObject().Position()).Length();
        // Chooses the speed that covers today's distance in the time estimated earlier: 120 units
        // in 2 seconds gives 60 a second.
        m_HiveZerarSpeed = m_HiveApproxZerarTime > 0.0f ? distance / m_HiveApproxZerarTime : s.m_HiveZerarPickupSpeed;
        if (engine::SceneObject* partner = m_Zerar.Get()) {
            partner->SetPosition(start);
            const engine::Vec3 scale = partner->LocalScale();
            // Faces the partner toward the crystal: unmirrored when it comes from the left,
            // mirrored from the right. Must follow SetPosition, as it reads the resulting local
            // position.
            partner->SetLocalScale({partner->LocalPosition().x <= 0.0f ? 1.0f : -1.0f, scale.y, scale.z});
        }
        return;
    }
    if (m_HiveIsWaitingForZerarPickup) {
        Move();
        engine::SceneObject* partner = m_Zerar.Get();
        // A missing partner counts as arrived; otherwise the crystal would wait for good and never
        // home.
        bool arrived = !partner;
        if (partner) {
            // Worked in local space: the partner's parent hangs under the crystal, so the
            // crystal's motion carries it along and the goal is simply zero.
            const engine::Vec3 local = partner->LocalPosition();
            const float distance = local.Length();
            const float stepLength = m_HiveZerarSpeed * FlightStep();
            // Lands on zero when the step would reach or pass it, which also avoids dividing by a
            // distance of zero.
            const engine::Vec3 next = distance <= stepLength ? engine::Vec3{} : local - local * (stepLength / distance);
            partner->SetLocalPosition(next);
            if (next.Length() <= s.m_HiveZerarSnapDist) {
                partner->SetLocalPosition(engine::Vec3{});
                arrived = true;
            }
        }
        if (!arrived) return;
        m_HiveIsWaitingForZerarPickup = false;
        // Aims before the picture is flipped, because the flip reads the new target direction.
        UpdateTargetDirection();
        Pulse(0.1f, 0.1f, 20.0f, 0.95f, true);
        FlashCrystal();
        PlayFromStart(kHivePoint);
        if (engine::SpriteRenderer* r = m_Renderer.Get()) r->SetFlipX(m_HiveTargetFloatDir.x < 0.0f);
        return;
    }
    // Homing: the target follows the hero a while, the course turns toward it a while.
    m_HiveZerarMoveTimer += FlightStep();
    // Two time limits apply: the aim is refreshed until the first, the course turns until the
    // second. Between them it turns toward a remembered direction, and afterwards it flies
    // straight.
    if (m_HiveZerarMoveTimer < s.m_HiveZerarRecalculateTime) UpdateTargetDirection();
    if (m_HiveZerarMoveTimer <= s.m_HiveZerarMoveTime) {
        const float cur = std::atan2(m_FloatDir.y, m_FloatDir.x) * engine::math::kRad2Deg;
        const float target = std::atan2(m_HiveTargetFloatDir.y, m_HiveTargetFloatDir.x) * engine::math::kRad2Deg;
        // Picks the shorter way round: from 170 to -170 the difference is -340, which becomes +20,
        // so it turns through 180 instead of all the way back.
        float delta = std::fmod(target - cur, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        if (delta < -180.0f) delta += 360.0f;
        // The setting is in radians per second and is converted to degrees here: 2 with a step of
        // 0.02 allows about 2.29 degrees.
        const float most = s.m_HiveZerarHomingSpeed * FlightStep() * 57.29578f;
        // Takes the target itself once it is within reach, so the course does not swing to and fro
        // around it.
        const float angle = std::fabs(delta) <= most ? target : cur + (delta > 0.0f ? most : -most);
        m_FloatDir = {std::cos(angle * engine::math::kDeg2Rad), std::sin(angle * engine::math::kDeg2Rad), 0.0f};
#ifdef NDEBUG
        // Every step would flood the log: once a second is enough to follow a turn.
        m_HiveAngleLogTimer -= FlightStep();
        const bool log = m_HiveAngleLogTimer <= 0.0f;
        if (log) m_HiveAngleLogTimer = kAngleLogSeconds;
#else
        const bool log = true;
#endif
        if (log) {
            engine::Log::Info("cur angle: " + std::to_string(cur));
            engine::Log::Info("target angle: " + std::to_string(target));
        }
    }
    // Scaled by the step length, unlike the tinker's and scrap's decel, so the setting is a rate
    // per second. It goes on after the turning has ended.
    m_FloatSpeed += (s.m_HiveZerarMovementSpeed - m_FloatSpeed) * std::clamp(s.m_HiveZerarDecel * FlightStep(), 0.0f, 1.0f);
    Move();
}

// ------------------------------------------------------------------ scrap

void FloatingCrystal::UpdateFiredScrap()
{
    MoveStraight(kFlightUnseenSpeedUp);
    if (m_HitByProtagonist) {
        // A batted scrap crystal flies straight at the speed the hit gave it.
        Shake(false);
        return;
    }
    const EnchantressMoveSettings& s = Enchantress::Settings();
    const ScrapTuning tuning = ScrapTuningOf(s);
    if (m_IsReving) {
        // The speed is zero while revving, so the crystal stands still although MoveStraight runs
        // every step.
        m_ScrapRevTimer += FlightStep();
        if (m_ScrapRevTimer >= s.m_ScrapLockInTime) {
            // Locked on: the aim follows the hero until the dash.
            const Player* hero = StageController::CurrentHero();
            const engine::Vec3 at = GetObject().Position();
            // Before the lock-in time the old course is kept. Without a hero the difference is
            // zero, and so is the direction.
            m_FloatDir = UnitOrZeroLength((hero ? hero->GetObject().Position() : at) - at);
        }
        if (m_ScrapRevTimer >= s.m_ScrapRevTime) {
            m_ScrapRevTimer = 0.0f;
            Shake(false);
            FlashCrystal();
            m_IsReving = false;
            m_IsDashing = true;
            ++m_ScrapDashTimes;
            StopScrapTense();
            Pulse(0.3f, 0.3f, 20.0f, 0.95f, std::fabs(m_FloatDir.y) > std::fabs(m_FloatDir.x));
            // Compared after counting up. With three dashes set, the shot is 1 and the next two
            // revs give 2 and 3; the third rev gives 4 and sends the crystal away.
            if (s.m_ScrapNumDashes >= static_cast<float>(m_ScrapDashTimes)) {
                m_FloatSpeed = tuning.dashSpeed;
                engine::Log::Debug("enchantress: scrap crystal dashes (" + std::to_string(m_ScrapDashTimes) + ")");
            } else {
                // The last stop: off it goes.
                m_FloatSpeed = tuning.leaveSpeed;
                SoundManager::Play(kScrapLeaveSFX);
                engine::Log::Debug("enchantress: scrap crystal leaves");
            }
        }
    }
    if (m_IsDashing) {
        // Not an else branch of the rev: a dash begun just above gets its first easing in this
        // same step. The last permitted dash still counts as left, so it too ends in a stop and a
        // rev.
        const bool dashesLeft = s.m_ScrapNumDashes >= static_cast<float>(m_ScrapDashTimes);
        // Out of view the speed heads for 200 instead of zero, so the crystal cannot come to rest
        // before it has been seen.
        const float target = dashesLeft && m_HasBeenSeen ? 0.0f : kScrapLeaveTarget;
        m_FloatSpeed += (target - m_FloatSpeed) * std::clamp(tuning.decel, 0.0f, 1.0f);
        // After the last dash it never stops again, whatever the settings say.
        if (m_FloatSpeed <= kScrapStopSpeed && dashesLeft) {
            // A clean zero holds it in place for the rev; the next dash sets the speed anew.
            m_FloatSpeed = 0.0f;
            m_IsDashing = false;
            m_IsReving = true;
            Shake(true);
            StartScrapTense();
        }
    }
}

void FloatingCrystal::StartScrapTense()
{
    ShowPart(m_ScrapTenseParticles.Get());
    if (ScrapCrystalOverlay* overlay = m_ScrapCrystalOverlay.Get()) {
        // Shown afresh, its pulse starts from the beginning.
        overlay->GetObject().SetActive(false);
        overlay->GetObject().SetActive(true);
    }
    PlayFromStart(kScrapTense);
    SoundManager::Play(kScrapCrystalTenseSFX);
}

void FloatingCrystal::StopScrapTense()
{
    HidePart(m_ScrapTenseParticles.Get());
    HidePart(m_ScrapCrystalOverlay.Get());
    // Leaves the tense clip, which loops and would otherwise go on during the dash. The shake and
    // the state flags are the caller's business.
    PlayIdle();
}

// ------------------------------------------------------------------ stand-in parts

namespace {

Animated::ANIMATION PartClip(std::string name, engine::Color colour, engine::Vec2 size, int frames, bool loop, std::string next = {})
{
    Animated::ANIMATION a;
    a.name = name;
    a.loop = loop;
    a.fps = 12.0f;
    a.nextAnimation = std::move(next);
    for (int f = 0; f < frames; ++f) {
        engine::PlaceholderDesc art;
        art.width = static_cast<int>(size.x);
        art.height = static_cast<int>(size.y);
        art.hasColor = true;
        art.color = colour;
        art.shape = engine::PlaceholderShape::GEM;
        // The frame number makes each sprite name distinct, as in "floating crystal mole up 0";
        // the art description is the same for each frame.
        a.sprites.push_back(engine::SpriteLibrary::Get("floating crystal " + name + " " + std::to_string(f), art));
    }
    return a;
}

// A hidden child playing one "idle" clip.
Animated& PartWithIdle(engine::SceneObject& parent, const char* name, const char* look, engine::Color colour, engine::Vec2 size, bool loop)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::SpriteRenderer& picture = o.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    picture.SetSortingOrder(2);
    Animated& anim = o.AddComponent<Animated>();
    Animated::ANIMATION idle = PartClip(look, colour, size, 3, loop);
    // Renamed only after the sprites are made, so they are named after the part's look and parts
    // do not share names such as "floating crystal idle 0".
    idle.name = std::string(kPartIdle);
    anim.AddAnimation(std::move(idle));
    o.SetActive(false);
    return anim;
}

} // namespace

void FloatingCrystal::BuildFlightParts(engine::SceneObject& root, FloatingCrystal& crystal)
{
    const engine::Color boss{0.95f, 0.8f, 0.3f, 1.0f};
    const engine::Vec2 size{26.0f, 26.0f};
    // m_Animator must be set before this call, or the flight clips are not added.
    if (Animated* anim = crystal.m_Animator.Get()) {
        // Played once and then followed by the type's idle clip, as is the mole's up clip; the
        // other three loop until another clip replaces them.
        anim->AddAnimation(PartClip(std::string(kTinkerThrow), {1.0f, 0.85f, 0.5f, 1.0f}, size, 3, false, "tinker idle"));
        anim->AddAnimation(PartClip(std::string(kMoleUp), {0.9f, 0.75f, 0.4f, 1.0f}, size, 3, false, "mole idle"));
        anim->AddAnimation(PartClip(std::string(kMoleDown), {0.6f, 0.5f, 0.3f, 0.8f}, size, 2, true));
        anim->AddAnimation(PartClip(std::string(kHivePoint), boss, size, 2, true));
        anim->AddAnimation(PartClip(std::string(kScrapTense), {1.0f, 0.55f, 0.3f, 1.0f}, size, 2, true));
    }
    // The pulse scales the picture, not the crystal.
    if (engine::SceneObject* look = root.FindChild("picture")) crystal.m_Throb = &look->AddComponent<::Throb>();
    // Two levels on purpose: the parent is switched on and off and stays with the crystal, while
    // the child travels in its space.
    engine::SceneObject& zerarParent = root.CreateChild("zerar parent");
    engine::SceneObject& zerar = zerarParent.CreateChild("zerar");
    BossParts::Picture(zerar, "floating crystal zerar", {8.0f, 6.0f}, {0.95f, 0.85f, 0.2f, 1.0f}, "Default", 3);
    zerarParent.SetActive(false);
    crystal.m_ZerarParent = &zerarParent;
    crystal.m_Zerar = &zerar;
    crystal.m_TinkerSpark = &PartWithIdle(root, "tinker spark", "tinker spark", {1.0f, 1.0f, 0.8f, 1.0f}, {10.0f, 10.0f}, false);
    engine::SceneObject& pivot = root.CreateChild("tinker throw arc pivot");
    crystal.m_TinkerThrowArcPivot = &pivot;
    // Hangs under the pivot, so the mirroring in ThrowSpanner reaches the arc but not the spark,
    // which sits on the root.
    crystal.m_TinkerThrowArc = &PartWithIdle(pivot, "tinker throw arc", "tinker throw arc", {0.8f, 0.8f, 0.85f, 0.7f}, {18.0f, 8.0f}, false);
    crystal.m_ScrapTenseParticles = &PartWithIdle(root, "scrap tense particles", "scrap tense particles", {1.0f, 0.6f, 0.2f, 0.8f}, {30.0f, 30.0f}, true);
    engine::SceneObject& overlayObject = root.CreateChild("scrap overlay");
    ScrapCrystalOverlay& overlay = overlayObject.AddComponent<ScrapCrystalOverlay>();
    // Made with alpha 0, so the picture starts out fully transparent.
    overlay.m_SpriteRenderer = &BossParts::Picture(overlayObject, "floating crystal scrap overlay", {26.0f, 26.0f}, {1.0f, 0.3f, 0.1f, 0.0f}, "Default", 4);
    overlayObject.SetActive(false);
    crystal.m_ScrapCrystalOverlay = &overlay;
}
