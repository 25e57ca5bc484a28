/*
 * Builds the widgets of one board row in code and fills them from a row's data. Build lays the
 * parts out once at fixed offsets and keeps handles to them; SetData then writes the texts,
 * switches trophies and pips on or off, recolours the figure and remakes the buff icons. Each part
 * is reached through its handle and skipped when absent, so a row made some other way may lack
 * pieces. Armour and buffs arrive as item IDs and pass through one lookup before a picture is
 * chosen.
 */
#include "platform/leaderboards/LeaderboardEntry.hpp"

#include <algorithm>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace {
constexpr engine::Color kBoardRowColour{0.08f, 0.06f, 0.12f, 0.6f};
// Across the row, centres from the row's centre: trophy, rank, name, hero, 16 buffs and the extra
// count, world, pips, gems.
constexpr float kTrophyX = -142.0f;
constexpr float kRankX = -124.0f;
constexpr float kNameX = -82.0f;
constexpr float kHeroX = -40.0f;
constexpr float kBuffIconSize = 7.0f;
// One unit less than the icon size, so neighbouring icons overlap slightly and sixteen take 96
// units.
constexpr float kBuffIconPitch = 6.0f;
constexpr float kBuffsLeft = -26.0f;   // the first icon
// Just past the sixteenth icon's slot: -26 + 6 * 16 + 4 = 74. The 16 matches the default of
// m_MaxBuffsDisplayed; raising that limit would run icons into this text and the world icon.
constexpr float kBuffExtraX = kBuffsLeft + kBuffIconPitch * 16.0f + 4.0f;
constexpr float kWorldX = 88.0f;
// Four pips at a pitch of 5 stand at 98, 103, 108 and 113, clear of the gems text, which is
// centred on 132 and 30 wide.
constexpr float kPipsLeft = 98.0f;
constexpr float kPipPitch = 5.0f;
constexpr float kGemsX = 132.0f;
constexpr std::string_view kRowHeroClip = "idle";
constexpr std::string_view kTrophySprite = "leaderboard trophy ";
constexpr std::string_view kPipSprite = "leaderboard pip";
constexpr std::string_view kNoneSprite = "leaderboard no buff";
// The position in this list is the world number, so the order matters.
const std::vector<std::string> kDefaultWorldSprites = {
    "leaderboard world 0", "leaderboard world 1", "leaderboard world 2", "leaderboard world 3",
    "leaderboard world 4", "leaderboard world 5", "leaderboard world 6",
};

// Row pictures take no raycasts, so they do not catch the pointer in place of what lies behind
// them. An empty sprite name leaves the picture unset for the caller to fill in.
engine::UiImage& AddRowImage(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size, std::string_view sprite)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, std::move(name), pos, size);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    if (!sprite.empty()) image.SetSprite(engine::SpriteLibrary::Get(sprite));
    return image;
}
} // namespace

// Puts every part in place and stores its handle, but shows no data yet; the row is only
// meaningful after SetData.
LeaderboardEntry& LeaderboardEntry::Build(engine::SceneObject& parent)
{
    engine::SceneObject& row = ScreenWidgets::AddBox(parent, "leaderboard entry", {}, kRowSize);
    auto& entry = row.AddComponent<LeaderboardEntry>();
    auto& background = row.AddComponent<engine::UiImage>();
    background.SetColor(kBoardRowColour);
    entry.m_Background = &background;
    // All three trophies are stacked on the same spot. SetData turns on the one that matches the
    // rank.
    for (int i = 0; i < kTrophies; ++i) {
        engine::UiImage& trophy = AddRowImage(row, "trophy " + std::to_string(i + 1), {kTrophyX, 0.0f}, {12.0f, 12.0f},
                                           std::string(kTrophySprite) + std::to_string(i + 1));
        entry.m_RankTrophies.emplace_back(&trophy.GetObject());
    }
    entry.m_RankText = &ScreenWidgets::AddText(row, "rank", {kRankX, 0.0f}, {20.0f, 12.0f}, 8.0f);
    entry.m_Username = &ScreenWidgets::AddText(row, "name", {kNameX, 0.0f}, {64.0f, 12.0f}, 8.0f);
    // The hero as the player wore him: a picture, so it never glows.
    engine::UiImage& figure = AddRowImage(row, "hero", {kHeroX, 0.0f}, {12.0f, 18.0f}, {});
    const engine::AnimationClipPtr idle = engine::AnimationLibrary::FindOrPlaceholder(kRowHeroClip);
    // Only the clip's first frame is used; a clip without frames leaves the figure without a
    // sprite.
    if (idle && !idle->frames.empty()) figure.SetSprite(idle->frames.front());
    entry.m_RecolourDelvar = &RecolourDelvar::Equip(figure.GetObject(), false);
    entry.m_BuffParent = &ScreenWidgets::AddBox(row, "buffs", {}, {kBuffIconPitch * 16.0f, kBuffIconSize});
    entry.m_BuffExtra = &ScreenWidgets::AddText(row, "buff extra", {kBuffExtraX, 0.0f}, {14.0f, 10.0f}, 7.0f);
    // Sits exactly where the first buff icon would go, since it stands in for an empty buff list.
    entry.m_None = &AddRowImage(row, "none", {kBuffsLeft, 0.0f}, {kBuffIconSize, kBuffIconSize}, kNoneSprite).GetObject();
    entry.m_World = &AddRowImage(row, "world", {kWorldX, 0.0f}, {12.0f, 12.0f}, {});
    for (int i = 0; i < kPips; ++i) {
        engine::UiImage& pip = AddRowImage(row, "pip " + std::to_string(i), {kPipsLeft + kPipPitch * static_cast<float>(i), 0.0f},
                                        {4.0f, 4.0f}, kPipSprite);
        entry.m_FullPips.emplace_back(&pip.GetObject());
    }
    entry.m_Gems = &ScreenWidgets::AddText(row, "gems", {kGemsX, 0.0f}, {30.0f, 12.0f}, 8.0f);
    entry.m_WorldSprites = kDefaultWorldSprites;
    return entry;
}

std::string LeaderboardEntry::ExtraBuffsText(int counted, int maxDisplayed)
{
    // More held than shown reads as how many more: 20 with 16 shown is "+4".
    return counted > maxDisplayed ? "+" + std::to_string(counted - maxDisplayed) : std::string();
}

void LeaderboardEntry::SetData(const LeaderboardEntryData& data)
{
    // Only the player's row is tinted; other rows keep the colour given by Build.
    if (data.isPlayer) {
        if (engine::UiImage* background = m_Background.Get()) background->SetColor(m_PlayerBackgroundColor);
    }
    if (engine::TextLabel* rank = m_RankText.Get()) rank->SetText(std::to_string(data.rank));
    // Trophy i belongs to rank i + 1, so rank 2 shows the second one and rank 4 or lower on the
    // board shows none.
    for (size_t i = 0; i < m_RankTrophies.size(); ++i) {
        if (engine::SceneObject* trophy = m_RankTrophies[i].Get()) trophy->SetActive(data.rank == static_cast<int>(i) + 1);
    }
    if (engine::TextLabel* name = m_Username.Get()) name->SetText(data.username);
    const Inventory* inventory = Inventory::Player1Inventory;
    // Finds an item by ID. A set m_ItemSource replaces the inventory completely and is not backed
    // up by it; an empty ID, an unknown one or a missing inventory gives null.
    const auto itemOf = [&](const std::string& id) -> const UpgradeItem* {
        if (id.empty()) return nullptr;
        if (m_ItemSource) return m_ItemSource(id);
        return inventory ? inventory->GetItemByID(id) : nullptr;
    };
    if (RecolourDelvar* look = m_RecolourDelvar.Get()) look->RecolourForArmour(itemOf(data.armorID));

    int counter = 0;
    if (engine::SceneObject* parent = m_BuffParent.Get()) {
        // Icons from an earlier SetData are removed first, so filling a row twice does not pile
        // them up. The pointers are copied because detaching changes the child list.
        std::vector<engine::SceneObject*> old;
        for (const auto& c : parent->Children()) old.push_back(c.get());
        for (engine::SceneObject* o : old) {
            o->SetParent(nullptr, false);
            engine::Destroy(o);
        }
        // Icon positions are relative to the buffs box, while kBuffsLeft is measured from the
        // row's centre, so the box's own offset is taken off. Build puts the box at 0, giving -26;
        // a box at -20 would give -6.
        const float firstX = kBuffsLeft - parent->GetComponent<engine::RectTransform>()->AnchoredPosition().x;
        // The first m_MaxBuffsDisplayed buffs get an icon (never more, whatever they are); one whose ID
        // no item has keeps the template's picture and is not counted.
        int shown = 0;
        // With 18 known buffs, sixteen icons are made from -26 to 64, the counter still reaches 18
        // and the extra text becomes "+2".
        for (const std::string& id : data.buffIDs) {
            if (shown < m_MaxBuffsDisplayed) {
                const UpgradeItem* item = itemOf(id);
                const std::string_view sprite = item ? std::string_view(item->m_ItemSmallSpriteTransparent) : std::string_view();
                AddRowImage(*parent, "buff " + id, {firstX + kBuffIconPitch * static_cast<float>(shown), 0.0f},
                            {kBuffIconSize, kBuffIconSize}, sprite.empty() ? kBuffTemplateSprite : sprite);
                ++shown;
                // Cancels the increment below, so an unknown buff among the shown ones leaves the
                // counter as it was.
                if (!item) --counter;
            }
            ++counter;
        }
    }
    if (engine::TextLabel* extra = m_BuffExtra.Get()) extra->SetText(ExtraBuffsText(counter, m_MaxBuffsDisplayed));
    if (engine::SceneObject* none = m_None.Get()) none->SetActive(counter == 0);
    if (engine::UiImage* world = m_World.Get()) {
        // A world outside the sprites (another version's, or bad data) shows the nearest one.
        if (!m_WorldSprites.empty()) {
            // With seven sprites, world 9 shows sprite 6 and world -1 shows sprite 0.
            const int index = std::clamp(data.world, 0, static_cast<int>(m_WorldSprites.size()) - 1);
            world->SetSprite(engine::SpriteLibrary::Get(m_WorldSprites[static_cast<size_t>(index)]));
        }
    }
    // Lights as many pips as the stage number: stage 2 lights pips 0 and 1, stage 0 none, and
    // anything from 4 up all of them.
    for (size_t i = 0; i < m_FullPips.size(); ++i) {
        if (engine::SceneObject* pip = m_FullPips[i].Get()) pip->SetActive(static_cast<int>(i) < data.stage);
    }
    if (engine::TextLabel* gems = m_Gems.Get()) gems->SetText(std::to_string(data.gems));
}

// The pointers belong to the scene and are good only until the next SetData, which destroys these
// icons.
std::vector<engine::UiImage*> LeaderboardEntry::BuffIcons() const
{
    std::vector<engine::UiImage*> out;
    if (const engine::SceneObject* parent = m_BuffParent.Get()) {
        for (const auto& c : parent->Children()) {
            if (auto* image = c->GetComponent<engine::UiImage>()) out.push_back(image);
        }
    }
    return out;
}
