// The scrap boss inside its magic bag: runs and jumps, hops with idle pauses, and zooms through the
// room's portals when one lies ahead at the top of a jump, dropping junk from the room's marks.
#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/scrap/ScrapZirove.hpp"
#include "bosses/scrap/ScrapZiroveThrowable.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {

float SrDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// The object's own up direction from its rotation in degrees: 0 gives (0, 1), 90 gives (-1, 0) and
// -90 gives (1, 0). For a portal this is the way its opening points.
engine::Vec2 SrUp(const engine::SceneObject& o)
{
    const float r = o.Rotation() * 3.14159265f / 180.0f;
    return {-std::sin(r), std::cos(r)};
}

} // namespace

// Looks 300 ahead at the boss's own height and tells whether the nearest portal there opens toward
// it. A nearer portal that points elsewhere blocks the answer, and at equal distance it wins too.
bool ScrapZirove::IsPortalAhead() const
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 ahead{static_cast<float>(GetFacingDir()), 0.0f};
    const std::vector<engine::RayHit> hits = engine::Physics::Get().RayCastAll({p.x, p.y}, ahead, 300.0f, engine::QueryFilter{m_PortalLayer, true});
    std::optional<float> nearestValid, nearestOther;
    for (const engine::RayHit& h : hits) {
        if (!h.object || h.object->Tag() != PortalEnd::kPortalTag) continue;
        const PortalEnd* end = h.object->GetComponentInParent<PortalEnd>();
        if (!end) continue;
        const engine::Vec2 up = SrUp(end->GetObject());
        const float d = std::fabs(end->GetObject().Position().x - p.x);
        // The product is -1 for an opening straight at the boss and 0 for one in the floor or
        // ceiling. Facing right, a portal turned by 90 has up (-1, 0) and counts; one turned by 0
        // gives 0 and goes to the others.
        std::optional<float>& slot = up.x * ahead.x + up.y * ahead.y < -0.5f ? nearestValid : nearestOther;
        if (!slot || d < *slot) slot = d;
    }
    if (!nearestValid) return false;
    if (!nearestOther) return true;
    return *nearestValid < *nearestOther;
}

// Tests two points, 8 above and 8 below the current state's wall point; a solid collider at either
// one makes a wall. Without a state or ground detection the answer is no wall.
bool ScrapZirove::FacingWallInBag() const
{
    const ScrapState* s = CurrentState();
    if (!s || !m_GroundDetection) return false;
    const engine::Vec2 at = Ahead(s->WallPoint);
    const engine::QueryFilter filter{m_GroundDetection->m_GroundLayer, true};
    bool solid = false;
    bool portal = false;
    for (float dy : {8.0f, -8.0f}) {
        for (engine::Collider* c : engine::Physics::Get().OverlapPointAll({at.x, at.y + dy}, filter)) {
            if (!c || c->IsTrigger()) continue;
            solid = true;
            if (c->GetObject().Tag() == PortalEnd::kPortalTag) portal = true;
        }
    }
    if (!solid) return false;
    // A portal in the wall facing the boss is a way through, not a wall.
    return !(portal && IsPortalAhead());
}

// The boss's endless cycle in the bag: perhaps a run, a jump straight up, a zoom if portals lie
// ahead at the top, then two or three hops. Past the check of the jump table it has no end of its
// own. It shares m_TeleportCount with OnTeleport, which counts the passes this routine waits for.
engine::Routine ScrapZirove::MagicRealmCor()
{
    const auto runIt = std::find_if(m_JumpScales.begin(), m_JumpScales.end(), [](const JumpScale& j) { return j.name == ScrapRules::kRun; });
    // Both are needed further down: the run record for the speed along the floor, record 2 for the
    // hops.
    if (m_JumpScales.size() < 3 || runIt == m_JumpScales.end()) {
        engine::Log::Error("scrap boss: the jump table has no \"run\" or no record 2; the boss stands still in the bag");
        co_return;
    }
    const JumpScale run = *runIt;
    const auto idle = [this] {
        Play("idlenobag");
        SetVelocity({});
        m_Moving = false;
    };
    // Flip takes true for right, so this faces the boss the other way.
    const auto turn = [this] { Flip(GetFacingDir() < 0); };
    co_await WaitForSecondsOrWhilePaused(1.0f);
    for (;;) {
        // 2.-4. A run (75 %) along the floor, then the jump.
        if (Utilities::GetRandomPercent(75)) {
            Play("runnobag");
            // Set once; the loop below only watches for a wall, an edge or the end of one second,
            // and does not steer.
            SetVelocity({m_MovementSpeed * run.ScaleX * static_cast<float>(GetFacingDir()), 0.0f});
            float elapsed = 0.0f;
            while (Grounded() && !FacingWallInBag() && elapsed < 1.0f) {
                elapsed += SrDt();
                co_await WaitForFramesOrWhilePaused(1);
            }
            // The run went over an edge. The boss must land and rest first, since the jump that
            // follows would otherwise start in mid-air.
            if (!Grounded()) {
                Play("fallnobag");
                co_await WaitUntilOrWhilePaused([this] { return LandedOnGround(); });
                idle();
                co_await WaitForSecondsOrWhilePaused(m_GroundPauseBetweenJumps);
            }
        }
        // 5. Straight up.
        if (FacingWallInBag()) turn();
        Play("jumpnobag");
        // The zero also ends the sideways motion of a run that has just stopped, so the jump goes
        // straight up.
        SetVelocity({0.0f, 190.0f});
        JumpSFX();
        co_await WaitForFramesOrWhilePaused(1);
        co_await WaitUntilOrWhilePaused([this] { return Velocity().y <= 0.0f; });
        // 6. At the top: a zoom through the portals ahead, else hops.
        bool isLeavingPortal = false;
        // Asked at the top of the jump because the ray is level: only portals at about this height
        // can be met by a level zoom.
        if (IsPortalAhead()) {
            // Holds the boss in the air through the half second of warning, and lets the zoom fly
            // level without gravity.
            SetKinematic(true);
            SetVelocity({});
            if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
            Play("dashtele");
            m_Enemy->SetPushableByWind(false, false);
            TelegraphSFX();
            co_await WaitForSecondsOrWhilePaused(0.5f);
            Play("dashswish");
            StartZoomSFX();
            if (m_Shake) m_Shake->StopShake();
            SetZooming(true);
            // A pass the boss made before (a hop into a portal) is not one of this zoom's.
            m_TeleportCount = 0;
            SetVelocity({400.0f * static_cast<float>(GetFacingDir()), 0.0f});
            int throwJunkTimer = 0;
            float zoomTime = 0.0f;
            int passesBefore = m_TeleportCount;
            // Four passes end the zoom. The count is raised by OnTeleport while this loop waits,
            // not in the loop itself.
            while (m_TeleportCount < 4) {
                DropJunkDuringZoom(throwJunkTimer);
                // A zoom that misses the portals goes nowhere: back to the cycle after 3 s.
                if (m_TeleportCount == passesBefore) {
                    zoomTime += SrDt();
                } else {
                    passesBefore = m_TeleportCount;
                    zoomTime = 0.0f;
                }
                if (zoomTime >= 3.0f) {
                    engine::Log::Info("scrap boss: the zoom met no portal in 3 s");
                    break;
                }
                co_await WaitForFramesOrWhilePaused(1);
            }
            m_ZoomPasses.push_back(m_TeleportCount);
            engine::Log::Info("scrap boss: zoomed through the portals " + std::to_string(m_TeleportCount) + " times");
            m_TeleportCount = 0;
            // The boss keeps zooming until the middle of the view is ahead of it and less than 64
            // away. Facing right with the camera at 200, it stops waiting between 136 and 200.
            // Without a camera it goes on at once.
            co_await WaitUntilOrWhilePaused([this] {
                const CameraController* camera = CameraController::Instance();
                if (!camera) return true;
                const float dx = camera->GetObject().Position().x - GetObject().Position().x;
                return (dx >= 0.0f ? 1 : -1) == GetFacingDir() && std::fabs(dx) < 64.0f;
            });
            SetZooming(false);
            // Tells the first round of hops that the boss comes out of a zoom: it lands and takes
            // off again without the rest and without turning to the hero.
            isLeavingPortal = true;
            m_Enemy->SetPushableByWind(true, false);
        }
        // 10. Two or three hops.
        const int numJumps = Utilities::GetRandomPercent(50) ? 2 : 3;
        // Gives a boss that has zoomed its gravity back; before this it could not come down to
        // land.
        SetKinematic(false);
        m_JumpScale = m_JumpScales[2];
        int hops = 0;
        // Each round first brings the previous jump to the ground and then takes off, so the last
        // hop's landing falls to the round that finds the count reached. With two hops that is the
        // third round.
        for (;;) {
            if (hops >= numJumps) {
                co_await WaitUntilOrWhilePaused([this] { return Velocity().y <= 0.0f; });
                Play("fallnobag");
                co_await WaitUntilOrWhilePaused([this] { return LandedOnGround(); });
                idle();
                co_await WaitForSecondsOrWhilePaused(m_GroundPauseBetweenJumps);
                break;
            }
            if (!(isLeavingPortal && Grounded())) {
                m_Moving = true;
                if (FacingWallInBag()) turn();
                Play("jumpnobag", false);
                co_await WaitUntilOrWhilePaused([this] { return Velocity().y <= 0.0f; });
                Play("fallnobag");
                co_await WaitUntilOrWhilePaused([this] { return LandedOnGround(); });
                if (!isLeavingPortal) {
                    idle();
                    // The rest is cut short if the ground goes from under the boss.
                    co_await WaitUntilDurationOrNotGrounded(m_GroundPauseBetweenJumps);
                    // Turns to the nearest hero: left if the boss is to the right of it, else
                    // right.
                    Flip(!(GetObject().Position().x > NearestHeroPosition().x));
                }
            }
            // 11. Take-off.
            isLeavingPortal = false;
            // Comes after the turn to the hero and may undo it: a wall directly ahead matters more
            // than facing the hero.
            if (FacingWallInBag()) turn();
            Play("jumpnobag", false);
            JumpSFX();
            SetVelocity({Velocity().x, 200.0f});
            m_Moving = true;
            ++hops;
            co_await WaitForFramesOrWhilePaused(1);
        }
        m_HopsAfterZoom = hops;
    }
}

// Called once per step of the zoom; the timer belongs to the caller and counts steps, not seconds.
// At zero it looks for the mark nearest to the boss and, if that is close enough, may drop one
// piece of junk there.
void ScrapZirove::DropJunkDuringZoom(int& throwJunkTimer)
{
    // Counted down before the test, so a timer of 15 skips 14 calls and acts on the 15th.
    if (throwJunkTimer > 0) --throwJunkTimer;
    if (throwJunkTimer != 0) return;
    Level* level = CurrentLevel();
    if (!level || level->m_ScrapZiroveThrowPositions.empty()) {
        // Logged once per boss, as this is reached on every step of a zoom in such a room.
        if (!m_LoggedNoThrowPoints) {
            engine::Log::Warning("scrap boss: the magic bag room has no \"scrap_zirove_throw\" marks; no junk drops");
            m_LoggedNoThrowPoints = true;
        }
        return;
    }
    const engine::Vec3 origin = level->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    auto& points = level->m_ScrapZiroveThrowPositions;
    // Sorts the level's own list in place, so the order of its marks changes with the boss's
    // position and no other code can rely on it. The marks are relative to the level, hence the
    // origin in both distances.
    std::stable_sort(points.begin(), points.end(), [&](engine::Vec2 a, engine::Vec2 b) {
        const float da = std::hypot(origin.x + a.x - p.x, origin.y + a.y - p.y);
        const float db = std::hypot(origin.x + b.x - p.x, origin.y + b.y - p.y);
        return da < db;
    });
    const engine::Vec2 nearest{origin.x + points.front().x, origin.y + points.front().y};
    // The timer stays at zero here, so the next step looks again and a mark is not flown past
    // unnoticed.
    if (std::hypot(nearest.x - p.x, nearest.y - p.y) >= 32.0f) return;
    // A 30 % chance for each look in reach. A drop is followed by 15 steps of rest, a miss by only
    // 5, so one mark can be tried more than once in passing.
    if (Utilities::GetRandomPercent(30)) {
        throwJunkTimer = 15;
        ThrowJunk(1, engine::Vec3{nearest.x, p.y + 20.0f, 0.0f}, {0.0f, 1.0f}, 180.0f, ScrapRules::AttackPattern::NORMAL,
                  ScrapRules::TyrePreference::NORMAL);
        ++m_ZoomJunkDropped;
    } else {
        throwJunkTimer = 5;
    }
}

// The flag is kept twice: here for the boss and on the Teleportable, where OnTeleportMove reads it
// to decide whether to hide the boss.
void ScrapZirove::SetZooming(bool zooming)
{
    m_IsZooming = zooming;
    if (!m_Teleportable) return;
    m_Teleportable->isScrapZiroveZooming = zooming;
    // The zoom's passes splash big; the boss's other passes small.
    m_Teleportable->SetInEffectIsSmall(!zooming);
    m_Teleportable->SetOutEffectIsSmall(!zooming);
}

// The first half of a portal pass, before OnTeleport. Any pass turns the boss to where the exit
// points; only a pass of the zoom also hides and stops it and stores its motion for OnTeleport to
// bring back.
void ScrapZirove::OnTeleportMove(const Teleportable::OnTeleportData& data)
{
    if (data.outTeleporter) Flip(data.outTeleporter->Up().x > 0.0f);
    const std::string anim = CurrentAnimation();
    if (anim == "dash" || anim == "dashswish" || anim == "teleport swish") Play("teleport swish");
    if (!m_Teleportable || !m_Teleportable->isScrapZiroveZooming) return;
    // Inside the portal the boss is neither seen nor touched, and waits there without moving.
    if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetEnabled(false);
    // Velocity and kinematic state must each be stored before the lines that overwrite them, or
    // the boss would come out standing still.
    m_VelocityStore = Velocity();
    SetVelocity({});
    const engine::Rigidbody* body = Body();
    m_IsKinematicTeleStore = body && body->IsKinematic();
    SetKinematic(true);
    m_Enemy->m_Harmless = true;
    m_Enemy->m_Invincible = true;
    m_Enemy->m_IsAttackableByFamiliars = false;
    if (m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(false);
    if (m_Enemy->m_AttackTriggerObject) m_Enemy->m_AttackTriggerObject->SetActive(false);
    m_HiddenInPortal = true;
}

// The second half of a pass. It counts every one, hops into a portal included, which is why the
// zoom sets the count to zero before it starts.
void ScrapZirove::OnTeleport(const Teleportable::OnTeleportData&)
{
    ++m_TeleportCount;
    ZoomSFX();
    // Only a boss the portal hid comes back from the stores: any other pass keeps its own motion
    // (stale stores would stop a hop in mid-air).
    if (!m_HiddenInPortal) return;
    // Cleared at once, so the stored motion is used for one pass only.
    m_HiddenInPortal = false;
    if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetEnabled(true);
    SetVelocity(m_VelocityStore);
    // During a zoom the stored state is kinematic, so the boss flies on level. The flags after it
    // are set to fixed values, not to what they were before the pass.
    SetKinematic(m_IsKinematicTeleStore);
    m_Enemy->m_Harmless = false;
    m_Enemy->m_Invincible = false;
    m_Enemy->m_IsAttackableByFamiliars = true;
    if (m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(true);
    if (m_Enemy->m_AttackTriggerObject) m_Enemy->m_AttackTriggerObject->SetActive(true);
}
