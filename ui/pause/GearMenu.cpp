#include "ui/pause/GearMenu.hpp"

#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "stage/StageController.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr float kRowGap = 12.0f;
constexpr float kRowTop = 48.0f;
constexpr float kRowX = -70.0f;
constexpr float kRowWidth = 130.0f;
constexpr float kTextSize = 8.0f;

struct FixedRow {
    const char* title;
    const char* description;
};
constexpr FixedRow kFixedRows[GearMenu::kRowCount] = {
    {"UI_VAZOVI_BLADE_NAME", "UI_VAZOVI_BLADE_DESCRIPTION"},
    {"UI_MOVE_DOWNTHRUST_NAME", "UI_MOVE_DOWNTHRUST_DESCRIPTION"},
    {"UI_MOVE_AIR_NAME", "UI_MOVE_AIR_DESCRIPTION"},
    {"UI_MOVE_ATTACK_NAME", "UI_MOVE_ATTACK_DESCRIPTION"},
    {"UI_MOVE_CHARGE_NAME", "UI_MOVE_CHARGE_DESCRIPTION"},
    {"UI_ARMOUR", "UI_ARMOUR_DESCRIPTION"},
    {"UI_RELIC", "UI_RELIC_DESCRIPTION"},
    {"UI_HEART_CONTAINER", "UI_HEART_CONTAINER_DESCRIPTION"},
    {"UI_MAGIC_BOTTLE", "UI_MAGIC_BOTTLE_DESCRIPTION"},
};

engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                           engine::HorizontalAlignment align)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextSize);
    label.SetAlignment(align, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}

std::string T(const std::string& term) { return engine::Localization::Translate(term); }

// The move slot a bought move fills; -1 for none.
int MoveRow(UpgradeItem::MOVE_TYPE type)
{
    switch (type) {
    case UpgradeItem::MOVE_TYPE::DOWNTHRUST: return 1;
    case UpgradeItem::MOVE_TYPE::JUMP_SLASH: return 2;
    case UpgradeItem::MOVE_TYPE::SLASH: return 3;
    case UpgradeItem::MOVE_TYPE::CHARGE: return 4;
    default: return -1;
    }
}
} // namespace

GearMenu& GearMenu::Build(OptionsMenu& list)
{
    engine::SceneObject& o = list.GetObject();
    auto& menu = o.AddComponent<GearMenu>();
    menu.m_optionsMenu = &list;
    list.options.clear();
    engine::Handle<GearMenu> self(&menu);
    for (int i = 0; i < kRowCount; ++i) {
        OptionsMenu::OptionsMenuOption row{kFixedRows[i].title};
        row.rect = &AddText(o, "Gear row " + std::to_string(i), {kRowX, kRowTop - kRowGap * static_cast<float>(i)}, {kRowWidth, 10.0f},
                            engine::HorizontalAlignment::LEFT)
                        .GetObject();
        row.selectEvent = [self, i] {
            if (GearMenu* m = self.Get()) m->SelectEvent(i);
        };
        list.AddOption(std::move(row));
    }
    menu.m_ItemName = &AddText(o, "Item name", {60.0f, 40.0f}, {130.0f, 12.0f}, engine::HorizontalAlignment::CENTER);
    menu.m_ItemDescription = &AddText(o, "Item description", {60.0f, 10.0f}, {130.0f, 40.0f}, engine::HorizontalAlignment::CENTER);
    return menu;
}

void GearMenu::Populate()
{
    for (int i = 0; i < kRowCount; ++i) {
        m_Titles[i] = kFixedRows[i].title;
        m_Descriptions[i] = kFixedRows[i].description;
        m_TitleTexts[i].clear();
    }
    const Inventory* inv = Inventory::Player1Inventory;
    // The moves bought this run replace the default move texts of their slots.
    if (const HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero()); buffs && inv) {
        for (const std::string& id : buffs->m_TempItems) {
            const UpgradeItem* item = inv->GetItemByID(id);
            if (!item || item->m_Type != UpgradeItem::TYPE::MOVE) continue;
            const int row = MoveRow(item->m_MoveType);
            if (row < 0) continue;
            m_Titles[row] = ItemNameTerm(item->m_ID);
            m_Descriptions[row] = ItemDescriptionTerm(item->m_ID);
        }
    }
    if (inv) {
        if (const UpgradeItem* armour = inv->GetCurrentArmour()) {
            m_Titles[kArmorIndex] = ItemNameTerm(armour->m_ID);
            m_Descriptions[kArmorIndex] = ItemDescriptionTerm(armour->m_ID);
        }
        if (const RelicCollectible* relic = inv->CurrentRelic(); relic && relic->Item()) {
            const std::string id = relic->IsGrimey() ? std::string("GRIMEY") : relic->Item()->m_ID;
            m_Titles[kRelicIndex] = ItemNameTerm(id);
            m_Descriptions[kRelicIndex] = ItemDescriptionTerm(id);
        }
    }
    IHealthBarLink* link = HealthBarLink::Current();
    const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    const int temp = bar ? bar->GetTotalTempPips() : 0;
    const int magic = inv ? inv->MaxMagicLevel() : 0;
    m_TitleTexts[kHealthUpgradeIndex] =
        "<color=#FB4A04>" + T("UI_HEART_CONTAINER") + "</color> <color=#FFFFFF>" + std::to_string(temp) + "</color>";
    m_TitleTexts[kMagicUpgradeIndex] =
        "<color=#58A2FF>" + T("UI_MAGIC_BOTTLE") + "</color> <color=#FFFFFF>" + std::to_string(magic) + "</color>";
    if (!m_optionsMenu) return;
    for (int i = 0; i < kRowCount && i < static_cast<int>(m_optionsMenu->options.size()); ++i) {
        if (engine::SceneObject* rect = m_optionsMenu->options[static_cast<size_t>(i)].rect.Get()) {
            if (auto* label = rect->GetComponent<engine::TextLabel>())
                label->SetText(m_TitleTexts[i].empty() ? T(m_Titles[i]) : m_TitleTexts[i]);
        }
    }
    SelectEvent(m_optionsMenu->SelectionIndex());
}

void GearMenu::SelectEvent(int row)
{
    if (row < 0 || row >= kRowCount || m_Titles[row].empty()) return;   // not built yet
    if (m_ItemName) m_ItemName->SetText(m_TitleTexts[row].empty() ? T(m_Titles[row]) : m_TitleTexts[row]);
    if (m_ItemDescription) m_ItemDescription->SetText(T(m_Descriptions[row]));
}

void GearMenu::OnEnable() { Populate(); }
