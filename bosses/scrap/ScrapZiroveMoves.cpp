// The scrap boss's moves: the air throw, the wall volley, the roller charge and the bag slam.
#include <algorithm>
#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "bosses/scrap/ScrapZiroveThrowable.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Modifiers.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {

// Seconds in one fixed step, narrowed to float. RollerStep and RollerBagCor add it up to measure
// time, so both must run once per fixed step for their timings to hold.
float SmDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Turns v by the given degrees, counterclockwise when positive: {1, 0} turned by 90 becomes {0,
// 1}. The length is kept, so a unit vector stays one.
engine::Vec2 SmRotate(engine::Vec2 v, float degrees)
{
    const float r = degrees * 3.14159265f / 180.0f;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// Scales v to length 1, so {3, 4} becomes {0.6, 0.8}. A vector shorter than 0.00001 comes back as
// zero, which avoids dividing by zero.
engine::Vec2 SmUnit(engine::Vec2 v)
{
    const float len = std::hypot(v.x, v.y);
    return len < 0.00001f ? engine::Vec2{} : engine::Vec2{v.x / len, v.y / len};
}

// Null is accepted, so the moves can switch optional colliders without testing them first.
void SmShow(engine::SceneObject* o, bool on)
{
    if (o) o->SetActive(on);
}

} // namespace

// ---- air throw ----

engine::Routine ScrapZirove::ThrowItemCor()
{
    using ScrapRules::AttackPattern;
    // Wind, movement and physics are held off for the whole move and given back at the end. A new
    // early exit would have to give them back too, or the boss would stay hanging in the air.
    m_Enemy->SetPushableByWind(false, false);
    m_Moving = false;
    SetVelocity({});
    SetKinematic(true);
    SetBagCollisions(false);
    SmShow(m_RummageBagCollider, true);
    Play("rummage");
    TelegraphSFX();
    // The aim below may turn the boss; the old facing is kept here and restored after the last
    // throw.
    const int facingBefore = GetFacingDir();
    const float x = GetObject().Position().x;
    if (const CameraController* camera = CameraController::Instance()) {
        const float centre = camera->GetFloatPosition().x;
        // WIDTH counts from the centre to one edge of the view. Within 80 units of an edge the
        // boss faces inwards, so the junk isn't thrown off screen. With the centre at 500 and a
        // WIDTH of 200, it turns right below x 380 and left above 620; in between it faces the
        // nearest hero.
        if (x < centre - camera->WIDTH + 80.0f) {
            Flip(true);
        } else if (x > centre + camera->WIDTH - 80.0f) {
            Flip(false);
        } else {
            FaceNearestHero();
        }
    } else {
        FaceNearestHero();
    }
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    co_await WaitForSecondsOrWhilePaused(0.4f);
    if (m_Shake) m_Shake->StopShake();
    // Drawn once before the loop, so all pieces of one air throw share the same pattern.
    const AttackPattern pattern = Utilities::GetRandomPercent(Modifiers::GetScrapAllBombChance()) ? AttackPattern::ALL_BOMBS : AttackPattern::NORMAL;
    const float f = static_cast<float>(GetFacingDir());
    // Facing right, a points about 17 degrees below the horizontal, b about 42 and c about 67.
    // Multiplying both the x part and the angle by f mirrors the fan for a boss that faces left.
    const engine::Vec2 a = SmUnit({f, -0.3f});
    const engine::Vec2 b = SmRotate(a, -25.0f * f);
    const engine::Vec2 c = SmRotate(b, -25.0f * f);
    // The aim sweeps down and back up: a, b, c, b. The index wraps at 4, so a fifth throw would
    // start again at a.
    const engine::Vec2 directions[4] = {a, b, c, b};
    const int count = engine::Random::Range(2, 5);
    for (int i = 0; i < count; ++i) {
        const float facing = static_cast<float>(GetFacingDir());
        ThrowJunk(0, GetObject().Position() + engine::Vec3{20.0f * facing, 16.0f, 0.0f}, directions[i % 4], 0.0f, pattern,
                  ScrapRules::TyrePreference::NORMAL);
        Play("throw");
        SmShow(m_ThrowJunkBagCollider, true);
        SmShow(m_RummageBagCollider, false);
        ThrowJunkSFX();
        co_await WaitForSecondsOrWhilePaused(0.2f);
        // Between two throws the hit box and clip go back to rummaging. After the last one the
        // throw pose is held for the 0.3 s instead. A throw takes 0.5 s in all, so three take 1.5
        // s.
        if (i + 1 < count) {
            SmShow(m_ThrowJunkBagCollider, false);
            SmShow(m_RummageBagCollider, true);
            Play("rummage");
        }
        co_await WaitForSecondsOrWhilePaused(0.3f);
    }
    // Both move boxes go off before the bag's normal collisions return, so the pose boxes don't
    // linger into the fall.
    SmShow(m_ThrowJunkBagCollider, false);
    SmShow(m_RummageBagCollider, false);
    SetBagCollisions(true);
    Play("fall");
    Flip(facingBefore > 0);
    m_Moving = true;
    SetKinematic(false);
    m_Enemy->SetPushableByWind(true, false);
}

// ---- wall volley ----

engine::Routine ScrapZirove::ThrowItemOnWallCor()
{
    // The volley runs in four parts: settle at the wall, turn to the room, throw until the count
    // or the damage limit is reached, then drop off in the jump clip. What is switched off here is
    // given back after the loop, which both endings reach.
    m_Enemy->SetPushableByWind(false, false);
    // Damage is counted from this moment, so earlier wounds don't shorten the volley.
    const float startHealth = m_Enemy->m_Health;
    if (const std::optional<engine::Vec2> wall = GetWallPos()) {
        const engine::Vec3 p = GetObject().Position();
        // Stands the boss 12 units short of the wall: facing right at a wall at x 300 it goes to
        // 288. This must come before the Flip below, since the offset relies on the boss still
        // facing the wall. With no wall found it stays where it is.
        GetObject().SetPosition(engine::Vec3{wall->x - 12.0f * static_cast<float>(GetFacingDir()), p.y, p.z});
    }
    SetBagCollisions(false);
    m_Moving = false;
    SetVelocity({});
    SetKinematic(true);
    engine::SpriteRenderer* rend = m_Enemy->m_SpriteRenderer;
    // The old sorting order is saved because the boss is drawn at -1 during the volley; it is put
    // back after the loop.
    const int order = rend ? rend->SortingOrder() : 0;
    Flip(GetFacingDir() < 0);
    if (rend) rend->SetSortingOrder(-1);
    Play("wall rummage");
    if (m_Shake) m_Shake->StartShake(0.0f, 1.0f, true, 1.3f, 0.87f);
    TelegraphSFX();
    co_await WaitForSecondsOrWhilePaused(0.4f);
    if (m_Shake) m_Shake->StopShake();
    const float f = static_cast<float>(GetFacingDir());
    const int count = engine::Random::Range(10, 15);
    int forced = 0;
    // The index of the last table entry thrown, handed to PickVolley for the next pick; -1 stands
    // for no throw yet.
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const int entry = ScrapRules::PickVolley(previous);
        ScrapRules::TyrePreference preference = ScrapRules::TyrePreference::NONE;
        // A one in seven chance per piece, with at most two forced tyres in a volley. Once two are
        // out, the left side of the test is false and no random number is drawn.
        if (forced < 2 && Utilities::GetRandomPercent(14.285714f)) {
            preference = ScrapRules::TyrePreference::FORCE;
            ++forced;
        }
        const ScrapRules::VolleyEntry& e = ScrapRules::kVolley[entry];
        // The table stores directions for a boss facing right; f mirrors x, while y stays 1 so the
        // piece starts upwards. The speed comes from the table as well, where the other moves pass
        // 0.
        ThrowJunk(1, GetObject().Position() + engine::Vec3{20.0f * f, 16.0f, 0.0f}, {e.x * f, 1.0f}, e.speed,
                  ScrapRules::AttackPattern::NORMAL, preference);
        m_VolleyLog.push_back(entry);
        previous = entry;
        Play("wall throw");
        ThrowJunkSFX();
        co_await WaitForSecondsOrWhilePaused(0.2f);
        // Losing 2 health or more during the volley cuts it short: from 40 down to 38 is enough.
        // The check follows the throw, so at least one piece flies. This exit waits
        // m_WallJumpPause just as the normal end does, but skips the "wall throw end" clip.
        if (startHealth - m_Enemy->m_Health >= 2.0f) {
            co_await WaitForSecondsOrWhilePaused(m_WallJumpPause);
            break;
        }
        const bool last = i + 1 == count;
        if (!last) Play("wall rummage");
        co_await WaitForSecondsOrWhilePaused(0.1f);
        if (last) {
            Play("wall throw end");
            co_await WaitForSecondsOrWhilePaused(m_WallJumpPause);
        }
    }
    m_Moving = true;
    SetKinematic(false);
    m_Enemy->SetPushableByWind(true, false);
    if (rend) rend->SetSortingOrder(order);
    Play("jump");
}

// ---- roller ----

bool ScrapZirove::ShouldRollerBagAutoStep() const
{
    // Looks for a ledge the roller can climb: something solid at foot level and nothing solid 16
    // units above it. A taller obstacle fills both circles and gives false, which leaves it to the
    // wall test in RollerStep.
    if (!m_GroundDetection) return false;
    const engine::Vec2 at = Ahead(m_AutoStepDetectPoint);
    const engine::QueryFilter filter = engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer);
    const engine::Physics& physics = engine::Physics::Get();
    return physics.OverlapCircle(at, 1.0f, filter) && !physics.OverlapCircle({at.x, at.y + 16.0f}, 1.0f, filter);
}

// Lifts the boss 16 units at 4 per frame, so from y 100 it passes 104, 108 and 112 to 116.
// RollerStep keeps the horizontal speed at zero meanwhile.
engine::Routine ScrapZirove::AutoStepCor()
{
    const float start = GetObject().Position().y;
    while (GetObject().Position().y < start + 16.0f) {
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{0.0f, 4.0f, 0.0f});
        co_await WaitForFramesOrWhilePaused(1);
    }
    const engine::Vec3 p = GetObject().Position();
    // Sets the exact height in case the body was moved during the climb; x is read afresh so that
    // only y is corrected.
    GetObject().SetPosition(engine::Vec3{p.x, start + 16.0f, p.z});
    m_AutoStepCoroutine = {};
}

// One step of the rolling charge: drive, sparks, bounce and ball spin. It shares its state with
// RollerBagCor: this step raises m_RollerBagTurn at a wall, and the routine clears it, flips the
// boss and raises m_RollerBounceNumber, which sets the speed here.
void ScrapZirove::RollerStep()
{
    const bool climbing = IsRunning(m_AutoStepCoroutine);
    // Climbing stops the run, so the boss rises straight up. Otherwise the base speed is scaled by
    // the factor for the turns made so far and signed by the facing.
    const float speed = climbing ? 0.0f : m_RollerSpeed * ScrapRules::RollerSpeedFactor(m_RollerBounceNumber) * static_cast<float>(GetFacingDir());
    SetVelocity({speed, Velocity().y});
    // The ledge is tested before the wall, so an obstacle low enough to climb doesn't turn the
    // roller around in that step.
    if (!climbing && ShouldRollerBagAutoStep()) {
        m_AutoStepCoroutine = StartRoutine(AutoStepCor());
    } else if (!m_RollerBagTurn && FacingWall()) {
        m_RollerBagTurn = true;
    }
    // The gap is looked up anew at each grind, so a turn changes the rhythm from the next sound
    // on.
    if (m_Timer >= m_NextGrindSoundTime) {
        RollerGrindSFX();
        m_NextGrindSoundTime = m_Timer + ScrapRules::GrindGap(m_RollerBounceNumber);
    }
    const StageController* stage = StageController::Instance();
    // Sparks come on every seventh tick of the stage timer, and not while the boss moves upwards.
    if (Velocity().y <= 0.0f && stage && stage->Timer() % 7 == 0) {
        // Sparks fly from each side of the ball that grinds the ground, riding along with it.
        const std::pair<GroundDetection*, engine::SceneObject*> sides[] = {{m_RollerGroundLeft, m_RollerSparkPosLeft},
                                                                          {m_RollerGroundRight, m_RollerSparkPosRight}};
        for (const auto& [ground, at] : sides) {
            if (!ground || !at) continue;
            // These two detectors don't update themselves, so their ground state must be refreshed
            // here before it is read.
            ground->SetGrounded(ground->CheckForGrounded(0.0f, false, false, false));
            if (!ground->m_Grounded) continue;
            if (Animated* spark = GetRollerSpark()) {
                spark->GetObject().SetParent(at, false);
                spark->GetObject().SetLocalPosition(engine::Vec3{});
            }
        }
    }
    // The bounce clock stands still during a climb, so the pogo holds its height and goes on from
    // there.
    if (!climbing) m_RollerSinTimer += SmDt();
    // The absolute sine makes a row of hops: c runs from 0 to 70 and h from 70 to 140. A hop lasts
    // pi / 3, about 1.05 s, with its top near 0.52 s.
    const float c = std::fabs(70.0f * std::sin(3.0f * m_RollerSinTimer));
    const float h = 70.0f + c;
    const float previous = m_RollerPogo ? m_RollerPogo->LocalPosition().y : h;
    if (m_RollerPogo) m_RollerPogo->SetLocalPosition(engine::Vec3{0.0f, h, 0.0f});
    if (m_Sprite) m_Sprite->SetLocalPosition(engine::Vec3{0.0f, h, 0.0f});
    std::string clip;
    // Rising while the "ground" clip still plays means the lowest point has just passed. The clip
    // changes to "up" in this same step, so a bounce counts as one impact.
    if (h >= previous) {
        if (CurrentAnimation() == "ground") {
            // The bottom of the bounce: the pogo strikes the ball.
            if (m_PogoImpact) {
                m_PogoImpact->GetObject().SetActive(true);
                m_PogoImpact->PlayAnimation("impact", true);
            }
            ++m_PogoImpacts;
            PogoSFX();
        }
        clip = c > 35.0f ? "top" : "up";
    } else {
        clip = c > 45.0f ? "down" : "ground";
    }
    Play(clip, false);
    // Every third tick the ball turns 15 degrees times the speed factor: a factor of 1.2 gives 18.
    // During a climb speed is 0 and it doesn't turn. The test for a positive m_RollerSpeed guards
    // the division.
    if (m_Timer % 3 == 0 && m_RollerBallSprite && m_RollerSpeed > 0.0f) {
        m_RollerBallSprite->SetLocalRotation(m_RollerBallSprite->LocalRotation() - 15.0f * std::fabs(speed) / m_RollerSpeed);
    }
}

// Hands out an active spark: a finished one from the pool if there is one, else a new one. The
// pool therefore grows to the largest number alive at once. Returns null when the template gives
// no Animated, which the caller tests for.
Animated* ScrapZirove::GetRollerSpark()
{
    Animated* spark = nullptr;
    for (Animated* kept : m_RollerSparkPool) {
        if (kept && !kept->GetObject().ActiveSelf()) {
            spark = kept;
            break;
        }
    }
    if (spark) {
        spark->GetObject().SetActive(true);
    } else {
        engine::SceneObject* made = engine::Templates::TryInstantiate(m_RollerSparkPrefab, GetObject().Position(), &GetObject());
        spark = made ? made->GetComponent<Animated>() : nullptr;
        if (!spark) {
            // Logged once per boss, since RollerStep asks again many times during a run.
            if (!m_LoggedNoSpark) engine::Log::Error("scrap boss: no roller spark template \"" + m_RollerSparkPrefab + "\"; the roller throws no sparks");
            m_LoggedNoSpark = true;
            // An object without an Animated can't be pooled; it is destroyed so that repeated
            // tries don't pile up.
            if (made) engine::Destroy(made);
            return nullptr;
        }
        m_RollerSparkPool.push_back(spark);
        for (const char* clip : {"spark 1", "spark 2"}) {
            // Hiding the spark is what returns it to the pool. The delegates are set once, when it
            // is made, and serve its later uses.
            spark->SetEndOfAnimDelegate(clip, [spark] { spark->GetObject().SetActive(false); });
        }
    }
    // Only the look is drawn: the run's generator is left alone.
    engine::SystemRandom& cosmetic = Utilities::SystemRandom();
    spark->PlayAnimation(cosmetic.Next(2) == 0 ? "spark 1" : "spark 2", true);
    if (engine::SpriteRenderer* picture = spark->GetObject().GetComponent<engine::SpriteRenderer>()) picture->SetFlipX(cosmetic.Next(2) == 0);
    return spark;
}

// The whole roller move: the pogo rises, the boss drops to the floor, RollerStep drives it between
// walls for a drawn number of turns, and the pogo sinks again. This routine handles the turns and
// timing, the step the motion in between.
engine::Routine ScrapZirove::RollerBagCor()
{
    m_Enemy->m_IsAttackableByFamiliars = false;
    m_Moving = false;
    SetState("roller");
    Play("ground");
    if (m_RollerBallAnim) {
        m_RollerBallAnim->GetObject().SetActive(true);
        m_RollerBallAnim->PlayAnimation("appear", true);
    }
    ScrapMoveToPogoSFX();
    SetKinematic(true);
    m_Enemy->SetPushableByWind(false, false);
    SetVelocity({});
    // The pogo and the boss's picture are separate objects, so they have to be moved together to
    // look joined.
    const auto place = [this](float y) {
        if (m_RollerPogo) m_RollerPogo->SetLocalPosition(engine::Vec3{0.0f, y, 0.0f});
        if (m_Sprite) m_Sprite->SetLocalPosition(engine::Vec3{0.0f, y, 0.0f});
    };
    float pogo = 0.0f;
    place(pogo);
    // Each frame closes 30 percent of the gap to 70: 21, 35.7, 46 and so on, passing 68 on the
    // tenth. The easing only creeps towards 70, so waiting for 70 itself would drag on; RollerStep
    // takes over from 70.
    while (pogo < 68.0f) {
        pogo += (70.0f - pogo) * 0.3f;
        place(pogo);
        co_await WaitForFramesOrWhilePaused(1);
    }
    SetKinematic(false);
    co_await WaitUntilOrWhilePaused([this] { return Grounded(); });
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    SlamSFX();
    BagImpactSFX();
    // The number of wall turns in this charge, not of pogo hops.
    const int impacts = engine::Random::Range(1, 4) + 1;
    m_RollerBounceNumber = 0;
    m_RollerSinTimer = 0.0f;
    m_RollerBagTurn = false;
    m_NextGrindSoundTime = m_Timer;
    // Raised after the counters and flags that RollerStep uses are reset, so the run starts from a
    // fresh state.
    m_RollerBagMove = true;
    for (int i = 0; i < impacts; ++i) {
        // A roller that never meets a wall turns by itself after 10 s.
        float waited = 0.0f;
        while (!m_RollerBagTurn && waited < 10.0f) {
            waited += SmDt();
            co_await WaitForFramesOrWhilePaused(1);
        }
        if (!m_RollerBagTurn) engine::Log::Info("scrap boss: the roller met no wall in 10 s; it turns");
        // Cleared before the flip, so the next pass waits for a new wall or its own 10 s.
        m_RollerBagTurn = false;
        if (CameraController* camera = CameraController::Instance()) {
            // The shake grows with the turns made: 4 at the first, 6 at the second, 8 at the
            // third.
            camera->ScreenShake(4.0f + 2.0f * static_cast<float>(m_RollerBounceNumber), 0.0f, 1.3f, 0.82f, 1.0f, false, true);
        }
        RollerImpactSFX();
        // The spark is placed and mirrored before the Flip below, while the boss still faces the
        // wall it hit.
        if (const ScrapState* s = CurrentState()) {
            const engine::Vec2 at = Ahead(s->WallPoint);
            if (engine::SceneObject* spark = ObjectPool::CreateIfPooled("junk deflect spark", 0, engine::Vec3{at.x, at.y + 6.0f, 0.0f})) {
                spark->SetLocalScale(engine::Vec3{GetFacingDir() > 0 ? -1.0f : 1.0f, 1.0f, 1.0f});
            }
        }
        Flip(GetFacingDir() < 0);
        const engine::Vec2 v = Velocity();
        // Only the size of the old speed is used, so the boss leaves in its new direction even if
        // the collision had already reversed it.
        SetVelocity({std::fabs(v.x) * static_cast<float>(GetFacingDir()), v.y});
        ++m_RollerBounceNumber;
        m_RollerSpeedLog.push_back(ScrapRules::RollerSpeedFactor(m_RollerBounceNumber));
        engine::Log::Info("scrap boss: the roller turns at a wall (" + std::to_string(i + 1) + " of " + std::to_string(impacts) + ")");
    }
    m_RollerBagMove = false;
    // A climb still in progress would go on lifting the boss after the charge; it is stopped and
    // its handle cleared.
    if (IsRunning(m_AutoStepCoroutine)) StopRoutine(m_AutoStepCoroutine);
    m_AutoStepCoroutine = {};
    SetKinematic(true);
    SetVelocity({});
    if (m_RollerBallAnim) m_RollerBallAnim->PlayAnimation("disappear", true);
    // Sinks from wherever the bounce left the pogo. From 140 the height falls by 30 percent a
    // frame and is below 2 after twelve frames.
    pogo = m_RollerPogo ? m_RollerPogo->LocalPosition().y : 0.0f;
    while (pogo > 2.0f) {
        pogo += (0.0f - pogo) * 0.3f;
        place(pogo);
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (m_RollerBallAnim) m_RollerBallAnim->GetObject().SetActive(false);
    SetKinematic(false);
    SetState("default");
    Play("idle");
    SmallClankSFX();
    LandSFX();
    SetVelocity({});
    co_await WaitForSecondsOrWhilePaused(m_GroundPauseBetweenJumps);
    m_Enemy->SetPushableByWind(true, false);
    m_Enemy->m_IsAttackableByFamiliars = true;
    StartMovement();
}

// ---- bag slam ----

engine::Routine ScrapZirove::ThrowBagOnGroundCor()
{
    // The bag's half of the slam, started by TeleportBagCor and running beside it. Without a bag
    // there is nothing to throw.
    if (!m_BagAnim) co_return;
    engine::SceneObject& bag = m_BagAnim->GetObject();
    // Moves the bag from the boss to the boss's parent, so it doesn't follow when the boss hops.
    bag.SetParent(GetObject().Parent(), true);
    bag.SetPosition(GetObject().Position());
    bag.SetActive(true);
    m_BagAnim->PlayAnimation("drop", true);
    const std::optional<engine::Vec2> ground = GetGroundPos();
    // With no ground found, the target is the bag's own place and it slams where it is.
    const engine::Vec3 target{ground ? ground->x : bag.Position().x, ground ? ground->y : bag.Position().y, 0.0f};
    for (;;) {
        const engine::Vec3 p = bag.Position();
        const float dx = target.x - p.x;
        const float dy = target.y - p.y;
        const float d2 = dx * dx + dy * dy;
        // Tested before the division by d below, which would fail at distance zero.
        if (d2 < 1e-10f) break;
        const float d = std::sqrt(d2);
        // Moves 7 units a frame and lands exactly on the target in the last step: 20 units away
        // takes 7, 7 and 6. Without that snap the bag could overshoot and swing back and forth.
        bag.SetPosition(d <= 7.0f ? target : p + engine::Vec3{dx / d * 7.0f, dy / d * 7.0f, 0.0f});
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 10.0f, 1.3f, 0.82f, 1.0f, false, true);
    m_BagAnim->PlayAnimation("slam", true);
    BagImpactSFX();
    SlamSFX();
    const engine::Vec3 from = bag.Position() + engine::Vec3{0.0f, 12.0f, 0.0f};
    using ScrapRules::AttackPattern;
    using ScrapRules::TyrePreference;
    // Four pieces fly from 12 units above the bag, in two mirrored pairs: the first at 0.8 to
    // either side, the second a little steeper at 0.7.
    ThrowJunk(1, from, {-0.8f, 1.0f}, 0.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    ThrowJunk(1, from, {0.8f, 1.0f}, 0.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    ThrowJunk(2, from, {-0.7f, 1.0f}, 0.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    ThrowJunk(2, from, {0.7f, 1.0f}, 0.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    if (m_BagShake) m_BagShake->StartShake(2.0f, 1.0f, true, 1.3f, 0.87f);
    co_await WaitForSecondsOrWhilePaused(0.2f);
    if (m_BagShake) m_BagShake->StopShake();
}

// The boss throws its bag down, hops into it, vanishes, comes out of it above the nearest hero and
// slams down. Several flags change on the way, and the end of the routine restores them before
// StartMovement.
engine::Routine ScrapZirove::TeleportBagCor()
{
    m_Moving = false;
    SetVelocity({});
    SetKinematic(true);
    m_Enemy->SetPushableByWind(false, false);
    Play("bag slam");
    ThrowBagDownSFX();
    SetBagCollisions(false);
    // The bag leaves the hand after frame 3 of the clip. A missing animator or a finished clip
    // also ends the wait, so it can't hang on them.
    co_await WaitUntilOrWhilePaused([this] { return !m_Enemy->m_Anim || m_Enemy->m_Anim->GetCurrentFrame() > 3 || m_Enemy->m_Anim->HasFinished(); });
    // Not awaited: the bag flies and slams while the boss hops.
    StartRoutine(ThrowBagOnGroundCor());
    co_await WaitForSecondsOrWhilePaused(0.2f);
    SetKinematic(false);
    SetVelocity({0.0f, 40.0f});
    // Gives the hop one frame to leave the floor; otherwise the next wait could see the boss still
    // grounded and end at once.
    co_await WaitForFramesOrWhilePaused(1);
    co_await WaitUntilOrWhilePaused([this] { return Grounded(); });
    if (m_BagAnim) m_BagAnim->PlayAnimation("enter", true);
    Play("none");
    SetKinematic(true);
    SetVelocity({});
    if (m_BagAnim) GetObject().SetPosition(m_BagAnim->GetObject().Position());
    EnterBagSFX();
    co_await WaitForSecondsOrWhilePaused(0.4f);
    // While the boss is inside the bag it neither deals contact damage nor can be found by
    // familiars, and its main collider is off. These change again when it drops out.
    m_Enemy->m_Harmless = true;
    m_Enemy->m_IsHidden = true;
    SmShow(m_Enemy->m_MainColliderObject, false);
    m_Enemy->m_IsAttackableByFamiliars = false;
    if (m_BagAnim) m_BagAnim->PlayAnimation("disappear", true);
    co_await WaitForSecondsOrWhilePaused(0.15f);
    BagDisappearSFX();
    co_await WaitUntilCurrentAnimFinishedOrWhilePaused(m_BagAnim);
    if (m_BagAnim) m_BagAnim->GetObject().SetActive(false);
    co_await WaitForFramesOrWhilePaused(1);
    SetBagCollisions(false);
    const CameraController* camera = CameraController::Instance();
    const float viewTop = camera ? camera->GetObject().Position().y + camera->HEIGHT : GetObject().Position().y + 200.0f;
    const float heroX = NearestHeroPosition().x;
    // Looks for walls just above the view, at the height the drop starts from. A side with no wall
    // counts as 10000 units away, so it doesn't limit the drop point.
    const float probeY = viewTop + 8.0f;
    const std::optional<engine::Vec2> left = GetWallInDirection({heroX, probeY}, {-1.0f, 0.0f});
    const std::optional<engine::Vec2> right = GetWallInDirection({heroX, probeY}, {1.0f, 0.0f});
    const ScrapRules::SlamDrop drop = ScrapRules::SlamDropPoint(heroX, viewTop, left ? left->x : heroX - 10000.0f,
                                                                right ? right->x : heroX + 10000.0f, m_CeilingY);
    const float z = GetObject().Position().z;
    if (m_BagAnim) {
        engine::SceneObject& bag = m_BagAnim->GetObject();
        bag.SetPosition(engine::Vec3{drop.bagX, drop.bagY, z});
        // The bag appears upside down, so the boss falls out of its mouth; the rotation is reset
        // below before the bag is hidden.
        bag.SetRotation(180.0f);
        bag.SetActive(true);
        m_BagAnim->PlayAnimation("appear", true);
    }
    GetObject().SetPosition(engine::Vec3{drop.bagX, drop.bossY, z});
    BagAppearSFX();
    co_await WaitUntilCurrentAnimFinishedOrWhilePaused(m_BagAnim);
    ScrapDropSlamSFX();
    co_await WaitForSecondsOrWhilePaused(0.1f);
    if (m_BagAnim) {
        m_BagAnim->GetObject().SetRotation(0.0f);
        m_BagAnim->GetObject().SetActive(false);
    }
    Play("slam fall");
    // During the fall the slam trigger stands in for the main collider, and the damage is 3 until
    // ResetDamageDealt after the landing.
    SmShow(m_Enemy->m_MainColliderObject, false);
    SmShow(m_SlamAttackTrigger, true);
    m_Enemy->m_Harmless = false;
    m_Enemy->m_IsHidden = false;
    m_Enemy->m_IsAttackableByFamiliars = true;
    SetDamageDealt(3);
    co_await WaitForSecondsOrWhilePaused(0.1f);
    SetKinematic(false);
    SetVelocity({0.0f, -m_SlamSpeed});
    co_await WaitForFramesOrWhilePaused(1);
    co_await WaitUntilOrWhilePaused([this] { return Grounded(); });
    SetKinematic(true);
    SetVelocity({});
    Play("slam impact");
    if (CameraController* cam = CameraController::Instance()) cam->ScreenShake(0.0f, 4.0f, 1.3f, 0.82f, 1.0f, false, true);
    SlamSFX();
    const engine::Vec3 p = GetObject().Position();
    // Two pooled impacts, 32 units to either side, the right one mirrored. The pool may give null,
    // which is why the second is tested before it is scaled.
    ObjectPool::CreateIfPooled("slam impact", 0, p + engine::Vec3{-32.0f, 16.0f, 0.0f});
    if (engine::SceneObject* mirrored = ObjectPool::CreateIfPooled("slam impact", 0, p + engine::Vec3{32.0f, 16.0f, 0.0f})) {
        mirrored->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    }
    co_await WaitForSecondsOrWhilePaused(0.5f);
    SetKinematic(false);
    SetVelocity({});
    // The swap back waits half a second after the landing, so the slam box stays active through
    // that time.
    SmShow(m_Enemy->m_MainColliderObject, true);
    SmShow(m_SlamAttackTrigger, false);
    ResetDamageDealt();
    SetBagCollisions(true);
    Play("idle");
    co_await WaitForSecondsOrWhilePaused(m_GroundPauseBetweenJumps);
    m_Enemy->SetPushableByWind(true, false);
    StartMovement();
}

