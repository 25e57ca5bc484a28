/*
 * Builds a row of lances above the view and drives it through a repeating attack. Init switches
 * the row on or off for each level, and Initialise builds it once along with the state machine. A
 * run goes from Inactive through SpawnDebris, ShowLances, Telegraph, Slam and Retract back to
 * Inactive, while QuickEnd cuts it short when a level has no use for lances. The lances hang from
 * a parent on the camera until the slam detaches them into world space; RiseLances brings them
 * back. OnFixedUpdate steps the current state and, between runs, counts towards the next one.
 */
#include "enemies/threats/LanceManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/threats/Lance.hpp"
#include "enemies/threats/LanceReticle.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"

// Static, so it outlives any one manager: each slam starts by emptying it, and OnDestroy empties
// it too.
std::vector<LanceManager::BlockLanceData> LanceManager::blockLanceData;
engine::EventList LanceManager::GetLanceBlockDataEvent;
engine::EventListOf<const std::vector<engine::Vec3>&> LanceManager::OnSlamStartEvent;
engine::EventList LanceManager::OnSlamEndEvent;
engine::EventListOf<engine::Vec3> LanceManager::OnLanceHitObstacleEvent;
engine::EventList LanceManager::OnRetractedEvent;

namespace {

void Play(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

CameraController* Camera() { return CameraController::Instance(); }

// Every state keeps its manager.
class LanceState : public State {
public:
    explicit LanceState(LanceManager& manager) : m(manager) {}

protected:
    int N() const { return static_cast<int>(m.lances.size()); }
    // The manager owns the state machine that holds these states, so the reference stays valid
    // while they run.
    LanceManager& m;
};

// The resting state, which is also the way out of a broken-off run: entry puts back every part
// that the other states switch on or move.
class Inactive : public LanceState {
public:
    using LanceState::LanceState;
    void OnStateEnter() override
    {
        State::OnStateEnter();
        for (Lance* lance : m.lances) {
            // Hang the lance up first, because the resting position is relative to the parent. Set
            // on a detached lance, it would be taken as a world position.
            m.ReparentLance(*lance);
            lance->Obj->SetLocalPosition(lance->RestingLocalPosition);
            if (lance->animated) lance->animated->PlayAnimation("idle");
            if (lance->Reticle) lance->Reticle->GetObject().SetActive(false);
            if (lance->doDamageObj) lance->doDamageObj->SetActive(false);
            if (lance->fallOutlineAnimated) lance->fallOutlineAnimated->GetObject().SetActive(false);
        }
        // The wait for the next run starts over from here.
        m.m_Timer = 0;
    }
};

// Drops a few pieces of warning debris at random intervals above random lances, then waits
// DelayAfterDebris steps before the lances show themselves.
class SpawnDebris : public LanceState {
public:
    using LanceState::LanceState;
    int numFinished = 0;
    int numDebris = 0;
    int nextDebrisTime = 0;
    int lastDebrisIndices[2] = {-1, -1};

    void OnStateEnter() override
    {
        State::OnStateEnter();
        Timer_Delay = numFinished = nextDebrisTime = 0;
        numDebris = engine::Random::Range(3, 6);
        // No index is -1, so the repeat check cannot match before two pieces have fallen.
        lastDebrisIndices[0] = lastDebrisIndices[1] = -1;
    }
    void OnFixedUpdate() override
    {
        const int t = ++Timer_SinceEntry;
        if (numFinished == numDebris) {
            if (++Timer_Delay >= m.DelayAfterDebris()) m.ChangeState("ShowLances");
            return;
        }
        // The step count starts at 1 and the due time at 0, so the first piece falls on the first
        // step. If 7 is then drawn, the due time becomes 12 and the second piece falls on step 13.
        if (nextDebrisTime >= t || N() == 0) return;
        int index = engine::Random::Range(0, std::max(N() - 1, 1));
        // Never three in a row above one lance.
        if (lastDebrisIndices[0] == lastDebrisIndices[1] && lastDebrisIndices[1] == index) index = (index + 1) % N();
        // The pair is shifted after the check, so it holds the index really used. With 2 and 2
        // stored and 2 drawn among five lances, the piece goes to 3 and the pair becomes 2 and 3.
        lastDebrisIndices[0] = lastDebrisIndices[1];
        lastDebrisIndices[1] = index;
        const engine::Vec2 u = engine::Random::InsideUnitCircle();
        const Lance& lance = *m.lances[static_cast<size_t>(index)];
        const CameraController* camera = Camera();
        const float top = camera ? camera->GetObject().Position().y + camera->HEIGHT : lance.Obj->Position().y;
        // HEIGHT is half the view, so this is a point within 16 units of a centre 32 above the top
        // edge: the debris starts 16 to 48 units out of sight.
        const engine::Vec3 at{lance.Obj->Position().x + 16.0f * u.x, top + 32.0f + 16.0f * u.y, lance.Obj->Position().z};
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(LanceManager::kWarningDebrisPool, 0, at);
        nextDebrisTime += 5 + engine::Random::Range(0, 15);
        ++numFinished;
    }
};

// Lowers the row with a bounce in three passes: 6 units past the show height, back to 3 above it,
// then a soft settle. With HEIGHT 100 the stops are 65, 74 and 71. A pass starts only when the
// whole row has finished the one before.
class ShowLances : public LanceState {
public:
    using LanceState::LanceState;
    int numOvershot = 0;
    int numOvershotTwice = 0;
    int numFinished = 0;

    void OnStateEnter() override
    {
        State::OnStateEnter();
        numOvershot = numOvershotTwice = numFinished = 0;
        Play("lance poke", 0.7f);
    }
    void OnFixedUpdate() override
    {
        if (numOvershot < N()) {
            for (Lance* lance : m.lances) {
                const float h = lance->GetHeight(Lance::TARGET::SHOW) - 6.0f;
                // Skipping lances that have arrived makes each one count once per pass, so the
                // counter reaches N exactly when the last one lands.
                if (lance->IsAtHeight(h)) continue;
                lance->MoveTowards(h, 500.0f);
                numOvershot += lance->IsAtHeight(h);
            }
        } else if (numOvershotTwice < N()) {
            for (Lance* lance : m.lances) {
                const float h = lance->GetHeight(Lance::TARGET::SHOW) + 3.0f;
                if (lance->IsAtHeight(h)) continue;
                lance->MoveTowards(h, 300.0f);
                numOvershotTwice += lance->IsAtHeight(h);
            }
        } else if (numFinished < N()) {
            for (Lance* lance : m.lances) {
                const float h = lance->GetHeight(Lance::TARGET::SHOW);
                if (lance->IsAtHeight(h)) continue;
                lance->LerpTowards(h, 30.0f, 0.1f);
                numFinished += lance->IsAtHeight(h);
            }
        } else {
            m.ChangeState("telegraph");
        }
    }
};

// Holds the row in view for a moment, then draws it back above the top edge as the sign that the
// slam is next.
class Telegraph : public LanceState {
public:
    using LanceState::LanceState;
    int numFinished = 0;
    bool playedSound = false;

    void OnStateEnter() override
    {
        State::OnStateEnter();
        Timer = Timer_Delay = numFinished = 0;
        playedSound = false;
    }
    void OnFixedUpdate() override
    {
        // The counter is raised before the test, so a hold of 30 gives 29 still steps and movement
        // from the 30th.
        if (++Timer_Delay < m.TelegraphHold()) return;
        if (!playedSound) {
            playedSound = true;
            Play("lance retract", 0.7f);
        }
        for (Lance* lance : m.lances) {
            const float h = lance->GetHeight(Lance::TARGET::TELEGRAPH);
            if (lance->IsAtHeight(h)) continue;
            lance->LerpTowards(h, 15.0f, 0.1f);
            numFinished += lance->IsAtHeight(h);
        }
        if (numFinished >= N()) m.ChangeState("slam");
    }
};

// Entry aims and detaches the lances; the steps then drive each one down to its reticle, and once
// all have landed the row stays down for SlamHold steps.
class Slam : public LanceState {
public:
    using LanceState::LanceState;
    int numFinished = 0;
    bool playedSound = false;
    std::vector<bool> onHitObstacleEvents;

    void OnStateEnter() override
    {
        State::OnStateEnter();
        Timer = numFinished = 0;
        playedSound = false;
        // Old entries go before the listeners run, and the listeners run before the reticles are
        // updated, so nothing from the last slam is left when the aiming starts.
        LanceManager::blockLanceData.clear();
        LanceManager::GetLanceBlockDataEvent.Invoke();
        std::vector<engine::Vec3> ends;
        for (Lance* lance : m.lances) {
            if (!lance->Reticle) continue;
            lance->Reticle->SetLowestY();
            lance->Reticle->UpdateTarget(false);
            // Lances without a reticle add no entry, so positions in this list need not match
            // those in the row.
            ends.push_back(lance->Reticle->GetObject().Position());
        }
        // Listeners get the end points before any lance has detached or moved.
        LanceManager::OnSlamStartEvent.Invoke(ends);
        // The lances stay put in the world while the camera moves on.
        for (Lance* lance : m.lances) LanceManager::DetachLance(*lance);
        for (Lance* lance : m.lances) {
            if (lance->fallOutlineAnimated) {
                lance->fallOutlineAnimated->GetObject().SetActive(true);
                lance->fallOutlineAnimated->PlayAnimation("spawn", true);
            }
            if (lance->animated) {
                // Clears the switch to "off" that the last Retract left on this animation.
                // Otherwise the glow would power down after its first cycle.
                lance->animated->SetEndOfAnimDelegate("idle glow", {});
                lance->animated->PlayAnimation("idle glow");
            }
            if (lance->doDamageObj) lance->doDamageObj->SetActive(true);
        }
        // The flags go by position in the row. That holds because the row is only reversed between
        // runs.
        onHitObstacleEvents.assign(m.lances.size(), false);
        Play("player_buff_drop_spark", 1.3f);
        Play("lance slam down", 0.6f);
        engine::Log::Info("lance slam");
    }
    void OnFixedUpdate() override
    {
        // The slam height is read from the reticle, so the targets are refreshed before any lance
        // is measured or moved.
        for (Lance* lance : m.lances) {
            if (lance->Reticle) lance->Reticle->UpdateTarget(true);
        }
        for (size_t i = 0; i < m.lances.size(); ++i) {
            Lance& lance = *m.lances[i];
            const float h = lance.GetHeight(Lance::TARGET::SLAM);
            if (lance.IsAtHeight(h)) {
                lance.SpawnParticles = false;
                continue;
            }
            lance.MoveTowards(h, 800.0f);
            if (!lance.IsAtHeight(h)) continue;
            // Runs on each landing: if the target shifts after an impact, the lance moves again,
            // and its new arrival repeats the impact animation and the shake.
            if (lance.fallOutlineAnimated) lance.fallOutlineAnimated->PlayAnimation("impact", true);
            lance.SpawnParticles = true;
            if (CameraController* camera = Camera()) camera->ScreenShake(15.0f, 15.0f);
            if (lance.Reticle && lance.Reticle->IsHittingSomething && lance.impactSparksAnimated) {
                lance.impactSparksAnimated->GetObject().SetActive(true);
                lance.impactSparksAnimated->PlayAnimation("impact", true);
            }
            // The event and the count happen only on a lance's first landing. A second count would
            // push numFinished past N and the equality test below would fail.
            if (!onHitObstacleEvents[i]) {
                const engine::Vec3 at = lance.Reticle ? lance.Reticle->GetObject().Position() : lance.Obj->Position();
                LanceManager::OnLanceHitObstacleEvent.Invoke(at);
                onHitObstacleEvents[i] = true;
                ++numFinished;
            }
        }
        if (numFinished == N()) {
            if (!playedSound) {
                playedSound = true;
                Play("lance on", 0.7f);
            }
            if (++Timer >= m.SlamHold()) m.ChangeState("retract");
        }
    }
};

// Keeps the lances down for RetractHold steps while they power off, then lifts them back to the
// parent on the camera.
class Retract : public LanceState {
public:
    using LanceState::LanceState;
    int numFinished = 0;
    bool playedSound = false;

    void OnStateEnter() override
    {
        State::OnStateEnter();
        Timer_Delay = numFinished = 0;
        playedSound = false;
        for (Lance* lance : m.lances) {
            lance->SpawnParticles = false;
            if (!lance->animated) continue;
            // Each lance powers off when its current glow cycle ends.
            Animated* anim = lance->animated;
            lance->animated->SetEndOfAnimDelegate("idle glow", [anim] { anim->PlayAnimation("off"); });
        }
    }
    void OnFixedUpdate() override
    {
        ++Timer_Delay;
        // With a hold of 20 the event fires on step 20 and the rise starts on step 21. The counter
        // is already 1 at the first test, so the event needs a hold of at least 1.
        if (Timer_Delay == m.RetractHold()) LanceManager::OnSlamEndEvent.Invoke();
        if (Timer_Delay <= m.RetractHold()) return;
        if (!playedSound) {
            playedSound = true;
            Play("lance slam up", 0.7f);
        }
        numFinished += m.RiseLances();
        if (numFinished >= N()) {
            LanceManager::OnRetractedEvent.Invoke();
            m.ChangeState("Inactive");
        }
    }
};

// Breaks off a run from whatever state it is in and takes the lances straight up, with no hold and
// no slam events.
class QuickEnd : public LanceState {
public:
    using LanceState::LanceState;
    int numFinished = 0;

    void OnStateEnter() override
    {
        State::OnStateEnter();
        numFinished = 0;
        for (Lance* lance : m.lances) {
            lance->SpawnParticles = false;
            // RiseLances passes over hanging lances without counting them, so all must be detached
            // for the count to reach N.
            LanceManager::DetachLance(*lance);
        }
    }
    void OnFixedUpdate() override
    {
        numFinished += m.RiseLances();
        if (numFinished < N()) return;
        m.ChangeState("Inactive");
        // Read only at the end of the rise: if Init meets a lance level in the meantime it clears
        // the flag, and the manager stays on.
        if (m.shouldDisable) m.SetEnabled(false);
    }
};

} // namespace

void LanceManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("LanceManager", [](engine::SceneObject& stage) {
        // Off until a lance level of the castle switches it on.
        stage.AddComponent<LanceManager>().SetEnabled(false);
    });
}

bool LanceManager::IsSequenceRunning() const { return stateMachine && !stateMachine->IsInStateNonAlloc("inactive"); }

// Before Initialise has built the state machine, requests are dropped.
void LanceManager::ChangeState(std::string_view name)
{
    if (stateMachine) stateMachine->ChangeState(name);
}

bool LanceManager::IsInState(std::string_view name) const { return stateMachine && stateMachine->IsInState(name); }

bool LanceManager::LevelAllowsLances(const Level& level) const
{
    return !level.IsSpecialLevel() && !level.m_IsSideRoom && level.HasTopEntrance();
}

void LanceManager::Init(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::DK_CASTLE) {
        SetEnabled(false);
        return;
    }
    // A failed build is remembered, so later levels do not try the template again.
    if (m_TemplateMissing) {
        SetEnabled(false);
        return;
    }
    if (level.m_HasLanceGameplay && LevelAllowsLances(level)) {
        shouldDisable = false;
        // Switched on before Initialise, which may switch the manager off again when the template
        // fails. The other order would undo that.
        SetEnabled(true);
        Initialise();
    } else if (IsEnabled() && stateMachine && level.GetObject().Name().find("start") == std::string::npos) {
        // The manager stays enabled until QuickEnd has finished, since the rise needs its fixed
        // steps. A level with "start" in its name leaves the row as it is.
        shouldDisable = true;
        ChangeState("QuickEnd");
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    HARDER = generator && generator->m_WellParameters && generator->m_WellParameters->harderThreat;
}

void LanceManager::Initialise()
{
    // Without a camera this flag stays false, so the next lance level tries again.
    if (isInitialised) return;
    CameraController* camera = Camera();
    if (!camera) {
        engine::Log::Error("lances: no camera; the lance row is not built");
        return;
    }
    if (lances.empty()) {
        if (numLances <= 0) engine::Log::Warning("lances: numLances is " + std::to_string(numLances) + "; no lances are built");
        engine::SceneObject& cameraObj = camera->GetObject();
        engine::SceneObject& parent = GetObject().GetScene()->CreateObject(std::string(kLanceParentName));
        parent.SetPosition(cameraObj.Position());
        // As a child of the camera the parent keeps the hanging row in step with the view.
        parent.SetParent(&cameraObj, true);
        LanceParent = engine::Handle<engine::SceneObject>(&parent);
        const float w = camera->WIDTH;
        const int n = numLances;
        const engine::Vec3 c = cameraObj.Position();
        for (int i = 0; i < n; ++i) {
            // Centres the row: half the width left over goes on each side. With w 200, five lances
            // of width 48 and no spacing, 400 - 240 leaves 80 a side, so the lances stand at -96,
            // -48, 0, 48 and 96 from the camera.
            const float x = c.x - w + (2.0f * w - Lance::Width * n - Lance::Spacing * (n - 1)) / 2.0f + Lance::Width / 2.0f +
                            (Lance::Width + Lance::Spacing) * static_cast<float>(i);
            // The same height as the HIDE target, so a lance that has risen is back at its resting
            // height.
            const engine::Vec3 at{x, c.y + camera->HEIGHT + 32.0f, 0.0f};
            engine::SceneObject* obj = engine::Templates::Has(Lance::kTemplateName)
                                           ? engine::Templates::TryInstantiate(Lance::kTemplateName, at)
                                           : nullptr;
            Lance* lance = obj ? obj->GetComponent<Lance>() : nullptr;
            if (!lance) {
                engine::Log::Error("lances: no \"" + std::string(Lance::kTemplateName) + "\" template with a lance; the lance drills stay off");
                if (obj) engine::Destroy(obj);
                // One failure takes down the lances built so far, so the list is never left partly
                // filled.
                for (Lance* built : lances) engine::Destroy(&built->GetObject());
                lances.clear();
                m_TemplateMissing = true;
                SetEnabled(false);
                return;
            }
            obj->SetName(std::string(kLanceName));
            obj->SetParent(&parent, true);
            engine::SceneObject* reticleObj = engine::Templates::TryInstantiate(LanceReticle::kTemplateName, at);
            LanceReticle* reticle = reticleObj ? reticleObj->GetComponent<LanceReticle>() : nullptr;
            if (reticleObj) reticleObj->SetActive(false);
            lance->Obj = obj;
            lance->Reticle = reticle;
            if (reticle) reticle->m_Lance = lance;
            // Taken after the lance is hung up, so that it is relative to the parent and holds
            // wherever the camera goes.
            lance->RestingLocalPosition = obj->LocalPosition();
            if (lance->spriteRenderer) lance->spriteRenderer->SetSortingOrder(200 + i);
            if (lance->fallOutlineAnimated) {
                // One above its own lance: lance 0 draws at 200 and its outline at 201.
                if (auto* sr = lance->fallOutlineAnimated->GetSpriteRenderer()) sr->SetSortingOrder(201 + i);
            }
            lances.push_back(lance);
        }
    }
    StateMachine::StateMap states = {
        {"Inactive", std::make_shared<Inactive>(*this)},   {"SpawnDebris", std::make_shared<SpawnDebris>(*this)},
        {"ShowLances", std::make_shared<ShowLances>(*this)}, {"Telegraph", std::make_shared<Telegraph>(*this)},
        {"Slam", std::make_shared<Slam>(*this)},           {"Retract", std::make_shared<Retract>(*this)},
        {"QuickEnd", std::make_shared<QuickEnd>(*this)},
    };
    stateMachine = std::make_unique<StateMachine>(states, "Inactive");
    isInitialised = true;
}

void LanceManager::OnReset() { ChangeState("Inactive"); }

// Does nothing when the parent is gone or the lance already hangs there, so states may call it
// freely.
void LanceManager::ReparentLance(Lance& lance) const
{
    engine::SceneObject* parent = LanceParent.Get();
    if (parent && lance.Obj && lance.Obj->Parent() != parent) lance.Obj->SetParent(parent, true);
}

void LanceManager::DetachLance(Lance& lance)
{
    if (lance.Obj && lance.Obj->Parent()) lance.Obj->SetParent(nullptr, true);
}

// Lifts the detached lances one step and returns how many arrived in this call; callers add up the
// results. An arrived lance is hung up at once and skipped from then on, so it counts once. The
// target is worked out anew each step because the camera may be moving.
int LanceManager::RiseLances()
{
    int arrived = 0;
    engine::SceneObject* parent = LanceParent.Get();
    for (Lance* lance : lances) {
        const float h = lance->GetHeight(Lance::TARGET::HIDE);
        if (lance->Obj->Parent() == parent && parent) continue;
        if (!lance->IsAtHeight(h)) lance->MoveTowards(h, 900.0f);
        if (lance->IsAtHeight(h)) {
            ReparentLance(*lance);
            ++arrived;
        }
    }
    return arrived;
}

// Moves only the parent object; lances hanging from it come along as its children, detached ones
// do not.
void LanceManager::KeepObjectsWithStage(engine::SceneObject& controller)
{
    if (engine::SceneObject* parent = LanceParent.Get()) parent->SetParent(&controller, true);
}

void LanceManager::OnFixedUpdate()
{
    if (!isInitialised || IsPaused) return;
    // The state is stepped before the checks below, so a run already under way goes on while the
    // camera pans or after the hero's health is gone. Those checks only hold back the count
    // towards a new run.
    stateMachine->OnFixedUpdate();
    const StageController* stage = StageController::Instance();
    const CameraController* camera = Camera();
    if (camera && camera->Panning()) return;
    if (StageController::Health() < 1 || IsSequenceRunning()) return;
    if (!stage || !stage->m_CurrentLevel || !LevelAllowsLances(*stage->m_CurrentLevel)) return;
    if (++m_Timer < Frequency) return;
    // Half the runs handle the row from the other end. This is done between runs, when no state
    // holds positions in the list.
    if (Utilities::GetRandomPercent(50)) std::reverse(lances.begin(), lances.end());
    ChangeState("spawnDebris");
}

void LanceManager::OnDestroy() { blockLanceData.clear(); }
