#pragma once
// The panel that names a newly unlocked relic or move: a title in the kind's colour, the item's
// name, its description and its icon. The scene decides when it shows.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine

struct UpgradeItem;

class UnlockedPopup : public engine::Component {
public:
    static constexpr std::string_view kRelicTitleTerm = "UI_RELIC_UNLOCKED";
    static constexpr std::string_view kMoveTitleTerm = "UI_MOVE_UNLOCKED";

    // Makes the panel (inactive) under parent.
    static UnlockedPopup& Build(engine::SceneObject& parent);

    engine::Color m_RelicTitleColor{1.0f, 0.82f, 0.25f, 1.0f};
    engine::Color m_MoveTitleColor{0.35f, 0.75f, 1.0f, 1.0f};
    engine::Color m_RelicNameColor{1.0f, 0.93f, 0.7f, 1.0f};
    engine::Color m_MoveNameColor{0.7f, 0.9f, 1.0f, 1.0f};
    engine::Handle<engine::UiImage> m_ItemIcon;
    engine::Handle<engine::TextLabel> m_Title;
    engine::Handle<engine::TextLabel> m_ItemName;
    engine::Handle<engine::TextLabel> m_ItemDescription;

    // A relic or a move sets the title and the colours; any other kind keeps the title it had.
    void SetItem(const UpgradeItem& item);
};
