/*
 * Times and steers the swarm with two cooperating loops. OnFixedUpdate counts towards the next
 * attack, picks a leader and moves the bugs into the gather phase, while the MainCor routine
 * refills the swarm and releases queued attackers one per pass. They share m_Bugs and
 * m_AttackingBugs, lists of handles that are purged of destroyed bugs before use.
 * InitThreatInLevel has to enable the component for a level first, and disabling it stops the
 * routine.
 */
#include "enemies/hive/BugSwarm.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/hive/SwarmEnemy.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// Average vertical movement of the hero per fixed step. Below this he counts as falling and no
// attack begins.
constexpr float kFallingMove = -0.01f;
constexpr float kTightOrbit = -20.0f;

bool InPhase(const SwarmEnemy& bug, SwarmEnemy::ATTACK_PHASE phase) { return bug.m_AttackPhase == phase; }
} // namespace

BugSwarm::BugSwarm() { s_Instance = this; }

BugSwarm::~BugSwarm()
{
    // The newest swarm owns s_Instance, so an older one destroyed after its successor was built
    // must leave the pointer alone.
    if (s_Instance == this) s_Instance = nullptr;
}

void BugSwarm::RegisterOnStage()
{
    StageController::RegisterThreatManager("BugSwarm", [](engine::SceneObject& stage) {
        stage.AddComponent<BugSwarm>().SetEnabled(false);
    });
}

Player* BugSwarm::Hero() const
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Player : nullptr;
}

bool BugSwarm::ActiveOnLevel(const Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::HIVE || level.m_NoEvent) return false;
    // A non-zero value on the level is enough by itself, even on a special level or one without a
    // top entrance. The stage-wide flag below has to pass those tests as well.
    if (level.m_ContinuousThreat1Value != 0) return true;
    const LevelGenerator* generator = LevelGenerator::Current();
    return generator && generator->m_ContinuousThreatInStage_1 && (level.HasTopEntrance() || GameSessionController::EditorMode) &&
           !level.IsSpecialLevel();
}

void BugSwarm::InitThreatInLevel(Level& level)
{
    if (!ActiveOnLevel(level)) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    const LevelGenerator* generator = LevelGenerator::Current();
    const bool more = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    // The wait is counted in fixed updates, not seconds, so it scales with the length of the
    // physics step.
    m_InitialBugs = more ? kHarderBugs : kNormalBugs;
    m_WaitBeforeAttackTime = more ? kHarderWait : kNormalWait;
    // Without this seed the first movement sample would span the whole way from the hero's old
    // position and distort the average.
    if (const Player* hero = Hero()) m_PlayerPosition_last = hero->GetObject().Position();
}

void BugSwarm::OnDisable()
{
    if (IsRunning(m_MainCor)) StopRoutine(m_MainCor);
    // Clearing the handle lets OnFixedUpdate start a fresh MainCor after the swarm is enabled
    // again.
    m_MainCor = {};
}

void BugSwarm::DropDestroyed()
{
    std::erase_if(m_Bugs, [](const engine::Handle<SwarmEnemy>& h) { return !h.Get(); });
}

std::vector<SwarmEnemy*> BugSwarm::Bugs()
{
    // Purging first means the returned pointers are not null. They are plain pointers, so don't
    // keep them past a point where a bug may be destroyed.
    DropDestroyed();
    std::vector<SwarmEnemy*> bugs;
    for (const auto& h : m_Bugs) bugs.push_back(h.Get());
    return bugs;
}

// The test is a bare function pointer, so only lambdas without captures fit. An empty swarm gives
// false.
bool BugSwarm::AnyBug(bool (*test)(const SwarmEnemy&))
{
    for (SwarmEnemy* bug : Bugs()) {
        if (test(*bug)) return true;
    }
    return false;
}

void BugSwarm::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // Both returns hold the attack timer and the movement average still and keep a new MainCor
    // from starting. One that already runs goes on.
    if (current && current->m_IsAmbushRoom) {
        if (!current->m_AmbushIsActivated) {
            InactiveInAmbush = true;
            return;
        }
        InactiveInAmbush = current->AmbushIsCompleted;
        if (InactiveInAmbush) return;
    } else {
        InactiveInAmbush = false;
    }
    const CameraController* camera = stage ? stage->m_Camera : CameraController::Instance();
    if (!IsRunning(m_MainCor) && !(camera && camera->Panning())) m_MainCor = StartRoutine(MainCor());
    // The timer advances only while no bug is in an attack phase, which is also true of an empty
    // swarm.
    if (!AnyBug([](const SwarmEnemy& b) { return !InPhase(b, SwarmEnemy::ATTACK_PHASE::NONE); })) {
        ++m_WaitAttackTimer;
        const bool tight = AnyBug([](const SwarmEnemy& b) { return b.m_AddedRadius < kTightOrbit; });
        if (m_WaitAttackTimer > m_WaitBeforeAttackTime && m_PlayerMoveAvrg.y >= kFallingMove && !tight) {
            // The points must be set before the leader is chosen, since ChooseFirstAttacker
            // measures distances from m_GatherPoint. If no leader is found the timer is not reset,
            // so the search repeats on the next step.
            SetGatherAndLaunchPoints(true);
            ChooseFirstAttacker();
            if (m_FirstAttacker.Get()) {
                m_WaitAttackTimer = 0;
                m_FirstAttackerIsInPreAttack = false;
                for (SwarmEnemy* bug : Bugs()) bug->SetAttackPhase(SwarmEnemy::ATTACK_PHASE::GATHER);
            }
        }
    }
    if (const Player* hero = Hero()) {
        const engine::Vec3 p = hero->GetObject().Position();
        // Running average with nine parts old and one part new. From rest, a steady move of 2 per
        // step gives 0.2, then 0.38, then 0.542. It is updated after the attack test, which
        // therefore sees the previous step's value.
        m_PlayerMoveAvrg = (p - m_PlayerPosition_last + m_PlayerMoveAvrg * 9.0f) * 0.1f;
        m_PlayerPosition_last = p;
    }
}

void BugSwarm::SetGatherAndLaunchPoints(bool firstFromAttack)
{
    if (!firstFromAttack) return;
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage ? stage->m_Camera : CameraController::Instance();
    const Player* hero = Hero();
    // A hero exactly on the camera's centre, or a missing hero or camera, counts as right and
    // sends the swarm to the left points.
    const bool heroRight = !camera || !hero || hero->GetObject().Position().x >= camera->GetObject().Position().x;
    m_GatherPoint = heroRight ? m_LeftGatherPoint : m_RightGatherPoint;
    m_LaunchPoint = heroRight ? m_LeftLaunchPoint : m_RightLaunchPoint;
}

void BugSwarm::ChooseFirstAttacker()
{
    // Cleared first, so each early return below leaves the swarm without a leader.
    m_FirstAttacker = {};
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage ? stage->m_Camera : CameraController::Instance();
    if (!camera || !stage) return;
    engine::Vec3 at = camera->GetObject().Position() + m_GatherPoint;
    at.z = 0.0f;
    SwarmEnemy* best = nullptr;
    float bestDistance = kLeaderReach;
    for (SwarmEnemy* bug : Bugs()) {
        const float d = (bug->GetObject().Position() - at).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = bug;
        }
    }
    // Only the nearest bug is tested against the view. If it fails, no other bug is tried in this
    // call.
    if (!best || stage->IsObjectOffscreen(best->GetObject(), kLeaderViewMargin)) return;
    m_FirstAttacker = engine::Handle<SwarmEnemy>(best);
}

int BugSwarm::GetIndexOfAttacker(const SwarmEnemy& bug)
{
    // Dead entries go first so that the index counts living bugs only. A bug that is not queued
    // gets 0, the same as the one next to launch.
    std::erase_if(m_AttackingBugs, [](const engine::Handle<SwarmEnemy>& h) { return !h.Get(); });
    for (size_t k = 0; k < m_AttackingBugs.size(); ++k) {
        if (m_AttackingBugs[k].Get() == &bug) return static_cast<int>(k);
    }
    return 0;
}

void BugSwarm::DisperseAll(const SwarmEnemy* bugBeingHit)
{
    for (SwarmEnemy* bug : Bugs()) {
        // Null scatters the whole swarm, attackers included. With a hit bug given, that bug and
        // those in an attack phase carry on.
        if (!bugBeingHit) {
            bug->Disperse();
        } else if (bug != bugBeingHit && InPhase(*bug, SwarmEnemy::ATTACK_PHASE::NONE)) {
            bug->Disperse();
        }
    }
}

void BugSwarm::DeleteAll()
{
    for (auto it = m_Bugs.rbegin(); it != m_Bugs.rend(); ++it) {
        if (SwarmEnemy* bug = it->Get(); bug && bug->m_Enemy) bug->m_Enemy->RemoveSafely();
    }
    m_Bugs.clear();
}

void BugSwarm::DeleteAllOfInstance()
{
    if (BugSwarm* swarm = Instance()) swarm->DeleteAll();
}

SwarmEnemy* BugSwarm::SpawnBug()
{
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage ? stage->m_Camera : CameraController::Instance();
    const engine::Vec3 view = camera ? camera->GetObject().Position() : engine::Vec3{};
    const float side = engine::Random::Range(0, 2) == 0 ? -kSpawnSide : kSpawnSide;
    engine::SceneObject* object = engine::Templates::TryInstantiate(kBugTemplate, engine::Vec3{view.x + side, view.y, 0.0f});
    SwarmEnemy* bug = object ? object->GetComponent<SwarmEnemy>() : nullptr;
    // A half-built object is destroyed instead of being left in the world. The null result makes
    // MainCor try again after the short pass wait.
    if (!bug || !bug->m_Enemy) {
        if (object) {
            engine::Log::Error("template \"" + std::string(kBugTemplate) + "\" has no SwarmEnemy; no bug");
            engine::Destroy(object);
        }
        return nullptr;
    }
    bug->m_Enemy->Init(nullptr, false);
    bug->Begin(Hero());
    m_Bugs.emplace_back(bug);
    return bug;
}

engine::Routine BugSwarm::MainCor()
{
    for (;;) {
        bool spawned = false;
        const Player* hero = Hero();
        // While the hero collects a chest the passes do nothing, so refills and launches both
        // wait.
        if (!(hero && hero->IsState(Player::CHEST_COLLECT))) {
            const std::vector<SwarmEnemy*> bugs = Bugs();
            const bool busy = std::any_of(bugs.begin(), bugs.end(), [](const SwarmEnemy* b) {
                return b->Scattering() || !InPhase(*b, SwarmEnemy::ATTACK_PHASE::NONE);
            });
            // At most one bug is added per pass, and none while another scatters or attacks. With
            // four wanted and nothing disturbing them, they come at about 0, 4, 8 and 12 seconds.
            if (static_cast<int>(bugs.size()) < m_InitialBugs && !busy) spawned = SpawnBug() != nullptr;
            bool gathering = false;
            // m_Launching is a latch: it is set once no bug is gathering any more and stays set
            // until the queue is empty, so the gather test is not repeated between launches.
            if (!m_Launching) {
                gathering = AnyBug([](const SwarmEnemy& b) { return InPhase(b, SwarmEnemy::ATTACK_PHASE::GATHER); });
                if (!gathering) m_Launching = true;
            }
            if (!gathering) {
                std::erase_if(m_AttackingBugs, [](const engine::Handle<SwarmEnemy>& h) { return !h.Get(); });
                if (m_AttackingBugs.empty()) {
                    m_Launching = false;
                } else {
                    // The purge above makes this handle good to use. The bug leaves the queue
                    // after the call, so during it GetIndexOfAttacker still gives 0.
                    m_AttackingBugs.front()->SetAttackPhase(SwarmEnemy::ATTACK_PHASE::PREPARE_LAUNCH_2);
                    m_AttackingBugs.erase(m_AttackingBugs.begin());
                }
            }
        }
        co_await engine::WaitSeconds(spawned ? kAfterSpawnSeconds : kPassSeconds);
    }
}

float BugSwarm::MinimumAngle(float radians)
{
    constexpr float pi = std::numbers::pi_v<float>;
    float a = std::fmod(radians + pi, 2.0f * pi);
    if (a < 0.0f) a += 2.0f * pi;
    return a - pi;
}

float BugSwarm::MinimumAngleDegrees(float degrees)
{
    // The result lies in [-180, 180). 270 becomes 450, then 90, then -90. fmod keeps the sign, so
    // -200 becomes -20, is lifted to 340 and ends as 160. Exactly 180 comes out as -180.
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}
