#pragma once
// One board row: rank with its trophy, the player's name, a small hero figure in the colours of the
// armour worn, up to sixteen buff icons (and how many more), the world icon, stage pips and the gems.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "platform/leaderboards/LeaderboardEntryData.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine
class RecolourDelvar;
struct UpgradeItem;

class LeaderboardEntry : public engine::Component {
public:
    static constexpr int kTrophies = 3;
    static constexpr int kPips = 4;
    static constexpr engine::Vec2 kRowSize{300.0f, 20.0f};
    static constexpr std::string_view kBuffTemplateSprite = "leaderboard buff unknown";

    // Makes one row (the template of every row) under parent.
    static LeaderboardEntry& Build(engine::SceneObject& parent);

    engine::Handle<engine::UiImage> m_Background;
    engine::Color m_PlayerBackgroundColor{0.95f, 0.75f, 0.25f, 0.55f};
    engine::Handle<engine::TextLabel> m_RankText;
    engine::Handle<engine::TextLabel> m_Username;
    engine::Handle<RecolourDelvar> m_RecolourDelvar;
    engine::Handle<engine::SceneObject> m_BuffParent;
    int m_MaxBuffsDisplayed = 16;
    engine::Handle<engine::TextLabel> m_BuffExtra;
    engine::Handle<engine::SceneObject> m_None;
    engine::Handle<engine::UiImage> m_World;
    std::vector<engine::Handle<engine::SceneObject>> m_FullPips;
    engine::Handle<engine::TextLabel> m_Gems;
    std::vector<engine::Handle<engine::SceneObject>> m_RankTrophies;
    std::vector<std::string> m_WorldSprites;   // by theme number
    // The item of an ID; player 1's catalogue when unset.
    std::function<const UpgradeItem*(const std::string& id)> m_ItemSource;

    void SetData(const LeaderboardEntryData& data);
    // The icons made by the last SetData, in order.
    std::vector<engine::UiImage*> BuffIcons() const;
    // The extra-buff count "+n" when more buffs were held than shown; empty otherwise.
    static std::string ExtraBuffsText(int counted, int maxDisplayed);
};
