#include "enemies/hive/BugSpitterManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// Spit interval by the level's threat value 1, 2, 3.
constexpr std::array<int, 3> kFrequencies = {150, 100, 80};

bool AmbushNotRunning(const Level& level)
{
    return level.m_IsAmbushRoom && (!level.m_AmbushIsActivated || level.AmbushIsCompleted);
}
} // namespace

void BugSpitterManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("BugSpitterManager", [](engine::SceneObject& stage) {
        stage.AddComponent<BugSpitterManager>().SetEnabled(false);
    });
}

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
    if (HARDER) m_Frequency = kHarderFrequency;
}

bool BugSpitterManager::ShouldBeInactiveInAmbush(Level& level) { return AmbushNotRunning(level); }

void BugSpitterManager::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel && AmbushNotRunning(*stage->m_CurrentLevel)) return;
    for (int& timer : m_WaitTimers) --timer;   // no lower bound
}

void BugSpitterManager::RegisterHole(engine::SceneObject& hole, Level* level)
{
    m_BugSpitters.push_back({engine::Handle<engine::SceneObject>(&hole), level});
}

void BugSpitterManager::DeactivateSpittersInLevel(const Level& level)
{
    for (const Hole& hole : m_BugSpitters) {
        engine::SceneObject* object = hole.object.Get();
        if (object && hole.level == &level) object->SetActive(false);
    }
}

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
    if (index == -1) {
        engine::Log::Error(std::string(kBadIndexError));
        return;
    }
    m_BugsInPlay[Slot(index)] = false;
}

void BugSpitterManager::OnBugSpawn(int)
{
    if (HARDER) m_WaitTimers.fill(m_Frequency);
}

void BugSpitterManager::OnBugDead(int)
{
    m_WaitTimers.fill(HARDER ? m_TimeBetweenDeadBugs_Harder : m_TimeBetweenDeadBugs);
}
