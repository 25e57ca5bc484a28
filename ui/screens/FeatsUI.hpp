#pragma once
// The feats screen: every feat with its icon, name and description, the ones not yet earned greyed
// out, and how many are earned as a count and a percentage. Rows are made when the screen is shown,
// four at once and then one a frame, and removed when it is hidden.
#include <functional>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"

namespace engine {
class TextLabel;
}
class FeatsUIItem;
class OptionsMenu;

class FeatsUI : public engine::Component {
public:
    static constexpr int kFirstRows = 4;
    static constexpr std::string_view kQuickFeat = "QUICK";
    static constexpr int kQuickDivisor = 60;   // its target is in seconds, shown in minutes

    using RowPrefab = std::function<FeatsUIItem&(engine::SceneObject& parent)>;

    // Makes the screen (inactive) under parent.
    static FeatsUI& Build(engine::SceneObject& parent);

    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<engine::SceneObject> m_Parent;
    RowPrefab m_Item;   // the row template; unset makes a plain row
    engine::Handle<engine::TextLabel> m_CountText;
    engine::Handle<engine::TextLabel> m_PercentText;
    engine::Handle<engine::SceneObject> m_FeatsTitle;
    engine::Handle<engine::SceneObject> m_DiggingLogTitle;

    struct Terms {
        std::string name;
        std::string description;
        std::string key;   // the row's name after "feat item: "
    };
    static Terms FeatTerms(const FeatRecords::FEAT& feat);
    // The value put in for "<value>": the target, QUICK's in minutes, full width in Japanese.
    static std::string ShownValue(const FeatRecords::FEAT& feat);
    // The feat's description in the current language, its value written in.
    static std::string Description(const FeatRecords::FEAT& feat, const Terms& terms);
    // "(p%)" with p = earned / number × 100 in single precision, halves to even; no feats read 0.
    static std::string PercentText(int earned, int number);

    void UpdateData();
    bool IsPopulating() const { return m_Populating; }
    int RowCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool StepPopulate();

    bool m_Populating = false;
    size_t m_NextFeat = 0;
    engine::RoutineHandle m_Routine{};
};
