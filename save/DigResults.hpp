#pragma once
// Lifetime totals of the current save slot, and the one entry point through which gameplay reports
// these events: each report also feeds the current run, the theme, the stage and feat progress.
// The totals reach the store only through SavePlayerStats.
#include <cstdint>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

class DigResults : public engine::Component {
public:
    static constexpr std::string_view kTimePlayedKey = "PlayerStats_TimePlayed";
    static constexpr std::string_view kDirtDugKey = "PlayerStats_DirtDug";
    static constexpr std::string_view kGoldSpentKey = "PlayerStats_GoldSpent";
    static constexpr std::string_view kGoldCollectedKey = "PlayerStats_GoldCollected";
    static constexpr std::string_view kEnemiesDefeatedKey = "PlayerStats_EnemiesDefeated";
    static constexpr std::string_view kSecretRoomsDiscoveredKey = "PlayerStats_SecretRoomsDiscovered";
    static constexpr std::string_view kDamageTakenKey = "PlayerStats_DamageTaken";
    static constexpr std::string_view kRelicsWieldedKey = "PlayerStats_RelicsWielded";
    static constexpr std::string_view kCogsCollectedKey = "PlayerStats_CogsCollected";

    static constexpr std::string_view kObjectName = "Dig Results";

    static DigResults* Instance() { return s_Instance.Get(); }
    // Makes the kept object "Dig Results" when there is no instance yet (the stats timer does,
    // so that the totals are counted whenever time is).
    static void Create();

    void LoadPlayerStats();
    void SavePlayerStats() const;

    // Gems are called gold in these names.
    void OnCollectGems(int n);
    void OnSpentGold(int n);
    void OnDirtDug(int n);
    void OnDefeatedEnemy(int n);
    void OnDiscoveredSecretRoom(int n);
    void OnPlayerTakeDamage(int n);
    void OnRelicsWielded(int n);
    void OnRelicsWieldedRun(int n);
    void OnCogsCollected(int n);
    void OnUseRelic();
    void OnFoodHealthEaten(int n);
    void OnTimePlayed(int n);

    int32_t TotalTimePlayed() const { return m_TotalTimePlayed; }
    int32_t TotalDirtDug() const { return m_TotalDirtDug; }
    int32_t TotalGoldSpent() const { return m_TotalGoldSpent; }
    int32_t TotalGoldCollected() const { return m_TotalGoldCollected; }
    int32_t TotalEnemiesDefeated() const { return m_TotalEnemiesDefeated; }
    int32_t TotalSecretRoomsDiscovered() const { return m_TotalSecretRoomsDiscovered; }
    int32_t TotalDamageTaken() const { return m_TotalDamageTaken; }
    int32_t TotalRelicsWielded() const { return m_TotalRelicsWielded; }
    int32_t TotalCogsCollected() const { return m_TotalCogsCollected; }

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<DigResults> s_Instance;

    engine::ScopedEventHandler<> m_QuitHandler;

    int32_t m_TotalTimePlayed = 0;
    int32_t m_TotalDirtDug = 0;
    int32_t m_TotalGoldSpent = 0;
    int32_t m_TotalGoldCollected = 0;
    int32_t m_TotalEnemiesDefeated = 0;
    int32_t m_TotalSecretRoomsDiscovered = 0;
    int32_t m_TotalDamageTaken = 0;
    int32_t m_TotalRelicsWielded = 0;
    int32_t m_TotalCogsCollected = 0;
};
