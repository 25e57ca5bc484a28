// Zerar carrying the hive boss: the approach and grab, the lift-off, the lantern run over the
// room (a boss at half health or less) or the homing carry above the hero with its swoops and the
// drop, and the release. Its waits are the boss's, so a paused boss holds the carry in mid-air.
#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// Compared with the three-dimensional distance from Zerar to the carry point; the grab needs
// strictly less than this.
constexpr float kZcGrabReach = 8.0f;
// How far past the carry point the approach aims. The aim freezes at the grab, so a grab made 7
// units short of the point leaves 34 units of flight to the target before lift-off.
constexpr float kZcBeyondCarryPoint = 27.0f;
constexpr int kZcLanternTryEvery = 50;
constexpr int kZcLanternRetryAt = 30;   // a try out of range comes back 20 steps later
// Width of the strip along either side of the room in which a hero counts as near the edge.
constexpr float kZcEdgeZone = 160.0f;
constexpr int kZcLastHomingStep = 200;

// A health for the log: whole numbers without a fraction, halves with one.
std::string ZcNum(float v)
{
    const bool whole = v == static_cast<float>(static_cast<int>(v));
    std::string text = std::to_string(v);
    // The early return keeps 3 from ending up as "3." once its zeros are stripped. A fraction
    // loses only its trailing zeros: "2.500000" becomes "2.5".
    if (whole) return std::to_string(static_cast<int>(v));
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

void ZcBossPlay(HiveZirove& boss, std::string_view clip, bool restart)
{
    if (boss.m_Enemy && boss.m_Enemy->m_Anim) boss.m_Enemy->m_Anim->PlayAnimation(std::string(clip), restart);
}

// x moves part of the way to the target, never more than cap in one step.
float ZcEase(float x, float target, float factor, float cap)
{
    // With factor 0.1 and cap 3, a target 100 away asks for 10 and gets 3, while one 10 away gets
    // 1. The step shrinks with the distance, so x closes in without landing exactly; callers need
    // a tolerance or a snap to detect arrival.
    const float next = x + (target - x) * factor;
    return std::clamp(next, x - cap, x + cap);
}

// Player 1 in particular, where NearestHero picks by distance. Both can give null, and callers
// test for it.
Player* ZcHero()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->GetPlayer(1) : nullptr;
}
} // namespace

Player* ZerarScript::NearestHero() const
{
    const StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    return stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
}

float ZerarScript::GetCloseToEdgeLeftX() const
{
    // The fight's own room: the camera's level is another once the hero digs out under the floor.
    const StageController* stage = StageController::Instance();
    const Level* level = m_Enemy && m_Enemy->m_Level ? m_Enemy->m_Level : (stage ? stage->m_CurrentLevel : nullptr);
    return (level ? level->GetObject().Position().x : 0.0f) + kZcEdgeZone;
}

// Adding the room width to the left limit and taking off both strips gives level x + kRoomWidth -
// 160, the mirror of the left limit.
float ZerarScript::GetCloseToEdgeRightX() const { return GetCloseToEdgeLeftX() - kZcEdgeZone + kRoomWidth - kZcEdgeZone; }

bool ZerarScript::PlayerNearEdgeOfLevel() const
{
    const Player* hero = ZcHero();
    // Without a hero the answer is false, so a missing hero does not by itself end a chain of
    // swoops.
    if (!hero) return false;
    const float x = hero->GetObject().Position().x;
    return x < GetCloseToEdgeLeftX() || x > GetCloseToEdgeRightX();
}

// Pins the boss so that its carry point sits on Zerar's grip. With a carry offset of (5, 20) and
// the grip at (100, 200), the boss goes to (95, 180) when Zerar faces right and to (105, 180) when
// it faces left. Does nothing unless m_CarryingHiveZirove is set.
void ZerarScript::CarryGlue()
{
    HiveZirove* boss = HiveZirove::Instance;
    if (!boss || !m_CarryingHiveZirove) return;
    // Taking the shaken object's position, where there is one, passes the shake on to the carried
    // boss.
    const engine::Vec3 grip = m_Shake ? m_Shake->GetObject().Position() : GetObject().Position();
    const engine::Vec3 carry = boss->m_ZerarCarryTarget ? boss->m_ZerarCarryTarget->LocalPosition() : engine::Vec3{};
    const float side = GetFacingDir() > 0 ? 1.0f : -1.0f;
    const engine::Vec3 at{grip.x - carry.x * side, grip.y - carry.y, grip.z};
    boss->GetObject().SetPosition(at);
    // The body is moved along with the object so that the two agree on where the boss is.
    if (boss->m_Enemy && boss->m_Enemy->m_Body) boss->m_Enemy->m_Body->SetPosition(at.XY());
}

engine::RoutineHandle ZerarScript::DoCarryHiveZirove()
{
    Reset();
    return StartRoutine(CarryCor());
}

// Arms the first swoop stage. The non-zero homing count keeps CarryCor waiting, and ordinary
// movement is switched on because stages 1 and 2 fly to their start point with it. Once the swoops
// end, the count goes on from TRY_SWOOP_TIME, so the choice made at exactly that count is not made
// twice.
void ZerarScript::SkipToSwoop()
{
    m_AutoUpdateMovement = true;
    m_HomingCarry_Timer = TRY_SWOOP_TIME;
    m_HomingCarry_SwoopTimer = 1;
}

// Runs the carry from approach to release. It sets targets, modes and timers and then waits; the
// steps in UpdateLantern and UpdateHomingCarry move Zerar meanwhile and, in the homing carry, end
// the wait by setting m_HomingCarry_Timer to 0.
engine::Routine ZerarScript::CarryCor()
{
    HiveZirove* boss = HiveZirove::Instance;
    if (!boss) {
        DoIdle(false);
        co_return;
    }
    m_CanStun = true;
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("flyfast", true);
    SetLayerBehindHiveZirove();
    m_FlySpeed = 10.0f;
    m_FlyToTarget = true;
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(false);
    const auto carryPoint = [boss] {
        return boss->m_ZerarCarryTarget ? boss->m_ZerarCarryTarget->Position() : boss->GetObject().Position();
    };
    // Holding carryPoint by reference is sound across the waits, since both lambdas live in the
    // coroutine's frame.
    const auto aim = [this, &carryPoint] {
        const engine::Vec3 c = carryPoint();
        const engine::Vec3 d = c - GetObject().Position();
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // When Zerar is already on the point there is no direction to extend, so the target
        // becomes the point itself instead of the result of a division by zero.
        const engine::Vec3 u = len > 0.00001f ? d * (1.0f / len) : engine::Vec3{};
        m_TargetPos = c + u * kZcBeyondCarryPoint;
    };
    aim();
    bool hasCaughtHive = false;
    for (;;) {
        // Arrival counts only after the grab. Until then the target is renewed on each pass to
        // follow a moving boss.
        if (hasCaughtHive && DistanceToTarget(1.0f)) break;
        if (!hasCaughtHive) {
            aim();
            const engine::Vec3 d = carryPoint() - GetObject().Position();
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < kZcGrabReach) {
                // From here Zerar is hidden, without collision and not stunnable; the release
                // gives back its visibility and collider.
                m_CanStun = false;
                SetVisible(false);
                if (m_Collider) m_Collider->SetEnabled(false);
                m_CarryingHiveZirove = true;
                ZcBossPlay(*boss, "flightfast", false);
                if (boss->m_Enemy && boss->m_Enemy->m_Body) boss->m_Enemy->m_Body->SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION);
                // Automatic facing stays off until lift-off, so the direction copied from the boss
                // holds for the rest of this flight.
                m_AutoUpdateFacing = false;
                SetFacing(boss->m_Enemy ? boss->m_Enemy->m_GoingRight : boss->GetFacingDir() > 0);
                hasCaughtHive = true;
                ++m_Carries;
                HiveZirove::ZerarPickupHiveSFX();
            }
        }
        if (m_CarryingHiveZirove) co_await boss->WaitForFramesOrWhilePaused(1);
        else co_await WaitForFramesOrWhilePaused(1);
    }

    // Lift-off.
    ZcBossPlay(*boss, "flight", false);
    // Read once, so a boss that falls to half health during a homing carry does not change over to
    // the lantern run.
    const bool half = boss->IsHalfHealth();
    m_Timer = 0;
    m_Lantern_WillDropHK = false;
    m_HomingCarry_Timer = m_HomingCarry_SwoopTimer = 0;
    m_HomingCarry = false;
    // Stage 1 is the approach of the lantern run.
    m_Lantern_Timer = half ? 1 : 0;
    m_AutoUpdateFacing = true;
    m_FlySpeed = 6.0f;

    if (half) {
        engine::Log::Info("hive partner: lantern run at boss health " + ZcNum(boss->m_Enemy ? boss->m_Enemy->m_Health : 0.0f) +
                          " of " + ZcNum(boss->m_StartHealth));
        // Has to come before the clamp below and the steps of the run, which all take their reach
        // from m_LanternWidth.
        UpdateLanternWidth();
        m_TargetPos = GetTopPos(0.0f);
        const float centre = m_TargetPos.x;
        if (const Player* hero = ZcHero())
            m_TargetPos.x = std::clamp(hero->GetObject().Position().x, centre - m_LanternWidth / 2.0f, centre + m_LanternWidth / 2.0f);
        co_await boss->WaitForSecondsOrWhilePaused(engine::Random::Range(6.0f, 8.0f));
        // From now on lanterns are held back near the hero, while the wait below looks for the
        // moment to let the boss go.
        m_Lantern_WillDropHK = true;
        // A hero beyond the run's reach (close under a wall) is met at the run's end: waiting for
        // Zerar to come within 10 of him there would carry the boss for ever.
        co_await boss->WaitUntilOrWhilePaused([this] {
            const Player* hero = NearestHero();
            // With no hero to meet, the boss is released at once.
            if (!hero) return true;
            const float centre = GetTopPos(0.0f).x, half = m_LanternWidth / 2.0f;
            // With the centre at 500, a half width of 100 and a hero at 650, the meeting point is
            // 600, and the release comes once Zerar is between 590 and 610.
            const float meet = std::clamp(hero->GetObject().Position().x, centre - half, centre + half);
            return std::fabs(GetObject().Position().x - meet) < 10.0f;
        });
    } else {
        m_HomingCarry = true;
        m_TargetPos = GetObject().Position();
        if (const Player* hero = NearestHero()) m_TargetPos = hero->GetObject().Position();
        m_TargetPos.y = GetTopPos(m_HomingCarry_MinDistFromTop).y;
        SetFacing(GetObject().Position().x < m_TargetPos.x);
        // The homing count is still 0 during this climb, so UpdateHomingCarry only keeps the
        // target over the hero and leaves the flying to ordinary movement. A bop cuts the climb
        // short.
        while (std::fabs(GetObject().Position().y - m_TargetPos.y) > 1.0f) {
            if (m_CarryingHiveZirove_WasBopped) {
                SkipToSwoop();
                break;
            }
            co_await boss->WaitForFramesOrWhilePaused(1);
        }
        // Keeps the count SkipToSwoop may have set during the climb; otherwise it starts at 1,
        // because 0 would end the next loop at once.
        m_HomingCarry_Timer = m_HomingCarry_Timer > 1 ? m_HomingCarry_Timer : 1;
        while (m_HomingCarry_Timer != 0) co_await boss->WaitForFramesOrWhilePaused(1);
    }

    // Release: the boss falls where it hangs and Zerar shows itself above it.
    m_CarryingHiveZirove = false;
    if (m_Collider) m_Collider->SetEnabled(true);
    SetVisible(true);
    // The carry flag is already cleared, so CarryGlue no longer ties the boss to this new
    // position.
    SetPosition(boss->GetObject().Position() + engine::Vec3{0.0f, 24.0f, 0.0f});
    boss->DropHiveZiroveAfterFlight();
    DoIdle(false);
}

// Measures the run from the top centre to the nearer wall so that it is equally long on both
// sides. Walls 150 to the left and 130 to the right give (130 - 24) * 2 = 212. If either ray finds
// nothing, the earlier width stays.
void ZerarScript::UpdateLanternWidth()
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection) return;
    const engine::Vec2 from = GetTopPos(0.0f).XY();
    const auto filter = engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer);
    const engine::Physics& physics = engine::Physics::Of(*world);
    const std::optional<engine::RayHit> left = physics.RayCast(from, {-1.0f, 0.0f}, 1000.0f, filter);
    const std::optional<engine::RayHit> right = physics.RayCast(from, {1.0f, 0.0f}, 1000.0f, filter);
    if (!left || !right) {
        engine::Log::Warning(!left ? "can't find left wall!" : "can't find right wall!");
        return;
    }
    const float nearer = std::min(std::fabs(left->point.x - from.x), std::fabs(right->point.x - from.x));
    m_LanternWidth = (nearer - 24.0f) * 2.0f;
}

// Creates the lantern itself; UpdateLantern only counts a try and starts the boss's clip. Tries
// and drops therefore have separate counters, and a failed instantiation leaves the drop count
// alone.
void ZerarScript::DropLantern()
{
    HiveZirove* boss = HiveZirove::Instance;
    if (!boss) return;
    const engine::Vec3 at = boss->m_LanternDropPos ? boss->m_LanternDropPos->Position() : boss->GetObject().Position();
    engine::SceneObject* object = engine::Templates::TryInstantiate(m_HKLantern_prefab, at, GetObject().Parent());
    if (!object) return;
    if (ExplodingLantern* lantern = object->GetComponent<ExplodingLantern>()) {
        const bool right = boss->m_Enemy ? boss->m_Enemy->m_GoingRight : boss->GetFacingDir() > 0;
        lantern->Init(right, boss->m_Enemy ? boss->m_Enemy->m_Level : nullptr, ExplodingLantern::MOVEMENT_TYPE::DROP, {0.0f, 0.0f});
    }
    ++m_LanternsDropped;
    engine::Log::Info("hive partner: drops lantern " + std::to_string(m_LanternsDropped));
    HiveZirove::ThrowLanternSFX();
}

// One step of the lantern run: stage 1 flies to a point over the hero, and later stages sweep from
// side to side, writing the position directly.
void ZerarScript::UpdateLantern()
{
    HiveZirove* boss = HiveZirove::Instance;
    ++m_Lantern_DropTimer;
    if (m_CarryingHiveZirove_WasBopped) {
        // The bop is used up here, so one bop starts one burst. The counter drops in this same
        // step, which makes the burst 29 steps long, counting from 29 down to 1; another bop
        // restarts it.
        m_CarryingHiveZirove_WasBopped = false;
        m_Lantern_BopReactSpeedUpTime = 30;
    }
    if (m_Lantern_BopReactSpeedUpTime > 0) --m_Lantern_BopReactSpeedUpTime;
    const bool spedUp = m_Lantern_BopReactSpeedUpTime >= 1;
    const engine::Vec3 top = GetTopPos(0.0f);
    const float centre = top.x, half = m_LanternWidth / 2.0f;
    const auto tryLantern = [&] {
        const float x = GetObject().Position().x;
        const bool inRange = x >= centre - half + 4.0f && x <= centre + half - 4.0f;
        if (m_Lantern_DropTimer < 1 || m_Lantern_DropTimer % kZcLanternTryEvery != 0) return;
        if (m_Lantern_WillDropHK) {
            const Player* hero = NearestHero();
            // Leaves the count running, so the next try is a full 50 steps away, unlike the short
            // retry when out of range.
            if (hero && std::fabs(x - hero->GetObject().Position().x) <= 48.0f) return;
        }
        if (inRange) {
            ++m_LanternTries;
            if (boss) ZcBossPlay(*boss, "lantern", true);
        } else {
            m_Lantern_DropTimer = kZcLanternRetryAt;
        }
    };
    if (m_Lantern_Timer == 1) {
        tryLantern();
        m_TargetPos = {top.x, top.y, 0.0f};
        if (const Player* hero = ZcHero()) m_TargetPos.x = std::clamp(hero->GetObject().Position().x, centre - half, centre + half);
        m_FlySpeed = spedUp ? 7.5f : 4.5f;
        const engine::Vec3 p = GetObject().Position();
        // Close enough to begin sweeping. The first side is the one Zerar faces, and ordinary
        // movement goes off so that it does not compete with the positions set below.
        if (std::fabs(p.y - m_TargetPos.y) < 1.0f && std::fabs(p.x - m_TargetPos.x) < 32.0f) {
            m_Lantern_Timer = 2;
            m_Lantern_TargetSide = GetFacingDir();
            m_TargetPos = top + engine::Vec3{half * static_cast<float>(m_Lantern_TargetSide), 0.0f, 0.0f};
            m_AutoUpdateMovement = false;
        }
        return;
    }
    ++m_Lantern_Timer;
    tryLantern();
    const engine::Vec3 p = GetObject().Position();
    const float x = ZcEase(p.x, m_TargetPos.x, spedUp ? 0.2f : 0.1f, spedUp ? 5.0f : 3.0f);
    // The first sweep step has the timer at 3, so the sine is 0 and the bob starts at the top
    // height without a jump. It dips first and repeats about every 70 steps.
    const float y = top.y + std::sin(static_cast<float>(m_Lantern_Timer - 3) * -0.09f) * 16.0f;
    GetObject().SetPosition(engine::Vec3{x, y, p.z});
    m_UnlerpedPos = GetObject().Position();
    // Turns round within 2 units, as the easing slows down and would not quite reach the end.
    if (std::fabs(x - m_TargetPos.x) < 2.0f) {
        m_Lantern_TargetSide = -m_Lantern_TargetSide;
        m_TargetPos = top + engine::Vec3{half * static_cast<float>(m_Lantern_TargetSide), 0.0f, 0.0f};
    }
}

// One step of the homing carry. A pending drop is handled first, then a running swoop, then the
// climb, and last the hover over the hero, whose count decides between swoop and drop.
void ZerarScript::UpdateHomingCarry()
{
    HiveZirove* boss = HiveZirove::Instance;
    const engine::Vec3 top = GetTopPos(m_HomingCarry_MinDistFromTop);
    const auto onHero = [&](float offsetX) {
        const Player* hero = NearestHero();
        engine::Vec3 t = hero ? hero->GetObject().Position() : GetObject().Position();
        t.x += offsetX;
        t.y = top.y;
        return t;
    };
    if (m_HomingCarry_DropOnQZTimer >= 1) {
        m_TargetPos = onHero(0.0f);
        const engine::Vec3 p = GetObject().Position();
        const float x = ZcEase(p.x, m_TargetPos.x, 0.035f, 4.0f);
        const float y = top.y + std::sin(static_cast<float>(m_HomingCarry_DropOnQZBobStartTime) * -0.09f) * 16.0f;
        GetObject().SetPosition(engine::Vec3{x, y, p.z});
        m_UnlerpedPos = GetObject().Position();
        m_AutoUpdateMovement = true;
        // Ends CarryCor's wait, which leads to the release.
        m_HomingCarry_Timer = 0;
    }
    if (m_HomingCarry_SwoopTimer >= 1) {
        const int facing = boss ? boss->GetFacingDir() : GetFacingDir();
        const float halfWidth = static_cast<float>(m_IdleWidth / 2);
        const CameraController* camera = CameraController::Instance();
        const float cameraX = camera ? camera->GetFloatPosition().x : GetObject().Position().x;
        const int s = m_HomingCarry_SwoopTimer;
        // Stage 1 picks the end of the idle width on the facing side, 2 waits for arrival, 3 winds
        // up, and from 4 on the swoop itself runs.
        if (s == 1) {
            m_TargetPos = {top.x + halfWidth * static_cast<float>(facing), top.y, 0.0f};
            m_FlySpeed = 7.0f;
            m_HomingCarry_SwoopTimer = 2;
        } else if (s == 2) {
            if (DistanceToTarget(1.0f)) m_HomingCarry_SwoopTimer = 3;
        } else if (s == 3) {
            m_FlySpeed = 3.0f;
            m_Idle_ShakeTimer = 40;
            m_AutoUpdateMovement = false;
            const Player* hero = ZcHero();
            const float heroY = hero ? hero->GetObject().Position().y : top.y - 100.0f;
            // A hero 180 below the top gives a depth of 180; one only 60 below still gives 100.
            m_HomingCarry_SwoopDist = std::max(std::fabs(top.y - heroY), 100.0f);
            if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 1.0f);
            HiveZirove::ChargeWithZerarTeleSFX();
            SetFacing(GetObject().Position().x < cameraX);
            SetPosition(m_TargetPos);
            m_HomingCarry_SwoopTimer = 4;
            ++m_HomingCarry_NumSwoops;
        } else {
            if (s == 4) HiveZirove::ZerarChargeSFX();
            ++m_HomingCarry_SwoopTimer;
            const int nowFacing = boss ? boss->GetFacingDir() : GetFacingDir();
            m_TargetPos = {top.x + halfWidth * static_cast<float>(nowFacing), top.y, 0.0f};
            const engine::Vec3 p = GetObject().Position();
            float x = ZcEase(p.x, m_TargetPos.x, 0.11f, 10.0f);
            // The snap matters because the end of the swoop is tested by exact equality below.
            if (std::fabs(x - m_TargetPos.x) <= 1.0f) x = m_TargetPos.x;
            const float y = GetHeightOfSwoop(x, static_cast<float>(m_IdleWidth), m_TargetPos.y, m_HomingCarry_SwoopDist, 0.0f);
            engine::Vec3 to{x, y, p.z};
            const engine::Vec3 delta = to - p;
            const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
            // Limits the whole step, not just x: a move of (9, -12) is 15 long and becomes (6,
            // -8). A shortened step misses the target x, so the swoop finishes on a later one.
            if (len > 10.0f) to = p + delta * (10.0f / len);
            GetObject().SetPosition(to);
            m_UnlerpedPos = to;
            if (boss) ZcBossPlay(*boss, std::fabs(to.x - m_TargetPos.x) < 100.0f ? "flightfastturn" : "flightfast", false);
            if (m_UnlerpedPos.x == m_TargetPos.x) {
                if (boss) ZcBossPlay(*boss, "flight", false);
                SetFacing(GetObject().Position().x < cameraX);
                // The swoop just flown is already counted. Another follows only below three
                // swoops, on a successful 50 percent roll and with the hero away from the edges.
                if (m_HomingCarry_NumSwoops >= 3 || !Utilities::GetRandomPercent(50) || PlayerNearEdgeOfLevel()) {
                    m_HomingCarry_SwoopTimer = 0;
                    m_AutoUpdateMovement = true;
                    m_SnapY = false;
                    // The homing count stands at TRY_SWOOP_TIME here, so the next hover step gets
                    // phase 0 and resumes the bob at the top height, where the swoop ended.
                    m_HomingCarry_BobTimerOffset = TRY_SWOOP_TIME - 1;
                } else {
                    SetPosition(GetObject().Position());
                    // Goes straight back to the wind-up, as Zerar is already at an end of the
                    // width.
                    m_HomingCarry_SwoopTimer = 3;
                }
            }
        }
        return;
    }
    if (m_HomingCarry_Timer == 0) {
        m_TargetPos = onHero(0.0f);
        return;
    }
    m_AutoUpdateMovement = false;
    // The target is renewed only on every 15th count and once nearly reached, so Zerar trails a
    // moving hero. Each renewal changes sides: after an offset of 20 the next lies between -18 and
    // -26.
    if (m_Timer % 15 == 0 && std::fabs(GetObject().Position().x - m_TargetPos.x) < 12.0f) {
        const float side = m_HomingCarry_PlayerOffsetX >= 0.0f ? -1.0f : 1.0f;
        m_HomingCarry_PlayerOffsetX = static_cast<float>(engine::Random::Range(18, 26)) * side;
        m_TargetPos = onHero(m_HomingCarry_PlayerOffsetX);
    }
    const engine::Vec3 p = GetObject().Position();
    const float x = ZcEase(p.x, m_TargetPos.x, 0.035f, 4.0f);
    // Taken before the count goes up, so the phase belongs to this step's height while t below is
    // the new count.
    const int phase = m_HomingCarry_Timer - m_HomingCarry_BobTimerOffset - 1;
    const float y = top.y + std::sin(static_cast<float>(phase) * -0.09f) * 16.0f;
    ++m_HomingCarry_Timer;
    GetObject().SetPosition(engine::Vec3{x, y, p.z});
    m_UnlerpedPos = GetObject().Position();
    const int t = m_HomingCarry_Timer;
    if (t == TRY_SWOOP_TIME) {
        if (Utilities::GetRandomPercent(70)) SkipToSwoop();
        else m_HomingCarry_DropOnQZTimer = 1;
    } else if (t < TRY_SWOOP_TIME) {
        if (m_CarryingHiveZirove_WasBopped) SkipToSwoop();
    } else if ((boss && boss->BoppedCount() >= 1) || t == kZcLastHomingStep) {
        m_HomingCarry_DropOnQZTimer = 1;
        // Saving the phase lets the drop step compute the same height again, so Zerar does not
        // jump vertically.
        m_HomingCarry_DropOnQZBobStartTime = phase;
    }
}
