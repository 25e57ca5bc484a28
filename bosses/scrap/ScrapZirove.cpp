/*
 * Drives a boss through its fight with coroutines that run on the fixed step. The intro brings it
 * out of its bag and ends by showing a dialogue; the end of that dialogue starts the movement
 * routine, which cycles through take-off, apex, move and landing. Facts about walls, ground,
 * camera and hero are gathered here and handed to ScrapRules, which makes the choices. The
 * routines steer through shared fields, above all m_Moving and m_JumpScale, from which
 * PhysicsUpdate renews the horizontal speed. When another routine takes over the body, the
 * movement routine must end first, so that two never steer at once.
 */
#include "bosses/scrap/ScrapZirove.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/scrap/ScrapZiroveThrowable.hpp"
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
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "ui/UICanvas.hpp"

namespace {

float SzDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
void SzSnd(std::string_view key, float volume, float startTime = 0.0f)
{
    SoundManager::Play(key, volume, false, 8, false, 1.0f, 128, -1, 0, startTime);
}
engine::QueryFilter SzSolid(engine::LayerMask layers) { return engine::QueryFilter::Solid(layers); }

} // namespace

engine::EventList ScrapZirove::OnPlayerLeaveMagicBagEvent;

// The table is built on the first call and shared afterwards. Its keys must match kMoveRoutines: a
// name missing there is dropped at load, and one missing here ends the movement routine when it is
// chosen. The transparent comparator allows lookups without building a string.
const std::map<std::string, ScrapZirove::Routine, std::less<>>& ScrapZirove::MoveRoutines()
{
    static const std::map<std::string, Routine, std::less<>> table = {
        {std::string(ScrapRules::kThrowItem), &ScrapZirove::ThrowItemCor},
        {std::string(ScrapRules::kThrowItemOnWall), &ScrapZirove::ThrowItemOnWallCor},
        {std::string(ScrapRules::kRollerBag), &ScrapZirove::RollerBagCor},
        {std::string(ScrapRules::kTeleportBag), &ScrapZirove::TeleportBagCor},
    };
    return table;
}

// ---- life ----

void ScrapZirove::OnAwake()
{
    Instance = this;
    HasFightStarted = false;
    IsInMagicBag = false;
    // The marks belong to the throwable class, not to one boss, so they outlast a fight and must
    // go back to -1 here.
    ScrapZiroveThrowable::Marks.Reset();
    SetState("default");
    if (m_BagAnim) {
        // The bag's hitbox follows the frames of its clips: off at frame 2 of the vanishing, on
        // again at frame 1 of the drop.
        m_BagAnim->SetAnimFrameDelegate("disappear", 2, [this] {
            if (m_BagHitbox) m_BagHitbox->SetEnabled(false);
        });
        m_BagAnim->SetAnimFrameDelegate("drop", 1, [this] {
            if (m_BagHitbox) m_BagHitbox->SetEnabled(true);
        });
    }
    if (m_RollerBallAnim) m_RollerBallAnim->SetAnimFrameDelegate("appear", 1, [] { BagSpikesEmergeSFX(); });
    if (Animated* impact = m_PogoImpact) impact->SetEndOfAnimDelegate("impact", [impact] { impact->GetObject().SetActive(false); });
}

void ScrapZirove::OnStart()
{
    // Only the first call may set the scene, since a later one would hide the boss and lay out its
    // bag again.
    if (m_Started) return;
    m_Started = true;
    // Until the hero comes in the boss is not seen: its bag lies alone in the room.
    Play("none");
    if (m_BagAnim) {
        engine::SceneObject& bag = m_BagAnim->GetObject();
        // As a sibling the bag stays put when the boss moves. DoIntroCor makes it the boss's child
        // again after the landing.
        bag.SetParent(GetObject().Parent(), true);
        bag.SetActive(true);
        m_BagAnim->PlayAnimation("idle", true);
    }
}

// The sound loops, so it has to be stopped when the boss is switched off in the middle of it.
void ScrapZirove::OnDisable() { StopBagSuckLoopSFX(); }

void ScrapZirove::OnDestroy()
{
    // A newer boss may have put itself in Instance already, and that entry must survive the old
    // one's end.
    if (Instance == this) Instance = nullptr;
}

// ---- handlers ----

void ScrapZirove::DoIntro()
{
    engine::Log::Debug("scrap boss: the hero came in");
    StartRoutine(DoIntroCor());
}

void ScrapZirove::OnDialogueEnd()
{
    if (m_BossRoomEvents) {
        m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
        m_BossRoomEvents->OnBossIntroStopOverridingPauseInput();
    }
    StartMovement();
    HasFightStarted = true;
    // The ceiling is measured from where the boss stands as the fight starts. If the ray meets
    // nothing, 400 above the boss stands in: a boss at height 100 gets a ceiling at 500.
    const std::optional<engine::Vec2> ceiling = GetCeilingPos();
    m_CeilingY = ceiling ? ceiling->y : GetObject().Position().y + 400.0f;
}

void ScrapZirove::StartMovement() { m_MovementCor = StartRoutine(MovementCor()); }

void ScrapZirove::OnNextPhase()
{
    // Health is only ever lowered here, and a boss already at the threshold or under it is left
    // alone. The phase itself begins later, in the apex step of MovementCor.
    if (!m_Enemy || m_Enemy->m_Health <= static_cast<float>(nextPhaseThreshold)) return;
    m_Enemy->m_Health = static_cast<float>(nextPhaseThreshold);
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateBossHealthBar(nextPhaseThreshold);
    engine::Log::Info("scrap boss: health down to 7; the bag opens at the next jump apex");
}

void ScrapZirove::OnDeath(Enemy::DeathData*)
{
    // Stopped routines get no chance to tidy up, so the flags, the loop and the fade they may have
    // left behind are put right below. With m_Moving still set, PhysicsUpdate would go on pushing
    // the body.
    StopAllRoutines();
    m_RollerBagMove = false;
    m_Moving = false;
    StopBagSuckLoopSFX();
    // A white fade cut short must not stay over the screen.
    if (m_WhiteFading) {
        InGameCutscenePlayer::SetCutsceneScreenFade(engine::Color::White(), 0.0f, false);
        m_WhiteFading = false;
    }
    // The room's death handler has made the sequence already: it takes the way back from the bag.
    BossDeathControl* control = nullptr;
    if (m_BossRoomEvents) {
        if (engine::SceneObject* sequence = m_BossRoomEvents->m_DeathObject.Get()) control = sequence->GetComponent<BossDeathControl>();
    }
    if (!control) control = BossDeathControl::Instance;
    if (!control) return;
    control->UseBranch(BossDeathControl::BossAnimation::ScrapZirove);
    // A stored level means there is a place to bring the hero back to. Without one, the sequence
    // gets its branch but no return data.
    if (m_PreviousLevel) {
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 centre = camera ? camera->GetFloatPosition() : engine::Vec3{};
        engine::SceneObject* heroObject = GameSessionController::player1.Get();
        const engine::Vec3 hero = heroObject ? heroObject->Position() : centre;
        // The hero's place is kept as an offset from the camera centre, so it can be carried over
        // to the other room: a hero at x 540 with the centre at 500 is stored as 40. With no hero
        // the offset is zero.
        control->m_CurRepositionPlayerFromMagicBagData = BossDeathControl::RepositionPlayerFromMagicBagData{m_PreviousLevel, m_PreviousCamPosition, hero - centre};
    }
}

void ScrapZirove::OnDeactivate()
{
    // Velocity and the kinematic flag are stored before they are overwritten. Calls must alternate
    // with OnReactivate, because a second one in a row would store the frozen values.
    IsPaused = true;
    if (engine::Rigidbody* body = Body()) {
        m_IsKinematicStore = body->IsKinematic();
        m_VelStore = body->Velocity();
        body->SetKinematic(true);
        body->SetVelocity({});
    }
}

void ScrapZirove::OnReactivate()
{
    // Routines held in WaitWhilePaused see the cleared flag at their next step and go on from
    // where they stopped.
    IsPaused = false;
    if (engine::Rigidbody* body = Body()) {
        body->SetVelocity(m_VelStore);
        body->SetKinematic(m_IsKinematicStore);
    }
}

void ScrapZirove::PhysicsUpdate()
{
    if (IsPaused) return;
    if (IsInMagicBag) {
        // In the bag the fall is held to 350: a vertical speed of -500 becomes -350, while rising
        // and sideways speed stay as they are.
        const engine::Vec2 v = Velocity();
        if (v.y < -350.0f) SetVelocity({v.x, -350.0f});
    }
    ++m_Timer;
    if (m_RollerBagMove) RollerStep();
    // Horizontal speed is set anew at each step, so a turn takes effect at once, and whoever wants
    // the boss to stand still must clear m_Moving first. Speed 200 with ScaleX 0.5 facing left
    // gives -100. Vertical speed is passed through for gravity to work on.
    if (m_Moving) SetVelocity({m_MovementSpeed * m_JumpScale.ScaleX * static_cast<float>(GetFacingDir()), Velocity().y});
    // JumpStep switches this collider on for a run. Tying its end to the clip means that no way
    // out of a run has to remember to switch it off.
    if (m_RunningBagCollider && CurrentAnimation() != "run") m_RunningBagCollider->SetActive(false);
}

// ---- states and parts ----

void ScrapZirove::SetState(std::string_view stateName)
{
    // The former index is kept to tell a real change from setting the same state again; only a
    // change puts out the roller's sparks. An unknown name is logged and leaves the present state
    // whole.
    const int before = m_CurrentState;
    int found = -1;
    for (size_t i = 0; i < m_States.size(); ++i) {
        if (m_States[i].StateName == stateName) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found < 0) {
        engine::Log::Error("scrap boss: no body state \"" + std::string(stateName) + "\"");
        return;
    }
    // The old object goes off before the new one comes on, so setting the current state again
    // leaves its object active.
    if (const ScrapState* old = CurrentState(); old && old->StateObject) old->StateObject->SetActive(false);
    m_CurrentState = found;
    const ScrapState& s = m_States[static_cast<size_t>(found)];
    if (s.StateObject) s.StateObject->SetActive(true);
    if (m_Sprite) m_Sprite->SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(s.SpriteLocalY), 0.0f});
    if (m_Enemy) {
        if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(s.SortingOrder);
        // A state without a collider of its own keeps the one before it, and the same holds for
        // empty ground points below. The hoop target differs: every state but the roller clears
        // it.
        if (s.ColliderObject) m_Enemy->m_MainColliderObject = s.ColliderObject;
        m_Enemy->m_DarkMagicHoopTargetOverride = s.StateName == "roller" ? engine::Handle<engine::SceneObject>(s.ColliderObject) : nullptr;
    }
    if (m_GroundDetection && !s.GroundPoints.empty()) m_GroundDetection->m_GroundPoints = s.GroundPoints;
    if (m_BossRoomEvents) {
        m_BossRoomEvents->m_DeathPrefabOffset = s.DeathPrefabOffset;
        m_BossRoomEvents->m_CustomDeathPrefabOrigin = engine::Handle<engine::SceneObject>(s.CustomDeathPrefabOrigin);
    }
    if (before != found) {
        for (Animated* spark : m_RollerSparkPool) {
            if (spark) spark->GetObject().SetActive(false);
        }
    }
}

engine::SceneObject* ScrapZirove::BagObject() const { return m_BagAnim ? &m_BagAnim->GetObject() : nullptr; }

const ScrapZirove::ScrapState* ScrapZirove::CurrentState() const
{
    // An index outside the table gives null, so callers have to test the result; FacingWall then
    // reports no wall.
    if (m_CurrentState < 0 || static_cast<size_t>(m_CurrentState) >= m_States.size()) return nullptr;
    return &m_States[static_cast<size_t>(m_CurrentState)];
}

void ScrapZirove::SetBagCollisions(bool enabled)
{
    for (engine::Collider* c : m_BagColliders) {
        if (c) c->SetEnabled(enabled);
    }
}

void ScrapZirove::SetDamageDealt(int damage)
{
    if (m_Enemy) m_Enemy->m_Damage = damage;
}

int ScrapZirove::GetFacingDir() const
{
    const engine::SceneObject* flippable = m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject : nullptr;
    // Without a flippable object the enemy's own direction flag decides, and without an enemy the
    // answer is right. The result is 1 or -1 and never 0, so it can serve as a factor.
    if (!flippable) return m_Enemy && !m_Enemy->m_GoingRight ? -1 : 1;
    return flippable->LocalScale().x >= 0.0f ? 1 : -1;
}

void ScrapZirove::Flip(bool right)
{
    if (m_Enemy) m_Enemy->Flip(right);
}

engine::Vec3 ScrapZirove::NearestHeroPosition() const
{
    const engine::Vec3 p = GetObject().Position();
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    return hero ? hero->GetObject().Position() : p;
}

// With no hero the position returned is the boss's own, the comparison fails, and the boss turns
// left.
void ScrapZirove::FaceNearestHero() { Flip(NearestHeroPosition().x > GetObject().Position().x); }

// Mirrors a local offset by the facing: from (100, 50), an offset of (12, 4) gives (88, 54) facing
// left and (112, 54) facing right.
engine::Vec2 ScrapZirove::Ahead(engine::Vec2 local) const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x + local.x * static_cast<float>(GetFacingDir()), p.y + local.y};
}

// ---- probes ----

namespace {

// Of every hit along the ray, the one whose coordinate (x or y) lies nearest the origin's.
std::optional<engine::Vec2> SzNearestHit(engine::Vec2 origin, engine::Vec2 dir, float distance, engine::LayerMask layers, bool byX)
{
    const std::vector<engine::RayHit> hits = engine::Physics::Get().RayCastAll(origin, dir, distance, SzSolid(layers));
    std::optional<engine::Vec2> best;
    for (const engine::RayHit& h : hits) {
        // Distance is compared along one axis, so the result does not hang on the order in which
        // the hits arrive. On a tie the earlier hit stays.
        const float d = byX ? std::fabs(h.point.x - origin.x) : std::fabs(h.point.y - origin.y);
        if (!best || d < (byX ? std::fabs(best->x - origin.x) : std::fabs(best->y - origin.y))) best = h.point;
    }
    return best;
}

} // namespace

std::optional<engine::Vec2> ScrapZirove::GetGroundPosStatic(engine::Vec2 origin, engine::LayerMask layers)
{
    return SzNearestHit(origin, {0.0f, -1.0f}, 800.0f, layers, false);
}

std::optional<engine::Vec2> ScrapZirove::GetGroundPos(std::optional<engine::Vec2> origin) const
{
    const engine::Vec3 p = GetObject().Position();
    // Without ground detection there is no ground layer to go by, and the ray is tested against
    // all layers.
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
    return GetGroundPosStatic(origin.value_or(engine::Vec2{p.x, p.y}), layers);
}

std::optional<engine::Vec2> ScrapZirove::GetCeilingPos() const
{
    const engine::Vec3 p = GetObject().Position();
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
    return SzNearestHit({p.x, p.y}, {0.0f, 1.0f}, 800.0f, layers, false);
}

std::optional<engine::Vec2> ScrapZirove::GetWallInDirection(engine::Vec2 origin, engine::Vec2 dir) const
{
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
    return SzNearestHit(origin, dir, 600.0f, layers, true);
}

std::optional<engine::Vec2> ScrapZirove::GetWallPos() const
{
    const engine::Vec3 p = GetObject().Position();
    // The ray starts 8 above the boss's position rather than right at it.
    return GetWallInDirection({p.x, p.y + 8.0f}, {static_cast<float>(GetFacingDir()), 0.0f});
}

bool ScrapZirove::FacingWall() const
{
    const ScrapState* s = CurrentState();
    if (!s || !m_GroundDetection) return false;
    const engine::Vec2 at = Ahead(s->WallPoint);
    const engine::QueryFilter filter = SzSolid(m_GroundDetection->m_GroundLayer);
    const engine::Physics& physics = engine::Physics::Get();
    // One of the two points in solid ground is enough. At (100, 50) facing right, a wall point of
    // (12, 20) tests (112, 78) and (112, 62).
    return physics.OverlapPoint({at.x, at.y + 8.0f}, filter) || physics.OverlapPoint({at.x, at.y - 8.0f}, filter);
}

// Adds a point of its own to the wall test, so a run can also stop at something that is no wall.
// MovementCor asks FacingWall afterwards to tell the two apart.
bool ScrapZirove::RunningIntoObstacle() const
{
    if (FacingWall()) return true;
    if (!m_GroundDetection) return false;
    return engine::Physics::Get().OverlapPoint(Ahead(m_RunObstacleCheck), SzSolid(m_GroundDetection->m_GroundLayer)) != nullptr;
}

bool ScrapZirove::Grounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

// Right after a launch the ground contact can still be set; the speed test keeps a rising boss
// from counting as landed.
bool ScrapZirove::LandedOnGround() const { return Grounded() && Velocity().y <= 0.0f; }

bool ScrapZirove::IsAtRightHeightForMove(const ScrapZiroveMove& move) const
{
    // This repeats the test in AtRightHeight because a move without a height window must pass even
    // with no ground below. It also spares the ray.
    if (move.maxHeightOffset == 0.0f || move.groundOffset == 0.0f) return true;
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 p = GetObject().Position();
    const std::optional<engine::Vec2> ground = GetGroundPos();
    // HEIGHT is added to the camera's centre, so it serves as half the view. Without a camera the
    // top is put 1000 above the boss.
    const float viewTop = camera ? camera->GetFloatPosition().y + camera->HEIGHT : p.y + 1000.0f;
    // Nothing below: the move's floor test has nothing to stand on and fails.
    if (!ground) return false;
    return ScrapRules::AtRightHeight(move, p.y, ground->y, viewTop);
}

bool ScrapZirove::SatisfiesExtraConditions(const ScrapZiroveMove& move) const
{
    if (move.CoroutineName != ScrapRules::kRollerBag) return true;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return true;
    const float x = GetObject().Position().x;
    const float centre = camera->GetFloatPosition().x;
    const int facing = GetFacingDir();
    // The roller is refused within 100 of the view's edge that the boss faces. With the centre at
    // 0 and WIDTH 320, that is left of -220 facing left; facing right at the same spot it is
    // allowed.
    if (x < centre - camera->WIDTH + 100.0f && facing < 0) return false;
    if (x > centre + camera->WIDTH - 100.0f && facing > 0) return false;
    return true;
}

// ---- waits ----

engine::Routine ScrapZirove::WaitWhilePaused()
{
    while (IsPaused) co_await engine::NextFixedStep{};
}

// Steps spent paused add nothing to elapsed. The last wait keeps the caller from going on if a
// pause began in the final step.
engine::Routine ScrapZirove::WaitForSecondsOrWhilePaused(float seconds)
{
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        co_await WaitWhilePaused();
        elapsed += SzDt();
        co_await engine::NextFixedStep{};
    }
    co_await WaitWhilePaused();
}

// Frames are fixed steps here. A count of 0 adds no step but still waits out a pause.
engine::Routine ScrapZirove::WaitForFramesOrWhilePaused(int frames)
{
    for (int i = 0; i < frames; ++i) {
        co_await WaitWhilePaused();
        co_await engine::NextFixedStep{};
    }
    co_await WaitWhilePaused();
}

// The predicate is tested before the first step, so a condition that already holds costs no time.
// It is called again over later steps, so whatever it captures by reference must outlive the wait.
engine::Routine ScrapZirove::WaitUntilOrWhilePaused(std::function<bool()> predicate)
{
    for (;;) {
        co_await WaitWhilePaused();
        if (predicate()) co_return;
        co_await engine::NextFixedStep{};
    }
}

engine::Routine ScrapZirove::WaitUntilCurrentAnimFinishedOrWhilePaused(Animated* anim)
{
    // Null means the enemy's own animator. If that is missing too, the wait ends at once instead
    // of hanging.
    Animated* a = anim ? anim : (m_Enemy ? m_Enemy->m_Anim : nullptr);
    co_await WaitUntilOrWhilePaused([a] { return !a || a->HasFinished(); });
}

// Unlike the waits above, this one counts on through a pause. The intro uses it so that the skip
// flag can cut a delay short.
engine::Routine ScrapZirove::WaitForSecondsOrUntil(float seconds, std::function<bool()> predicate)
{
    float elapsed = 0.0f;
    while (elapsed < seconds && !predicate()) {
        elapsed += SzDt();
        co_await engine::NextFixedStep{};
    }
}

engine::Routine ScrapZirove::WaitUntilDurationOrNotGrounded(float duration)
{
    float elapsed = 0.0f;
    // Losing the ground ends the wait early, so the caller cannot take its end as proof that the
    // full time has passed.
    while (elapsed < duration && Grounded()) {
        elapsed += SzDt();
        co_await WaitForFramesOrWhilePaused(1);
    }
}

engine::Routine ScrapZirove::WaitUntilRunIntoObstacleOrTimePassed()
{
    float elapsed = 0.0f;
    // The 0.7 second limit keeps a run in open space from going on for ever; MovementCor then
    // chooses a new take-off.
    while (elapsed < 0.7f && !RunningIntoObstacle()) {
        elapsed += SzDt();
        co_await WaitForFramesOrWhilePaused(1);
    }
}

// The apex is the first step without upward speed, so a launch of zero height ends the wait at
// once. Touching a wall ends it while the boss is still rising.
engine::Routine ScrapZirove::WaitUntilAtZenithOrWall()
{
    while (Velocity().y > 0.0f && !FacingWall()) co_await WaitForFramesOrWhilePaused(1);
}

// ---- intro ----

engine::Routine ScrapZirove::DoIntroCor()
{
    const auto skip = [this] { return m_SkipPreDialogue; };
    co_await WaitForSecondsOrUntil(2.0f, skip);
    // Each round takes 0.4 and 0.6 seconds, so with the first delay the bag lies and shakes for
    // about 4 seconds. Once the skip flag is set, the remaining delays end at their first test.
    for (int i = 0; i < 2; ++i) {
        if (m_BagShake) m_BagShake->StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
        BagShakeSFX();
        co_await WaitForSecondsOrUntil(0.4f, skip);
        if (m_BagShake) m_BagShake->StopShake();
        co_await WaitForSecondsOrUntil(0.6f, skip);
    }
    if (m_BossRoomEvents) m_BossRoomEvents->IntroPartNoLongerSkippable();
    if (m_BagAnim) {
        // The boss comes out of the bag lying in the room.
        const engine::Vec3 bag = m_BagAnim->GetObject().Position();
        GetObject().SetPosition(engine::Vec3{bag.x, bag.y, GetObject().Position().z});
    }
    // The height is taken before the boss is lifted by 16. The wait below ends under startY + 3,
    // so the lift keeps it from ending before the boss has risen and come back down.
    const float startY = GetObject().Position().y;
    engine::Log::Debug("scrap boss: out of the bag");
    Play("telefall");
    BagShakeSFX();
    BagImpactSFX();
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{0.0f, 16.0f, 0.0f});
    SetKinematic(false);
    SetVelocity({-20.0f, 280.0f});
    if (m_BagAnim) m_BagAnim->PlayAnimation("enter", true);
    const engine::Vec3 from = (m_BagAnim ? m_BagAnim->GetObject().Position() : GetObject().Position()) + engine::Vec3{0.0f, 12.0f, 0.0f};
    using ScrapRules::AttackPattern;
    using ScrapRules::TyrePreference;
    // The junk leaves in mirrored pairs, two flat and two steep, all from 12 above the bag.
    ThrowJunk(2, from, {-0.7f, 1.0f}, 0.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    ThrowJunk(2, from, {0.7f, 1.0f}, 0.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    ThrowJunk(2, from, {-0.15f, 1.0f}, 400.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    ThrowJunk(2, from, {0.15f, 1.0f}, 400.0f, AttackPattern::NORMAL, TyrePreference::NORMAL);
    co_await WaitUntilOrWhilePaused([this, startY] { return GetObject().Position().y < startY + 3.0f; });
    SmallClankSFX();
    LandSFX();
    engine::Log::Debug("scrap boss: falling back");
    co_await WaitUntilOrWhilePaused([this] { return LandedOnGround(); });
    SetVelocity({});
    if (m_BagAnim) {
        // The bag is hidden before it is hung on the boss again, so its jump to the new place is
        // not seen. The local position is set last, since it counts from the new parent.
        m_BagAnim->GetObject().SetActive(false);
        m_BagAnim->GetObject().SetParent(&GetObject(), false);
        m_BagAnim->GetObject().SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
    }
    Play("idle");
    co_await WaitForSecondsOrWhilePaused(0.25f);
    co_await WaitForSecondsOrUntil(0.75f, skip);
    engine::Log::Info("scrap boss: intro over");
    // The routine ends here without starting the fight; movement waits for OnDialogueEnd.
    if (m_BossRoomEvents) m_BossRoomEvents->ShowDialogue();
}

// ---- movement ----

bool ScrapZirove::JumpStep(bool atWall, bool wasRunningLast)
{
    // Takes one jump or run and returns true for a run, which tells MovementCor what to wait for
    // next.
    m_Moving = true;
    // Whether the boss has landed must be read before the launch, since the upward speed set below
    // would make it false.
    const ScrapRules::TakeOff at{atWall, LandedOnGround(), wasRunningLast, m_HasJustTurnedTowardPlayer};
    // PickJump returns 0 even for an empty table, so that case needs a record made on the spot.
    if (m_JumpScales.empty()) {
        m_JumpScale = JumpScale{"jump", 1.0f, 1.0f, 1};
    } else {
        m_JumpScale = m_JumpScales[static_cast<size_t>(ScrapRules::PickJump(m_JumpScales, at))];
    }
    // The flag is used up by this take-off: a turn toward the hero holds back one run, not the
    // later ones.
    m_HasJustTurnedTowardPlayer = false;
    m_JumpLog.push_back(m_JumpScale.name);
    const float facing = static_cast<float>(GetFacingDir());
    // A run is told by its zero height here, not by its name, which is why CheckJumps asks for a
    // run record of ScaleY 0.
    if (m_JumpScale.ScaleY == 0.0f) {
        SetBagCollisions(false);
        if (m_RunningBagCollider) m_RunningBagCollider->SetActive(true);
        Play("run");
        SetVelocity({m_MovementSpeed * m_JumpScale.ScaleX * facing, 0.0f});
        return true;
    }
    const engine::Vec3 p = GetObject().Position();
    if (Grounded()) {
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(engine::Random::Range(-13, 13));
            const float b = static_cast<float>(engine::Random::Range(-2, 3));
            ObjectPool::CreateIfPooled("dust puff", 0, p + engine::Vec3{a, b, 0.0f});
        }
    }
    SetBagCollisions(true);
    Play("jump");
    const CameraController* camera = CameraController::Instance();
    // These are two different heights, the camera object's own and the centre it reports, and each
    // governs its own cap in LaunchFactor.
    const bool aboveObject = camera && p.y > camera->GetObject().Position().y;
    const bool aboveCentre = camera && p.y > camera->GetFloatPosition().y;
    const float factor = ScrapRules::LaunchFactor(m_JumpScale, aboveObject, aboveCentre);
    SetVelocity({m_MovementSpeed * m_JumpScale.ScaleX * facing, factor * m_JumpForce});
    JumpSFX();
    return false;
}

std::optional<int> ScrapZirove::ChooseMove() const
{
    ScrapRules::MoveContext at;
    at.lastMove = m_LastMove;
    at.facingWall = FacingWall();
    for (const ScrapZiroveMove& m : m_Moves) {
        // One flag is added per record in table order, because ScrapRules finds them by the index
        // of the move.
        at.rightHeight.push_back(IsAtRightHeightForMove(m));
        at.extraConditions.push_back(SatisfiesExtraConditions(m));
    }
    return ScrapRules::ChooseMove(m_Moves, at);
}

engine::Routine ScrapZirove::MovementCor()
{
    bool atWall = false;
    bool wasRunningLast = false;
    bool isRunInstead = false;
    // J takes off, P tests for the bag phase at the apex, M may start a move and L waits for a
    // landing. A jump goes through all four; a run goes from J to M at a wall, or else straight
    // back to J.
    enum class Step { J, P, M, L } step = Step::J;
    for (;;) {
        // This test comes between steps, not during their waits. A death in the middle of a wait
        // is met by OnDeath, which stops the routines.
        if (!m_Enemy || m_Enemy->IsDead()) co_return;
        switch (step) {
        case Step::J: {
            isRunInstead = JumpStep(atWall, wasRunningLast);
            wasRunningLast = isRunInstead;
            atWall = false;
            if (isRunInstead) {
                co_await WaitUntilRunIntoObstacleOrTimePassed();
                // A run that ends away from a wall skips the landing step. wasRunningLast is now
                // set, so the next pick cannot be a run by name.
                step = FacingWall() ? Step::M : Step::J;
            } else {
                co_await WaitUntilAtZenithOrWall();
                step = Step::P;
            }
            break;
        }
        case Step::P: {
            const StageController* stage = StageController::Instance();
            const engine::Vec3 p = GetObject().Position();
            const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
            // With no hero found the answer is false, so a missing hero does not hold back the bag
            // phase.
            const bool deadForGood = hero && hero->IsDeadAndWontRevive();
            if (!m_BagPhaseOff && ScrapRules::StartsBagPhase(m_Enemy->m_Health, deadForGood)) {
                ++m_BagPhaseStarts;
                StartRoutine(BagTransitionCor());
                co_return;
            }
            step = Step::M;
            break;
        }
        case Step::M: {
            const float now = static_cast<float>(engine::Time::GameTime());
            std::optional<int> chosen;
            // Time since the last move and the jump's own permission must both allow it. Otherwise
            // no move is drawn and the boss falls to its landing.
            if (now > m_LastMoveTime + m_TimeBetweenMoves && m_JumpScale.AllowMove) chosen = ChooseMove();
            if (!chosen) {
                Play("fall");
                step = Step::L;
                break;
            }
            const ScrapZiroveMove& move = m_Moves[static_cast<size_t>(*chosen)];
            const auto it = MoveRoutines().find(move.CoroutineName);
            if (it == MoveRoutines().end()) {
                // The load check drops such records; one that slips through ends the routine.
                engine::Log::Error("scrap boss: no move routine \"" + move.CoroutineName + "\"; movement ends");
                ++m_MovementEndsOnError;
                co_return;
            }
            // These are set before the move starts, because a move that cancels the jump never
            // returns here. The gap thus counts from the start of a move: begun at 10 with a gap
            // of 3, the next can come once the time is past 13.
            m_LastMoveTime = now;
            m_TimeBetweenMoves = engine::Random::Range(m_TimeBetweenMovesRange.x, m_TimeBetweenMovesRange.y);
            m_LastMove = *chosen;
            m_MoveLog.push_back(move.CoroutineName);
            engine::Log::Info("scrap boss: move " + move.CoroutineName);
            if (move.CancelJump) {
                // The move now owns the body, and this loop ends instead of waiting for it.
                StartRoutine((this->*(it->second))());
                co_return;
            }
            co_await (this->*(it->second))();
            step = Step::L;
            break;
        }
        case Step::L: {
            co_await WaitUntilOrWhilePaused([this] { return FacingWall() || LandedOnGround(); });
            // The flag must fall before the speed is cleared, or PhysicsUpdate would put the
            // horizontal speed back at its next step.
            m_Moving = false;
            SetVelocity({});
            atWall = false;
            if (!isRunInstead) LandSFX();
            if (FacingWall()) {
                atWall = true;
                // A kinematic body does not fall, which holds the boss on the wall during the
                // pause. Wind is shut out for the same time.
                SetKinematic(true);
                m_Enemy->SetPushableByWind(false, false);
                Play("wall");
                engine::SpriteRenderer* rend = m_Enemy->m_SpriteRenderer;
                const int order = rend ? rend->SortingOrder() : 0;
                // The boss is drawn at order -1 while it clings, and the order saved above comes
                // back after the pause.
                if (rend) rend->SetSortingOrder(-1);
                if (const std::optional<engine::Vec2> wall = GetWallPos()) {
                    const engine::Vec3 p = GetObject().Position();
                    // The boss is set 12 short of the surface on its own side: a wall at 300 on
                    // the right puts it at 288, one at 20 on the left at 32.
                    GetObject().SetPosition(engine::Vec3{wall->x - 12.0f * static_cast<float>(GetFacingDir()), p.y, p.z});
                }
                SetBagCollisions(false);
                co_await WaitForSecondsOrWhilePaused(m_WallJumpPause);
                if (rend) rend->SetSortingOrder(order);
                const std::optional<int> wallThrow = ScrapRules::FindMove(m_Moves, ScrapRules::kThrowItemOnWall);
                // About 65 times in 100 the volley follows straight from the cling. It goes round
                // ChooseMove and leaves m_LastMove and m_LastMoveTime unchanged, so it neither
                // counts as a repeat nor delays the next move.
                if (engine::Random::Value() * 100.0f < 65.0f && wallThrow &&
                    IsAtRightHeightForMove(m_Moves[static_cast<size_t>(*wallThrow)])) {
                    m_MoveLog.emplace_back(ScrapRules::kThrowItemOnWall);   // in place: GCC 12 misreads a moved copy here
                    engine::Log::Info("scrap boss: move " + std::string(ScrapRules::kThrowItemOnWall) + " (from the wall cling)");
                    co_await ThrowItemOnWallCor();
                } else {
                    // Turning away from the wall makes the next take-off lead off it, and the body
                    // must be dynamic again before that. atWall stays true so that JumpStep picks
                    // among the wall records.
                    Flip(GetFacingDir() < 0);
                    m_Enemy->SetPushableByWind(true, false);
                    SetKinematic(false);
                }
            } else {
                Play("idle");
                // This chance runs from 0 to 1, unlike the percentage used for the volley.
                if (engine::Random::Value() < m_ChanceOfTurningTowardsPlayer) {
                    m_HasJustTurnedTowardPlayer = true;
                    FaceNearestHero();
                }
                co_await WaitForSecondsOrWhilePaused(m_GroundPauseBetweenJumps);
            }
            step = Step::J;
            break;
        }
        }
    }
}

// ---- junk ----

void ScrapZirove::ThrowJunk(int variant, engine::Vec3 at, engine::Vec2 dir, float speed, ScrapRules::AttackPattern pattern,
                            ScrapRules::TyrePreference preference)
{
    // A missing pool, a failed creation or a piece without its component ends in no throw and no
    // message.
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    Level* level = CurrentLevel();
    // The pool places a piece relative to its parent, the level; at is a world point (the bag room
    // lies away from the world's origin).
    const engine::Vec3 local = level ? at - level->GetObject().Position() : at;
    // With the level at (1000, 0), a world point of (1040, 60) becomes (40, 60). Without a level
    // there is no parent, and the world point is used as it is.
    engine::SceneObject* o = pool ? pool->Create(ScrapZiroveThrowable::kPoolName, variant, local, level ? &level->GetObject() : nullptr) : nullptr;
    if (!o) return;
    if (auto* junk = o->GetComponent<ScrapZiroveThrowable>()) junk->Init(dir, speed, pattern, true, preference);
}

// ---- helpers ----

Level* ScrapZirove::CurrentLevel() const
{
    // The enemy's own level goes before the stage's current one.
    if (m_Enemy && m_Enemy->m_Level) return m_Enemy->m_Level;
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

std::string ScrapZirove::CurrentAnimation() const
{
    // The empty string matches no clip name, so without an animator PhysicsUpdate takes the boss
    // as not running.
    return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentAnimation() : std::string();
}

void ScrapZirove::Play(std::string_view clip, bool restart)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(clip, restart);
}

engine::Rigidbody* ScrapZirove::Body() const { return m_Enemy ? m_Enemy->m_Body : nullptr; }

void ScrapZirove::SetKinematic(bool kinematic)
{
    if (engine::Rigidbody* body = Body()) body->SetKinematic(kinematic);
}

engine::Vec2 ScrapZirove::Velocity() const
{
    const engine::Rigidbody* body = Body();
    // Without a body the speed reads as zero, so waits for the apex end at once and LandedOnGround
    // rests on the ground contact alone.
    return body ? body->Velocity() : engine::Vec2{};
}

void ScrapZirove::SetVelocity(engine::Vec2 v)
{
    if (engine::Rigidbody* body = Body()) body->SetVelocity(v);
}

// ---- sounds ----

void ScrapZirove::BagShakeSFX() { SzSnd("player_blitzsharpener", 0.7f); }
void ScrapZirove::BagImpactSFX() { SzSnd("brassguard_death", 0.7f); }
void ScrapZirove::SmallClankSFX() { SzSnd("zedivedazazi_chop", 0.7f); }
void ScrapZirove::JumpSFX() { SzSnd("mk_jump1", 0.7f); }
void ScrapZirove::LandSFX() { SzSnd("player_land", 0.7f); }
void ScrapZirove::TelegraphSFX() { SzSnd("goon charge", 0.7f, 0.375f); }
void ScrapZirove::ThrowJunkSFX() { SzSnd("badger dig out", 0.6f); }
void ScrapZirove::ThrowBagDownSFX() { SzSnd("owl_pipe_open", 0.7f); }
void ScrapZirove::SlamSFX() { SzSnd("player_land_slam", 0.7f); }
void ScrapZirove::EnterBagSFX() { SzSnd("bugspitter_big_bullet_peek", 0.7f); }
void ScrapZirove::BagAppearSFX() { SzSnd("goon appear", 0.8f); }
void ScrapZirove::BagDisappearSFX() { SzSnd("goon disappear", 0.9f); }
void ScrapZirove::ScrapDropSlamSFX() { SzSnd("player_reverse_axe", 0.7f); }
void ScrapZirove::ScrapMoveToPogoSFX() { SzSnd("bonerattle_swing", 0.7f); }
void ScrapZirove::BagSpikesEmergeSFX()
{
    SzSnd("sfx_queenbee_stinger_popout", 0.7f);
    SzSnd("spike_dirt_out", 0.7f);
}
void ScrapZirove::RollerImpactSFX() { SzSnd("sandtile_break", 0.7f); }
void ScrapZirove::RollerGrindSFX()
{
    // The toggle switches between 1.1 and 0.9 on each call, so grinds in a row do not sound the
    // same.
    SoundManager::Play("player_buff_berserker", 0.95f, false, 0, false, m_GrindSoundToggle ? 1.1f : 0.9f, 0);
    m_GrindSoundToggle = !m_GrindSoundToggle;
}
void ScrapZirove::PogoSFX() { SzSnd("player_buff_feather_jump", 0.8f); }
void ScrapZirove::PlayBagSuckLoopSFX() { SoundManager::Play("cauldron recoil", 0.4f, true, 0, true, 1.0f, 0); }
// The loop is found by its key, so this name must stay the same as the one it was started with.
void ScrapZirove::StopBagSuckLoopSFX() { SoundManager::Stop("cauldron recoil"); }
void ScrapZirove::GetOutUnderBagSFX() { SzSnd("enemy_hit", 0.7f); }
void ScrapZirove::StartZoomSFX() { SzSnd("magic dirt rebound", 0.7f); }
void ScrapZirove::ZoomSFX() { SzSnd("player_reverse_axe", 0.7f, 0.225f); }
