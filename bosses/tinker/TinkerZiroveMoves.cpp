// The tinker's timeline: the intro jump, the plane, the phase change, the hatch transit, the hatch
// moves, the ship's attacks and the bounces out of the lava.
#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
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
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/StoppableCoroutine.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"

namespace {

// Gathers the arguments that the sounds in this part have in common, so a call names little more
// than a key and a volume. The gap and priority defaults apply unless a call overrides them, as
// the missile drops do with a gap of 0.
void TmSnd(std::string_view key, float volume, int gap = 8, int priority = 128)
{
    SoundManager::Play(key, volume, false, gap, false, 1.0f, priority);
}
constexpr std::string_view kSmackEffect = "smack effect";
// Measures in the x-y plane only, so a difference in depth between the boss and a hatch or the
// plane's target never counts.
float TmDist(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
// With no camera the caller's own x comes back. Every distance to the camera then works out as 0,
// so for instance the hero standing below is not turned round.
float TmCameraX(float fallback)
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetFloatPosition().x : fallback;
}

} // namespace

// ---- intro and plane ----

engine::Routine TinkerZirove::IntroJumpInPlane()
{
    Player* hero = StageController::CurrentHero();
    // The lock is held under a name and is released further down with the same name, once the
    // plane has nearly reached its height. Any new way out of this routine in between has to
    // release it too, or the hero stays without input.
    if (hero && hero->Input()) hero->Input()->DisableInput(std::string(kIntroJumpLock), true, true);
    Play("intro reach", true);
    co_await engine::WaitUntil([this] { return m_IntroPullAnimOver; });
    if (m_BossRoomEvents) m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
    if (m_Enemy) m_Enemy->Flip(false);
    Play("plane", true);
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{-1.0f, 54.0f, 0.0f});
    SetKinematic(true);
    SetVelocity({});
    const Level* level = CurrentLevel();
    // Taken after the shift above, so x already matches and the flight is straight up or down to
    // m_PlaneDepth below the room's top. Without a level the target is the present spot and both
    // loops below are skipped.
    engine::Vec3 target = GetObject().Position();
    if (level) target.y = level->GetObject().Position().y - m_PlaneDepth;
    while (TmDist(GetObject().Position(), target) > 30.0f) {
        const engine::Vec3 p = GetObject().Position();
        const float d = TmDist(p, target);
        // Dividing by the distance gives a constant 2.5 units a step. The loop runs only above 30
        // units, so d cannot be zero here.
        GetObject().SetPosition(p + (target - p) * (2.5f / d));
        co_await engine::NextFixedStep{};
    }
    // The last stretch eases in by 4.5% of what is left each step. A boss starting 46 units away
    // needs 7 even steps to reach 28.5, then 23 eased ones to come to about 9.9. It stops there,
    // short of the target, and PhaseOneCor takes that height as its cruising height.
    while (TmDist(GetObject().Position(), target) > 10.0f) {
        const engine::Vec3 p = GetObject().Position();
        GetObject().SetPosition(p + (target - p) * 0.045f);
        co_await engine::NextFixedStep{};
    }
    if (hero && hero->Input()) hero->Input()->EnableInput(kIntroJumpLock);
    if (m_BossRoomEvents) m_BossRoomEvents->OnBossIntroStopOverridingPauseInput();
    engine::Log::Info("tinker boss: the plane takes off");
    m_PhaseOneCor = StartRoutine(PhaseOneCor());
}

engine::Routine TinkerZirove::PhaseOneCor()
{
    // Times the dives of phase one. PlaneFlight does the moving and reads the flags and speeds set
    // here, while missiles and spanners run in routines of their own, started below.
    // StopPhaseOneCor ends all of them through their handles.
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
    if (m_AttackTriggerPlane) m_AttackTriggerPlane->SetActive(true);
    int sweepDir = -1;
    m_PhaseOnePlaneMovement = true;
    m_PhaseOneDir = -1;
    // The height the bob swings around and to which a dive returns, so it must be stored before
    // PlaneFlight moves the plane.
    m_PhaseOnePlaneYPos = GetObject().Position().y;
    m_PhaseOneMissleCor = StartRoutine(PhaseOneMissileCor());
    m_PhaseOneThrowSpannerCor = StartRoutine(PhaseOneThrowSpannerCor());
    m_PhaseOneSineTimer = 0;
    while (m_Enemy && m_Enemy->m_Health > 0.0f) {
        co_await WaitForSecondsOrWhilePaused(3.0f);
        co_await WaitUntilOrWhilePaused([this, &sweepDir] {
            // A dive starts 150 to 155 units from the camera's middle, with the plane already
            // facing inward along sweepDir. With the camera at 200, a plane at 352 facing left
            // qualifies for the first dive. PlaneFlight moves it at most 4.9 units a call, less
            // than the 5-unit window, so it does not jump across.
            const float x = GetObject().Position().x;
            const float cam = TmCameraX(x);
            const float d = std::fabs(x - cam);
            const int toward = cam - x < 0.0f ? -1 : 1;
            return d > 150.0f && d < 155.0f && GetFacingDir() == toward && GetFacingDir() == sweepDir;
        });
        // Turned over for the next dive, so dives come in alternately from the right and from the
        // left.
        sweepDir = -sweepDir;
        // Holds the plane still for the 0.4 seconds of warning. The missile and spanner routines
        // test the same flag, so they start nothing new meanwhile.
        m_PhaseOnePlaneMovement = false;
        if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.6f);
        TmSnd("splodroid_react_to_player", 0.7f);
        co_await WaitForSecondsOrWhilePaused(0.2f);
        TmSnd("bolthoof_rush", 0.85f);
        TmSnd("grave_rumble", 0.7f);
        co_await WaitForSecondsOrWhilePaused(0.2f);
        if (m_Shake) m_Shake->StopShake();
        m_PhaseOnePlaneMovement = true;
        // PlaneFlight adds 0.1 to this speed before each move, which draws a parabola. From
        // cruising height the plane sinks about 99 units by call 45 and is level again at call 89.
        // A faster start deepens the dive and lengthens it as well.
        m_PhaseOnePlaneVel.y = -4.5f;
        m_PhaseOneDoPlaneDive = true;
        // The half second lets the plane get below its cruising height first. The bob may have it
        // at or above that height when the dive begins, and the test below would then end the dive
        // at once.
        co_await WaitForSecondsOrWhilePaused(0.5f);
        co_await WaitUntilOrWhilePaused([this] { return GetObject().Position().y >= m_PhaseOnePlaneYPos; });
        m_PhaseOneDoPlaneDive = false;
        // The sine restarts at zero and y is set to the cruising height, so the bob takes over
        // from exactly where the dive ends, with no jump.
        m_PhaseOneSineTimer = 0;
        m_PhaseOnePlaneVel.y = 0.0f;
        const engine::Vec3 p = GetObject().Position();
        GetObject().SetPosition(engine::Vec3{p.x, m_PhaseOnePlaneYPos, p.z});
    }
}

void TinkerZirove::PlaneFlight()
{
    // Placed before the movement check, so the dive's speed changes whenever the dive flag is set,
    // even if the plane is being held still.
    if (m_PhaseOneDoPlaneDive) m_PhaseOnePlaneVel.y += 0.1f;
    if (!m_PhaseOnePlaneMovement) return;
    ++m_PhaseOneSineTimer;
    engine::Vec3 p = GetObject().Position();
    const float cam = TmCameraX(p.x);
    // The plane is fastest at the camera's middle and slows toward the sides. At distance 0 the
    // factor is 0.7, at 110 it is 0.5 and from 176 outward it stays at 0.2, which gives 4.9, 3.5
    // and 1.4 units a call. The speed closes a tenth of the gap each time, so a turn is a soft
    // curve.
    const float c = std::clamp(1.0f - std::fabs(p.x - cam) / 220.0f, 0.2f, 0.7f);
    m_PhaseOnePlaneVel.x += (c * static_cast<float>(m_PhaseOneDir) * 7.0f - m_PhaseOnePlaneVel.x) * 0.1f;
    p.y = m_PhaseOneDoPlaneDive ? p.y + m_PhaseOnePlaneVel.y
                                : m_PhaseOnePlaneYPos + 16.0f * std::sin(0.05f * static_cast<float>(m_PhaseOneSineTimer));
    p.x += m_PhaseOnePlaneVel.x;
    GetObject().SetPosition(p);
    const int toward = cam - p.x < 0.0f ? -1 : 1;
    // The plane turns only when it is more than 160 units out and still heading outward. Changing
    // m_PhaseOneDir at once makes the test fail on the next call, so each side starts a single
    // turn.
    if (std::fabs(p.x - cam) > 160.0f && m_PhaseOneDir != toward) {
        m_PhaseOneDir = toward;
        m_PhaseOneDoTurnCor = StartRoutine(PhaseOneDoTurnCor());
    }
}

engine::Routine TinkerZirove::PhaseOneDoTurnCor()
{
    // PlaneFlight has already reversed the direction of travel; this shows the turn and changes
    // the facing at its end. While "planeturn" plays, the missile and spanner routines hold back,
    // since both ask for the "plane" clip, and PhaseOneCor's dive test waits for the new facing.
    Play("planeturn", true);
    TmSnd("player_follow_wood_key_break", 0.7f);
    co_await WaitForSecondsOrWhilePaused(0.35f);
    Play("plane", true);
    FaceCenter();
}

engine::Routine TinkerZirove::PhaseOneMissileCor()
{
    for (;;) {
        // A missile needs a plane that is moving, not diving and back in its plain clip.
        // "planehatch", played below, fails that test, so the next missile waits for "plane" to
        // return as well as for the second of pause.
        co_await WaitUntilOrWhilePaused(
            [this] { return m_PhaseOnePlaneMovement && !m_PhaseOneDoPlaneDive && CurrentAnimation() == "plane"; });
        ObjectPool* pool = ObjectPool::GetSharedInstance();
        Level* level = CurrentLevel();
        const engine::Vec3 at = GetObject().Position() + engine::Vec3{0.0f, -4.0f, 0.0f};
        if (engine::SceneObject* o = pool ? pool->Create(TinkerMissile::kPoolName, 0, at, level ? &level->GetObject() : nullptr) : nullptr) {
            if (auto* missile = o->GetComponent<TinkerMissile>()) missile->InitFromPlane(at);
            ++m_MissilesDropped;
        }
        Play("planehatch", true);
        if (m_Pivot) m_Pivot->SetLocalPosition(engine::Vec3{0.0f, 2.0f, 0.0f});
        TmSnd("player_pebble", 0.6f, 0);
        co_await WaitForSecondsOrWhilePaused(1.0f);
    }
}

engine::Routine TinkerZirove::PhaseOneThrowSpannerCor()
{
    // Spanners join in once the health is down to 4 or less; until then this routine only waits.
    co_await WaitUntilOrWhilePaused([this] { return m_Enemy && m_Enemy->m_Health <= 4.0f; });
    for (;;) {
        co_await WaitUntilOrWhilePaused(
            [this] { return m_PhaseOnePlaneMovement && !m_PhaseOneDoPlaneDive && CurrentAnimation() == "plane"; });
        const engine::Vec3 from = GetObject().Position();
        const engine::Vec3 to = NearestPlayerPosition();
        engine::Vec2 d{to.x - from.x, to.y - from.y};
        const float len = std::hypot(d.x, d.y);
        // A player at the very same spot gives the zero vector instead of a division by zero, and
        // zero fails the test below, so nothing is thrown.
        d = len < 0.00001f ? engine::Vec2{} : engine::Vec2{d.x / len, d.y / len};
        // Throws only at a player more than 30 degrees below the horizontal. One 100 units across
        // and 100 below gives 0.71 and is a target; one 100 across and 50 below gives 0.45 and is
        // not.
        if (-d.y > 0.5f) {
            if (m_PlaneThrowOverlay) {
                // The arm over the side flings the spanner as its swing ends.
                m_PlaneThrowOverlay->GetObject().SetActive(true);
                // The direction is captured by value when the swing starts, so the spanner flies
                // to where the player was then, and the player can step aside during the swing.
                m_PlaneThrowOverlay->SetEndOfAnimDelegate("throw", [this, d] {
                    m_PlaneThrowOverlay->GetObject().SetActive(false);
                    ThrowSpanner(d, 0.0f);
                });
                m_PlaneThrowOverlay->PlayAnimation("throw", true);
            } else {
                ThrowSpanner(d, 0.0f);
            }
            co_await WaitForSecondsOrWhilePaused(2.5f);
        } else {
            // With no target in reach the routine must still give up the step, since the wait at
            // the top of the loop may already be satisfied.
            co_await engine::NextFixedStep{};
        }
    }
}

void TinkerZirove::StartPhaseChange()
{
    // The flag is set before the routine starts, so a second final hit cannot begin another phase
    // change. It is cleared only when phase two is about to begin.
    if (m_ChangingPhase) return;
    m_ChangingPhase = true;
    StartRoutine(StopPhaseOneCor());
}

engine::Routine TinkerZirove::StopPhaseOneCor()
{
    m_ChangingPhase = true;
    engine::Log::Info("tinker boss: the plane is down");
    // Stopped before the flags are reset, because PhaseOneCor would otherwise go on and switch
    // movement or the dive back on.
    StopRoutineHandle(m_PhaseOneCor);
    m_PhaseOneDoBob = m_PhaseOneDoPlaneDive = m_PhaseOnePlaneMovement = false;
    StopRoutineHandle(m_PhaseOneDoTurnCor);
    StopRoutineHandle(m_PhaseOneMissleCor);
    StopRoutineHandle(m_PhaseOneThrowSpannerCor);
    if (m_Enemy && m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(false);
    if (m_AttackTriggerPlane) m_AttackTriggerPlane->SetActive(false);
    Play("fallfromplane", true);
    int savedOrder = 0;
    if (m_Enemy && m_Enemy->m_SpriteRenderer) {
        // The order is kept for the whole change and handed to ShipRise. It goes back only as the
        // boss is hidden at the end, so the fallen boss is drawn at 50 until then.
        savedOrder = m_Enemy->m_SpriteRenderer->SortingOrder();
        m_Enemy->m_SpriteRenderer->SetSortingOrder(50);
    }
    // PhaseOneCor may have been stopped between starting and ending its warning shake, so the
    // shake is ended here.
    if (m_Shake) m_Shake->StopShake();
    // A swing under way throws nothing: the arm goes with the plane.
    if (m_PlaneThrowOverlay) m_PlaneThrowOverlay->GetObject().SetActive(false);
    // The body must be dynamic before it gets this speed: from here on physics carries the fall,
    // where the plane was moved by setting positions.
    SetKinematic(false);
    SetVelocity({40.0f, 340.0f});
    if (m_Enemy) {
        m_Enemy->SetPushableByWind(false, false);
        m_Enemy->m_IsAttackableByFamiliars = false;
    }
    m_AllowWindOnce = false;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(8.0f, 8.0f, 1.3f, 0.82f, 1.0f);
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kSmackEffect, 0, GetObject().Position(), nullptr);
    TmSnd("explode", 0.7f);
    TmSnd("chest_rummage", 0.7f);
    TmSnd("tombola_launch", 1.0f, 0, 0);
    if (!m_PlaneBits.empty()) engine::Log::Info("tinker boss: the plane breaks into " + std::to_string(m_PlaneBits.size()) + " pieces");
    for (engine::SceneObject* bit : m_PlaneBits) {
        if (!bit) continue;
        // Each piece moves from the boss to the level, keeping its place, before it is switched
        // on. Otherwise it would go wherever the boss is put next.
        if (Level* level = CurrentLevel()) bit->SetParent(&level->GetObject(), true);
        bit->SetActive(true);
        if (auto* body = bit->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({static_cast<float>(engine::Random::Range(-90, 90)), static_cast<float>(engine::Random::Range(280, 420))});
        }
    }
    m_PlaneBits.clear();   // the room's now: they clear themselves away once out of the view
    Player* hero = StageController::CurrentHero();
    if (hero) {
        hero->DisablePlayerInput();
        hero->ResetForBossDeathStart();
    }
    co_await engine::WaitSeconds(1.0f);
    if (!m_Ridur) {
        // With no ship to land in, the falling boss is caught out of sight before it leaves the room.
        SetKinematic(true);
        SetVelocity({});
        SetTinkerVisible(false);
        if (const Level* level = CurrentLevel()) {
            GetObject().SetPosition(level->GetObject().Position() + engine::Vec3{static_cast<float>(level->m_Width) * 8.0f, -96.0f, 0.0f});
        }
    }
    // A hero held in the defeat-start state may never report the ground: two seconds at most.
    for (int i = 0; i < 100 && hero && !hero->IsGrounded(); ++i) co_await engine::NextFixedStep{};
    // A hero who fell in the same moment holds everything here until revived or lost for good. If
    // lost, the routine ends, phase two does not start and m_ChangingPhase stays set.
    co_await engine::WaitUntil([hero] { return !hero || !hero->IsDead() || hero->IsDeadAndWontRevive(); });
    if (hero && hero->IsDeadAndWontRevive()) co_return;
    engine::Log::Info("tinker boss: the hero has landed");
    if (hero) {
        hero->ResetStates(true, true, true, true, true, false, false, true, nullptr, true);
        if (Animated* anim = hero->Anim()) anim->PlayAnimation("tinker zirove phase one victory", true);
    }
    co_await engine::WaitSeconds(1.2f);
    // With a ship, ShipRise does all the rest, including the start of phase two. The lines after
    // this branch are the same sequence on plain timers, so a change to one usually belongs in the
    // other too.
    if (m_Ridur) {
        co_await ShipRise(hero, savedOrder);
        co_return;
    }
    if (UICanvas* canvas = UICanvas::UI()) canvas->FlashAndHideBossHealthBar();
    SetKinematic(true);
    SetVelocity({});
    if (m_Enemy && m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(true);
    if (m_AttackTrigger) m_AttackTrigger->SetActive(true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.6f, 0.6f, 1.3f, 1.0f, 1.0f);
    if (TinkerLava* lava = TinkerLava::Instance) lava->Activated = true;
    TmSnd("tinker_sub_sink", 0.7f);
    TmSnd("earthquake", 0.7f);
    if (hero) {
        if (Animated* anim = hero->Anim()) anim->PlayAnimation("alert", true);
        const float cam = TmCameraX(hero->GetObject().Position().x);
        if (std::fabs(hero->GetObject().Position().x - cam) > 16.0f) hero->Flip(cam > hero->GetObject().Position().x);
    }
    co_await engine::WaitSeconds(0.75f);
    // The rise: the hero is free again half a second in; the ship settles after about 388 steps.
    co_await engine::WaitSeconds(0.5f);
    if (hero) {
        hero->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
        hero->ReEnablePlayerInput();
        if (Animated* anim = hero->Anim()) anim->PlayAnimation("idle", true);
    }
    // With the half second before it this makes 7.76 seconds, or 388 steps of 0.02 seconds: the
    // time ShipRise's ship takes to climb its 300 units.
    co_await engine::WaitSeconds(7.26f);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(3.0f, 3.0f, 1.3f, 0.95f, 1.0f);
    if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(savedOrder);
    SetTinkerVisible(false);
    // The refill comes before the bar is updated, so phase two opens with a full bar.
    if (m_Enemy) m_Enemy->m_Health = m_FullHealth;
    UpdateBossBar();
    co_await engine::WaitSeconds(1.0f);
    // Both flags must be settled before OnPhaseOneEnd, which is the last thing this routine does,
    // so that what it starts finds phase two in force.
    PhaseTwo = true;
    m_ChangingPhase = false;
    engine::Log::Info("tinker boss: phase two");
    OnPhaseOneEnd();
}

engine::Routine TinkerZirove::ShipRise(Player* hero, int savedOrder)
{
    TinkerRidurScript& ship = *m_Ridur;
    engine::SceneObject& shipObject = ship.GetObject();
    if (UICanvas* canvas = UICanvas::UI()) canvas->FlashAndHideBossHealthBar();
    SetKinematic(true);
    SetVelocity({});
    if (m_Enemy && m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(true);
    if (m_AttackTrigger) m_AttackTrigger->SetActive(true);
    // The ship's rest place. The climb starts 300 units under it, and everything below steers back
    // to it: first in height, then sideways.
    const engine::Vec3 start = ship.m_StartPos;
    shipObject.SetPosition(start - engine::Vec3{0.0f, 300.0f, 0.0f});
    if (ship.m_Shake) ship.m_Shake->StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
    CameraController* camera = CameraController::Instance();
    if (camera) camera->ScreenShake(0.6f, 0.6f, 1.3f, 1.0f, 1.0f);
    TinkerLava* lava = TinkerLava::Instance;
    if (lava) lava->Activated = true;
    TmSnd("tinker_sub_sink", 0.7f);
    TmSnd("earthquake", 0.7f);
    if (hero) {
        if (Animated* anim = hero->Anim()) anim->PlayAnimation("alert", true);
        const float cam = TmCameraX(hero->GetObject().Position().x);
        if (std::fabs(hero->GetObject().Position().x - cam) > 16.0f) hero->Flip(cam > hero->GetObject().Position().x);
    }
    engine::Vec3 cameraTarget = camera ? camera->GetObject().Position() : engine::Vec3{};
    // Only the height changes: the view will rest on the lava's level while x stays where the
    // camera stands now.
    if (camera && lava) cameraTarget.y = lava->GetRestingY() + camera->HEIGHT - 40.0f;
    co_await engine::WaitSeconds(0.75f);

    ship.m_Moving = true;
    shipObject.SetPosition(shipObject.Position() - engine::Vec3{0.0f, 0.0f, 2.0f});
    // Up under the hero first, then across to the rest place on a small arc.
    const engine::Rect bounds = ship.GetFullBounds();
    const float half = bounds.width * 0.5f;
    const float heroX = hero ? hero->GetObject().Position().x : bounds.Center().x;
    bool atX = true;
    if (heroX < bounds.x || heroX > bounds.x + bounds.width) {
        // Puts the ship so that the hero is 32 units inside its nearer edge. A ship spanning 100
        // to 300 with the hero at 80 gets its centre at 148, spans 48 to 248 and comes up under
        // the hero.
        float centre = heroX < bounds.x ? heroX - 32.0f + half : heroX + 32.0f - half;
        if (const Level* level = CurrentLevel()) {
            const float x0 = level->GetObject().Position().x;
            const float width = level->m_Width > 0 ? 16.0f * static_cast<float>(level->m_Width) : 528.0f;
            // Keeps the ship 56 units clear of both room edges. The inner max covers a ship too
            // wide for that: std::clamp needs an upper bound no lower than the lower one, and the
            // ship then lines up with the left side.
            centre = std::clamp(centre, x0 + half + 56.0f, std::max(x0 + half + 56.0f, x0 + width - half - 56.0f));
        }
        // Shifts by the change in the bounds' centre, as the object's own position need not lie in
        // the middle of its bounds.
        shipObject.SetPosition(shipObject.Position() + engine::Vec3{centre - bounds.Center().x, 0.0f, 0.0f});
        atX = false;
    }
    const float sideFrom = shipObject.Position().x;
    const float sideDistance = std::fabs(sideFrom - start.x);
    // The height of the sideways arc grows with the way to go: 3 units below a 32-unit trip, 4.5
    // for 48 units, and 6 from 64 upward.
    const float arc = sideDistance / 64.0f < 0.5f ? 3.0f : 6.0f * std::min(sideDistance / 64.0f, 1.0f);
    if (sideDistance <= 0.1f) atX = true;
    float vUp = 0.0f;
    float vSide = 0.0f;
    float timer = 0.0f;
    bool atHeight = false;
    bool heroReset = false;
    bool panned = false;
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    for (;;) {
        const engine::Vec3 before = shipObject.Position();
        if (!atHeight) {
            // The climb gains 0.03 a step up to 0.8. The first 26 steps cover about 10.5 units and
            // the other 289.5 take 362 more, which makes 388 steps in all.
            vUp = std::min(vUp + 0.03f, 0.8f);
            const float y = engine::math::MoveTowards(before.y, start.y, vUp);
            shipObject.SetPosition(engine::Vec3{before.x, y, 0.0f});
            if (std::fabs(start.y - y) <= 0.1f) {
                if (ship.m_Shake) ship.m_Shake->StopShake();
                atHeight = true;
                // Some of the climbing speed carries over. From a full 0.8 that is 0.52, which the
                // cap below brings to 0.5, so the ship slides off without a pause.
                vSide = 0.65f * vUp;
            }
        } else if (!atX) {
            vSide = std::min(vSide + 0.01f, 0.5f);
            const float p = sideDistance > 0.0f ? std::clamp(std::fabs(before.x - sideFrom) / sideDistance, 0.0f, 1.0f) : 1.0f;
            const float x = engine::math::MoveTowards(before.x, start.x, vSide);
            // p runs from 0 to 1 along the way, so the sine makes one full wave, up and then down,
            // and is zero again on arrival at the rest height.
            shipObject.SetPosition(engine::Vec3{x, start.y + std::sin(2.0f * engine::math::kPi * p) * arc, 0.0f});
            if (std::fabs(start.x - x) <= 0.1f) atX = true;
        } else if (heroReset && panned) {
            shipObject.SetPosition(start);
            ship.m_Moving = false;
            ship.SetMoveVectorZero();
            if (ship.m_Shake) ship.m_Shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
            if (camera) {
                camera->StopScreenShake();
                camera->ScreenShake(3.0f, 3.0f, 1.3f, 0.95f, 1.0f);
            }
            if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(savedOrder);
            SetTinkerVisible(false);
            if (m_Enemy) m_Enemy->m_Health = m_FullHealth;
            UpdateBossBar();
            break;
        }
        // Taken from the real change of position, so it includes the arc and the shortened last
        // step.
        ship.SetMoveVector(shipObject.Position() - before);
        timer += dt;
        // The hero is freed after half a second, long before the ship is up, and the flag makes
        // sure it happens once.
        if (!heroReset && timer > 0.5f) {
            heroReset = true;
            if (hero) {
                hero->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
                hero->ReEnablePlayerInput();
                if (Animated* anim = hero->Anim()) anim->PlayAnimation("idle", true);
            }
        }
        if (!panned && timer > 3.4f) {
            panned = true;
            if (camera) camera->SetCameraOnManualTarget(cameraTarget, true, 80.0f, 10.0f, 10.0f, false);
        }
        co_await engine::NextFixedStep{};
    }
    co_await engine::WaitSeconds(1.0f);
    // The ship's own script is enabled only now that this loop no longer sets its position.
    if (m_Ridur) m_Ridur->SetEnabled(true);
    PhaseTwo = true;
    m_ChangingPhase = false;
    engine::Log::Info("tinker boss: phase two");
    OnPhaseOneEnd();
}

// ---- the hatch transit ----

engine::Routine TinkerZirove::HatchMovCor()
{
    // Takes the boss into its current hatch, if it has one, and out of another that suits
    // m_NextMove, which must be set beforehand. It ends with the boss visible and set up for the
    // move; the move's own routine is not started here.
    engine::Log::Info("Start HatchMovCor");
    if (!m_Enemy || m_Enemy->m_Health <= 0.0f) co_return;
    if (HatchScript* hatch = m_CurrentHatch) {
        engine::Log::Info("Enter Current Hatch");
        m_PhaseTwoLockXToHatch = true;
        if (!hatch->IsOpen) {
            hatch->Open();
            co_await engine::WaitSeconds(0.25f);
        }
        if (m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(false);
        if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
        SetKinematic(true);
        SetVelocity({});
        ParentToRidur();
        // m_CurrentMove is null after a bounce, and then no clip is played. Otherwise the move's
        // own clip comes first, and failing that the one for the kind of hatch.
        if (m_CurrentMove && m_CurrentMove->PlaysGetInHatchAnimation) {
            Play(!m_CurrentMove->CustomHatchIn.empty()                ? m_CurrentMove->CustomHatchIn
                 : hatch->Type == HatchScript::HatchType::Window ? std::string("windowhatchin")
                                                                  : std::string("hatchin"),
                 true);
            co_await WaitUntilCurrentAnimFinishedOrWhilePaused();
        }
        m_PhaseTwoLockXToHatch = false;
        hatch->Close();
        SetTinkerVisible(false);
        // Tells the ship's attacks that the boss is out of the way: the dive, the slam and the
        // missiles wait for this flag before they start. It stays set for the whole search.
        m_LookingForHatch = true;
        // The hatch is free for others, but m_CurrentHatch still points to it, so the search below
        // leaves it out and the boss comes up elsewhere.
        hatch->Occupied = false;
        engine::Log::Info("Close Current Hatch");
    }
    // The search: with no hatch fit for the move it keeps trying, one step at a time.
    HatchScript* found = nullptr;
    while (!found) {
        engine::Log::Info("No hatch found - pick a random hatch...");
        if (m_PreventHatch) engine::Log::Info("Start waiting while hatch prevented...");
        // Asked again on every try, because a ship attack may set the block in the middle of a
        // search.
        co_await engine::WaitUntil([this] { return !m_PreventHatch; });
        engine::Log::Info("Hatch no longer prevented");
        std::vector<HatchScript*> candidates;
        for (HatchScript* h : m_Hatches) {
            if (h && !h->Occupied && h != m_CurrentHatch) candidates.push_back(h);
        }
        if (m_Submerged) {
            engine::Log::Info("Ship is submerged...");
            std::string reason;
            if (m_NextMove->PreventDuringSubmerged) {
                reason = ") prevented during submerged - picking new move...";
            } else {
                const float sea = TinkerLava::Instance ? TinkerLava::Instance->GetSeaLevel().y : -1e9f;
                // Only hatches standing well up on the sinking ship stay out of the lava.
                const float least = m_Ridur ? m_Ridur->GetMinHeightForHatchWhileSubmerged() : -1e9f;
                std::erase_if(candidates, [&](HatchScript* h) {
                    const float y = h->GetPosition().y;
                    return h->Type != HatchScript::HatchType::Floor || y <= least ||
                           y <= sea + static_cast<float>(m_NextMove->MinDistAboveLavaIfSubmerged);
                });
                engine::Log::Info("After filter for submerged, available hatches count: " + std::to_string(candidates.size()));
                if (candidates.empty()) reason = ") has no available hatches while submerged - picking new move...";
            }
            if (!reason.empty()) {
                engine::Log::Info("Next move (" + m_NextMove->Coroutine + reason);
                // An empty draw keeps the old move, and it is tried again. The step given up below
                // lets the ship surface meanwhile and keeps the search from spinning in place.
                if (const TinkerZiroveMove* m = GetRandomMove()) m_NextMove = m;
                engine::Log::Info("New next move: " + m_NextMove->Coroutine);
                co_await engine::NextFixedStep{};
                continue;
            }
        }
        if (!m_NextMove->DefaultIfHatchTooCloseToScreenTop.empty()) {
            engine::Log::Info("Next move specifies don't do too close to the top of screen. Filtering hatches...");
            const CameraController* camera = CameraController::Instance();
            const float top = camera ? camera->GetScreenTop() : 1e9f;
            // Drops hatches less than 80 units below the top of the view or above it: with the top
            // at 200, those from 120 up. Without a camera none are dropped.
            std::erase_if(candidates, [&](HatchScript* h) { return h->GetPosition().y >= top - 80.0f; });
            engine::Log::Info("After filter for near screen top, available hatches count: " + std::to_string(candidates.size()));
            if (candidates.empty()) {
                const auto it = std::find_if(m_Moves.begin(), m_Moves.end(), [&](const TinkerZiroveMove& m) {
                    return m.Coroutine == m_NextMove->DefaultIfHatchTooCloseToScreenTop;
                });
                engine::Log::Info("Next move (" + m_NextMove->Coroutine +
                                  ") defaults to different move when too close to screen top, checking legal...");
                if (it != m_Moves.end() && IsLegalMove(*it, true)) {
                    engine::Log::Info("Default move is legal...");
                    // m_NextMove points into m_Moves itself, so that list must not grow, shrink or
                    // be reordered while the boss is running.
                    m_NextMove = &*it;
                    engine::Log::Info("New next move: " + m_NextMove->Coroutine);
                } else {
                    engine::Log::Info("Default move is illegal, try to perform " + m_NextMove->Coroutine + " again next frame...");
                }
                co_await engine::NextFixedStep{};
                continue;
            }
        }
        if (m_NextMove->HatchType != TinkerRules::HatchKind::Both) {
            // The cast works because the two enums give floor and window the same numbers; a
            // change to either order has to be made in both.
            const auto want = static_cast<HatchScript::HatchType>(static_cast<int>(m_NextMove->HatchType));
            std::erase_if(candidates, [&](HatchScript* h) { return h->Type != want; });
        }
        if (candidates.empty()) {
            engine::Log::Info("FAILSAFE!!!!!");
            if (const TinkerZiroveMove* m = GetRandomMove()) m_NextMove = m;
            co_await engine::NextFixedStep{};
            continue;
        }
        // The upper end of this integer range is exclusive, so the index stays inside the list,
        // which cannot be empty here.
        found = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
        m_CurrentHatch = found;
        co_await engine::NextFixedStep{};
    }
    engine::Log::Info("Found hatch, leaving hatch...");
    engine::Log::Info("tinker boss: out of the hatch at x " + std::to_string(static_cast<int>(found->GetPosition().x)));
    m_LookingForHatch = false;
    // Claimed before the warning begins. FlameHatchesCor picks its hatches when the warning flag
    // goes up, 0.2 seconds later, and so passes this one by.
    found->Occupied = true;
    co_await engine::WaitSeconds(0.2f);
    // Up for m_ShaftShakeTime only. The flame and bomb attacks wait for it, which is how they fall
    // together with the boss's exit.
    m_TinkerWillComeOutOfHatch = true;
    if (found->m_Shake) found->m_Shake->StartShake(2.0f, 0.0f, true, 0.8f, 0.87f);
    found->DoFlash(m_ShaftShakeTime);
    found->HatchWobbleForTKSFX();
    co_await engine::WaitSeconds(m_ShaftShakeTime);
    if (found->m_Shake) found->m_Shake->StopShake();
    m_TinkerWillComeOutOfHatch = false;
    found->Open();
    co_await engine::WaitSeconds(0.25f);
    // Read only now, after the waits, since the ship may have moved the hatch in the meantime.
    GetObject().SetPosition(found->GetPosition());
    m_PhaseTwoLockXToHatch = m_NextMove->LockX;
    FacePlayer();
    SetTinkerVisible(true);
    if (!m_NextMove->CustomHatchOut.empty()) {
        Play(m_NextMove->CustomHatchOut, true);
    } else if (m_NextMove->GetOutOfHatch) {
        Play("jump", true);
    } else {
        Play(found->Type == HatchScript::HatchType::Window ? "windowhatchout" : "hatchout", true);
    }
    // The sound goes by the clip really playing, as a move's custom clip may also be "jump" or
    // "feetout".
    const std::string now = CurrentAnimation();
    if (now == "jump") JumpSFX();
    if (now == "feetout") TmSnd("goon appear", 0.7f);
    SetKinematic(m_NextMove->Kinematic);
    SetVelocity({});
    // A kinematic boss rides the ship through its move; a dynamic one falls in the room.
    if (m_NextMove->Kinematic) {
        ParentToRidur();
    } else {
        ParentToLevel();
    }
    m_CanBeHurtByLava = m_NextMove->CanBeHurtByLava;
    if (m_NextMove->GetOutOfHatch) found->CloseAfterOpen();
}

// ---- hatch moves ----

engine::Routine TinkerZirove::ThrowSpannerCor()
{
    // Only times the clips; it calls no ThrowSpanner itself. Three throws of 0.75 seconds with the
    // waits around them make 2.95 seconds.
    co_await WaitForSecondsOrWhilePaused(0.2f);
    for (int i = 0; i < 3; ++i) {
        FacePlayer();
        Play(m_CurrentHatch && m_CurrentHatch->Type == HatchScript::HatchType::Window ? "windowthrow" : "throw", true);
        co_await WaitForSecondsOrWhilePaused(0.75f);
    }
    co_await WaitForSecondsOrWhilePaused(0.5f);
}

engine::Routine TinkerZirove::ThrowSpannerFromWindowCor()
{
    co_await WaitForSecondsOrWhilePaused(0.2f);
    for (int i = 0; i < 3; ++i) {
        FacePlayer();
        Play(m_CurrentHatch && m_CurrentHatch->Type == HatchScript::HatchType::Window ? "windowthrow" : "throw", true);
        co_await WaitForSecondsOrWhilePaused(0.75f);
    }
}

engine::Routine TinkerZirove::JumpFromHatchCor(float force, bool throwSpannerAtPeak)
{
    // Needs a dynamic body, since the peak is recognised by gravity turning the speed downward.
    // The floor is tested only after that: at take-off it is still underfoot and the jump would
    // end at once.
    Play("jump", true);
    SetVelocity({0.0f, force});
    m_PhaseTwoLockXToHatch = true;
    m_PhaseTwoLockX = true;
    JumpSFX();
    co_await WaitUntilOrWhilePaused([this] { return Velocity().y < 0.0f; });
    if (throwSpannerAtPeak) {
        Play("jumpthrow", true);
        ThrowSpanner({}, 16.0f);
    } else {
        Play("fall", true);
    }
    co_await WaitUntilOrWhilePaused([this] { return CheckFloorBelow() || Body() == nullptr; });
}

engine::Routine TinkerZirove::ThrowSpannerJumpingCor()
{
    if (m_CurrentHatch) m_CurrentHatch->Open();
    // A hit is looked at between jumps, so the boss always finishes the jump it is in before the
    // move ends.
    for (int jumps = 0; jumps < m_SpannersAmountOnJumpMove && !m_HitThisMove; ++jumps) {
        FacePlayer();
        co_await JumpFromHatchCor(250.0f, true);
    }
    co_await WaitForFramesOrWhilePaused(1);
}

engine::Routine TinkerZirove::DiveIntoHatchCor(float force)
{
    Play("jump", true);
    SetVelocity({0.0f, force});
    m_PhaseTwoLockXToHatch = true;
    JumpSFX();
    co_await WaitUntilOrWhilePaused([this] { return Velocity().y < 0.0f; });
    Play("dive", true);
    // At the peak the boss drops behind the scenery and its colliders go off, so it can sink into
    // the hatch. The short wait after the floor is found lets it go a little deeper.
    if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(-15);
    if (m_Enemy && m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(false);
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
    co_await WaitUntilOrWhilePaused([this] { return CheckFloorBelow(); });
    co_await WaitForSecondsOrWhilePaused(0.07f);
}

engine::Routine TinkerZirove::WalkAroundShipCor()
{
    // Serves both as a move and as the recovery that BounceCor awaits after a landing. The move
    // begins with a jump out of the hatch and walks at least 50 steps; the recovery may dive into
    // the first hatch it reaches.
    const bool normal = m_CurrentWalkAroundShipType == WALK_AROUND_SHIP_TYPE::NORMAL_MOVE;
    if (normal) {
        co_await JumpFromHatchCor(250.0f, false);
        m_PhaseTwoLockXToHatch = false;
    }
    FaceCenter();
    int counter = 0;
    const int least = normal ? 50 : 0;
    // The boss's own hatch is left out until step 121, after which it may return there. After a
    // bounce m_CurrentHatch is null, so nothing is left out.
    HatchScript* target = GetNearestFloorHatch(counter < 121 ? m_CurrentHatch : nullptr, false);
    for (;;) {
        // With no free floor hatch the walk goes on and looks again each step.
        if (target && counter >= least && target->IsClosedAndFinishedAnim() &&
            TmDist(GetObject().Position(), target->GetPosition()) <= 4.0f && CheckFloorBelow() && !IsBeingPushedByWind()) {
            break;
        }
        ++counter;
        // It walks on, turning about at walls and at the ends of the ship's body, and dives into
        // the free hatch it passes over.
        if (CheckAhead()) m_Enemy->Flip(GetFacingDir() < 0);
        const Level* level = CurrentLevel();
        if (level || m_Ridur) {
            // The ship's body bounds the walk; without the ship, the room's edges.
            float left = 0.0f;
            float right = 0.0f;
            if (m_Ridur) {
                const engine::Rect body = m_Ridur->GetMainBodyBounds();
                left = body.x;
                right = body.x + body.width;
            } else {
                left = level->GetObject().Position().x + 24.0f;
                right = level->GetObject().Position().x + static_cast<float>(level->m_Width) * 16.0f - 24.0f;
            }
            const float x = GetObject().Position().x;
            // Turns only when heading further out. A boss beyond the edge would otherwise turn
            // about every step and never get back.
            if (x > right && GetFacingDir() > 0) m_Enemy->Flip(false);
            if (x < left && GetFacingDir() < 0) m_Enemy->Flip(true);
        }
        if (CheckFloorBelow()) {
            Play("run");
            m_PhaseTwoLockX = false;
            SetVelocity({120.0f * static_cast<float>(GetFacingDir()), Velocity().y});
        } else {
            Play("fall");
            m_PhaseTwoLockX = true;
            // In the air the sideways speed is dropped and x is locked, so the boss falls straight
            // down; its falling speed is kept.
            SetVelocity({0.0f, Velocity().y});
        }
        co_await WaitForFramesOrWhilePaused(1);
        target = GetNearestFloorHatch(counter < 121 ? m_CurrentHatch : nullptr, false);
    }
    // The old hatch is released and the new one claimed, except when they are the same, which must
    // stay occupied. HatchMovCor then finds the boss at this hatch and starts from it.
    if (m_CurrentHatch && m_CurrentHatch != target) m_CurrentHatch->Occupied = false;
    m_CurrentHatch = target;
    target->Occupied = true;
    SetVelocity({});
    target->Open();
    m_PhaseTwoLockXToHatch = true;
    m_CanBeHurtByLava = false;
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    m_AllowWindOnce = false;
    co_await DiveIntoHatchCor(200.0f);
    m_PhaseTwoLockX = true;
}

engine::Routine TinkerZirove::PopFeetFromHatchCor()
{
    // The boss stays at its hatch in the come-out clip its record names.
    co_await WaitForSecondsOrWhilePaused(4.0f);
}

engine::Routine TinkerZirove::FirstMoveCor()
{
    // Out of its hatch, it waits to be hit (the interrupt rule ends the move).
    for (;;) co_await engine::NextFixedStep{};
}

engine::Routine TinkerZirove::ThrowSpannersAsync()
{
    // Throws every half second without end, so whoever starts it has to stop it.
    co_await WaitForSecondsOrWhilePaused(0.5f);
    for (;;) {
        ThrowSpanner({}, 16.0f);
        co_await WaitForSecondsOrWhilePaused(0.5f);
    }
}

// ---- ship attacks ----

engine::Routine TinkerZirove::FlameHatchesCor()
{
    // The flames go up just as the boss is about to come out of its hatch.
    co_await engine::WaitUntil([this] { return m_TinkerWillComeOutOfHatch; });
    // Collected only once the warning flag is up, when the boss's own hatch is already occupied
    // and so stays out of the list.
    std::vector<HatchScript*> free;
    for (HatchScript* h : m_Hatches) {
        if (h && !h->Occupied && h->Type == HatchScript::HatchType::Floor) free.push_back(h);
    }
    // From [2, n - 1) on a full deck; with fewer than four candidates every one of at most two burns.
    const int n = static_cast<int>(free.size());
    // With 4 free hatches 2 burn; with 6 it is 2 to 4, so at least two are left out.
    const int count = n >= 4 ? engine::Random::Range(2, n - 1) : std::min(2, n);
    // Shuffles only as far as needed: each of the first count places gets a random pick from those
    // not yet placed, so no hatch is chosen twice.
    for (int i = 0; i < count; ++i) std::swap(free[static_cast<size_t>(i)], free[static_cast<size_t>(engine::Random::Range(i, n))]);
    free.resize(static_cast<size_t>(count));
    // Occupied while they warn and burn, so the hatch search passes them by.
    engine::Log::Info("tinker boss: " + std::to_string(count) + " floor hatches flame as the boss comes out");
    for (HatchScript* h : free) {
        h->Occupied = true;
        if (h->m_Shake) h->m_Shake->StartShake(2.0f, 0.0f, true, 0.8f, 0.87f);
        h->DoFlash(m_ShaftShakeTime);
    }
    co_await engine::WaitSeconds(m_ShaftShakeTime);
    for (HatchScript* h : free) {
        if (h->m_Shake) h->m_Shake->StopShake();
        h->DoFlame(m_FlameTime);
    }
    co_await engine::WaitSeconds(m_FlameTime);
}

engine::Routine TinkerZirove::WaitForExitWarning()
{
    while (!m_TinkerWillComeOutOfHatch) co_await engine::NextFixedStep{};
}

engine::Routine TinkerZirove::FlamePipesCor()
{
    if (m_Pipes.empty()) co_return;
    // The pipe is drawn before the wait, but nothing shows until the boss is about to come out. A
    // ship without pipes ends the attack at once.
    TinkerPipeScript* pipe = m_Pipes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Pipes.size())))];
    co_await WaitForExitWarning();
    engine::Log::Info("tinker boss: the pipe flames as the boss comes out");
    const engine::RoutineHandle h = pipe->DoFlame(2.0f * m_ShaftShakeTime);
    // The attack lasts as long as the pipe's own routine, so whatever awaits it does not go on
    // while the pipe still burns.
    co_await engine::WaitWhile([pipe, h] { return pipe->IsRunning(h); });
}

engine::Routine TinkerZirove::BombsPipesCor()
{
    if (m_Pipes.empty()) co_return;
    TinkerPipeScript* pipe = m_Pipes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Pipes.size())))];
    co_await WaitForExitWarning();
    engine::Log::Info("tinker boss: the pipe bombs as the boss comes out");
    const engine::RoutineHandle h = pipe->DoBombs(m_ShaftShakeTime);
    co_await engine::WaitWhile([pipe, h] { return pipe->IsRunning(h); });
}

engine::Routine TinkerZirove::DiveCor()
{
    if (m_Ridur) {
        // Set before the boss is hidden, so that when the hatch search is let go it already
        // filters for a submerged ship. The dive itself waits until the boss has left the deck.
        m_Submerged = true;
        m_PreventHatch = true;
        co_await engine::WaitUntil([this] { return m_LookingForHatch; });
        TinkerRidurScript* ship = m_Ridur;
        const engine::RoutineHandle dive = ship->DoDive();
        co_await engine::WaitWhile([ship, dive] { return ship->IsRunning(dive); });
        m_Submerged = false;
        co_return;
    }
    // Without the ship the lava alone rises over the lower hatches.
    TinkerLava* lava = TinkerLava::Instance;
    if (!lava) co_return;
    // For these four seconds the hatch search leaves out hatches the rising lava reaches, just as
    // it does during a real dive.
    m_Submerged = true;
    lava->Rise = true;
    co_await engine::WaitSeconds(3.0f);
    lava->Rise = false;
    co_await engine::WaitSeconds(1.0f);
    m_Submerged = false;
}

engine::Routine TinkerZirove::AllowHatchAfterTime()
{
    // Runs beside the attack that starts it, so the boss may look for a hatch 1.5 seconds in,
    // however long the slam or the missiles go on.
    co_await engine::WaitSeconds(1.5f);
    m_PreventHatch = false;
}

engine::Routine TinkerZirove::SlamCor()
{
    if (m_Ridur) {
        m_PreventHatch = true;
        co_await engine::WaitUntil([this] { return m_LookingForHatch; });
        StartRoutine(AllowHatchAfterTime());
        TinkerRidurScript* ship = m_Ridur;
        const engine::RoutineHandle slam = ship->DoSlam();
        co_await engine::WaitWhile([ship, slam] { return ship->IsRunning(slam); });
        co_return;
    }
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 6.0f, 1.3f, 0.82f, 1.0f);
    co_await engine::WaitSeconds(1.0f);
}

void TinkerZirove::SpawnMissileAtRandomPos()
{
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    Level* level = CurrentLevel();
    if (!pool || !level) return;
    // Level widths are in tiles of 16 units. A room 33 wide starting at 0 gives drops between 48
    // and 480; with a ship, its full width is used instead.
    float x0 = level->GetObject().Position().x + 48.0f;
    float x1 = level->GetObject().Position().x + static_cast<float>(level->m_Width) * 16.0f - 48.0f;
    if (m_Ridur) {
        const engine::Rect box = m_Ridur->GetFullBounds();
        x0 = box.x;
        x1 = box.x + box.width;
    }
    const float x = engine::Random::Range(x0, x1);
    if (engine::SceneObject* o = pool->Create(TinkerMissile::kPoolName, 0, engine::Vec3{x, 0.0f, 0.0f}, &level->GetObject())) {
        if (auto* missile = o->GetComponent<TinkerMissile>()) missile->Init(x, 0.5f);
        ++m_MissilesDropped;
    }
    TmSnd("player_pebble", 0.6f, 0);
}

engine::Routine TinkerZirove::MissilesCor()
{
    if (!m_Ridur) {
        // Without the ship: a short rain over the room.
        for (int i = 0; i < 3; ++i) {
            SpawnMissileAtRandomPos();
            co_await engine::WaitSeconds(0.4f);
        }
        co_await engine::WaitSeconds(1.0f);
        co_return;
    }
    m_PreventHatch = true;
    co_await engine::WaitUntil([this] { return m_LookingForHatch; });
    StartRoutine(AllowHatchAfterTime());
    TmSnd("flame_thrower_start", 0.7f);
    // First the show: ten launches beside the ship in 2 seconds, each 20 or 220 units right of its
    // position. The ten missiles that really fall come after it, over 5 seconds, and by then the
    // boss may be out of a hatch again.
    for (int i = 0; i < 10; ++i) {
        Level* level = CurrentLevel();
        const engine::Vec3 ship = m_Ridur->GetObject().Position();
        const float d = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
        const engine::Vec3 at{ship.x + 120.0f + 100.0f * d, ship.y - 50.0f, 2.0f};
        ObjectPool* pool = ObjectPool::GetSharedInstance();
        engine::SceneObject* parent = level ? &level->GetObject() : nullptr;
        if (engine::SceneObject* o = pool ? pool->Create(TinkerMissileAnimation::kPoolName, 0, parent ? parent->InverseTransformPoint(at) : at, parent) : nullptr) {
            if (auto* show = o->GetComponent<TinkerMissileAnimation>()) show->Init(d);
        }
        TmSnd("furnace_feed", 0.5f, 0);
        co_await engine::WaitSeconds(0.2f);
    }
    for (int i = 0; i < 10; ++i) {
        SpawnMissileAtRandomPos();
        co_await engine::WaitSeconds(0.5f);
    }
}

// ---- bounces ----

void TinkerZirove::Bounce(BOUNCE_TYPE type)
{
    // The boss's logic goes first, so it cannot answer the stopped move by starting another. An
    // earlier bounce is stopped as well, so a fall back into the lava begins afresh. The ship's
    // own attacks carry on.
    StopRoutineHandle(m_PhaseTwoBossLogicCor);
    if (m_CurrentMoveCor) m_CurrentMoveCor->Stop();
    m_CurrentMoveCor.reset();
    StopRoutineHandle(m_PhaseTwoBounceCor);
    m_PhaseTwoBounceCor = StartRoutine(BounceCor(type));
}

engine::Routine TinkerZirove::BounceCor(BOUNCE_TYPE type)
{
    if (type == BOUNCE_TYPE::SCOOP) {
        const auto it = std::find_if(m_Moves.begin(), m_Moves.end(), [](const TinkerZiroveMove& m) { return m.Coroutine == "PopFeetFromHatchCor"; });
        // Written into the move table itself, so the changed weight lasts, and a later scoop
        // starts from it.
        if (it != m_Moves.end()) it->Weight = TinkerRules::ScoopedWeight(it->Weight);
    }
    engine::Log::Info(std::string("tinker boss: ") + (type == BOUNCE_TYPE::SCOOP ? "scoop" : "lava") + " bounce from x " +
                      std::to_string(static_cast<int>(GetObject().Position().x)));
    Play("fallfromplane", true);
    TmSnd("tombola_launch", 1.0f, 0, 0);
    m_CanBeHurtByLava = true;
    // Clears what the broken-off move left behind; a lock still set would hold the boss to a hatch
    // it has just left.
    m_HitThisMove = m_DoBopAnim = m_PhaseTwoLockXToHatch = m_PhaseTwoLockX = false;
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    m_AllowWindOnce = false;
    // Without this the hatch would stay occupied and every later search would skip it.
    if (m_CurrentHatch) m_CurrentHatch->Occupied = false;
    m_CurrentHatch = nullptr;
    m_CurrentMove = nullptr;
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
    ParentToLevel();
    SetKinematic(false);
    if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(1);
    if (engine::Rigidbody* body = Body()) {
        // Heavier gravity for the flight only; the landing below sets it to 70 and turns
        // interpolation off again.
        body->SetGravityScale(120.0f);
        body->SetInterpolation(engine::Interpolation::INTERPOLATE);
    }
    bool falling = false;
    SetVelocity({0.0f, type == BOUNCE_TYPE::SCOOP ? 400.0f : 650.0f});
    // Drifts toward the ship's middle, or the hero's way after a scoop.
    const float middle = m_Ridur && m_Ridur->FloorMarker() ? m_Ridur->FloorMarker()->Position().x : NearestPlayerPosition().x;
    float dir = GetObject().Position().x < middle ? 1.0f : -1.0f;
    if (type == BOUNCE_TYPE::SCOOP) {
        const Player* hero = StageController::CurrentHero();
        dir = hero && hero->m_GoingRight ? 1.0f : -1.0f;
    }
    float speed = 3.0f;
    const TinkerLava* lava = TinkerLava::Instance;
    if (m_Enemy && m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(false);
    // Off the ship the boss falls through whatever lies over the lava sea into it. A room without
    // the sea keeps the body, so the boss comes to rest on its floor.
    if (m_SolidBody && lava) m_SolidBody->SetActive(false);
    const float startX = GetObject().Position().x;
    HatchScript* target = nullptr;
    if (type == BOUNCE_TYPE::LAVA && m_Enemy) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 6.0f, 1.3f, 0.82f, 1.0f);
        m_Enemy->TakeHit(false, 2.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
        // Counts lava bounces since the last landing. From the second on the boss aims at the
        // nearest free floor hatch above the sea instead of drifting, so it does not keep missing
        // the ship.
        if (++m_NumLavaBounces > 1) {
            engine::Log::Info("try pick target hatch");
            float best = 0.0f;
            const engine::Vec3 p = GetObject().Position();
            for (HatchScript* h : m_Hatches) {
                if (!h || h->Occupied || h->Type != HatchScript::HatchType::Floor) continue;
                if (lava && !(h->GetPosition().y > lava->GetSeaLevel().y)) continue;
                const engine::Vec3 d = h->GetPosition() - p;
                const float d2 = d.x * d.x + d.y * d.y;
                if (!target || d2 < best) {
                    target = h;
                    best = d2;
                }
            }
        }
    }
    if (target) {
        if (GetObject().Position().x == target->GetObject().Position().x) GetObject().SetPosition(GetObject().Position() + engine::Vec3{0.1f, 0.0f, 0.0f});
        dir = target->GetPosition().x >= GetObject().Position().x ? 1.0f : -1.0f;
    }
    for (;;) {
        if (!m_Enemy) co_return;
        // Past 200 downward the fall goes straight to a steady 400, so gravity adds nothing more
        // over a long drop.
        if (Velocity().y < -200.0f) SetVelocity({0.0f, -400.0f});
        engine::Vec3 p = GetObject().Position();
        if (target) {
            const float tx = target->GetObject().Position().x;
            const float span = std::fabs(startX - tx);
            const float along = 1.0f - std::min(1.0f, span > 0.0f ? std::fabs(p.x - tx) / span : 1.0f);
            // Slows from 3 units a step at the start to 0.1 at the hatch, with 1.55 halfway. The
            // min keeps the boss from speeding up again.
            speed = std::min(speed, along < 0.0f ? 3.0f : 3.0f - 2.9f * along);
        } else {
            speed *= 0.994f;
        }
        p.x += speed * dir;
        if (target && speed > 0.0f) {
            const float hx = target->GetPosition().x;
            // On passing the hatch the boss is put exactly above it, and a speed of 0 stays 0
            // through the min above, so it drops straight down.
            if ((dir > 0.0f && hx < p.x) || (dir < 0.0f && hx >= p.x)) {
                speed = 0.0f;
                p.x = hx;
            }
        }
        if (const Level* level = CurrentLevel()) {
            const float x0 = level->GetObject().Position().x;
            const float width = level->m_Width > 0 ? 16.0f * static_cast<float>(level->m_Width) : 528.0f;
            // Keeps the boss 56 units inside the room's sides; the inner max again keeps the
            // bounds in order in a very narrow room.
            p.x = std::clamp(p.x, x0 + 56.0f, std::max(x0 + 56.0f, x0 + width - 56.0f));
        }
        if (lava) p.y = std::max(p.y, lava->GetSeaLevel().y - 16.0f);
        GetObject().SetPosition(p);
        // Stays set once the climb is nearly spent, so landing is considered only on the way down.
        if (Velocity().y < 20.0f) falling = true;
        if (!falling) {
            const StageController* stage = StageController::Instance();
            if (type == BOUNCE_TYPE::LAVA && stage && stage->Timer() % 2 == 0) {
                const engine::Vec2 u = engine::Random::InsideUnitCircle();
                ObjectPool::CreateIfPooled("dark puff", 0, p + engine::Vec3{3.0f * u.x, 16.0f + 3.0f * u.y, 0.0f});
            }
            co_await WaitForFramesOrWhilePaused(1);
            continue;
        }
        // Without a lava sea a floor is the only place to come down: it counts as the bounce.
        if (!lava && m_NumLavaBounces == 0 && CheckFloorBelow() && std::fabs(Velocity().y) < 1.0f) m_NumLavaBounces = 1;
        // A lava bounce has already counted itself and may land at once. After a scoop with no
        // lava bounce yet the count is 0, so the boss falls through into the sea first and lands
        // only after the lava throws it up.
        if (m_NumLavaBounces > 0) {
            // Only over the ship's body, clear of its edges and of anything solid, does the boss land.
            bool over = true;
            if (m_Ridur) {
                const engine::Rect body = m_Ridur->GetMainBodyBounds();
                over = p.x >= body.x + 8.0f && p.x <= body.x + body.width - 8.0f;
            }
            engine::SceneObject* solid = m_Enemy->m_MainColliderObject;
            // The boxes come back only where they overlap nothing solid, or the boss would be
            // stuck inside it. The landing test below needs them on first.
            if ((over || (!lava && CheckFloorBelow())) && !CheckIsInsideCollision() && solid) {
                solid->SetActive(true);
                if (m_SolidBody) m_SolidBody->SetActive(true);
            }
            if ((!solid || solid->ActiveSelf()) && CheckFloorBelow()) {
                // The next fall counts from zero, so its first lava bounce drifts freely again.
                m_NumLavaBounces = 0;
                engine::Log::Info("tinker boss: landed at x " + std::to_string(static_cast<int>(p.x)));
                if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 2.0f, 1.3f, 0.82f, 1.0f);
                if (engine::Rigidbody* body = Body()) {
                    body->SetGravityScale(70.0f);
                    body->SetInterpolation(engine::Interpolation::NONE);
                }
                if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(-2);
                m_CurrentWalkAroundShipType = WALK_AROUND_SHIP_TYPE::BOUNCE_RECOVERY;
                if (m_AttackTrigger) m_AttackTrigger->SetActive(true);
                // The walk ends with a dive into a free hatch, so the restarted logic finds the
                // boss in its usual place. Bounce stopped that logic, so it has to be started anew
                // here.
                co_await WalkAroundShipCor();
                m_CurrentWalkAroundShipType = WALK_AROUND_SHIP_TYPE::NORMAL_MOVE;
                m_PhaseTwoBossLogicCor = StartRoutine(BossLogicCor());
                co_return;
            }
        }
        co_await WaitForFramesOrWhilePaused(1);
    }
}
