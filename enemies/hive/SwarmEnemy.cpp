/*
 * Steers one bug of the swarm, one physics step at a time. PhysicsUpdate first settles whether the
 * bug scatters or goes, then picks the point to circle, then moves it according to its attack
 * phase. FindDirectionTarget and CalculateCurrentMovingSpeed give the orbit its heading and speed,
 * while LaunchCor moves the bug itself during a dive and returns it to the orbit by setting the
 * phase to NONE. Phase changes go through SetAttackPhase, because the launch delay and the dive's
 * timing are read from the step counter it resets.
 */
#include "enemies/hive/SwarmEnemy.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/hive/BugSwarm.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/StageQuery.hpp"

namespace {
constexpr float kOffscreenMargin = 10.0f;
constexpr float kBlueprintMargin = 100.0f;
constexpr float kRemoveMargin = 20.0f;
constexpr float kHeroReachX = 1000.0f;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// A zero vector comes back unchanged, since it has no direction to scale.
engine::Vec3 Normalised(engine::Vec3 v) { return v.Length() > 0.0f ? v.Normalized() : v; }

} // namespace

void SwarmEnemy::Begin(Player* hero)
{
    m_Player = hero;
    // Starting the centre on the hero spares the slow easing in PhysicsUpdate a long trip across
    // the level. With a null hero the old centre stays.
    if (hero) m_TargetCenter = hero->GetObject().Position();
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("fly");
}

bool SwarmEnemy::OutsideView(float margin) const
{
    const StageController* stage = StageController::Instance();
    // Without a stage the answer is false, so a bug is not removed on this ground.
    return stage && stage->IsObjectOffscreen(GetObject(), margin);
}

void SwarmEnemy::MoveBy(engine::Vec3 delta) { GetObject().SetPosition(GetObject().Position() + delta); }

void SwarmEnemy::Remove()
{
    if (m_Enemy) m_Enemy->RemoveSafely();
    Disperse();
}

void SwarmEnemy::Disperse()
{
    // Any value above 0 means scattering. PhysicsUpdate counts it from 1 up to kDisperseSteps and
    // then sets it back to 0.
    m_DisperseTimer = 1;
    SetAttackPhase(ATTACK_PHASE::NONE);
    // The dive has to stop here, or LaunchCor would go on moving the bug while the NONE phase also
    // moves it round the orbit.
    if (IsRunning(m_LaunchCoroutine)) StopRoutine(m_LaunchCoroutine);
    m_LaunchCoroutine = {};
}

void SwarmEnemy::OnTakeHit()
{
    if (BugSwarm* swarm = BugSwarm::Instance()) swarm->DisperseAll(this);
}

// A level's reset or deactivation takes only the bugs well outside the view: the swarm follows the
// hero from level to level, so the bugs around him stay.
void SwarmEnemy::OnReset()
{
    if (OutsideView(kOffscreenMargin)) Remove();
}

void SwarmEnemy::OnDeactivate()
{
    if (OutsideView(kOffscreenMargin)) Remove();
}

void SwarmEnemy::PhysicsUpdate()
{
    BugSwarm* swarm = BugSwarm::Instance();
    if (!m_Enemy || m_Enemy->IsDead()) return;
    // This runs before the phase switch below, so the 2 points of a dive apply from the step after
    // the launch.
    m_Enemy->m_Damage = m_Enemy->IsZirovemareStrong() ? 1000 : (m_AttackPhase == ATTACK_PHASE::LAUNCH ? 2 : 1);
    const bool swarmOff = !swarm || !swarm->IsEnabled() || swarm->InactiveInAmbush;
    if (swarmOff && !Scattering() && swarm) swarm->DisperseAll(nullptr);
    // Covers a bug without a swarm and one that DisperseAll left alone. The timer is started again
    // after it runs out, so while the swarm is off the bug keeps spiralling outwards until the
    // offscreen test removes it.
    if (swarmOff && !Scattering()) Disperse();
    m_Player = m_Enemy->NearestPlayer();
    const bool offscreen = OutsideView(kOffscreenMargin);
    if (offscreen && swarmOff) {
        m_Enemy->RemoveSafely();
        return;
    }
    if (m_DisperseTimer > 0) m_DisperseTimer = m_DisperseTimer == kDisperseSteps ? 0 : m_DisperseTimer + 1;
    ++m_AttackPhaseTimer;

    const CameraController* camera = StageQuery::Camera();
    const engine::Vec3 view = camera ? camera->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 hero = m_Player ? m_Player->GetObject().Position() : m_TargetCenter;
    // While an attack forms up, the centre is the camera, so the gather and launch points move
    // with the view and not with the hero.
    if (m_AttackPhase == ATTACK_PHASE::GATHER || m_AttackPhase == ATTACK_PHASE::PREPARE_LAUNCH ||
        m_AttackPhase == ATTACK_PHASE::PREPARE_LAUNCH_2) {
        m_TargetCenter = engine::Vec3{view.x, view.y, 0.0f};
    } else {
        const float hx = std::clamp(hero.x, view.x - kHeroReachX, view.x + kHeroReachX);
        // Closes a twentieth of the gap in x but half of it in y: 100 units off on both axes gives
        // a shift of 5 and 50. The aim is 20 below the hero's position.
        m_TargetCenter.x += (hx - m_TargetCenter.x) / 20.0f;
        m_TargetCenter.y += (hero.y - 20.0f - m_TargetCenter.y) * 0.5f;
    }

    m_FlyingAroundBlueprint = false;
    const StageController* stage = StageController::Instance();
    // Bugs already preparing a launch are not drawn away to the hiding place.
    if (m_AttackPhase != ATTACK_PHASE::PREPARE_LAUNCH && m_AttackPhase != ATTACK_PHASE::PREPARE_LAUNCH_2 && stage &&
        !stage->DiscardedObjects().empty() && GeneratorLinks::IsBlueprintInGame("FIND_HIVE")) {
        const engine::SceneObject* hiding = stage->m_SelectedDiscardedObject.gameObject.Get();
        if (hiding && !stage->IsObjectOffscreen(*hiding, kBlueprintMargin)) {
            const engine::Vec3 p = hiding->Position();
            m_TargetCenter = engine::Vec3{p.x, p.y, 0.0f};
            SetAttackPhase(ATTACK_PHASE::NONE);
            m_FlyingAroundBlueprint = true;
        }
    }

    // This call does more than compute a heading: it also updates m_AddedRadius and may shift the
    // bug, so it must run once per step.
    const engine::Vec3 d = FindDirectionTarget(m_TargetCenter, offscreen);
    // Read after FindDirectionTarget so that the distances below include that shift.
    const engine::Vec3 at = GetObject().Position();
    switch (m_AttackPhase) {
    case ATTACK_PHASE::NONE:
        m_Dir = Normalised(m_Dir + (d - m_Dir) * (1.0f / 12.0f));
        m_CurrentSpeedMove = CalculateCurrentMovingSpeed(m_CurrentSpeedMove, offscreen);
        MoveBy(m_Dir * m_CurrentSpeedMove);
        break;
    case ATTACK_PHASE::GATHER: {
        // Gathering speeds up to 6, well over the orbit's cap. The clamp in
        // CalculateCurrentMovingSpeed brings it down again once the bug is back in NONE.
        m_CurrentSpeedMove = std::min(m_CurrentSpeedMove + 0.1f, 6.0f);
        const engine::Vec3 g = m_TargetCenter + (swarm ? swarm->m_GatherPoint : engine::Vec3{});
        const float distance = (g - at).Length();
        const bool leader = swarm && swarm->m_FirstAttacker.Get() == this;
        // The first attacker has to come within 35 units of the gather point. The flag it then
        // raises takes the other gathering bugs into the ring from wherever they are.
        if ((distance < 35.0f && leader) || (swarm && swarm->m_FirstAttackerIsInPreAttack)) {
            SetAttackPhase(ATTACK_PHASE::PREPARE_LAUNCH);
            if (leader) swarm->m_FirstAttackerIsInPreAttack = true;
            if (swarm) swarm->AddAttackingBug(*this);
        } else if (distance < 100.0f) {
            // Near the point the bug covers a tenth of the gap, at most 5 units: 40 away moves 4,
            // while 80 away would give 8 and is cut to 5.
            engine::Vec3 step = (g - at) * 0.1f;
            if (step.Length() > 5.0f) step = step.Normalized() * 5.0f;
            MoveBy(step);
        } else {
            // Farther out it keeps to the orbit round the view's centre, turning faster than in
            // NONE, until the path brings it near the gather point.
            m_Dir = Normalised(m_Dir + (d - m_Dir) * (1.0f / 3.0f));
            MoveBy(m_Dir * m_CurrentSpeedMove);
        }
        break;
    }
    case ATTACK_PHASE::PREPARE_LAUNCH:
    case ATTACK_PHASE::PREPARE_LAUNCH_2: {
        const bool ring = m_AttackPhase == ATTACK_PHASE::PREPARE_LAUNCH;
        engine::Vec3 point = m_TargetCenter;
        if (ring) {
            const int i = swarm ? swarm->GetIndexOfAttacker(*this) : 0;
            // Spaces the attackers 2 radians apart on a circle of radius 22: index 0 hovers at
            // (22, 0), index 1 at about (-9.2, 20).
            point = point + (swarm ? swarm->m_GatherPoint : engine::Vec3{}) +
                    engine::Vec3{22.0f * std::cos(2.0f * i), 22.0f * std::sin(2.0f * i), 0.0f};
        } else {
            point = point + (swarm ? swarm->m_LaunchPoint : engine::Vec3{});
        }
        const float jitter = ring ? 8.0f : 20.0f;
        const float jx = engine::Random::Range(-jitter, jitter);
        const float jy = engine::Random::Range(-jitter, jitter);
        point = point + engine::Vec3{jx, jy, 0.0f};
        const float divisor = ring ? 10.0f : 20.0f;
        // Here m_Dir is a smoothed velocity of length 2.5 or 2, not the unit heading the orbit and
        // the dive use. The dive works out its own heading before using it.
        m_Dir.x += (point.x - at.x - m_Dir.x) / divisor;
        m_Dir.y += (point.y - at.y - m_Dir.y) / divisor;
        m_Dir.z += (0.0f - m_Dir.z) / divisor;
        m_Dir = Normalised(m_Dir) * (ring ? 2.5f : 2.0f);
        MoveBy(m_Dir);
        if (!ring) {
            if (m_AttackPhaseTimer >= kLaunchAfterSteps) {
                // The phase is set before the routine starts, as LaunchCor measures its dive with
                // the timer that this resets.
                SetAttackPhase(ATTACK_PHASE::LAUNCH);
                if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("attack");
                m_LaunchCoroutine = StartRoutine(LaunchCor());
            } else if (OutsideView(kRemoveMargin)) {
                Remove();
                return;
            }
        }
        break;
    }
    // LaunchCor does the moving in this phase; a step here would be added to the dive.
    case ATTACK_PHASE::LAUNCH:
        break;
    }
    // The facing is left alone in a dive, where the bug passes the hero and would otherwise turn
    // round midway.
    if (m_AttackPhase != ATTACK_PHASE::LAUNCH && m_Player) m_Enemy->Flip(GetObject().Position().x < m_Player->GetObject().Position().x);
}

engine::Vec3 SwarmEnemy::FindDirectionTarget(engine::Vec3 c, bool isOffscreen)
{
    BugSwarm* swarm = BugSwarm::Instance();
    engine::Vec3 at = GetObject().Position();
    const float dx = at.x - c.x;
    const float dy = at.y - c.y;
    // b is the short half-axis of the ellipse through the bug, so one number tells how far out it
    // is: 200 to the side and 125 above both give 125.
    float b = std::sqrt(dx * dx + kEllipse * kEllipse * dy * dy) / kEllipse;
    float k = 0.0f;
    if (m_AttackPhase == ATTACK_PHASE::GATHER) {
        // Gathering lets the extra radius fade by 5 percent a step, which brings the bugs back to
        // the plain ellipse.
        m_AddedRadius *= 0.95f;
        k = std::clamp((m_AddedRadius + EllipseSmallRadius - b) / 3.0f, -8.0f, 8.0f);
    } else {
        const float moved = swarm ? swarm->m_PlayerMoveAvrg.Length() : 0.0f;
        // The orbit shrinks steadily and the hero's average movement widens it. An average of 1.5
        // adds 0.5 and just balances the usual -0.5; with the hero at rest the half-axis sinks
        // towards 125 - 115 = 10.
        const float s = m_AddedRadius < -85.0f ? -1.0f : (m_AddedRadius < -50.0f ? -0.3f : -0.5f);
        float r = std::clamp(moved / 3.0f + s + m_AddedRadius, -115.0f, 30.0f);
        // Gives a half-axis of -5, so the pull is inwards at any distance and the bugs crowd the
        // hiding place. The clamp above brings the radius back into range on the next ordinary
        // step.
        if (m_FlyingAroundBlueprint) r = -130.0f;
        m_AddedRadius = r;
        k = std::clamp((r + EllipseSmallRadius - b) * 0.25f, isOffscreen ? -8.0f : -4.2f, 4.2f);
    }
    float arc = 6.25f;
    if (Scattering()) {
        // A scattering bug ignores the wanted radius and aims 3 units farther out with a shorter
        // arc, which makes an outward spiral.
        b += 3.0f;
        arc = 2.5f;
    } else {
        b += k;
    }
    // Dividing the arc by the radius keeps the advance along the path about even: 6.25 at 125 is
    // 0.05 radians. The test avoids dividing by zero at the centre.
    const float theta = (b != 0.0f ? arc / b : 0.0f) + std::atan2(kEllipse * dy, dx);
    if (m_AttackPhase != ATTACK_PHASE::LAUNCH && swarm && swarm->m_PlayerMoveAvrg.y < 0.0f) {
        // When the hero falls, the bug drops with him by the camera's share: an average of -4 at
        // 50 percent moves it by -2.
        MoveBy(engine::Vec3{0.0f, swarm->m_PlayerMoveAvrg.y * static_cast<float>(swarm->m_CameraFollowPercentage) / 100.0f, 0.0f});
    }
    const engine::Vec3 target{c.x + kEllipse * b * std::cos(theta), c.y + b * std::sin(theta), c.z};
    return Normalised(target - at);
}

float SwarmEnemy::CalculateCurrentMovingSpeed(float speed, bool isOffscreen)
{
    BugSwarm* swarm = BugSwarm::Instance();
    const engine::Vec3 from = GetObject().Position() - m_TargetCenter;
    // Stored in a field because the other bugs read it in their own loops; it must be updated even
    // when this bug is scattering.
    m_AngleCenter = std::atan2(from.y, from.x) * kDegrees;
    float cap = SpeedMove;
    if (swarm) {
        for (SwarmEnemy* other : swarm->Bugs()) {
            if (other == this) continue;
            m_DifAngleCenter = BugSwarm::MinimumAngleDegrees(BugSwarm::MinimumAngleDegrees(m_AngleCenter) -
                                                             BugSwarm::MinimumAngleDegrees(other->m_AngleCenter));
            // The orbit runs towards larger angles, so a bug at 40 degrees gains speed to draw
            // away from one at 20. The first match in the list decides, even if a closer bug comes
            // later.
            if (m_DifAngleCenter > 0.0f && m_DifAngleCenter < 30.0f) {
                speed += 0.3f;
                cap = 3.0f;
                break;
            }
            if (m_DifAngleCenter >= 30.0f && m_DifAngleCenter < 60.0f) {
                speed += 0.1f;
                cap = 3.0f;
                break;
            }
        }
    }
    speed += 0.1f;
    // A bug out of view may catch up faster: the cap of 2 becomes 3.2, and 3 becomes 4.8.
    if (isOffscreen) cap *= 1.6f;
    if (Scattering()) return kDisperseSpeed;
    return std::clamp(speed, 1.5f, cap);
}

engine::Routine SwarmEnemy::LaunchCor()
{
    BugSwarm* swarm = BugSwarm::Instance();
    const bool left = !swarm || swarm->AttackIsOnTheLeft();
    const engine::Vec3 hero = m_Player ? m_Player->GetObject().Position() : GetObject().Position();
    // The target is fixed at the start, so the hero can move out of the dive's way.
    const engine::Vec3 t{hero.x, hero.y, 0.0f};
    m_Dir = Normalised(engine::Vec3{hero.x, hero.y - 70.0f, 0.0f} - GetObject().Position());
    float turn = left ? 0.025f : -0.025f;
    // Forces the dive to cross from the attacking side: an attack from the left has to head right,
    // even if the hero is already behind the bug.
    m_Dir.x = left ? std::max(m_Dir.x, 0.1f) : std::min(m_Dir.x, -0.1f);
    m_Dir = Normalised(m_Dir);
    co_await engine::NextFixedStep();

    bool past = false;
    engine::Vec3 last = m_Dir;
    SoundManager::Play(kLaunchSound, 1.4f);
    // Steers until the dive ends; the handle is kept so a dispersal can stop it, and the routine
    // ends with the dive instead of moving the bug on top of its orbit.
    for (;;) {
        // An inactive enemy holds its place, and the dive resumes from there.
        if (!(m_Enemy && m_Enemy->m_Inactive)) {
            const engine::Vec3 at = GetObject().Position();
            if (!past && std::fabs(t.x - at.x) <= 60.0f && m_AttackPhaseTimer > 9) past = true;
            if (!past) {
                m_Dir = Normalised(m_Dir + (Normalised(t - at) - m_Dir) * (1.0f / 7.0f));
                MoveBy(m_Dir * kDiveSpeed);
                const float angle = BugSwarm::MinimumAngle(std::atan2(m_Dir.y, m_Dir.x) - std::atan2(last.y, last.x));
                const float magnitude = std::max(std::fabs(angle), 0.001f);
                // Keeps the size of the latest heading change for the second half, so the curve
                // goes on without a kink. The sign stays that of the attacking side.
                turn = turn >= 0.0f ? magnitude : -magnitude;
                last = m_Dir;
            } else {
                // A nearly straight approach would take very long to come round, so the turn grows
                // by 0.001 a step until it reaches about 0.02 radians.
                if (turn > 0.0f && turn < 0.02f) turn += 0.001f;
                if (turn < 0.0f && turn > -0.02f) turn -= 0.001f;
                const float a = std::atan2(m_Dir.y, m_Dir.x) + turn;
                m_Dir = engine::Vec3{std::cos(a), std::sin(a), 0.0f};
                MoveBy(m_Dir * kDiveSpeed);
                const CameraController* camera = StageQuery::Camera();
                const float cx = camera ? camera->GetObject().Position().x : at.x;
                const float hy = m_Player ? m_Player->GetObject().Position().y : hero.y;
                const engine::Vec3 mid{cx, hy, GetObject().Position().z};
                const bool headingBack = left ? m_Dir.x < 0.0f : m_Dir.x > 0.0f;
                // The dive ends once the bug has swung round towards the side it came from and is
                // far enough out to join the orbit again.
                if (m_AttackPhaseTimer > 60 && (GetObject().Position() - mid).Length() > 110.0f && headingBack) {
                    SetAttackPhase(ATTACK_PHASE::NONE);
                    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("fly");
                    ++m_DivesEnded;
                    m_LaunchCoroutine = {};
                    co_return;
                }
            }
            if (OutsideView(kRemoveMargin)) {
                // The handle is cleared first because Remove calls Disperse, which would otherwise
                // stop the routine that is running this very line.
                m_LaunchCoroutine = {};
                Remove();
                co_return;
            }
        }
        co_await engine::NextFixedStep();
    }
}
