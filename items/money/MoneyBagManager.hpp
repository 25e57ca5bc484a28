#pragma once
// The planner of the money bags that carry part of a failed run's gold into the next run: how much
// is dropped, how it splits into up to three bags, on which stage and level of the next run each
// floats, the plan's save record ("money bag info " + index + " " + field), and the bags' creation
// when a stage is generated. One instance, kept across scene loads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"

class Level;

class MoneyBagManager : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "MoneyBagManager";
    static constexpr int kMaxBags = 3;

    struct MoneyBagInfo {
        enum class DataType : int32_t { value = 0, stage = 1, theme = 2, level_percent = 3, collected = 4, isGenieBag = 5 };

        MoneyBagInfo() = default;
        MoneyBagInfo(int worth, int stage, float levelPos, bool isGenieBag)
            : m_Value(worth), m_Stage(stage), m_LevelPercent(levelPos), m_IsGenieBag(isGenieBag)
        {
        }

        // "money bag info " + index + " ".
        static std::string GetPrefix(int index);
        static std::string GetKey(int index, DataType type);
        static bool HasSavedData(int index);
        static void DeleteAllData();
        void Save(int index) const;
        // False (logged, nothing kept) for a slot whose values cannot be a bag.
        bool LoadInfo(int index);

        int32_t m_Value = 0;
        int32_t m_Stage = 0;   // within its theme, from 0
        ThemeId m_Theme = ThemeId::MUSHROOM;
        float m_LevelPercent = 0.0f;
        bool m_Collected = false;
        bool m_IsGenieBag = false;
        engine::Handle<engine::SceneObject> m_Object;
    };

    struct DeathIndex {
        float levelPercent = 0.0f;
        int stageIndex = 0;
        ThemeId theme = ThemeId::MUSHROOM;
    };

    // Registers the "MoneyBagManager" template.
    static void RegisterTemplate();
    // Made (and loaded) on first use when the template exists.
    static MoneyBagManager* Instance();
    static void TryAbandonRun();

    // Stands in for the session's developer level-editor flag.
    static inline bool EditorMode = false;

    void Load();
    // Replaces the plan by the bags of the run that is ending; true when a bag was planned.
    bool CreateBagInfoForNextRun(bool loseGems);
    void OnAbandonRun(bool loseGems);
    const std::vector<MoneyBagInfo>& GetBags() const { return m_MoneyBags; }
    std::vector<MoneyBagInfo*> GetBagsInTheme();
    std::vector<MoneyBagInfo*> GetBagsInStage();
    // The current stage's levels where a bag may float, in stage order.
    static std::vector<Level*> GetLegalLevels();
    int GetLevelIndexToSpawn(const MoneyBagInfo& info) const;
    bool SpawnBag(MoneyBagInfo& info);
    void SpawnBagsInTheme();
    // Bags sharing a level are spread over its height by ascending value.
    void ResolveConflicts();
    void SpreadBags();
    int TotalGemDrop() const { return m_TotalGemDrop; }
    const DeathIndex& PreviousDeathIndex() const { return m_PreviousDeathIndex; }

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    static inline MoneyBagManager* s_Instance = nullptr;
    std::vector<MoneyBagInfo> m_MoneyBags;
    DeathIndex m_PreviousDeathIndex;
    int m_TotalGemDrop = 0;
};
