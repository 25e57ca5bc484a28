#pragma once
// The water theme's second continuous threat: waves of bubble clusters rise from below the view.
// Each bubble's content comes from a weighted table; gem contents draw on a money budget per stage,
// and a few gear bubbles are spread over chosen levels, the missing ones all handed out in the
// level where the waves stop. It sits on the stage controller's object; the bubble blocks reach
// its content choice through Instance.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Value.hpp"
#include "enemies/threats/Bubble.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;

struct WeightedItemsChance {
    Bubble::ItemInside ItemInside = Bubble::ItemInside::Nothing;
    int m_Weight = 0;
};

struct BubbleCluster {
    std::vector<engine::Vec2> cluster;
};

class BubbleSpawner : public engine::Component, public ContinuousThreat {
public:
    BubbleSpawner() : ContinuousThreat(0) {}
    static constexpr std::string_view kValuesName = "BubbleSpawner";
    static constexpr float kBelowView = 50.0f;
    static constexpr int kMaxCogsByWaves = 3;
    static constexpr int kRedGemCost = 50;
    static constexpr int kPinkGemCost = 100;
    static constexpr float kMoreThreatSpeedScale = 0.3f;
    static constexpr size_t kMoreThreatFromEntry = 4;   // the fifth entry on
    static constexpr int kMoreThreatWeightFactor = 3;

    static inline BubbleSpawner* Instance = nullptr;

    static void RegisterOnStage();
    // Reads the tuning (ranges, clusters, gear count, content table); a missing part keeps the code's.
    void ReadValues(const engine::Value& v);
    static std::vector<WeightedItemsChance> ReadItemChances(const engine::Value& list, std::string_view owner);

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    const std::vector<engine::Vec2>& GetRandomCluster(int limit) const;
    Bubble::ItemInside GetRandomItem(bool shouldBeCog, const std::vector<WeightedItemsChance>& chances);
    Bubble* SpawnBubble(engine::Vec3 pos, bool shouldBeCog);
    engine::Vec3 GetLowerPos(float xSpawnCenter, engine::Vec2 offset) const;
    void UpdateFrequency(Level& level);
    void DecideWhereToSpawnCogs();
    void ClearBubbles();
    // The wait before the next wave for a drawn time: never below nothing.
    float WaveWait(float drawn) const;
    void Step() { OnFixedUpdate(); }
    bool WavesRunning() const { return m_BubbleSpawningRoutine.id != 0; }

    float m_SpawnAreaWidth = 120.0f;
    std::pair<int, int> m_AmountOfMoneyPerStage{150, 300};
    std::pair<float, float> m_TimeBetweenWavesRange{4.0f, 7.0f};
    std::pair<int, int> m_AmountOfClustersPerWaveRange{2, 4};
    std::pair<float, float> m_DistanceBetweenClustersRange{40.0f, 80.0f};
    std::vector<BubbleCluster> m_Clusters{{{{0.0f, 0.0f}}}};
    int CogsToSpawn = 2;
    int m_TotalCogsSpawned = 0;
    bool m_CogsDecided = false;
    std::vector<WeightedItemsChance> m_ItemWeights;
    float m_SpeedScale = 1.0f;
    int m_RemainingMoney = 0;
    std::vector<Level*> m_LevelsWhereCogsShouldBe;
    int m_CogsBuffer = 0;
    engine::RoutineHandle m_BubbleSpawningRoutine;
    Level* m_LevelToStopBubbles = nullptr;
    std::vector<engine::Handle<Bubble>> m_CurrentBubbles;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    engine::Routine BubbleSpawningRoutine();
    bool MayStartWave() const;
    bool CameraPanning() const;
    void StopWaves();
};
