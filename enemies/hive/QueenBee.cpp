/*
 * Runs the queen bee boss as a state machine stepped in PhysicsUpdate. As the small figure she
 * hovers, warns and leaves the view, then comes back as the big figure to poke from the top or
 * bottom edge, flies across the view, and ResetBee starts the round again. The step methods share
 * m_Movement, which PhysicsUpdate adds to her position at the end of a step. Damage runs through
 * the sacs: a destroyed sac tells its part, the part tells the queen, and CheckParts decides
 * whether she dies. Die hands the gems and blasts to routines that can outlive her.
 */
#include "enemies/hive/QueenBee.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// The approach to the poke point covers a share of the remaining gap each step and never quite
// arrives, so this distance counts as there.
constexpr float kPokeReach = 2.0f;
constexpr float kHoverMarginBelow = 150.0f;
constexpr float kHoverMargin = 200.0f;
constexpr float kExitMarginBottom = 100.0f;
constexpr float kParkAbove = 250.0f;
constexpr float kFlyUpOut = 400.0f;
constexpr float kFlyDownOut = 300.0f;
constexpr float kResetOutside = 100.0f;
constexpr float kDeadPull = 4.0f;
constexpr float kShakeScale = 1.5f;
constexpr float kFlashIntensity = 0.8f;
constexpr float kLastGemDelay = 0.3f;
constexpr int kLastGemValue = 100;
constexpr int kGemHold = 20;
constexpr int kLastGemHold = 25;
constexpr float kBlastSpreadX = 40.0f;
// Together with the spread, the blasts fall between 224 below and 96 above her position.
constexpr float kBlastDrop = -64.0f;
constexpr float kBlastSpreadY = 160.0f;

void QueenBeeSound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

// Gives the camera position and, through halfHeight, the distance from its centre to the upper or
// lower edge. Without a camera both are zero.
engine::Vec3 QueenBeeCamera(float& halfHeight)
{
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    halfHeight = camera ? camera->HEIGHT : 0.0f;
    return camera ? camera->GetObject().Position() : engine::Vec3{};
}

// The stage's off-screen test, on the camera the queen follows.
bool QueenBeeOffscreen(const engine::SceneObject& object, float margin)
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_Camera) return stage->IsObjectOffscreen(object, margin);
    const CameraController* camera = CameraController::Instance();
    // Without any camera nothing counts as off-screen.
    if (!camera) return false;
    const engine::Vec3 c = camera->GetObject().Position();
    const engine::Vec3 p = object.Position();
    // WIDTH and HEIGHT are measured from the centre, and a positive margin pushes the limit
    // outwards. With HEIGHT 100 and margin 200, an object is out at the top once it is more than
    // 300 above the camera.
    return p.x + margin < c.x - camera->WIDTH || p.x - margin > c.x + camera->WIDTH || p.y - margin > c.y + camera->HEIGHT ||
           p.y + margin < c.y - camera->HEIGHT;
}

engine::Vec3 QueenBeeClampLength(engine::Vec3 v, float length)
{
    // Only shortens and keeps the direction. (6, 8) with a limit of 5 becomes (3, 4), while a
    // shorter vector passes unchanged.
    const float l = v.Length();
    return l > length && l > 0.0f ? v * (length / l) : v;
}

void QueenBeePlay(Animated* anim, std::string_view name, bool restart)
{
    // Parts of the queen may be unset, so a missing Animated is skipped here and callers need no
    // check.
    if (anim) anim->PlayAnimation(name, restart);
}

// One "auto gem" from the queen; the spout goes on after she is gone, from where she last was.
void QueenBeeGem(int value, engine::Vec3 at, engine::Vec2 velocity, bool gravity, int hold)
{
    EnemyLinks::Drops().ThrowAutoGem(value, at, velocity, gravity, hold, true, true);
}

// The gems and blasts of a dead queen: run on the stage controller so that her removal 1.5 s after
// the flash cannot cut them short.
engine::Routine QueenBeeSpout(engine::Handle<engine::SceneObject> queen, engine::Vec3 last, std::vector<int> values,
                              float interval)
{
    // The values arrive as a copy held by the routine, because the queen and her own list can be
    // gone before the last gem is thrown.
    for (int value : values) {
        if (const engine::SceneObject* q = queen.Get()) last = q->Position();
        const int vx = engine::Random::Range(-80, 80);
        const int vy = engine::Random::Range(80, 160);
        QueenBeeGem(value, last, engine::Vec2{static_cast<float>(vx), static_cast<float>(vy)}, true, kGemHold);
        co_await engine::WaitSeconds(interval);
    }
    // The closing gem comes even when the list of values is empty. SpoutTotal counts it for that
    // reason.
    co_await engine::WaitSeconds(kLastGemDelay);
    if (const engine::SceneObject* q = queen.Get()) last = q->Position();
    QueenBeeGem(kLastGemValue, last, engine::Vec2{0.0f, 170.0f}, false, kLastGemHold);
}

engine::Routine QueenBeeBlasts(engine::Handle<engine::SceneObject> queen, engine::Vec3 last, int loops, float gap)
{
    for (int i = 0; i < loops; ++i) {
        if (const engine::SceneObject* q = queen.Get()) last = q->Position();
        const engine::Vec2 c = engine::Random::InsideUnitCircle();
        const engine::Vec3 at = last + engine::Vec3{kBlastSpreadX * c.x, kBlastDrop + kBlastSpreadY * c.y, 0.0f};
        // The pool is looked up anew for each blast. When there is none the blast is skipped, but
        // the pause still passes.
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Create("explosion standard", 0, at);
        co_await engine::WaitSeconds(gap);
    }
}
} // namespace

// ---- sacs and parts ----

void QueenBeeSac::Hit(const Destructible::HitData& hitData)
{
    if (dead || !m_QueenBee) return;
    Enemy* enemy = m_QueenBee->m_Enemy;
    engine::SceneObject* hitter = hitData.hitObject;
    DoDamage* source = hitter ? DoDamage::FindOnObjectOrParents(*hitter) : nullptr;
    // The flag matters only if this hit also destroys the sac. DestroySac then passes it up to
    // CheckParts, which kills the queen even though other sacs are alive.
    bool bossInstantKill = false;
    if (source && source->m_RelicId == kFireRod99) {
        m_Health -= kFireRodDamage;
        bossInstantKill = true;
    }
    // Either the hit record names a player or the damage source is marked as his. Other hits end
    // here without a pulse or a sound.
    const bool fromHero = hitData.player != nullptr || (source && source->m_IsFromPlayer);
    if (!fromHero) return;
    // An ice hit that the hook accepts ends here, before the sac pulses or loses its point of
    // health. The hook is given the queen only when she is not frozen already.
    if (source && source->m_IsIce && hitter && EnemyGearHooks::Get().iceSpellHit(*hitter, nullptr)) {
        if (enemy && !enemy->Frozen()) EnemyGearHooks::Get().iceSpellHit(*hitter, enemy);
        return;
    }
    QueenBeePlay(m_Anim, "pulse", true);
    --m_Health;
    // A frozen queen loses the sac in one hit, whatever health it had left. This has to be read
    // before the Unfreeze below.
    if (enemy && enemy->Frozen()) m_Health = 0;
    const bool hoop = source && source->m_RelicId == DARK_MAGIC_HOOP;
    if (hoop) m_Health = 0;
    if (m_Health < 1) DestroySac(bossInstantKill);
    if (enemy && enemy->Frozen()) enemy->Unfreeze();
    // Called after DestroySac on purpose: if this hit killed her, m_Dead is already set and Hit
    // leaves the death flash alone.
    m_QueenBee->Hit();
    QueenBeeSound("sfx_queenbee_sac_hit", 0.7f);
    if (hoop && hitter && enemy) EnemyGearHooks::Get().darkMagicHoopImpact(*hitter, *enemy);
    EnemyGearHooks::Get().heroHitEnemy(m_Health < 1);
    if (hitter && EnemyGearHooks::Get().isBlitzsharpner(*hitter)) EnemyGearHooks::Get().blitzsharpenerHit(*hitter);
}

void QueenBeeSac::DestroySac(bool bossInstantKill)
{
    if (dead) return;
    // Set before anything is notified, because the hoop target, the part and the queen all ask
    // Dead() further down this call.
    dead = true;
    if (m_QueenBee) m_QueenBee->UpdateDarkMagicHoopTargetOverride();
    // With a "destroy" clip the sac stays active so that the clip can be seen. Without one it is
    // switched off at once.
    if (m_Anim && m_Anim->HasAnimation("destroy")) {
        m_Anim->PlayAnimation("destroy", true);
    } else {
        DisableSac();
    }
    if (m_QueenBeePart) m_QueenBeePart->CheckSacs(bossInstantKill);
    QueenBeeSound("sfx_queenbee_sac_destroyed", 0.7f);
}

void QueenBeeSac::DisableSac()
{
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_Anim) m_Anim->SetEnabled(false);
    GetObject().SetActive(false);
}

// A missing sac counts as dead, so a part with one sac dies with it and a part without sacs is
// dead from the start.
bool QueenBeePart::Dead() const { return (!m_LeftSac || m_LeftSac->Dead()) && (!m_RightSac || m_RightSac->Dead()); }

void QueenBeePart::CheckSacs(bool bossInstantKill)
{
    if (Dead()) QueenBeePlay(m_Anim, "dead", false);
    QueenBeeSound("sfx_queenbee_body_part_destroyed", 0.7f);
    // The queen is told about each lost sac, not only when both are gone, since CheckParts also
    // redraws the single bulbs on the small figure.
    if (m_QueenBee) m_QueenBee->CheckParts(bossInstantKill);
}

void QueenBeeSmall::UpdateQueenBeePart(int index, bool leftSacDead, bool rightSacDead)
{
    // The index is the part's place in the queen's own list, so both lists need the same order. An
    // index beyond the small figure's list is ignored.
    if (index < 0 || index >= static_cast<int>(m_QueenBeeParts.size())) return;
    const SmallQueenBeePart& part = m_QueenBeeParts[static_cast<size_t>(index)];
    // The final entry uses the bottom sprites and the rest use the middle ones. With three parts,
    // index 2 is the bottom.
    const bool last = index == static_cast<int>(m_QueenBeeParts.size()) - 1;
    if (part.m_PartL) part.m_PartL->SetSprite(last ? (leftSacDead ? m_BottomL_nobulb : m_BottomL_bulb)
                                                   : (leftSacDead ? m_MidL_nobulb : m_MidL_bulb));
    if (part.m_PartR) part.m_PartR->SetSprite(last ? (rightSacDead ? m_BottomR_nobulb : m_BottomR_bulb)
                                                   : (rightSacDead ? m_MidR_nobulb : m_MidR_bulb));
}

// ---- the queen ----

void QueenBee::Created()
{
    if (m_AliveParent) m_AliveParent->SetActive(true);
    if (m_SmallQueenBee) m_SmallQueenBee->SetActive(true);
    if (m_DeadSprite) m_DeadSprite->SetActive(false);
    if (m_BigQueenBee) m_BigQueenBee->SetActive(false);
    Attackable(false);
    engine::Handle<QueenBee> self(this);
    // The legs run in a cycle: lift leads to drop, and the end of drop asks for the next lift one
    // to two seconds later. StartPoke gives the first push.
    const auto dropAfterLift = [](Animated* legs) {
        if (!legs) return;
        engine::Handle<Animated> l(legs);
        legs->SetEndOfAnimDelegate("lift", [l] {
            if (Animated* a = l.Get()) a->PlayAnimation("drop", true);
        });
    };
    dropAfterLift(m_AnimTopLegs);
    dropAfterLift(m_AnimBottomLegs);
    // The name is captured as a bare pointer and used after this function has returned, so pass
    // string literals only.
    const auto requestAfter = [self](Animated* anim, std::string_view clip, const char* name, void (QueenBee::*call)()) {
        if (!anim) return;
        anim->SetEndOfAnimDelegate(clip, [self, name, call] {
            if (QueenBee* q = self.Get()) q->ScheduleInvoke(name, engine::Random::Range(1.0f, 2.0f), call);
        });
    };
    requestAfter(m_AnimTopLegs, "drop", "LiftTopLegsAnim", &QueenBee::LiftTopLegsAnim);
    requestAfter(m_AnimBottomLegs, "drop", "LiftBottomLegsAnim", &QueenBee::LiftBottomLegsAnim);
    requestAfter(m_AnimAntennae, "shake", "AntennaeShakeAnim", &QueenBee::AntennaeShakeAnim);
    requestAfter(m_AnimHead, "chomp", "HeadChompAnim", &QueenBee::HeadChompAnim);
    if (m_Stinger) {
        // The end of the clip leads to the same method that StepPoke calls directly when the
        // stinger has no "appear" clip.
        m_Stinger->SetEndOfAnimDelegate("appear", [self] {
            if (QueenBee* q = self.Get()) q->ScheduleInvoke("StingerAppearAnim", 0.0f, &QueenBee::StingerAppearAnim);
        });
    }
    UpdateDarkMagicHoopTargetOverride();
}

void QueenBee::ScheduleInvoke(const char* name, float seconds, void (QueenBee::*call)())
{
    // The handle keeps a delayed call from reaching a queen destroyed in the meantime.
    engine::Handle<QueenBee> self(this);
    Invoke(name, seconds, [self, call] {
        if (QueenBee* q = self.Get()) (q->*call)();
    });
}

void QueenBee::Attackable(bool on)
{
    if (m_Enemy) m_Enemy->m_IsAttackableByFamiliars = on;
}

void QueenBee::UpdateDarkMagicHoopTargetOverride()
{
    if (!m_Enemy) return;
    // Emptied first, so that no target is left once the last sac is dead. Otherwise the first
    // living sac in list order is taken, which is why DestroySac calls this after marking its sac
    // dead.
    m_Enemy->m_DarkMagicHoopTargetOverride = {};
    for (QueenBeeSac* sac : m_QueenBeeSacs) {
        if (sac && !sac->Dead()) {
            m_Enemy->m_DarkMagicHoopTargetOverride = engine::Handle<engine::SceneObject>(&sac->GetObject());
            return;
        }
    }
}

void QueenBee::ServeAnimationRequests()
{
    const auto serve = [](bool& flag, Animated* anim, std::string_view clip) {
        if (!flag) return;
        QueenBeePlay(anim, clip, true);
        // The request is dropped even when the part has no Animated, so it cannot stay pending.
        flag = false;
    };
    serve(m_LiftTopLegsAnim, m_AnimTopLegs, "lift");
    serve(m_LiftBottomLegsAnim, m_AnimBottomLegs, "lift");
    serve(m_AntennaeShakeAnim, m_AnimAntennae, "shake");
    serve(m_HeadChompAnim, m_AnimHead, "chomp");
}

void QueenBee::PhysicsUpdate()
{
    if (m_State == State::Debug || !m_Active) return;
    // She dies through her sacs, so a queen without any could not be beaten. Die sets m_Dead,
    // which keeps this error from repeating on each step.
    if (!m_Dead && m_QueenBeeSacs.empty()) {
        engine::Log::Error("template \"" + m_TemplateName + "\" has no sacs on its body; the queen dies at once");
        Die();
    }
    // Served before the freeze test below, so legs, antennae and head can start their clips while
    // she stands still.
    ServeAnimationRequests();
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    m_SpecialLevel = current && current->IsSpecialLevel();
    // Forces the exit upwards on each step, whatever she was doing. StepExit reads m_SpecialLevel
    // and then starts no poke, so she stays away.
    if (m_SpecialLevel) m_State = State::ExitTop;
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    const double t = engine::Time::GameTime();
    float halfHeight = 0.0f;
    const engine::Vec3 camera = QueenBeeCamera(halfHeight);
    engine::SceneObject& object = GetObject();

    if (m_Dead) {
        m_Movement = {};
        engine::Vec3 p = object.Position();
        // Share of the gap to the camera closed in this step: with a step of 0.02 s it is 0.08.
        // The clamp keeps a step longer than a quarter second from overshooting.
        const float share = engine::math::Clamp(kDeadPull * dt, 0.0f, 1.0f);
        p = p + (engine::Vec3{camera.x, camera.y, p.z} - p) * share;
        const float u = engine::Random::Range(0.0f, 1.0f);
        const float v = engine::Random::Range(0.0f, 1.0f);
        p = p + engine::Vec3{u * m_ShakeMagnitude * kShakeScale, v * m_ShakeMagnitude * kShakeScale, 0.0f};
        object.SetPosition(p);
    } else if (m_Freeze) {
        // The return skips both the state step and the movement, so the state timers pause too.
        // The step on which the freeze runs out is still spent standing.
        m_FreezeTimer += dt;
        if (m_FreezeTimer >= m_FreezeDuration) m_Freeze = false;
        return;
    } else {
        switch (m_State) {
        case State::Background: StepBackground(dt, t, camera); break;
        case State::Warning: StepWarning(dt); break;
        case State::ExitTop:
        case State::ExitBottom:
            // False means that she was just removed, so her position must not be touched any more.
            if (!StepExit(dt, camera)) return;
            break;
        case State::PokeTop:
        case State::PokeBottom: StepPoke(dt, t, camera, halfHeight); break;
        case State::FlyUp:
        case State::FlyDown: StepFly(dt, camera); break;
        default: break;
        }
    }
    // m_Movement is in units per fixed step and is not scaled by dt. The position is read again
    // because several steps have already moved the object directly.
    engine::Vec3 p = object.Position() + m_Movement;
    p.z = 0.0f;
    object.SetPosition(p);
}

void QueenBee::StepBackground(float dt, double t, engine::Vec3 camera)
{
    m_Movement = {};
    m_HoverTimer += dt;
    engine::SceneObject& object = GetObject();
    const float tf = static_cast<float>(t);
    // The target circles the camera with radius m_HoverMagnitude. She moves by SetPosition here,
    // so m_Movement stays zero.
    target = engine::Vec3{camera.x + m_HoverMagnitude * std::sin(1.5f * tf * m_HoverFrequency),
                          camera.y + m_HoverMagnitude * std::cos(1.5f * tf * m_HoverFrequency), 0.0f};
    engine::Vec3 p = object.Position();
    float margin = kHoverMargin;
    // Below the target she aims m_LengthOffset higher, and the smaller margin makes the double
    // speed set in sooner.
    if (p.y < target.y) {
        target.y += m_LengthOffset;
        margin = kHoverMarginBelow;
    }
    // Off-screen she flies twice as fast, to catch up with a moving camera.
    const float speed = m_HoverSpeed * (QueenBeeOffscreen(object, margin) ? 2.0f : 1.0f);
    engine::Vec3 to = target - p;
    to.z = 0.0f;
    const float distance = to.Length();
    if (distance > 0.0f) {
        // The same m_HoverMagnitude serves here as an angle in degrees. A value of 20 means a
        // circle of radius 20 and a heading that sways up to 20 degrees to either side.
        const float turn = m_HoverMagnitude * std::sin(tf * m_HoverFrequency) * std::numbers::pi_v<float> / 180.0f;
        const engine::Vec3 d = to * (1.0f / distance);
        const engine::Vec3 turned{d.x * std::cos(turn) - d.y * std::sin(turn), d.x * std::sin(turn) + d.y * std::cos(turn), 0.0f};
        // Limiting the step to the remaining distance keeps her from jumping past the target. The
        // test above avoids dividing by zero when she is already on it.
        object.SetPosition(p + turned * std::min(speed, distance));
    }
    if (m_HoverTimer >= m_HoverDuration) {
        m_State = State::Warning;
        m_HoverTimer = 0.0f;
        m_WarningTimer = 0.0f;
        m_Movement = {};
        QueenBeeSound("sfx_queenbee_warning", 1.0f);
    }
}

void QueenBee::StepWarning(float dt)
{
    // Asked for on each step, so it must not restart the clip.
    QueenBeePlay(m_SmallAnim, "warning_loop", false);
    m_WarningTimer += dt;
    if (m_WarningTimer < m_WarningDuration) return;
    int d = engine::Random::Range(0, 2);
    // The same side comes at most twice in a row. After 0 and 0, another draw of 0 is turned into
    // 1. The history is cut to two entries, which is all this test needs.
    if (m_PrevAttackDir.size() >= 2 && m_PrevAttackDir[m_PrevAttackDir.size() - 1] == d &&
        m_PrevAttackDir[m_PrevAttackDir.size() - 2] == d)
        d = 1 - d;
    m_PrevAttackDir.push_back(d);
    if (m_PrevAttackDir.size() > 2) m_PrevAttackDir.erase(m_PrevAttackDir.begin());
    m_State = d == 0 ? State::ExitTop : State::ExitBottom;
    m_ExitTimer = 0.0f;
}

bool QueenBee::StepExit(float dt, engine::Vec3 camera)
{
    QueenBeePlay(m_SmallAnim, "idle", false);
    const bool top = m_State == State::ExitTop;
    engine::SceneObject& object = GetObject();
    // Leaving at the top takes m_LengthOffset more than leaving at the bottom before she counts as
    // gone.
    const float margin = top ? m_LengthOffset + kExitMarginBottom : kExitMarginBottom;
    if (QueenBeeOffscreen(object, margin)) {
        const StageController* stage = StageController::Instance();
        const Level* current = stage ? stage->m_CurrentLevel : nullptr;
        // In a boss room she leaves for good. The false result stops PhysicsUpdate from going on
        // with her.
        if (current && current->m_SpecialType == SpecialRoomType::BOSS) {
            if (m_Enemy) m_Enemy->RemoveSafely();
            return false;
        }
        m_Movement = {};
        // The exit timer runs only while she is out of view. She is parked anew relative to the
        // camera on each step, so a moving camera does not uncover her. By the fallback test, 250
        // beyond less a margin of 100 keeps her off-screen as long as HEIGHT is below 150.
        m_ExitTimer += dt;
        object.SetPosition(top ? camera + engine::Vec3{0.0f, m_LengthOffset + kParkAbove, 0.0f}
                               : camera - engine::Vec3{0.0f, kParkAbove, 0.0f});
    } else {
        m_Movement.y += top ? m_ExitAccel : -m_ExitAccel;
        // Sideways she steers back towards the camera's centre while she speeds up vertically, and
        // the clamp limits the combined speed.
        m_Movement.x += camera.x >= object.Position().x ? m_ExitAccel : -m_ExitAccel;
        m_Movement = QueenBeeClampLength(m_Movement, m_MaxExitSpeed);
    }
    if (m_ExitTimer >= m_ExitDuration && !m_SpecialLevel) StartPoke();
    return true;
}

void QueenBee::StartPoke()
{
    // The new state is set first, since the scale of the big figure below depends on it.
    m_State = m_State == State::ExitTop ? State::PokeTop : State::PokeBottom;
    // Picks the left, middle or right lane, as the upper bound of the range is not drawn.
    m_Lane = m_LaneOffset * static_cast<float>(engine::Random::Range(-1, 2));
    if (m_SmallQueenBee) m_SmallQueenBee->SetActive(false);
    if (m_BigQueenBee) {
        // From below she turns over, so the stinger leads up into the view.
        m_BigQueenBee->SetActive(true);
        m_BigQueenBee->SetLocalScale(engine::Vec3{1.0f, m_State == State::PokeTop ? 1.0f : -1.0f, 1.0f});
    }
    m_PokeTimer = 0.0f;
    m_Movement = {};
    engine::SceneObject& object = GetObject();
    // She is parked on the camera's x, so the lane is added once here. StepPoke aims at the same
    // lane, and she comes in without a sideways slide.
    object.SetPosition(object.Position() + engine::Vec3{m_Lane, 0.0f, 0.0f});
    ScheduleInvoke("LiftTopLegsAnim", engine::Random::Range(1.0f, 4.0f), &QueenBee::LiftTopLegsAnim);
    ScheduleInvoke("LiftBottomLegsAnim", engine::Random::Range(1.0f, 4.0f), &QueenBee::LiftBottomLegsAnim);
    ScheduleInvoke("AntennaeShakeAnim", engine::Random::Range(1.0f, 4.0f), &QueenBee::AntennaeShakeAnim);
    ScheduleInvoke("HeadChompAnim", engine::Random::Range(1.0f, 4.0f), &QueenBee::HeadChompAnim);
    // Familiars may attack her only as the big figure. ResetBee takes this back.
    Attackable(true);
}

void QueenBee::StepPoke(float dt, double t, engine::Vec3 camera, float halfHeight)
{
    const bool top = m_State == State::PokeTop;
    // The poke point lies at the edge of the view and is worked out on each step, so she stays
    // with a moving camera.
    const engine::Vec3 poke{camera.x + m_Lane, top ? camera.y + halfHeight + m_TopPokeDistance : camera.y - halfHeight + m_BottomPokeDistance,
                            0.0f};
    engine::SceneObject& object = GetObject();
    // The flags lead from poking to aiming, to the stinger and to pulling back. These are separate
    // tests and not an else chain, so one step can finish a phase and begin the next.
    if (m_Poking) {
        m_Movement = {};
        engine::Vec3 p = object.Position();
        // m_PokeSpeed is the share of the gap closed per step. At 0.1 with the camera still, a gap
        // of 100 falls within reach after 38 steps.
        p = p + (poke - p) * engine::math::Clamp(m_PokeSpeed, 0.0f, 1.0f);
        object.SetPosition(p);
        engine::Vec3 gap = poke - p;
        gap.z = 0.0f;
        if (gap.Length() <= kPokeReach) {
            m_Poking = false;
            m_Aiming = true;
        }
    }
    if (m_Aiming) {
        m_PokeTimer += dt;
        m_Movement = {};
        const engine::Vec3 p = object.Position();
        // The height is set directly to bob around the poke point, while x is left for m_Movement
        // to change.
        object.SetPosition(engine::Vec3{p.x, poke.y + m_PokeBobMagnitude * std::sin(static_cast<float>(t) * m_PokeBobFrequency), 0.0f});
        // She stops following the hero m_PokeDurationMargin seconds before the stinger comes out,
        // which leaves him time to step aside.
        if (m_PokeTimer < m_PokeDuration - m_PokeDurationMargin) {
            if (const Player* hero = StageController::CurrentHero()) {
                const float hx = hero->GetObject().Position().x;
                const float gap = hx - p.x;
                // The step is cut to the gap so that she does not swing past him. With an aim
                // speed of 2, a gap of 5 gives 2 and a gap of -1.5 gives -1.5.
                const float step = gap >= 0.0f ? std::min(m_PokeAimSpeed, gap) : std::max(-m_PokeAimSpeed, gap);
                m_Movement = engine::Vec3{step, 0.0f, 0.0f};
            }
        }
        if (m_PokeTimer >= m_PokeDuration) {
            m_StingerAppearAnim = true;
            m_Aiming = false;
        }
    }
    if (m_StingerAppearAnim) {
        if (m_Stinger && m_Stinger->HasAnimation("appear")) {
            m_Stinger->PlayAnimation("appear", false);
        } else {
            StingerAppearAnim();   // nothing to wait for
        }
        QueenBeeSound("sfx_queenbee_stinger_popout", 1.0f);
    }
    if (m_PullingBack) {
        // She first draws back through the edge she came from, and then the fly state takes her
        // across to the other side.
        m_Movement = engine::Vec3{0.0f, top ? m_PullBackSpeed : -m_PullBackSpeed, 0.0f};
        m_PullingBackTimer += dt;
        if (m_PullingBackTimer >= m_PullBackDuration) {
            // m_Poking has to be true again here, because StartPoke does not set it for the next
            // round.
            m_Aiming = m_StingerAppearAnim = m_PullingBack = false;
            m_Poking = true;
            m_PullingBackTimer = 0.0f;
            m_State = top ? State::FlyDown : State::FlyUp;
            // The zigzag swings around the x at which the flight begins.
            m_FlyX = object.Position().x;
            QueenBeeSound("sfx_queenbee_flyby_buzz", 1.0f);
        }
    }
}

void QueenBee::StepFly(float dt, engine::Vec3 camera)
{
    const bool up = m_State == State::FlyUp;
    m_Movement.y += up ? m_FlyAccel : -m_FlyAccel;
    m_Movement = QueenBeeClampLength(m_Movement, m_MaxFlySpeed);
    engine::SceneObject& object = GetObject();
    engine::Vec3 p = object.Position();
    // She turns only when beyond the limit and still heading outwards, so she cannot flip back and
    // forth there. With m_FlyX 100 and a magnitude of 30, she turns past 130 and past 70.
    if (m_FlyZigZagDir > 0.0f && p.x > m_FlyX + m_FlyZigZagMagnitude) {
        m_FlyZigZagDir = -1.0f;
    } else if (m_FlyZigZagDir < 0.0f && p.x < m_FlyX - m_FlyZigZagMagnitude) {
        m_FlyZigZagDir = 1.0f;
    }
    // Unlike m_Movement, the zigzag speed is per second and is scaled by dt.
    p.x += m_FlyZigZagDir * m_FlyZigZagSpeed * dt;
    object.SetPosition(p);
    if ((up && p.y > camera.y + kFlyUpOut + m_LengthOffset) || (!up && p.y < camera.y - kFlyDownOut)) ResetBee();
}

void QueenBee::ResetBee()
{
    // Read before m_State is overwritten below. It decides at which edge the small figure comes
    // back, the one she flew out through.
    const bool wasUp = m_State == State::FlyUp;
    if (m_SmallQueenBee) m_SmallQueenBee->SetActive(true);
    if (m_BigQueenBee) m_BigQueenBee->SetActive(false);
    QueenBeePlay(m_Stinger, "in", true);
    float halfHeight = 0.0f;
    const engine::Vec3 camera = QueenBeeCamera(halfHeight);
    GetObject().SetPosition(engine::Vec3{camera.x, wasUp ? camera.y + halfHeight + kResetOutside : camera.y - halfHeight - kResetOutside, 0.0f});
    // PhysicsUpdate still adds m_Movement after this call, so leftover flying speed would carry
    // her one step further.
    m_Movement = {};
    m_State = State::Background;
    m_ExitTimer = m_HoverTimer = m_WarningTimer = 0.0f;
    Attackable(false);
    QueenBeePlay(m_SmallAnim, "idle", false);
}

void QueenBee::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit) return;
    // Hits on the body itself are cancelled, so they do her no direct harm. The screwdriver below
    // is turned into hits on the sacs.
    hit->CancelHit();
    if (m_Dead || !hit->doDamage || !EnemyGearHooks::Get().isMagicScrewdriver(hit->doDamage->GetObject())) return;
    if (m_QueenBeeSacs.empty() || !m_QueenBeeSacs.front()) return;
    // The first sac's full health sets the number of hits for each sac, so the sacs are expected
    // to share one value.
    const int times = m_QueenBeeSacs.front()->m_MaxHealth;
    Destructible::HitData record;
    record.player = StageController::CurrentHero();
    record.hitObject = &hit->doDamage->GetObject();
    // Walks a copy, so a change to the list during Hit cannot break the loop. It stops as soon as
    // she is dead.
    for (QueenBeeSac* sac : std::vector<QueenBeeSac*>(m_QueenBeeSacs)) {
        for (int i = 0; i < times && sac && !m_Dead; ++i) sac->Hit(record);
    }
}

void QueenBee::Hit()
{
    engine::Handle<QueenBee> self(this);
    for (Animated* anim : {m_AnimHead, m_AnimAntennae}) {
        if (!anim) continue;
        anim->PlayAnimation("hurt", true);
        engine::Handle<Animated> a(anim);
        // After kHurtSteps the part goes back to idle, unless she died meanwhile.
        anim->SetAnimTimerDelegate("hurt", kHurtSteps, [self, a] {
            QueenBee* q = self.Get();
            Animated* an = a.Get();
            if (q && an && !q->m_Dead) an->PlayAnimation("idle", true);
        });
    }
    Freeze();
    // A hit flash stops the flash that is running. On a dead queen that would be the death flash,
    // whose end removes her.
    if (!m_Dead) Flash(kHitFlashSteps, false);
}

void QueenBee::Freeze()
{
    m_FreezeTimer = 0.0f;
    m_Freeze = true;
    m_Movement = {};
}

void QueenBee::CheckParts(bool bossInstantKill)
{
    // Unset parts are skipped and do not keep her alive. A missing sac is drawn without its bulb.
    bool allDead = true;
    for (size_t i = 0; i < m_QueenBeeParts.size(); ++i) {
        QueenBeePart* part = m_QueenBeeParts[i];
        if (!part) continue;
        if (m_QueenBeeSmall) {
            m_QueenBeeSmall->UpdateQueenBeePart(static_cast<int>(i), !part->m_LeftSac || part->m_LeftSac->Dead(),
                                                !part->m_RightSac || part->m_RightSac->Dead());
        }
        allDead = allDead && part->Dead();
    }
    if (bossInstantKill || allDead) Die();
}

int QueenBee::SpoutTotal() const
{
    // With values 5 and 10 the total is 115, the closing gem included.
    int total = kLastGemValue;
    for (int v : _spoutingValue) total += v;
    return total;
}

void QueenBee::Die()
{
    // Later hits on remaining sacs can get here again, and the guard keeps the gems and blasts
    // from starting twice.
    if (m_Dead) return;
    m_Dead = true;
    for (engine::Collider* c : m_Colliders) {
        if (c) c->SetEnabled(false);
    }
    if (m_AliveParent) m_AliveParent->SetActive(false);
    if (m_DeadSprite) m_DeadSprite->SetActive(true);
    for (engine::SpriteRenderer* r : m_FlashSpriteRends) {
        if (!r) continue;
        r->SetSortingLayerName("Default");
        r->SetSortingOrder(1000);
    }
    QueenBeeSound("sfx_queenbee_death", 1.0f);
    // Flash stops a running flash only for a plain hit, so the last hit flash has to be stopped
    // here or the two would fight over the tint.
    if (m_FlashCor) StopRoutine(m_FlashCor);
    Flash(m_DeathFlashDuration, true);
    // The spout and the blasts outlive the queen: they run on the stage controller when there is one.
    engine::Component* runner = StageController::Instance();
    // With no active controller the queen runs the routines herself, and they then end when she is
    // removed.
    if (!runner || !runner->GetObject().ActiveInHierarchy()) runner = this;
    const engine::Handle<engine::SceneObject> queen(&GetObject());
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Info("queen bee: spouting " + std::to_string(SpoutTotal()) + " gems");
    runner->StartRoutine(QueenBeeSpout(queen, at, _spoutingValue, m_GemSpoutingIntervals));
    runner->StartRoutine(QueenBeeBlasts(queen, at, m_ExplosionsLoops, m_ExplosionsTimeGap));
}

void QueenBee::Flash(int steps, bool kill)
{
    if (!kill && m_FlashCor && IsRunning(m_FlashCor)) StopRoutine(m_FlashCor);
    // The lambda captures nothing and takes its values as parameters, which the coroutine keeps in
    // its own frame. Captures would live in the lambda object, which is gone after this statement
    // while the routine still runs.
    m_FlashCor = StartRoutine([](QueenBee* self, int count, bool killAfter) -> engine::Routine {
        for (int i = 0; i < count; ++i) {
            // Three steps lit, three steps plain: steps 0 to 2 have the tint, 3 to 5 do not, and
            // 12 steps make two blinks.
            if (self->m_Enemy) self->m_Enemy->SetTintEffect(self->m_Enemy->m_HitColorEffect, i % 6 < 3 ? kFlashIntensity : 0.0f);
            co_await engine::NextFixedStep{};
        }
        // A count such as 8 ends in the lit half, so the tint is cleared explicitly.
        if (self->m_Enemy) self->m_Enemy->SetTintEffect(self->m_Enemy->m_HitColorEffect, 0.0f);
        self->m_FlashCor = {};
        if (!killAfter) co_return;
        QueenBeePlay(self->m_DeathAnim, kDeathState, true);
        engine::Handle<engine::SceneObject> object(&self->GetObject());
        // The removal waits so that the death clip can be seen, and the handle covers a queen
        // already destroyed by then. The kill is reported right away, before she is gone.
        self->Invoke("DestroyQueen", kDestroyAfterDeath, [object] {
            if (engine::SceneObject* o = object.Get()) engine::Destroy(o);
        });
        EnemyGearHooks::Get().queenBeeKilled();
    }(this, steps, kill));
}
