#pragma once
// The pause menu's collection screen: eight categories (buffs, relics, armours, moves, mementos,
// enemies, signs, foods) of everything collected or met across all runs, each with its progress
// line, and the overall count and percentage. Rebuilt from the save each time it is shown, with its
// rows made over several rendered frames; torn down each time it is hidden.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class TextLabel;
}
class AchievementBoxItem;
class CustomMenuScrollRect;
class OptionsMenu;
class QuestUI;
struct UpgradeItem;

class CompendiumUI : public engine::Component {
public:
    enum Category { BUFFS, RELICS, ARMORS, MOVES, MEMENTOS, ENEMIES, SIGNS, FOODS, CATEGORY_COUNT };
    static constexpr int kItemCategories = 4;
    static constexpr int kFirstBuffSteps = 4;
    static constexpr std::array<std::string_view, CATEGORY_COUNT> kCategoryTerms = {
        "UI_BUFFS", "UI_RELICS", "UI_ARMORS", "UI_VARUZU_VEVORU_MOVES", "UI_MEMENTOS", "UI_ENEMIES", "UI_SIGNS", "UI_FOODS"};

    // One category's widgets: m_BuffsParent, m_BuffsOptionsMenu, m_BuffsColor, m_BuffsProgress,
    // m_BuffsScrollRect, and likewise for the others.
    struct CategoryWidgets {
        engine::Handle<engine::SceneObject> parent;
        engine::Handle<OptionsMenu> menu;
        engine::Color colour = engine::Color::White();
        engine::Handle<engine::TextLabel> progress;
        engine::Handle<CustomMenuScrollRect> scrollRect;
    };
    using ItemRowPrefab = std::function<AchievementBoxItem&(engine::SceneObject& parent)>;
    using RecordRowPrefab = std::function<QuestUI&(engine::SceneObject& parent)>;

    // Makes the screen (inactive) under parent: eight tabs of rows, their progress lines and the totals.
    static CompendiumUI& Build(engine::SceneObject& parent);

    engine::Handle<engine::TextLabel> m_CountText;
    engine::Handle<engine::TextLabel> m_PercentText;
    int totalCount = 0;
    int unlockedCount = 0;
    std::array<CategoryWidgets, CATEGORY_COUNT> m_Categories;
    // Copies of an item category's template (its holder's first child); unset makes a plain row.
    ItemRowPrefab m_ItemRowPrefab;
    // m_MementoPrefab, m_EnemiesPrefab, m_SignPrefab, m_FoodPrefab; unset makes a plain row.
    std::array<RecordRowPrefab, 4> m_RecordPrefabs;
    engine::SpritePtr signSpriteGood, signSpriteNeutral, signSpriteHard;
    std::vector<engine::Handle<engine::SceneObject>> m_Scrollbars;
    std::vector<const UpgradeItem*> buffs, relics, armors, moves;

    // 100 / (total / owned) in single precision, to the nearest whole number with halves away from
    // zero, within 0 to 100; 0 when nothing is owned or the category has nothing at all.
    static int Percentage(int owned, int total);
    // Term + " - " + owned + "/" + total + "(" + percentage + "%)".
    static std::string ProgressLine(std::string_view term, int owned, int total);

    void HideShowScrollbars(int index);
    // Shows one category's tab (and its scrollbar) and hides the others.
    void ShowCategory(int index);
    bool IsPopulating() const { return m_Populating; }
    // The rows built so far in a category (the item templates not counted).
    int RowCount(Category category) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The open screen fills its rows again in the language just chosen, on the category it shows.
    void Relabel();
    engine::ScopedEventHandler<> m_LocalizeHandler;
    void Open();
    void WipeAll();
    void Wipe(Category category);
    void CountItems();
    void CountRecords();
    void PopulateAll();
    // Builds the category's next row; false when it has none left.
    bool StepBuilder(Category category);
    bool StepItemBuilder(Category category);
    bool StepRecordBuilder(Category category);
    void AddRow(Category category, engine::SceneObject& row);
    std::vector<const UpgradeItem*>& ItemList(Category category);
    QuestUI& MakeRecordRow(Category category);

    bool m_Populating = false;
    std::array<size_t, CATEGORY_COUNT> m_NextIndex{};
    engine::RoutineHandle m_PopulateRoutine{};
};
