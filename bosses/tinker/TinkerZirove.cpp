/*
 * Runs a boss fight in two phases; in the second, hatch moves drawn by weight and ship attacks
 * taken from a queue run side by side as coroutines. OnDelvarEnter gathers hatches, pipes and ship
 * from the room, and OnPhaseOneEnd starts both loops, which find their routines by name in two
 * static tables. Hits and a sunken hatch stop the current move, after which the boss loop draws
 * the next one. The wait helpers watch IsPaused, so OnDeactivate holds a move in place until
 * OnReactivate. Wire has to run before the clips play, since their frames throw spanners and
 * advance the intro.
 */
#include "bosses/tinker/TinkerZirove.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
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
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/UICanvas.hpp"

namespace {

// Uses the fixed step because the waits in this class resume on fixed steps.
float TzDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
void TzSnd(std::string_view key, float volume, int gap = 8, int priority = 128)
{
    SoundManager::Play(key, volume, false, gap, false, 1.0f, priority);
}
// Depth is left out, so objects placed at different z values compare by their position on screen.
float TzDist(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
constexpr float kTzLavaLowering = 112.0f;

} // namespace

// ---- tables ----

const std::map<std::string, TinkerZirove::Routine, std::less<>>& TinkerZirove::HatchMoveRoutines()
{
    // The keys must match the Coroutine text of the moves exactly. A name that is not here gives
    // no coroutine, and BossLogicCor then goes straight on to its next draw.
    static const std::map<std::string, Routine, std::less<>> table = {
        {"ThrowSpannerCor", &TinkerZirove::ThrowSpannerCor},
        {"ThrowSpannerFromWindowCor", &TinkerZirove::ThrowSpannerFromWindowCor},
        {"ThrowSpannerJumpingCor", &TinkerZirove::ThrowSpannerJumpingCor},
        {"WalkAroundShipCor", &TinkerZirove::WalkAroundShipCor},
        {"PopFeetFromHatchCor", &TinkerZirove::PopFeetFromHatchCor},
        {"FirstMoveCor", &TinkerZirove::FirstMoveCor},
        {"ThrowSpannersAsync", &TinkerZirove::ThrowSpannersAsync},
    };
    return table;
}

const std::map<std::string, TinkerZirove::Routine, std::less<>>& TinkerZirove::SubmarineRoutines()
{
    // SubmarineLogicCor takes a name off its queue before looking it up here, so an unknown name
    // is dropped and costs just the pause before it.
    static const std::map<std::string, Routine, std::less<>> table = {
        {"FlameHatchesCor", &TinkerZirove::FlameHatchesCor}, {"FlamePipesCor", &TinkerZirove::FlamePipesCor},
        {"BombsPipesCor", &TinkerZirove::BombsPipesCor},     {"DiveCor", &TinkerZirove::DiveCor},
        {"SlamCor", &TinkerZirove::SlamCor},                 {"MissilesCor", &TinkerZirove::MissilesCor},
    };
    return table;
}

std::vector<std::string_view> TinkerZirove::Names(const std::map<std::string, Routine, std::less<>>& table)
{
    // The views point at the map's own keys, so the table must outlive the result; the two static
    // tables do. The names come out in sorted order, as the map keeps them.
    std::vector<std::string_view> names;
    for (const auto& [name, routine] : table) names.push_back(name);
    return names;
}

// ---- life ----

void TinkerZirove::OnAwake() { Instance = this; }

// Sets up health and hooks the clips to the fight. Run it once per boss: with the difficulty
// setting on, each call multiplies the full health again.
void TinkerZirove::Wire()
{
    Instance = this;
    // Both totals are kept for the boss bar. With the setting on, the second one holds the value
    // from before the factor; otherwise the two are equal.
    if (EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::BOSS_HP)) {
        m_FullHealthWithZirovemare = m_FullHealth;
        m_FullHealth *= TinkerRules::kZirovemareHealthFactor;
    } else {
        m_FullHealthWithZirovemare = m_FullHealth;
    }
    if (m_Enemy && m_Enemy->m_Anim) {
        Animated& anim = *m_Enemy->m_Anim;
        // The crank clip gives way to the startle on frame 6, but not until a weld clip has played
        // to its end. The startle's end in turn sets the flag that lets the dialogue begin.
        anim.SetAnimFrameDelegate("intro crank", 6, [this] {
            if (!m_IntroWeldedOnce) return;
            if (m_BossRoomEvents) m_BossRoomEvents->IntroPartNoLongerSkippable();
            Play("intro startle", true);
        });
        for (int frame : {15, 48, 81}) anim.SetAnimFrameDelegate("intro crank", frame, [] { TzSnd("sign_squeek1", 0.7f); });
        anim.SetAnimFrameDelegate("intro weld", 12, [] { TzSnd("furnace_stays_on", 0.7f); });
        anim.SetEndOfAnimDelegate("intro weld", [this] { m_IntroWeldedOnce = true; });
        anim.SetEndOfAnimDelegate("intro reach", [this] {
            if (m_BossRoomEvents) m_BossRoomEvents->IntroPartNoLongerSkippable();
        });
        anim.SetAnimFrameDelegate("intro pull", 4, [] { TzSnd("capsule_entrance", 0.7f); });
        // The tarp comes off in mid clip, while the flag for the finished pull waits for the
        // clip's end.
        anim.SetAnimFrameDelegate("intro pull", 9, [this] { PullOffTarp(); });
        anim.SetEndOfAnimDelegate("intro pull", [this] { m_IntroPullAnimOver = true; });
        anim.SetAnimFrameDelegate("intro startle", 3, [] { TzSnd("ridur_soldier_surprise", 0.7f); });
        anim.SetEndOfAnimDelegate("intro startle", [this] { IntroCanPlayDialogue = true; });
        // An empty direction makes ThrowSpanner throw straight ahead, starting 16 units in front
        // of the boss.
        anim.SetAnimFrameDelegate("throw", 3, [this] { ThrowSpanner({}, 16.0f); });
        // Aims from the open hatch, or from the boss if there is none, at the nearest player, and
        // starts the spanner with no forward offset. A gap of 30 by 40 has length 50 and gives the
        // direction 0.6 by 0.8.
        anim.SetAnimFrameDelegate("windowthrow", 3, [this] {
            const engine::Vec3 from = m_CurrentHatch ? m_CurrentHatch->GetObject().Position() : GetObject().Position();
            const engine::Vec3 to = NearestPlayerPosition();
            engine::Vec2 d{to.x - from.x, to.y - from.y};
            const float len = std::hypot(d.x, d.y);
            // A length near zero would make the division meaningless, so the direction becomes
            // zero and ThrowSpanner falls back to straight ahead.
            d = len < 0.00001f ? engine::Vec2{} : engine::Vec2{d.x / len, d.y / len};
            ThrowSpanner(d, 0.0f);
        });
    }
}

void TinkerZirove::PullOffTarp()
{
    // Once: a replayed pull finds the tarp already lying in the room.
    if (!m_IntroTarp || m_IntroTarp->Parent() != &GetObject()) return;
    engine::Log::Info("tinker boss: the tarp comes off");
    // The new parent is the boss's own parent, which is also what makes the test above turn down a
    // second pull.
    m_IntroTarp->SetParent(GetObject().Parent(), true);
    if (auto* tarp = m_IntroTarp->GetComponent<Animated>()) tarp->PlayAnimation("pull end", true);
}

void TinkerZirove::OnDestroy()
{
    // Cleared just when it still points here, so that a boss that has since taken over the pointer
    // keeps it.
    if (Instance == this) Instance = nullptr;
}

bool TinkerZirove::HalfHealth() const { return m_Enemy && TinkerRules::AtHalfHealth(m_Enemy->m_Health, m_FullHealth); }

void TinkerZirove::UpdateBossBar() const
{
    UICanvas* canvas = UICanvas::UI();
    if (!canvas || !m_Enemy) return;
    // Takes both totals, so the bar can tell the slots in use from those of the unscaled health.
    const TinkerRules::BarSlots slots = TinkerRules::HealthBarSlots(m_FullHealth, m_FullHealthWithZirovemare);
    canvas->UpdateBossHealthTotalSlots(slots.perm, 0, slots.permWithoutZirovemare);
    // The cast drops the fraction, so a health of 10.9 is shown as 10.
    canvas->UpdateBossHealthBar(static_cast<int>(m_Enemy->m_Health));
}

// ---- handlers ----

void TinkerZirove::OnDelvarEnter()
{
    // Hatches, pipes and ship are searched for under the boss's parent, so they have to sit in the
    // same part of the scene. InitRidur runs when the ship is first found here, not when one was
    // already set.
    if (engine::SceneObject* parent = GetObject().Parent()) {
        for (HatchScript* h : parent->GetComponentsInChildren<HatchScript>()) m_Hatches.push_back(h);
        m_Pipes = parent->GetComponentsInChildren<TinkerPipeScript>();
        const std::vector<TinkerRidurScript*> ships = parent->GetComponentsInChildren<TinkerRidurScript>(true);
        if (!m_Ridur && !ships.empty()) {
            m_Ridur = ships.front();
            InitRidur(*parent);
        }
    }
    if (!m_Ridur && !m_LoggedNoShip) {
        // The drill ship is not in this room: the boss fights on foot from the room's hatches.
        engine::Log::Error("tinker boss: NULL ship in the room; fighting on foot");
        m_LoggedNoShip = true;
    }
    if (m_Ridur && m_SkipIntroAndPhaseOne) m_Ridur->m_Moving = false;
    if (m_Ridur && !m_SkipIntroAndPhaseOne) {
        // Out of sight until the plane is down.
        engine::SceneObject& ship = m_Ridur->GetObject();
        // Moves the ship 2 units in depth and 800 units up for phase one.
        ship.SetPosition(ship.Position() + engine::Vec3{0.0f, 0.0f, 2.0f});
        ship.SetPosition(ship.Position() + engine::Vec3{0.0f, 800.0f, 0.0f});
    }
    if (!m_SkipIntroAndPhaseOne) {
        if (TinkerLava* lava = TinkerLava::Instance) {
            // The lava takes its start position before it is lowered by 112 units. In the other
            // order the lowered height would be the one it reads.
            lava->TakeStartPosition();
            engine::Vec3 p = lava->GetObject().Position();
            p.y -= kTzLavaLowering;
            lava->GetObject().SetPosition(p);
        } else if (!m_LoggedNoLava) {
            engine::Log::Error("tinker boss: NULL lava in the room");
            m_LoggedNoLava = true;
        }
        GetObject().SetLocalPosition(engine::Vec3{m_IntroPosition.x, m_IntroPosition.y, 0.0f});
    }
    // True turns the boss to the right, as FacePlayer passes true when the player's x is greater.
    if (m_Enemy) m_Enemy->Flip(true);
    Play("intro crank", true);
}

// Hands the room's objects with tinker or scaffold in their names to the ship's container, so that
// they travel with it, and then initialises the ship. The ship, the boss and anything already
// inside a ship are left alone.
void TinkerZirove::InitRidur(engine::SceneObject& room)
{
    engine::SceneObject* container = m_Ridur->m_Container;
    if (container) {
        // The riders are collected first and moved afterwards. Moving them inside the loop would
        // change the answer of the parent test for objects nested under one already moved.
        std::vector<engine::SceneObject*> riders;
        for (ObjectImporter* placed : room.GetComponentsInChildren<ObjectImporter>(true)) {
            engine::SceneObject& o = placed->GetObject();
            if (&o == &m_Ridur->GetObject() || &o == &GetObject() || o.GetComponentInParent<TinkerRidurScript>(true)) continue;
            std::string name = o.Name();
            // The unsigned char matters: passing a negative char to tolower is undefined, which
            // names with bytes above 127 could cause.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.find("tinker") != std::string::npos || name.find("scaffold") != std::string::npos) riders.push_back(&o);
        }
        for (engine::SceneObject* o : riders) o->SetParent(container, true);
    }
    // Comes after the move, so the container already holds its riders, and also runs for a ship
    // without a container.
    m_Ridur->Init();
}

// Normally leads on to the flight of phase one. With the skip flag set, the intro is reported as
// ended and phase two begins at once.
void TinkerZirove::OnDialogueEnd()
{
    if (!m_SkipIntroAndPhaseOne) {
        StartRoutine(IntroJumpInPlane());
        return;
    }
    if (m_BossRoomEvents) m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
    OnPhaseOneEnd();
}

// Both skip handlers jump to a clip rather than setting flags themselves; the hooks made in Wire
// set the flags when the clip ends, and the pull clip still takes the tarp off on its way.
void TinkerZirove::OnSkipPreDialogue() { Play("intro startle", true); }
void TinkerZirove::OnSkipPostDialogue() { Play("intro pull", true); }

// Pushes the fight on by one stage: from phase one into the phase change, or in phase two down to
// half health. Below or at half health it does nothing.
void TinkerZirove::NextPhase()
{
    if (IsRunning(m_PhaseOneCor)) {
        StartPhaseChange();
        return;
    }
    if (!m_Enemy || !PhaseTwo || HalfHealth()) return;
    // Leaves health one point above half and then passes a hit of 1. With a full health of 60 that
    // is 31, so the hit brings it to 30 and goes through the usual hit handling.
    m_Enemy->m_Health = m_FullHealth * 0.5f + 1.0f;
    m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

// Called while the damage is still to be taken off, which is why the remaining health is worked
// out here. Hits during the phase change are passed over.
void TinkerZirove::OnTakeHit(Enemy::TakeHitData* data)
{
    if (m_ChangingPhase || !data || !m_Enemy) return;
    const float remaining = m_Enemy->m_Health - data->damage;
    // In phase one a hit that would empty the health is cancelled and starts the phase change
    // instead; weaker hits go through and interrupt nothing.
    if (IsRunning(m_PhaseOneCor)) {
        if (remaining <= 0.0f) {
            data->CancelHit();   // the plane breaks; phase two starts at full health
            StartPhaseChange();
        }
        return;
    }
    // A deadly hit is left to the death handling, so it starts no bounce and no interruption.
    if (remaining <= 0.0f) return;
    m_HitThisMove = true;
    const engine::SceneObject* attack = data->player ? data->player->GetCurrentAttack() : nullptr;
    // A scoop needs a move that allows it and the player's down attack as the current one. The
    // player pointer is read here without its own test because a non-null attack implies a player.
    const bool scoop = m_CurrentMove && m_CurrentMove->Scoopable && attack && attack == data->player->HitObject(Player::kDownAttack);
    if (scoop) {
        if (m_CurrentHatch) m_CurrentHatch->Close();
        Bounce(BOUNCE_TYPE::SCOOP);
        return;
    }
    // Passes on whether the hit was a bop, which decides if BossLogicCor plays the bop clip
    // afterwards.
    CheckInterruptCurrentMove(data->bopped);
}

// Blows up the ship and stops both loops and the bounce before the death sequence is set, so that
// no further move or ship attack starts.
void TinkerZirove::OnDeath(Enemy::DeathData*)
{
    if (m_Ridur) m_Ridur->Explode();
    StopRoutineHandle(m_PhaseTwoBossLogicCor);
    StopRoutineHandle(m_SubmarineLogicCor);
    StopRoutineHandle(m_PhaseTwoBounceCor);
    // The current move has its own stoppable wrapper, so it is stopped separately from the loop
    // that waits for it.
    if (m_CurrentMoveCor) m_CurrentMoveCor->Stop();
    m_CurrentMoveCor.reset();
    if (m_BossRoomEvents) {
        if (engine::SceneObject* sequence = m_BossRoomEvents->m_DeathObject.Get()) {
            if (auto* control = sequence->GetComponent<BossDeathControl>()) control->UseBranch(BossDeathControl::BossAnimation::TinkerZirove);
        }
    }
}

// Freezes the boss in place. Body type and velocity are stored before they are overwritten, and
// the parent before ParentToRidur changes it; OnReactivate depends on all three.
void TinkerZirove::OnDeactivate()
{
    IsPaused = true;
    if (engine::Rigidbody* body = Body()) {
        m_IsKinematicStore = body->Type() == engine::BodyType::KINEMATIC;
        m_VelStore = body->Velocity();
        SetKinematic(true);
        body->SetVelocity({});
    }
    m_ParentStore = GetObject().Parent();
    ParentToRidur();
}

void TinkerZirove::OnReactivate()
{
    IsPaused = false;
    if (engine::Rigidbody* body = Body()) {
        // The body type comes back first and the velocity after it, so the stored speed is given
        // to a body that already has its old type.
        SetKinematic(m_IsKinematicStore);
        body->SetVelocity(m_VelStore);
    }
    if (m_ParentStore && m_ParentStore != GetObject().Parent()) GetObject().SetParent(m_ParentStore, true);
}

// Makes the boss vulnerable, turns on the lava and starts the two loops of phase two. Their
// handles are kept because OnDeath stops them through these.
void TinkerZirove::OnPhaseOneEnd()
{
    if (!m_Enemy) return;
    m_Enemy->m_Harmless = false;
    m_Enemy->m_PreventDeath = false;
    // CheckLava ignores the lava sea until this flag is set.
    if (TinkerLava* lava = TinkerLava::Instance) lava->Activated = true;
    // Phase two starts at full health, whatever phase one left; the bar is redrawn when that
    // changes the value.
    if (m_Enemy->m_Health != m_FullHealth) {
        m_Enemy->m_Health = m_FullHealth;
        UpdateBossBar();
    }
    if (m_Ridur) m_Ridur->SetEnabled(true);
    PhaseTwo = true;
    m_PhaseTwoBossLogicCor = StartRoutine(BossLogicCor());
    m_SubmarineLogicCor = StartRoutine(SubmarineLogicCor());
    if (m_AttackTriggerPlane) m_AttackTriggerPlane->SetActive(false);
}

// ---- the step ----

void TinkerZirove::PhysicsUpdate()
{
    // While paused, the whole step is skipped, including the locks, the lava count and the
    // interruption check.
    if (IsPaused || !m_Enemy) return;
    // Grants a single push: once the wind has hold of the boss, further pushing is switched off
    // until a move allows it again.
    if (m_AllowWindOnce && IsBeingPushedByWind()) {
        m_Enemy->SetPushableByWind(false, false);
        m_AllowWindOnce = false;
    }
    if (m_Pivot) {
        if (m_PhaseOneDoBob) {
            const engine::Vec3 at = m_Pivot->LocalPosition();
            // The bob swings 3 units either way at 6 radians a second, about one cycle a second.
            // The pivot covers a fifth of the gap to the goal each step, so from 0 towards 3 it
            // moves 0.6 first.
            const float goal = 3.0f * std::sin(6.0f * static_cast<float>(engine::Time::GameTime()));
            m_Pivot->SetLocalPosition(engine::Vec3{0.0f, at.y + (goal - at.y) * 0.2f, 0.0f});
        } else {
            m_Pivot->SetLocalPosition(engine::Vec3{});
        }
    }
    PlaneFlight();
    // The lock comes after PlaneFlight, so sideways speed set there is removed as well. Vertical
    // speed is kept.
    if (m_PhaseTwoLockX) {
        const engine::Vec2 v = Velocity();
        SetVelocity({0.0f, v.y});
    }
    if (m_PhaseTwoLockXToHatch && m_CurrentHatch) {
        const engine::Vec3 p = GetObject().Position();
        // Takes x from the hatch and keeps the boss's height, so it can rise and fall while the
        // hatch moves with the ship. Depth is set to 0.
        GetObject().SetPosition(engine::Vec3{m_CurrentHatch->GetPosition().x, p.y, 0.0f});
    }
    // Checked on each step and not just on hits, because a hatch can sink below the lava's surface
    // without anyone striking the boss.
    CheckInterruptCurrentMove(false);
    if (m_CanBeHurtByLava && CheckLava()) {
        ++m_NumFramesInLava;
        // Needs two steps in a row in lava, and a rise of at most 20 units a second. A boss
        // already thrown upwards faster than that is not bounced again, and one step out of the
        // lava restarts the count.
        if (m_NumFramesInLava >= 2 && Velocity().y <= 20.0f) Bounce(BOUNCE_TYPE::LAVA);
    } else {
        m_NumFramesInLava = 0;
    }
}

// ---- the draw ----

bool TinkerZirove::IsLegalMove(const TinkerZiroveMove& move, bool allowRepeat) const
{
    return TinkerRules::IsLegalMove(move, allowRepeat, m_Submerged, m_TestMode, m_CurrentMove);
}

// The first call returns the start move without a draw. Later calls return pointers into m_Moves,
// so that list must not be changed while a move is in use.
const TinkerZirove::TinkerZiroveMove* TinkerZirove::GetRandomMove()
{
    if (!m_HasDoneFirstMove) {
        m_HasDoneFirstMove = true;
        return &m_StartMove;
    }
    // The two lists are filled in step, so the index drawn from the weights also picks the
    // candidate. If the first and third of three moves are legal, index 1 means the third.
    std::vector<const TinkerZiroveMove*> candidates;
    std::vector<int> weights;
    for (const TinkerZiroveMove& m : m_Moves) {
        if (!IsLegalMove(m, false)) continue;
        candidates.push_back(&m);
        weights.push_back(m.Weight);
    }
    const int i = TinkerRules::DrawByWeight(weights);
    if (i < 0) {
        // Nothing legal to draw: the start move keeps the fight going rather than stopping it.
        if (!m_LoggedEmptyDraw) {
            engine::Log::Error("tinker boss: no legal hatch move to draw; the start move stands in");
            m_LoggedEmptyDraw = true;
        }
        return &m_StartMove;
    }
    return candidates[static_cast<size_t>(i)];
}

// Starts the routine of the current move through its entry in the table. Null means no current
// move or an unknown name, and the caller then skips the wait.
std::shared_ptr<StoppableCoroutine> TinkerZirove::GetCurrentMoveCor()
{
    if (!m_CurrentMove) return nullptr;
    const auto& table = HatchMoveRoutines();
    const auto it = table.find(m_CurrentMove->Coroutine);
    if (it == table.end()) return nullptr;
    return StartStoppableRoutine(*this, (this->*(it->second))());
}

// Stops the running move if it may be interrupted and the boss was hit or its hatch has sunk. The
// boss loop's wait then ends, and the loop draws again.
void TinkerZirove::CheckInterruptCurrentMove(bool fromBop)
{
    if (!m_CurrentMoveCor || m_CurrentMoveCor->IsTerminated() || !m_CurrentMove || !m_CurrentMove->CanInterrupt) return;
    bool sunk = false;
    if (m_Submerged && m_CurrentHatch && TinkerLava::Instance) {
        // Counts as sunk when the ship is submerged and the hatch lies below the sea level. On
        // foot, or without lava in the room, this stays false.
        sunk = m_CurrentHatch->GetPosition().y < TinkerLava::Instance->GetSeaLevel().y;
    }
    if (!m_HitThisMove && !sunk) return;
    m_CurrentMoveCor->Stop();
    m_CurrentMoveCor.reset();
    m_DoBopAnim = fromBop;
}

// Each round draws a move, travels to a hatch for it, performs it and then clears what hits and
// wind left behind. The loop ends when the component is disabled or the health is gone.
engine::Routine TinkerZirove::BossLogicCor()
{
    for (;;) {
        if (!IsEnabled() || !m_Enemy || m_Enemy->m_Health <= 0.0f) co_return;
        m_NextMove = GetRandomMove();
        if (!m_NextMove) co_return;
        engine::Log::Info("Next Move: " + m_NextMove->Coroutine);
        if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(-2);
        // During the travel m_CurrentMove is still the previous move; the new one sits in
        // m_NextMove until the boss has arrived.
        co_await HatchMovCor();
        // Cleared after the travel, so that a hit taken on the way does not interrupt the new move
        // on its first check.
        m_HitThisMove = false;
        m_Enemy->SetPushableByWind(false, false);
        m_AllowWindOnce = false;
        m_CurrentMove = m_NextMove;
        m_CurrentMoveCor = GetCurrentMoveCor();
        engine::Log::Info("Do Move: " + m_CurrentMove->Coroutine);
        m_MoveLog.push_back(m_CurrentMove->Coroutine);
        if (m_CurrentMoveCor) co_await m_CurrentMoveCor->WaitFor();
        m_CurrentMoveCor.reset();
        m_HitThisMove = false;
        m_Enemy->SetPushableByWind(false, false);
        m_AllowWindOnce = false;
        // The bop clip is played at floor hatches. A move can name its own clip in CustomHatchIn,
        // which then replaces the common one.
        if (m_DoBopAnim && m_CurrentHatch && m_CurrentHatch->Type == HatchScript::HatchType::Floor) {
            m_DoBopAnim = false;
            Play(m_CurrentMove && !m_CurrentMove->CustomHatchIn.empty() ? m_CurrentMove->CustomHatchIn : std::string("bopped"), true);
            co_await WaitUntilCurrentAnimFinishedOrWhilePaused();
        }
    }
}

// Turns the indices chosen by the rules into routine names. The indices refer to m_SubmarineMoves
// as it is at this moment, so the filtering in SubmarineLogicCor has to come first.
std::vector<std::string> TinkerZirove::CreateSubmarineMovePool(bool forceHalfHealthMoveAtStart)
{
    std::vector<std::string> queue;
    for (int i : TinkerRules::CreateSubmarineQueue(m_SubmarineMoves, HalfHealth(), forceHalfHealthMoveAtStart)) {
        queue.push_back(m_SubmarineMoves[static_cast<size_t>(i)].Coroutine);
    }
    return queue;
}

engine::Routine TinkerZirove::SubmarineLogicCor()
{
    // The filtered list replaces the member, so later pools draw from it too. Whether the room has
    // pipes is part of the filter, and with nothing left the ship does not attack.
    m_SubmarineMoves = TinkerRules::FilterSubmarineMoves(m_SubmarineMoves, m_TestMode, !m_Pipes.empty());
    if (m_SubmarineMoves.empty()) co_return;
    std::vector<std::string> queue = CreateSubmarineMovePool(false);
    bool halfReached = false;
    for (;;) {
        if (!IsEnabled() || !m_Enemy || m_Enemy->m_Health <= 0.0f) co_return;
        const float wait = engine::Random::Range(m_TimeBetweenSubMoves.x, m_TimeBetweenSubMoves.y);
        co_await engine::WaitSeconds(wait);
        if (queue.empty()) queue = CreateSubmarineMovePool(false);
        if (queue.empty()) {
            // Nothing fits this health: try again after the next pause.
            continue;
        }
        const std::string name = queue.front();
        // Removed before the attack runs, so the tests below see what is left after it.
        queue.erase(queue.begin());
        const auto it = SubmarineRoutines().find(name);
        if (it != SubmarineRoutines().end()) {
            m_SubmarineLog.push_back(name);
            engine::Log::Info("tinker boss: ship attack " + name);
            co_await (this->*(it->second))();
        }
        if (queue.empty()) {
            queue = CreateSubmarineMovePool(false);
        } else if (!halfReached && HalfHealth()) {
            // The first time health is found at half with attacks still queued, the rest of the
            // queue is dropped for a new one that starts with a half health move. With two attacks
            // left, both are discarded. If the queue has just run out, an ordinary refill is made
            // and this waits for a later round.
            halfReached = true;
            queue = CreateSubmarineMovePool(true);
        }
    }
}

// ---- waits ----

engine::Routine TinkerZirove::WaitWhilePaused()
{
    if (!IsPaused) co_return;
    while (IsPaused) co_await engine::NextFixedStep{};
}

// The condition is tested before the pause, so it may come true while paused, but the wait still
// does not return until the pause is over. After a pause one more step passes before the next
// test.
engine::Routine TinkerZirove::WaitUntilOrWhilePaused(std::function<bool()> condition)
{
    for (;;) {
        if (condition()) {
            co_await WaitWhilePaused();
            co_return;
        }
        if (IsPaused) {
            co_await WaitWhilePaused();
            co_await engine::NextFixedStep{};
            continue;
        }
        co_await engine::NextFixedStep{};
    }
}

// Counts time in steps that are not paused, so a pause stretches the wait. Since it moves in whole
// steps it can run slightly over: with a step of 0.02, a wait of 0.05 takes three steps. Zero or
// less adds no step.
engine::Routine TinkerZirove::WaitForSecondsOrWhilePaused(float seconds)
{
    float elapsed = 0.0f;
    for (;;) {
        if (elapsed >= seconds) {
            co_await WaitWhilePaused();
            co_return;
        }
        co_await WaitWhilePaused();
        elapsed += TzDt();
        co_await engine::NextFixedStep{};
    }
}

// Frames here are fixed steps, not drawn frames, and paused steps are not counted.
engine::Routine TinkerZirove::WaitForFramesOrWhilePaused(int frames)
{
    int count = 0;
    for (;;) {
        if (count >= frames) {
            co_await WaitWhilePaused();
            co_return;
        }
        co_await WaitWhilePaused();
        ++count;
        co_await engine::NextFixedStep{};
    }
}

engine::Routine TinkerZirove::WaitUntilCurrentAnimFinishedOrWhilePaused()
{
    // A missing enemy or animation counts as finished, so a move waiting here cannot hang for lack
    // of a clip.
    co_await WaitUntilOrWhilePaused([this] { return !m_Enemy || !m_Enemy->m_Anim || m_Enemy->m_Anim->HasFinished(); });
}

// ---- helpers ----

void TinkerZirove::Play(std::string_view clip, bool restart)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(clip, restart);
}

std::string TinkerZirove::CurrentAnimation() const
{
    return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentAnimation() : std::string();
}

engine::Rigidbody* TinkerZirove::Body() const { return m_Enemy ? m_Enemy->m_Body : nullptr; }

void TinkerZirove::SetKinematic(bool kinematic)
{
    if (engine::Rigidbody* body = Body()) body->SetType(kinematic ? engine::BodyType::KINEMATIC : engine::BodyType::DYNAMIC);
}

engine::Vec2 TinkerZirove::Velocity() const
{
    const engine::Rigidbody* body = Body();
    // Without a body the speed reads as zero, which passes the test for slow rising in
    // PhysicsUpdate.
    return body ? body->Velocity() : engine::Vec2{};
}

void TinkerZirove::SetVelocity(engine::Vec2 v)
{
    if (engine::Rigidbody* body = Body()) body->SetVelocity(v);
}

Level* TinkerZirove::CurrentLevel() const
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

engine::Vec3 TinkerZirove::NearestPlayerPosition() const
{
    const engine::Vec3 p = GetObject().Position();
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    // With no player to be found it returns the boss's own position, so callers get a distance of
    // zero and need no null test.
    return hero ? hero->GetObject().Position() : p;
}

void TinkerZirove::StopRoutineHandle(engine::RoutineHandle& handle)
{
    if (IsRunning(handle)) StopRoutine(handle);
    // The handle is cleared even if the routine had already ended, so no old handle is left to be
    // tested later.
    handle = {};
}

void TinkerZirove::FacePlayer()
{
    if (m_Enemy) m_Enemy->Flip(GetObject().Position().x < NearestPlayerPosition().x);
}

void TinkerZirove::FaceCenter()
{
    // Without the ship the room's middle stands in for its body.
    const Level* level = CurrentLevel();
    // The middle is m_Width times 8 to the right of the level's origin: a width of 40 gives 320.
    // Without a level the boss's own position is used, and a ship replaces either value.
    float centre = level ? level->GetObject().Position().x + static_cast<float>(level->m_Width) * 8.0f : GetObject().Position().x;
    if (m_Ridur) centre = m_Ridur->GetMainBodyBounds().Center().x;
    if (m_Enemy) m_Enemy->Flip(GetObject().Position().x < centre);
}

int TinkerZirove::GetFacingDir() const
{
    // The facing is the flippable object's scale (the sprite under it keeps its own).
    const engine::SceneObject* flippable = m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject
                                           : m_Enemy && m_Enemy->m_SpriteRenderer ? &m_Enemy->m_SpriteRenderer->GetObject()
                                                                                  : &GetObject();
    // Returns 1 for right and -1 for left; a scale of exactly zero counts as right.
    return flippable->LocalScale().x >= 0.0f ? 1 : -1;
}

void TinkerZirove::ParentToRidur()
{
    // Inside the ship, hidden or paused, the boss rides it.
    if (m_Ridur && m_Ridur->m_Container) GetObject().SetParent(m_Ridur->m_Container, true);
}

void TinkerZirove::ParentToLevel()
{
    if (Level* level = CurrentLevel()) GetObject().SetParent(&level->GetObject(), true);
}

// Hiding also makes the boss invincible and attaches it to the ship. Showing does not undo
// everything: the parent stays as it is and the lava check stays off, so the caller has to restore
// both where needed.
void TinkerZirove::SetTinkerVisible(bool visible)
{
    if (!m_Enemy) return;
    if (!visible) ParentToRidur();
    if (m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(visible);
    if (m_AttackTrigger) m_AttackTrigger->SetActive(visible);
    if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetEnabled(visible);
    m_Enemy->m_Invincible = !visible;
    m_Enemy->m_IsHidden = !visible;
    m_Enemy->m_IsAttackableByFamiliars = visible;
    if (!visible) m_CanBeHurtByLava = false;
}

// Returns null when no floor hatch qualifies. Hatches in use are skipped unless the caller
// includes them, and of two at equal distance the earlier in the list wins.
HatchScript* TinkerZirove::GetNearestFloorHatch(const HatchScript* exclude, bool includeOccupied) const
{
    HatchScript* best = nullptr;
    float bestD = 0.0f;
    const engine::Vec3 p = GetObject().Position();
    for (HatchScript* h : m_Hatches) {
        if (!h || h == exclude || h->Type != HatchScript::HatchType::Floor || (!includeOccupied && h->Occupied)) continue;
        const float d = TzDist(h->GetPosition(), p);
        if (!best || d < bestD) {
            best = h;
            bestD = d;
        }
    }
    return best;
}

namespace {

bool TzNamed(const engine::SceneObject* o, std::string_view part) { return o && o->Name().find(part) != std::string::npos; }

// Solid ground that is not the boss itself.
bool TzSolidNotBoss(const engine::Collider& c)
{
    // Platforms with a one way effector are left out, so they count neither as a floor in
    // CheckFloorBelow nor as a wall in CheckAhead.
    return !c.IsTrigger() && !c.HasOneWayEffector() && !c.GetObject().GetComponentInParent<TinkerZirove>(true);
}

} // namespace

// Probes a small circle at each ground point. A collider under two points appears twice, which
// does no harm to callers that look for one match.
std::vector<engine::Collider*> TinkerZirove::GetColsBelow() const
{
    std::vector<engine::Collider*> cols;
    if (!m_GroundDetection) return cols;
    const engine::Vec3 p = GetObject().Position();
    const engine::QueryFilter filter{m_GroundDetection->m_GroundLayer, true};
    for (const engine::Vec2 point : m_GroundDetection->m_GroundPoints) {
        for (engine::Collider* c : engine::Physics::Get().OverlapCircleAll({p.x + point.x, p.y + point.y}, GroundDetection::kProbeRadius, filter)) {
            if (c) cols.push_back(c);
        }
    }
    return cols;
}

bool TinkerZirove::CheckFloorBelow() const
{
    for (const engine::Collider* c : GetColsBelow()) {
        // Lava tiles are told apart by the name of the collider's parent here, while CheckLava
        // looks at the name of the collider's own object.
        if (TzSolidNotBoss(*c) && !TzNamed(c->GetObject().Parent(), StageController::LAVA_TILE)) return true;
    }
    return false;
}

bool TinkerZirove::CheckLava() const
{
    for (const engine::Collider* c : GetColsBelow()) {
        if (TzNamed(&c->GetObject(), StageController::LAVA_TILE)) return true;
    }
    // The room's lava sea is not tiles: a ground point in one of its colliders is in the lava.
    const TinkerLava* lava = TinkerLava::Instance;
    // The sea counts once phase two has activated it.
    if (!lava || !lava->Activated || !m_GroundDetection) return false;
    const engine::Vec3 p = GetObject().Position();
    for (const engine::Vec2 point : m_GroundDetection->m_GroundPoints) {
        // Unlike GetColsBelow, this probe has no layer filter, so the sea's colliders are found
        // whatever layer they are on.
        for (const engine::Collider* c : engine::Physics::Get().OverlapCircleAll({p.x + point.x, p.y + point.y}, GroundDetection::kProbeRadius)) {
            if (c && c->GetObject().GetComponentInParent<TinkerLava>(true) == lava) return true;
        }
    }
    return false;
}

// Joins the solid colliders of main body and solid body into one rectangle. It starts as a point
// at the boss's position, so that point is part of the result even if the colliders lie above it.
engine::Rect TinkerZirove::GetFullBounds() const
{
    const engine::Vec3 p = GetObject().Position();
    engine::Rect box{p.x, p.y, 0.0f, 0.0f};
    auto grow = [&box](const engine::Rect& r) {
        const float x0 = std::min(box.x, r.x);
        const float y0 = std::min(box.y, r.y);
        const float x1 = std::max(box.x + box.width, r.x + r.width);
        const float y1 = std::max(box.y + box.height, r.y + r.height);
        box = {x0, y0, x1 - x0, y1 - y0};
    };
    for (const engine::SceneObject* part : {m_Enemy ? m_Enemy->m_MainColliderObject : nullptr, m_SolidBody}) {
        if (!part) continue;
        for (const engine::Collider* c : part->GetComponents<engine::Collider>()) {
            if (c->IsTrigger()) continue;
            if (c->IsInWorld()) {
                grow(c->Bounds());
            } else if (const auto* b = dynamic_cast<const engine::BoxCollider*>(c)) {
                // Switched off (the boss is flying or hidden): where the box would be.
                const engine::Vec3 o = c->GetObject().Position();
                const engine::Vec2 size = b->Size();
                const engine::Vec2 off = b->Offset();
                // Built from position, offset and size alone; scale and rotation are not taken
                // into account.
                grow({o.x + off.x - size.x * 0.5f, o.y + off.y - size.y * 0.5f, size.x, size.y});
            }
        }
    }
    return box;
}

bool TinkerZirove::SolidIn(const engine::Rect& box) const
{
    // A boss without usable colliders has bounds of zero size; nothing can be inside those, so no
    // query is made.
    if (box.width <= 0.0f || box.height <= 0.0f) return false;
    for (const engine::Collider* c : engine::Physics::Get().OverlapBoxAll(box.Center(), {box.width, box.height}, 0.0f,
                                                                          engine::QueryFilter::Solid(m_GroundLayer))) {
        if (c && TzSolidNotBoss(*c)) return true;
    }
    return false;
}

bool TinkerZirove::CheckAhead() const
{
    const engine::Rect b = GetFullBounds();
    const engine::Vec2 c = b.Center();
    // Looks at a strip 2 units wide on the leading edge, with 2 units cut off at top and bottom so
    // that floor and ceiling are not taken for walls. Bounds of 16 by 32 around (100, 50), facing
    // right, give x from 107 to 109 and y from 36 to 64.
    const float ahead = c.x + b.width * 0.5f * static_cast<float>(GetFacingDir());
    return SolidIn({ahead - 1.0f, c.y - (b.height - 4.0f) * 0.5f, 2.0f, b.height - 4.0f});
}

bool TinkerZirove::CheckIsInsideCollision() const { return SolidIn(GetFullBounds()); }

bool TinkerZirove::IsBeingPushedByWind() const
{
    // The push type alone is not enough: the animation must be in the pushed state at the moment
    // as well.
    if (!m_Enemy || !m_Enemy->m_Anim || !m_Enemy->m_Anim->IsState(Enemy::PUSHED)) return false;
    return m_Enemy->m_PushType == Enemy::PUSH_TPE::WIND || m_Enemy->m_PushType == Enemy::PUSH_TPE::SUPER_KNOCKBACK;
}

void TinkerZirove::ThrowSpanner(engine::Vec2 direction, float spawnOffset)
{
    const float f = static_cast<float>(GetFacingDir());
    // Compares the squared length, so a direction that is zero but for rounding counts as no
    // direction.
    const bool zero = direction.x * direction.x + direction.y * direction.y < 1e-10f;
    const engine::Vec2 along = zero ? engine::Vec2{1.0f, 0.0f} : direction;
    const engine::Vec3 p = GetObject().Position();
    // The offset is turned by the facing, and the start lies 16 units above the boss's position.
    // Facing left with no direction and an offset of 16, the spanner starts 16 to the left and 16
    // up.
    const engine::Vec3 world{p.x + along.x * spawnOffset * f, p.y + 16.0f + along.y * spawnOffset * f, p.z};
    // The pool places its pieces in their parent's space: the room need not sit at the origin.
    Level* level = CurrentLevel();
    engine::SceneObject* parent = level ? &level->GetObject() : nullptr;
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* o = pool ? pool->Create(TinkerSpanner::kPoolName, 0, parent ? parent->InverseTransformPoint(world) : world, parent) : nullptr;
    // If the pool yields nothing, the throw is dropped: no sound is played and the count stays as
    // it was.
    if (!o) return;
    if (auto* spanner = o->GetComponent<TinkerSpanner>()) {
        // The first argument is the opposite of the facing, -1 when the boss faces right.
        spanner->Init(f > 0.0f ? -1 : 1, m_SpannerThrowSpeed);
        // With no direction given the spanner flies level, the way the boss faces.
        spanner->SetVel(zero ? engine::Vec2{f, 0.0f} : direction, m_SpannerThrowSpeed);
    }
    ++m_SpannersThrown;
    ThrowSpannerSFX(false);
}

void TinkerZirove::JumpSFX() { TzSnd("mk_jump2", 0.7f); }

void TinkerZirove::ThrowSpannerSFX(bool loud)
{
    const float v = loud ? 0.75f : 0.65f;
    TzSnd("badger turn", v);
    TzSnd("sine_dagger_break", v);
}
