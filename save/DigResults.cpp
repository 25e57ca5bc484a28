/*
 * Counts gameplay events in memory and passes them on to the current run, the theme, the stage
 * session and the feats, with conditions that differ from event to event. OnAwake makes one object
 * the instance, loads the saved totals and subscribes to the quit event. From then on the reports
 * only change the members and those other records; SavePlayerStats copies the totals into
 * SaveManager, and the quit handler follows that with a save.
 */
#include "save/DigResults.hpp"

#include "engine/core/World.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr std::string_view kSecretRoomsFeat = "SECRET_ROOMS_DISCOVERED";
constexpr std::string_view kRelicsWieldedFeat = "RELICS_WIELDED";

using ID = RunHistory::INT::ID;

// Without a current run the amount is dropped here, while a lifetime total that the caller has
// already raised keeps it.
void AddToRun(ID id, int n)
{
    if (RunHistory* run = RunHistory::Current()) run->IncrementInt(id, n);
}

void AddToTheme(ID id, int n)
{
    if (RunHistory* run = RunHistory::Current()) {
        const int theme = SaveContext::Session().Theme();
        // The theme indexes the run's theme data, so a value outside 0 to kThemeCount - 1 is
        // skipped. The run's own counter is raised separately by AddToRun and does not depend on
        // this check.
        if (theme >= 0 && theme < RunHistory::kThemeCount) run->GetThemeData(theme).IncrementInt(id, n);
    }
}

bool InStage() { return SaveContext::Session().Stage() > 0; }
bool InEndOfGameSequence() { return SaveContext::Progress().IsEndOfGameSequence(); }
} // namespace

void DigResults::Create()
{
    if (s_Instance) return;
    engine::World::Get().CreateObject(std::string(kObjectName)).AddComponent<DigResults>();
}

void DigResults::OnAwake()
{
    // A second copy removes its whole object and returns before it loads or subscribes, so the
    // totals have one owner and one quit handler. OnDestroy of that copy leaves s_Instance alone,
    // since it points elsewhere.
    if (s_Instance && s_Instance.Get() != this) {
        engine::Destroy(&GetObject());
        return;
    }
    engine::World& world = engine::World::Get();
    world.DontDestroyOnLoad(GetObject().Root());
    s_Instance = this;
    // Totals read from a store not yet loaded would be zeros, and the quit would write them over the file.
    if (!SaveManager::IsInitialised()) SaveManager::Initialize();
    // Loading comes before the subscription, so the quit handler cannot write totals that were not
    // read first.
    LoadPlayerStats();
    m_QuitHandler = engine::ScopedEventHandler<>(world.Quitting(), [this] {
        // The session's own quit save may already have run: ask for one more, which the save
        // buffer writes at once while the program quits.
        SavePlayerStats();
        SaveManager::Save();
    });
}

void DigResults::OnDestroy()
{
    // The handler captures this, so it must be gone before the component is.
    m_QuitHandler.Reset();
    if (s_Instance.Get() == this) s_Instance.Reset();
}

// Replaces the members outright: amounts counted since the last SavePlayerStats are lost. A key
// that is absent gives 0.
void DigResults::LoadPlayerStats()
{
    m_TotalTimePlayed = SaveManager::GetInt(kTimePlayedKey, 0);
    m_TotalDirtDug = SaveManager::GetInt(kDirtDugKey, 0);
    m_TotalGoldSpent = SaveManager::GetInt(kGoldSpentKey, 0);
    m_TotalGoldCollected = SaveManager::GetInt(kGoldCollectedKey, 0);
    m_TotalEnemiesDefeated = SaveManager::GetInt(kEnemiesDefeatedKey, 0);
    m_TotalSecretRoomsDiscovered = SaveManager::GetInt(kSecretRoomsDiscoveredKey, 0);
    m_TotalDamageTaken = SaveManager::GetInt(kDamageTakenKey, 0);
    m_TotalRelicsWielded = SaveManager::GetInt(kRelicsWieldedKey, 0);
    m_TotalCogsCollected = SaveManager::GetInt(kCogsCollectedKey, 0);
}

// Writes whole totals rather than increments, so calling it twice counts nothing double. It does
// not call SaveManager::Save itself.
void DigResults::SavePlayerStats() const
{
    SaveManager::SetInt(kTimePlayedKey, m_TotalTimePlayed);
    SaveManager::SetInt(kDirtDugKey, m_TotalDirtDug);
    SaveManager::SetInt(kGoldSpentKey, m_TotalGoldSpent);
    SaveManager::SetInt(kGoldCollectedKey, m_TotalGoldCollected);
    SaveManager::SetInt(kEnemiesDefeatedKey, m_TotalEnemiesDefeated);
    SaveManager::SetInt(kSecretRoomsDiscoveredKey, m_TotalSecretRoomsDiscovered);
    SaveManager::SetInt(kDamageTakenKey, m_TotalDamageTaken);
    SaveManager::SetInt(kRelicsWieldedKey, m_TotalRelicsWielded);
    SaveManager::SetInt(kCogsCollectedKey, m_TotalCogsCollected);
}

void DigResults::OnCollectGems(int n)
{
    m_TotalGoldCollected += n;
    AddToRun(ID::GEMS_COLLECTED, n);
    SaveContext::Session().AddGemsCollectedInStage(n);
    // Five gems collected at stage 0 raise the total, the run and the session by 5 but leave the
    // theme unchanged.
    if (InStage() && !InEndOfGameSequence()) AddToTheme(ID::GEMS_COLLECTED, n);
}

void DigResults::OnSpentGold(int n)
{
    m_TotalGoldSpent += n;
    // Gems spent outside a stage count towards the lifetime total but not towards the run.
    if (InStage()) AddToRun(ID::GEMS_SPENT, n);
}

void DigResults::OnDirtDug(int n)
{
    m_TotalDirtDug += n;
    AddToRun(ID::DIRT_DUG, n);
}

void DigResults::OnDefeatedEnemy(int n)
{
    if (InEndOfGameSequence()) return;
    m_TotalEnemiesDefeated += n;
    AddToRun(ID::ENEMIES_DEFEATED, n);
}

void DigResults::OnDiscoveredSecretRoom(int n)
{
    m_TotalSecretRoomsDiscovered += n;
    AddToRun(ID::SECRET_ROOMS_DISCOVERED, n);
    SaveContext::Progress().IncrementFeatValue(kSecretRoomsFeat, n);
}

void DigResults::OnPlayerTakeDamage(int n)
{
    m_TotalDamageTaken += n;
    AddToRun(ID::DAMAGE_TAKEN, n);
    SaveContext::Session().AddDamageTakenInStage(n);
}

void DigResults::OnRelicsWielded(int n)
{
    m_TotalRelicsWielded += n;
    SaveContext::Progress().IncrementFeatValue(kRelicsWieldedFeat, n);
}

// Kept apart from OnRelicsWielded, which raises the total and the feat but not the run.
void DigResults::OnRelicsWieldedRun(int n) { AddToRun(ID::RELICS_WIELDED, n); }

void DigResults::OnCogsCollected(int n)
{
    m_TotalCogsCollected += n;
    AddToRun(ID::COGS_COLLECTED, n);
}

void DigResults::OnUseRelic() { AddToRun(ID::RELIC_USES, 1); }

void DigResults::OnFoodHealthEaten(int n)
{
    AddToRun(ID::HEALTH_GAINED_FROM_FOOD, n);
    AddToTheme(ID::HEALTH_GAINED_FROM_FOOD, n);
}

void DigResults::OnTimePlayed(int n)
{
    // Lifetime play time is added before the checks, so it also grows outside stages and after the
    // hero's final death; run and theme time do not.
    m_TotalTimePlayed += n;
    const ISessionState& session = SaveContext::Session();
    if (!InStage() || InEndOfGameSequence()) return;
    if (session.HasStageController() && session.IsHeroDeadForGood()) return;
    AddToRun(ID::TIME_PLAYED, n);
    AddToTheme(ID::TIME_PLAYED, n);
}
