/*
 * Decides, for all spitter holes of a stage, whether a level's holes stay active, how often they
 * spit, when the next bug may appear and where. Each level's threat value sets the interval and
 * HARDER, which then decides how many bug slots, live spitters and which cool-downs apply. Holes
 * are held in two separate lists: registered holes are searched for a place to appear, subscribed
 * ones are counted in the census. Both hold handles that can go empty, so each use checks them.
 */
#include "enemies/hive/BugSpitterManager.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "enemies/hive/BugSpitter.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// Spit interval by the level's threat value 1, 2, 3.
constexpr std::array<int, 3> kFrequencies = {150, 100, 80};
// The nearest empty hole within 128 units is taken on a 75 % roll; otherwise each hole in order of
// distance is skipped on a 50 % roll.
constexpr float kNearHoleSquared = 16384.0f;
constexpr int kNearHolePercent = 75;
constexpr int kSkipHolePercent = 50;

} // namespace

void BugSpitterManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("BugSpitterManager", [](engine::SceneObject& stage) {
        stage.AddComponent<BugSpitterManager>().SetEnabled(false);
    });
}

// Values outside 1 to 3 give 0, which the caller takes as "keep the current interval": 2 gives
// 100, 4 gives 0.
int BugSpitterManager::FrequencyFor(int threatValue)
{
    if (threatValue < 1 || threatValue > static_cast<int>(kFrequencies.size())) return 0;
    return kFrequencies[static_cast<size_t>(threatValue - 1)];
}

void BugSpitterManager::InitThreatInLevel(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::HIVE) {
        DeactivateSpittersInLevel(level);
        return;
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    int v = level.m_ContinuousThreat2Value;
    // Raises a value of 0 or less to 1 when the generator asks for this threat and the level has a
    // top entrance (or the editor runs). A special level gets no such lift, so its 0 ends in the
    // branch below.
    if (generator && generator->m_ContinuousThreatInStage_2 &&
        (level.HasTopEntrance() || GameSessionController::EditorMode) && v <= 1 && !level.IsSpecialLevel()) {
        v = 1;
    } else if (v == 0) {
        DeactivateSpittersInLevel(level);
        return;
    }
    if (level.m_NoEvent) {
        DeactivateSpittersInLevel(level);
        return;
    }
    SetEnabled(true);
    if (const int frequency = FrequencyFor(v); frequency > 0) m_Frequency = frequency;
    HARDER = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    // Must come after the interval from the threat value, which it overrides: with HARDER a value
    // of 3 ends at 60, not 80.
    if (HARDER) m_Frequency = kHarderFrequency;
}

void BugSpitterManager::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    // Returning here freezes the cool-downs, so they resume from where they stood.
    if (stage && stage->m_CurrentLevel && AmbushNotRunning(*stage->m_CurrentLevel)) return;
    for (int& timer : m_WaitTimers) --timer;   // no lower bound
}

void BugSpitterManager::RegisterHole(engine::SceneObject& hole, Level* level)
{
    m_BugSpitters.push_back({engine::Handle<engine::SceneObject>(&hole), level});
}

// Holes of other levels stay as they are, since one list serves the whole stage.
void BugSpitterManager::DeactivateSpittersInLevel(const Level& level)
{
    for (const Hole& hole : m_BugSpitters) {
        engine::SceneObject* object = hole.object.Get();
        if (object && hole.level == &level) object->SetActive(false);
    }
}

// Slot 0 is filled first; slot 1 opens only under HARDER. The caller keeps the index to reach the
// slot's health and giggle flag, and to free it later.
int BugSpitterManager::SetBugInPlay()
{
    if (!m_BugsInPlay[0]) {
        m_BugsInPlay[0] = true;
        return 0;
    }
    if (HARDER && !m_BugsInPlay[1]) {
        m_BugsInPlay[1] = true;
        return 1;
    }
    engine::Log::Error(std::string(kNoFreeSlotError));
    return -1;
}

void BugSpitterManager::UpdateBugNotInPlay(int index)
{
    // Without this check -1 would free slot 1, because Slot() maps every index but 0 to 1.
    if (index == -1) {
        engine::Log::Error(std::string(kBadIndexError));
        return;
    }
    m_BugsInPlay[Slot(index)] = false;
}

// Under HARDER a spawn restarts both timers, which spaces the second bug from the first; otherwise
// a spawn leaves them alone.
void BugSpitterManager::OnBugSpawn(int)
{
    if (HARDER) m_WaitTimers.fill(m_Frequency);
}

void BugSpitterManager::OnBugDead(int)
{
    // Both timers get the same value, as IsACooldownElapsed() accepts either one. Set to 200, they
    // count as elapsed after 200 unfrozen steps.
    m_WaitTimers.fill(HARDER ? m_TimeBetweenDeadBugs_Harder : m_TimeBetweenDeadBugs);
}

// Subscribing twice is harmless; a duplicate entry would count one spitter twice.
void BugSpitterManager::SubscribeToCensus(BugSpitter& hole)
{
    for (const engine::Handle<BugSpitter>& h : m_CensusHoles) {
        if (h.Get() == &hole) return;
    }
    m_CensusHoles.emplace_back(&hole);
}

void BugSpitterManager::UnsubscribeFromCensus(const BugSpitter& hole)
{
    std::erase_if(m_CensusHoles, [&hole](const engine::Handle<BugSpitter>& h) {
        const BugSpitter* held = h.Get();
        // Also drops entries whose hole no longer exists.
        return !held || held == &hole;
    });
}

bool BugSpitterManager::IsMaxSpittersInPlayExcluding(const BugSpitter* self)
{
    // The holes add to this shared count as they answer, so it must restart at 0 for each census.
    numSpittersInPlay = 0;
    if (m_CensusHoles.empty()) return false;
    for (const engine::Handle<BugSpitter>& h : m_CensusHoles) {
        if (BugSpitter* hole = h.Get()) hole->OnGetHolesWithSpitterEvent(self);
    }
    return numSpittersInPlay == (HARDER ? 2 : 1);
}

std::vector<BugSpitter*> BugSpitterManager::GetOtherSpittersOnScreen(const BugSpitter* self,
                                                                    const std::function<bool(const BugSpitter&)>& test) const
{
    std::vector<BugSpitter*> found;
    for (const Hole& h : m_BugSpitters) {
        engine::SceneObject* object = h.object.Get();
        BugSpitter* hole = object ? object->GetComponent<BugSpitter>() : nullptr;
        if (!hole || hole == self || !hole->OnScreen()) continue;
        // An empty test lets every on-screen hole through.
        if (test && !test(*hole)) continue;
        found.push_back(hole);
    }
    return found;
}

std::vector<BugSpitter*> BugSpitterManager::GetOtherEmptySpittersOnScreen(const BugSpitter* self) const
{
    return GetOtherSpittersOnScreen(self, [](const BugSpitter& hole) { return !hole.HasLiveSpitter(); });
}

void BugSpitterManager::SetPreferredNextSpitter(const BugSpitter& self)
{
    std::vector<BugSpitter*> candidates = GetOtherEmptySpittersOnScreen(&self);
    if (candidates.empty()) {
        m_PreferredNextSpitter = {};
        return;
    }
    // A lone candidate is taken without a roll or a look at how close the hero is.
    if (candidates.size() == 1) {
        m_PreferredNextSpitter = engine::Handle<BugSpitter>(candidates.front());
        return;
    }
    const engine::Vec3 from = self.GetObject().Position();
    auto squared = [&from](const BugSpitter* hole) {
        const engine::Vec3 d = hole->GetObject().Position() - from;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    // Holes at equal distance keep their registration order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&squared](const BugSpitter* a, const BugSpitter* b) { return squared(a) < squared(b); });
    BugSpitter* nearest = candidates.front();
    // Compares squares to avoid a root: an offset of (100, 60) gives 13600 and qualifies, (100,
    // 80) gives 16400 and does not.
    if (squared(nearest) < kNearHoleSquared && Utilities::GetRandomPercent(kNearHolePercent) && !nearest->PlayerTooCloseToHole()) {
        m_PreferredNextSpitter = engine::Handle<BugSpitter>(nearest);
        return;
    }
    // The nearest hole is first here too, so it gets a second chance after failing above.
    for (BugSpitter* hole : candidates) {
        if (Utilities::GetRandomPercent(kSkipHolePercent)) continue;
        if (!hole->PlayerTooCloseToHole()) {
            m_PreferredNextSpitter = engine::Handle<BugSpitter>(hole);
            return;
        }
    }
    // Reached when each hole was skipped or had the hero too close. An earlier preference that
    // still exists is kept; otherwise one is drawn at random, regardless of the hero.
    if (!m_PreferredNextSpitter.Get()) {
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        m_PreferredNextSpitter = engine::Handle<BugSpitter>(candidates[static_cast<size_t>(pick)]);
    }
}
