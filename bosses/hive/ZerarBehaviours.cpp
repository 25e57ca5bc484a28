// Zerar's own flights: the rise after the intro, the high-five beside the boss and the idle patrol
// at the top of the screen with its dives at the hero.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "bosses/hive/ZerarFlight.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/Level.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "terrain/TileGrid.hpp"
#include "stage/StageController.hpp"

namespace {
// The dive count is compared with this before it is raised, so a dive may start at counts 0, 1 and
// 2 and is refused at 3.
constexpr int kZbMaxDives = 3;
// Loaded into the shake timer when a dive is chosen. IdleCor moves the dive only once that timer
// is at 0 or below, so this sets how long the warning lasts.
constexpr int kZbTelegraphSteps = 40;

// A missing enemy or animation component makes this a no-op, so the routines can call it without
// checking first.
void ZbPlay(Enemy* enemy, std::string_view clip, bool restart)
{
    if (enemy && enemy->m_Anim) enemy->m_Anim->PlayAnimation(std::string(clip), restart);
}

// Stays squared to spare the root. Callers compare it with 1e-10, a distance of 0.00001, so they
// wait for practically exact arrival.
float ZbSqrDist(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

// Reset runs before the routine is started, as in most of the entry points here. The routine's own
// settings then come after the reset and are not wiped by it.
void ZerarScript::DoIntro()
{
    Reset();
    StartRoutine(IntroCor());
}

// Climbs almost straight up to the patrol height, then hands over to the idle patrol. DoIdle
// resets the shared flight state, so nothing may follow it here.
engine::Routine ZerarScript::IntroCor()
{
    const float resetX = GetObject().Position().x;
    m_FlySpeed = 3.0f;
    m_FlyToTarget = true;
    m_TargetPos = GetTopPos(0.0f);
    // The right side still reads the x of the top position, so only its direction is kept, as a
    // one-unit lean. From x 100 with the top at 160 the target is 101; with the top at 60 it is
    // 99.
    m_TargetPos.x = resetX + (m_TargetPos.x - GetObject().Position().x >= 0.0f ? 1.0f : -1.0f);
    ZbPlay(m_Enemy, "fly", true);
    co_await WaitUntilOrWhilePaused([this] { return ZbSqrDist(m_UnlerpedPos, m_TargetPos) < 1e-10f; });
    DoIdle(false);
}

void ZerarScript::DoMoveToHiFivePos()
{
    Reset();
    StartRoutine(HiFiveCor());
}

// Flies to a spot beside the boss and raises ReadyForIntroHiFive on arrival, starting no further
// behaviour itself. The spot is taken once, so a boss that moves afterwards is not followed.
engine::Routine ZerarScript::HiFiveCor()
{
    m_FlySpeed = 3.0f;
    m_FlyToTarget = true;
    if (const HiveZirove* boss = HiveZirove::Instance) {
        // 32 ahead of the boss on the side it faces and 16 up: a boss at (100, 50) facing right
        // gives (132, 66).
        m_TargetPos = boss->GetObject().Position() + engine::Vec3{32.0f * static_cast<float>(boss->GetFacingDir()), 16.0f, 0.0f};
    }
    ZbPlay(m_Enemy, "fly", true);
    co_await WaitUntilOrWhilePaused([this] { return DistanceToTarget(2.0f); });
    ReadyForIntroHiFive = true;
}

// The dive's path as half a sine wave across the screen: maxY at both edges and distY lower in the
// middle. With the camera at 0, width 320, maxY 100 and distY 80, x -160 gives 100 and x 0 gives
// 20. An x beyond an edge is clamped and gets maxY.
float ZerarScript::GetHeightOfSwoop(float curX, float width, float maxY, float distY, float padding)
{
    const CameraController* camera = CameraController::Instance();
    const float cameraX = camera ? camera->GetFloatPosition().x : GetObject().Position().x;
    const float left = cameraX - width * 0.5f + padding;
    const float span = width - 2.0f * padding;
    const float t = std::clamp(curX - left, 0.0f, span);
    // A side effect besides the returned height: vertical snapping stays on until chooseLeg turns
    // it off for the next leg.
    m_SnapY = true;
    // The test keeps a zero span from dividing by zero; the height is then flat.
    return span > 0.0f ? maxY - std::sin(std::numbers::pi_v<float> * t / span) * distY : maxY;
}

// The layer has to be set after Reset. IdleCor puts it back with ResetLayer when the first side of
// the patrol is reached.
void ZerarScript::DoIdle(bool layerBehindHKUntilAtTarget)
{
    Reset();
    if (layerBehindHKUntilAtTarget) SetLayerBehindHiveZirove();
    StartRoutine(IdleCor(layerBehindHKUntilAtTarget));
}

// Flies from side to side without end, so it stops only from outside. Each leg is either a plain
// flight, where this routine adds just the bob, or a dive, where it moves the object itself.
// chooseLeg decides which at the start and after each arrival.
engine::Routine ZerarScript::IdleCor(bool)
{
    m_CanStun = true;
    // Starts the flight from where the object really is; a stale value would also upset the height
    // and arrival tests below.
    m_UnlerpedPos = GetObject().Position();
    m_FlyToTarget = true;
    m_AutoUpdateTurnAnim = false;
    m_FlySpeed = 3.0f;
    int dirX = 1;
    ZbPlay(m_Enemy, "fly", false);
    bool doBob = false;
    bool hasReachedEndOnce = false;
    float swoopDist = 100.0f;
    // Turns the starting 1 into -1, so the first leg goes left; each arrival flips it again.
    dirX = -dirX;

    // Captures by reference: it changes the routine's own locals, which live in the coroutine's
    // frame and so outlast the waits.
    const auto chooseLeg = [&] {
        m_TargetPos = GetTopPos(0.0f);
        m_TargetPos.x += static_cast<float>((m_IdleWidth / 2) * dirX);
        m_AutoUpdateMovement = true;
        m_SnapY = false;
        const float patrolY = GetTopPos(0.0f).y;
        // The first leg cannot be a dive, as no side has been reached yet. The bob swings up to 16
        // around the patrol height, so arriving 8 or more off it also rules a dive out for that
        // leg.
        const bool divePossible = hasReachedEndOnce && std::fabs(m_UnlerpedPos.y - patrolY) < 8.0f && m_Idle_SwoopCount < kZbMaxDives;
        // 20 percent opens a series of dives and 66 continues one. The draw is made even when no
        // dive is possible.
        const bool draw = Utilities::GetRandomPercent(m_Idle_SwoopCount == 0 ? 20 : 66);
        bool wish = false;
        // The order matters: the boss is asked to whistle only for the first dive, and only after
        // the draw succeeded and the dive is possible. Later dives of a series need no whistle.
        if (draw && (m_Idle_SwoopCount > 0 || (divePossible && HiveZirove::Instance && HiveZirove::Instance->TryWhistleForZerarDive()))) {
            wish = true;
        } else {
            // A failed draw does not end a series that began angry; it keeps wishing for dives up
            // to the cap.
            wish = m_Idle_AngrySwoop && m_Idle_SwoopCount < kZbMaxDives;
        }
        if (wish && divePossible) {
            // Anger is read at the first dive and kept for the series, so a boss that turns angry
            // midway does not change the speed of the dives still to come.
            if (m_Idle_SwoopCount == 0) m_Idle_AngrySwoop = HiveZirove::Instance && HiveZirove::Instance->IsAngry();
            ++m_Idle_SwoopCount;
            ++m_IdleDives;
            // Doubles as the leg's mode: 0 is plain flight, 1 a dive that has not moved yet, and
            // higher values count its steps.
            m_Idle_SwoopTimer = 1;
            // The loop below sets the position itself during a dive, so the automatic movement
            // must not pull at it too.
            m_AutoUpdateMovement = false;
            const StageController* stage = StageController::Instance();
            const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
            const float heroY = hero ? hero->GetObject().Position().y : patrolY - 100.0f;
            // The dive bottoms out at the hero's height but is at least 100 deep: from a patrol
            // height of 200, a hero at 60 gives 140 and a hero at 150 gives 100. It is fixed now,
            // so a hero who moves during the warning is not tracked.
            swoopDist = std::max(std::fabs(patrolY - heroY), 100.0f);
            m_Idle_ShakeTimer = kZbTelegraphSteps;
            if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 1.0f);
            HiveZirove::ZerarTeleSFX();
            const CameraController* camera = CameraController::Instance();
            if (camera) SetFacing(GetObject().Position().x < camera->GetFloatPosition().x);
            ZbPlay(m_Enemy, "flyfast", false);
        } else {
            m_Idle_SwoopTimer = 0;
            ZbPlay(m_Enemy, "fly", false);
        }
    };

    chooseLeg();
    for (;;) {
        // An exact comparison works for a dive because its last step snaps x onto the target.
        if (m_UnlerpedPos.x == m_TargetPos.x) {
            hasReachedEndOnce = true;
            ResetLayer();
            // This path needs its own wait, since the continue skips the one at the end of the
            // loop.
            co_await WaitForFramesOrWhilePaused(1);
            dirX = -dirX;
            chooseLeg();
            continue;
        }
        const float d = std::fabs(m_UnlerpedPos.x - m_TargetPos.x);
        if (m_Idle_SwoopTimer == 0) {
            if (d < 8.0f) ZbPlay(m_Enemy, "turnhold", false);
            // The timer is zeroed as the bob begins, so the sine starts from 0 and the height does
            // not jump far. Once on, the bob stays on for later plain legs.
            if (std::fabs(m_UnlerpedPos.y - m_TargetPos.y) < 8.0f && !doBob) {
                m_Idle_BobTimer = 0.0f;
                doBob = true;
            }
            if (doBob) m_UnlerpedPos.y = GetTopPos(0.0f).y + std::sin(m_Idle_BobTimer * 5.0f) * 16.0f;
        } else if (m_Idle_ShakeTimer <= 0) {
            if (d < 90.0f) ZbPlay(m_Enemy, "turnhold", false);
            const engine::Vec3 p = GetObject().Position();
            // Covers a tenth of the remaining way per step, or an eighth when angry, at most 10
            // units. With 300 left it moves 10, with 40 left it moves 4 or 5. The last unit is
            // snapped, as easing alone would not land on the target.
            float x = p.x + (m_TargetPos.x - p.x) * (m_Idle_AngrySwoop ? 0.125f : 0.1f);
            x = std::clamp(x, p.x - 10.0f, p.x + 10.0f);
            if (std::fabs(x - m_TargetPos.x) <= 1.0f) x = m_TargetPos.x;
            const float y = GetHeightOfSwoop(x, static_cast<float>(m_IdleWidth), GetTopPos(0.0f).y, swoopDist, 0.0f);
            engine::Vec3 to{x, y, p.z};
            const engine::Vec3 delta = to - p;
            const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
            // Caps the whole step, not just x: 10 across and 10 down is about 14.1 long and
            // shrinks to about 7.1 each way. The next step takes its height from the new x, so it
            // heads back to the curve.
            if (len > 10.0f) to = p + delta * (10.0f / len);
            GetObject().SetPosition(to);
            // Keeps the flight's own position in step, because the arrival test reads it and plain
            // flight resumes from it.
            m_UnlerpedPos = to;
            // The timer is 1 only on the first moving step, so the sound plays once per dive.
            if (m_Idle_SwoopTimer == 1) HiveZirove::ZerarChargeSFX();
            ++m_Idle_SwoopTimer;
        }
        co_await WaitForFramesOrWhilePaused(1);
    }
}

// Does not call Reset first, and returns the handle so that the caller can follow the routine.
engine::RoutineHandle ZerarScript::DoCarryOnDeath() { return StartRoutine(CarryOnDeathCor()); }

// Comes in from above the screen to the defeated boss's display, lets the display's carry clip
// replace its own sprite, rises with it and leaves sideways. The routine ends once the last target
// is set; the flight itself goes on.
engine::Routine ZerarScript::CarryOnDeathCor()
{
    const CameraController* camera = CameraController::Instance();
    // Looked up again after each wait, since the display may have gone in the meantime.
    const auto display = [] {
        return BossDeathControl::Instance ? BossDeathControl::Instance->m_DisplayTransform.Get() : nullptr;
    };
    const engine::Vec3 top = camera ? camera->GetFloatPosition() + engine::Vec3{0.0f, camera->HEIGHT + 80.0f, 0.0f}
                                    : GetObject().Position() + engine::Vec3{0.0f, 200.0f, 0.0f};
    SetPosition({top.x, top.y, 0.0f});
    ZbPlay(m_Enemy, "flyfast", true);
    ResetLayer();
    m_FlyToTarget = true;
    m_FlySpeed = 6.0f;
    m_AutoUpdateFacing = m_AutoUpdateTurnAnim = true;
    if (engine::SceneObject* d = display()) {
        const engine::SceneObject* first = d->ChildCount() > 0 ? d->Child(0) : d;
        m_TargetPos = first->Position();
    }
    // Clears leftover physics speed, which would otherwise add to the flight.
    if (engine::Rigidbody* body = Body()) body->SetVelocity({});
    co_await WaitUntilOrWhilePaused([this] { return DistanceToTarget(1.0f); });
    m_AutoUpdateFacing = m_AutoUpdateTurnAnim = false;
    m_FlySpeed = 2.0f;
    ZbPlay(m_Enemy, "fly", true);
    Animated* bossAnim = nullptr;
    if (engine::SceneObject* d = display()) bossAnim = d->GetComponentInChildren<Animated>();
    if (m_Renderer) m_Renderer->GetObject().SetActive(false);
    if (bossAnim) bossAnim->PlayAnimation("carry", true);
    if (m_Collider) m_Collider->SetEnabled(false);
    HiveZirove::OutroZerarCarryHiveSFX();
    // The stored animation is only compared here, not used, so it does no harm if the display
    // vanished or was swapped during the wait; either case ends the wait.
    co_await WaitUntilOrWhilePaused([&bossAnim, display] {
        engine::SceneObject* d = display();
        Animated* anim = d ? d->GetComponentInChildren<Animated>() : nullptr;
        // A display without the carry clips is taken at once.
        return !anim || anim != bossAnim || !anim->HasAnimation("carryloop") || anim->GetCurrentAnimation() == "carryloop";
    });
    HiveZirove::ChargeWithZerarTeleSFX();
    if (engine::SceneObject* d = display()) {
        const engine::Vec3 at = d->Position();
        SetPosition(at);
        m_TargetPos = at + engine::Vec3{0.0f, 64.0f, 0.0f};
        m_DeathAnimationCarry = true;
        // Leans one unit away from the middle of the screen, which settles the side of the exit
        // below even when the display stands exactly in the middle.
        m_TargetPos.x = at.x + (GetTopPos(0.0f).x - at.x >= 0.0f ? -1.0f : 1.0f);
    }
    co_await WaitUntilOrWhilePaused([this] { return DistanceToTarget(1.0f); });
    co_await WaitForSecondsOrWhilePaused(0.5f);
    m_FlySpeed = 3.0f;
    const float middle = GetTopPos(0.0f).x;
    // Leaves on the side it is already on: with the middle at 160 and a target x of 99 it heads
    // for -240.
    m_TargetPos.x = middle + (m_TargetPos.x - middle >= 0.0f ? 400.0f : -400.0f);
}

void ZerarScript::DoGoToHiveZiroveForBoomerang()
{
    Reset();
    StartRoutine(GoToBoomerangCor());
}

// Flies to the boss's first boomerang waypoint and clears Boomerang_FlyingToHiveZirove within 4
// units of it. The target is refreshed each step because the boss may move. Without a waypoint the
// target is its own position.
engine::Routine ZerarScript::GoToBoomerangCor()
{
    const auto startPoint = [this] {
        const HiveZirove* boss = HiveZirove::Instance;
        if (boss && !boss->m_BoomerangStartWayPoints.empty() && boss->m_BoomerangStartWayPoints[0])
            return boss->m_BoomerangStartWayPoints[0]->Position();
        return GetObject().Position();
    };
    Boomerang_FlyingToHiveZirove = true;
    m_CanStun = true;
    m_FlySpeed = 6.0f;
    ZbPlay(m_Enemy, "flyfast", true);
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(false);
    HiveZirove::ZerarTeleSFX();
    m_FlyToTarget = true;
    m_TargetPos = startPoint();
    for (;;) {
        if (DistanceToTarget(4.0f)) {
            // From arrival on it can no longer be stunned, so a hit cannot break off the throw at
            // this point.
            m_CanStun = false;
            Boomerang_FlyingToHiveZirove = false;
            co_return;
        }
        m_TargetPos = startPoint();
        co_await WaitForFramesOrWhilePaused(1);
    }
}

void ZerarScript::DoBoomerang(int bossFacing)
{
    Reset();
    StartRoutine(BoomerangCor(bossFacing));
}

// The arc object works out direction and speed; this routine only applies them. Flying to a target
// is switched off so that the two do not compete.
engine::Routine ZerarScript::BoomerangCor(int bossFacing)
{
    m_FlyToTarget = false;
    Boomerang = true;
    m_Boomerang_SpawnTrail = true;
    ZerarFlight::BoomerangArc arc(bossFacing > 0, engine::Random::Range(10, 30));
    SetVisible(true);
    const HiveZirove* boss = HiveZirove::Instance;
    if (boss && boss->m_BoomerangThrowPos) SetPosition(boss->m_BoomerangThrowPos->Position());
    ZbPlay(m_Enemy, "boomerang", true);
    for (;;) {
        const CameraController* camera = CameraController::Instance();
        const float x = GetObject().Position().x;
        // Without a camera the edge lies a million units ahead, so it does not come near.
        const float edge = camera ? (arc.goingRight ? camera->GetScreenRight() : camera->GetScreenLeft()) : x + (arc.goingRight ? 1e6f : -1e6f);
        const ZerarFlight::BoomerangArc::Event event = arc.Step(std::fabs(x - edge));
        if (event == ZerarFlight::BoomerangArc::Event::END_CLIP) {
            ZbPlay(m_Enemy, "boomerangend", true);
            SetFacing(arc.dirVec.x > 0.0f);
        }
        if (arc.hasFinishedBendTimer > arc.decelTime && arc.speed < 1.0f) m_Boomerang_SpawnTrail = false;
        if (event == ZerarFlight::BoomerangArc::Event::STOPPED) {
            Boomerang = false;
            DoIdle(false);
            co_return;
        }
        const engine::Vec3 p = GetObject().Position() + arc.dirVec * arc.speed;
        GetObject().SetPosition(p);
        // Both follow the real position, so the patrol that takes over does not pull the bug back
        // to an old point.
        m_TargetPos = p;
        m_UnlerpedPos = p;
        co_await WaitForFramesOrWhilePaused(1);
    }
}

// Picks by distance from the first player's hero, not from the boss, and leaves out the nearest
// spots. Gives nothing when there is no level or no priority-1 waypoint.
std::optional<engine::Vec3> ZerarScript::GetWaypointClosestToHivezirove() const
{
    // The fight's own room: the camera's level is another once the hero digs out under the floor.
    const StageController* stage = StageController::Instance();
    const Level* level = m_Enemy && m_Enemy->m_Level ? m_Enemy->m_Level : (stage ? stage->m_CurrentLevel : nullptr);
    if (!level) return std::nullopt;
    std::vector<engine::Vec3> spots;
    for (const Level::WayPoint& w : level->m_WayPoints)
        if (w.priority == 1) spots.push_back(w.position);
    if (spots.empty()) return std::nullopt;
    const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
    const float heroX = hero ? hero->GetObject().Position().x : GetObject().Position().x;
    // The stable sort keeps equally distant spots in the level's order, so the same draw picks the
    // same spot.
    std::stable_sort(spots.begin(), spots.end(),
                     [heroX](const engine::Vec3& a, const engine::Vec3& b) { return std::fabs(a.x - heroX) < std::fabs(b.x - heroX); });
    const int n = static_cast<int>(spots.size());
    int index = n - 1;
    // Index 0 is the nearest. One spot gives 0, two give 1, three give 1 or 2, and five give 2, 3
    // or 4. This relies on Range leaving out its upper end, as index n would be past the list.
    if (n == 3) index = engine::Random::Range(1, 3);
    else if (n > 3) index = engine::Random::Range(2, n);
    return level->GetObject().TransformPoint(spots[static_cast<size_t>(index)] + engine::Vec3{0.0f, -16.0f, 0.0f});
}

void ZerarScript::DoDigging()
{
    Reset();
    StartRoutine(DiggingCor());
}

// Flies to the ground under the chosen spot and starts the digging effects. The routine then ends
// while they run on, until DoStopDigging or another behaviour takes over.
engine::Routine ZerarScript::DiggingCor()
{
    m_FlyToTarget = true;
    m_CanStun = true;
    // A room without a dig spot: it digs where it is.
    const engine::Vec3 spot = GetWaypointClosestToHivezirove().value_or(GetObject().Position());
    m_TargetPos = GetGroundPosition(spot);
    m_FlySpeed = 6.0f;
    ZbPlay(m_Enemy, "flyfast", true);
    co_await WaitUntilOrWhilePaused([this] { return DistanceToTarget(1.0f); });
    ZbPlay(m_Enemy, "dig", true);
    HiveZirove::ZerarDigSFX();
    if (m_Shake) m_Shake->StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
    if (m_DigSprite) m_DigSprite->SetActive(true);
    if (m_DigAnim) {
        const char* clip = TileBelowIsDirt() ? "dirt" : "wall";
        // StopDiggingCor freezes the clip by setting its speed to 0, so the speed is set again
        // before playing. The name is compared too, so that a different record is not retimed.
        if (Animated::ANIMATION* record = m_DigAnim->GetAnimation(clip); record && record->name == clip) record->fps = 20.0f;
        m_DigAnim->PlayAnimation(clip, true);
    }
}

void ZerarScript::DoStopDigging()
{
    Reset();
    if (m_DigSprite) m_DigSprite->SetActive(true);
    StartRoutine(StopDiggingCor());
}

// Holds for 40 single-frame waits, as the timer is tested after each wait and before it is lowered
// from 39, and then returns to the patrol.
engine::Routine ZerarScript::StopDiggingCor()
{
    if (m_Shake) m_Shake->StopShake();
    ZbPlay(m_Enemy, "digfinish", true);
    HiveZirove::ZerarThrowProjectileSFX();
    if (m_DigAnim) m_DigAnim->CurrentAnimation().fps = 0.0f;   // the dirt sprite freezes
    int timer = 39;
    for (;;) {
        // Checked each step, so the frozen dirt is hidden as soon as the bug is off the ground.
        if (m_DigSprite) m_DigSprite->SetActive(IsGrounded());
        co_await WaitForFramesOrWhilePaused(1);
        if (timer < 1) {
            if (m_DigSprite) m_DigSprite->SetActive(false);
            DoIdle(false);
            co_return;
        }
        --timer;
    }
}

void ZerarScript::DoNetAttack(engine::SceneObject* net) { StartRoutine(NetWaitCor(net)); }

// Lets a stun or another busy state finish first; Reset comes only after that, so the net attack
// does not cut it short.
engine::Routine ZerarScript::NetWaitCor(engine::SceneObject* net)
{
    co_await WaitUntilOrWhilePaused([this] { return !IsStunned() && IsFree(); });
    Reset();
    StartRoutine(NetCor(net));
}

// Swoops back and forth over the net until stopped from outside. It keeps the raw net pointer
// across its waits, so the net must outlive the routine.
engine::Routine ZerarScript::NetCor(engine::SceneObject* net)
{
    // The ends lie 160 to either side and 72 above the net, and the dip is 64, so the lowest point
    // passes 8 above it.
    const float halfWidth = 160.0f, padding = 0.0f, swoopDist = 64.0f, y = 72.0f;
    const auto netAt = [this, net] { return net ? net->Position() : GetObject().Position(); };
    int targetSide = HiveZirove::Instance ? HiveZirove::Instance->GetFacingDir() : GetFacingDir();
    const float xMin = netAt().x - halfWidth + padding;
    m_TargetPos = netAt() + engine::Vec3{halfWidth * static_cast<float>(targetSide), y, 0.0f};
    m_FlyToTarget = true;
    m_FlySpeed = 13.0f;
    co_await WaitUntilOrWhilePaused([this] { return ZbSqrDist(m_UnlerpedPos, m_TargetPos) < 1e-10f; });
    m_Net_IsSwooping = true;
    m_SnapY = true;
    for (;;) {
        // Telegraph.
        m_TargetPos = m_UnlerpedPos = GetObject().Position();
        if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 1.0f);
        ZbPlay(m_Enemy, "telegraphnet", true);
        if (const HiveZirove* boss = HiveZirove::Instance) SetFacing(GetObject().Position().x < boss->GetObject().Position().x);
        co_await WaitForSecondsOrWhilePaused(0.5f);
        // The swoop across.
        if (m_Shake) m_Shake->StopShake();
        HiveZirove::ZerarChargeSFX();
        targetSide = -targetSide;
        m_TargetPos = netAt() + engine::Vec3{halfWidth * static_cast<float>(targetSide), y, 0.0f};
        ZbPlay(m_Enemy, "flyfast", true);
        while (m_UnlerpedPos.x != m_TargetPos.x) {
            const float span = 2.0f * halfWidth - 2.0f * padding;
            const float t = std::clamp(m_UnlerpedPos.x - xMin, 0.0f, span);
            const float h = netAt().y + y - std::sin(std::numbers::pi_v<float> * t / span) * swoopDist;
            // Only the height is set here; the flight itself carries x to the target. Both values
            // get it, so the flight has no vertical distance of its own to cover.
            m_UnlerpedPos.y = m_TargetPos.y = h;
            const float d = std::fabs(GetObject().Position().x - netAt().x);
            // Fires on crossing into the 16-unit zone, once per pass: going from 20 to 9 hits,
            // going on from 9 to 4 does not.
            if (d < 16.0f && m_Net_PrevDisToHitArea >= 16.0f) {
                if (HiveZirove* boss = HiveZirove::Instance) boss->OnZerarHitNet(GetFacingDir());
                if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
            }
            m_Net_PrevDisToHitArea = d;
            co_await WaitForFramesOrWhilePaused(1);
        }
    }
}

// With no world, no ground detection or no ground within the ray's length, the point comes back
// unchanged.
engine::Vec3 ZerarScript::GetGroundPosition(engine::Vec3 pos) const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection) return pos;
    const std::optional<engine::RayHit> hit = engine::Physics::Of(*world).RayCast(
        pos.XY(), {0.0f, -1.0f}, kGroundRayLength, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer));
    return hit ? engine::Vec3{hit->point.x, hit->point.y, 0.0f} : pos;
}

// Tests the tile 4 units below the bug, first made relative to the level, as the grid is. Without
// a level or grid the answer is false.
bool ZerarScript::TileBelowIsDirt() const
{
    const Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
    if (!level) {
        const StageController* stage = StageController::Instance();
        level = stage ? stage->m_CurrentLevel : nullptr;
    }
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 p = GetObject().Position() + engine::Vec3{0.0f, -4.0f, 0.0f} - level->GetObject().Position();
    const Int2 cell = TileGrid::GridPositionFromPosition(p.XY());
    return grid->GetDiggableTile(cell.x, cell.y, false) != nullptr;
}

void ZerarScript::ThrowFleck(std::string_view pool, engine::Vec3 at)
{
    // The variant is drawn first, then the velocity: the run's generator sees the draws in that order.
    ObjectPool* objects = ObjectPool::Instance();
    engine::SceneObject* fleck = objects ? objects->CreateRandom(pool, at) : nullptr;
    // The speeds are drawn even when no fleck was created, so the number of draws here does not
    // depend on the pool.
    const float vx = static_cast<float>(engine::Random::Range(-60, 60));
    const float vy = static_cast<float>(engine::Random::Range(100, 150));
    if (engine::Rigidbody* body = fleck ? fleck->GetComponent<engine::Rigidbody>() : nullptr) body->SetVelocity({vx, vy});
}

void ZerarScript::DigParticles()
{
    // Both offsets are drawn before the timer test, so each call uses two draws even though a
    // fleck appears only on every eighth timer value.
    const float dx = static_cast<float>(engine::Random::Range(-16, 16));
    const float dy = static_cast<float>(engine::Random::Range(-2, 2));
    if (m_Timer % 8 != 0) return;
    const bool wall = m_DigAnim && m_DigAnim->GetCurrentAnimation() == "wall";
    ThrowFleck(wall ? "fleckdirtwall" : "fleckdirt", GetObject().Position() + engine::Vec3{dx, dy, 0.0f});
}

void ZerarScript::BoomerangTrail()
{
    if (m_Timer % 2 != 0) return;
    const int pieces = engine::Random::Range(1, 3);
    for (int i = 0; i < pieces; ++i) {
        const float x = static_cast<float>(engine::Random::Range(-4, 4));
        const float y = static_cast<float>(engine::Random::Range(-4, 4));
        ObjectPool::CreateIfPooled("flecktrail", 0, GetObject().Position() + engine::Vec3{x, 8.0f + y, 0.0f});
    }
}

// Knocks the bug into the air under gravity, waits for it to land, holds it for 1.25 seconds and
// returns it to the patrol. The hit data is taken by value, so it stays valid across the waits.
engine::Routine ZerarScript::StunCor(Enemy::TakeHitData data)
{
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(false);
    if (m_DigSprite) m_DigSprite->SetActive(false);
    ZbPlay(m_Enemy, "stun", true);
    HiveZirove::ZerarStunSFX();
    engine::Rigidbody* body = Body();
    float gravityStore = 0.0f;
    if (body) {
        body->SetKinematic(false);
        // Must be read before it is overwritten, as it is put back after the stun.
        gravityStore = body->GravityScale();
        body->SetGravityScale(80.0f);
    }
    // The random side serves a bop or a hit without a player; any other hit throws the bug the way
    // the player faces. A draw of 60 gives a speed of 60, or 42 after a bop.
    int side = Utilities::GetRandomPercent(50) ? 1 : -1;
    if (data.player && !data.bopped) side = data.player->IsFacingRight() ? 1 : -1;
    const float speed = (data.bopped ? 0.7f : 1.0f) * static_cast<float>(side * engine::Random::Range(50, 80));
    if (body) body->SetVelocity({speed, 200.0f});
    co_await WaitUntilOrWhilePaused([this] {
        const engine::Rigidbody* b = Body();
        // Being grounded is not enough: on the first steps the bug may still touch the floor while
        // rising at 200, and the stun would count as landed at once.
        return IsGrounded() && (!b || b->Velocity().y <= 0.0f);
    });
    ZbPlay(m_Enemy, "stunground", true);
    const int bits = engine::Random::Range(4, 7);
    for (int i = 0; i < bits; ++i) {
        const float x = static_cast<float>(engine::Random::Range(-8, 8));
        const float y = static_cast<float>(engine::Random::Range(-2, 2));
        ThrowFleck(TileBelowIsDirt() ? "fleckdirt" : "fleckdirtwall", GetObject().Position() + engine::Vec3{x, y, 0.0f});
    }
    ObjectPool::CreateIfPooled("stun stars", 0, GetObject().Position() + engine::Vec3{0.0f, 16.0f, 0.0f});
    ++m_Stuns;
    co_await WaitForSecondsOrWhilePaused(1.0f);
    if (m_Shake) m_Shake->StartShake(2.0f, 0.0f, true, 1.3f, 1.0f);
    co_await WaitForSecondsOrWhilePaused(0.25f);
    // Fetched again, as the body may have gone during the waits.
    if ((body = Body())) {
        body->SetGravityScale(gravityStore);
        body->SetVelocity({});
    }
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(true);
    HiveZirove::ZerarRecoverSFX();
    DoIdle(false);
}
